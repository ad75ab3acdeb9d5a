/*
 * Names, compares and prints values. The kind is the index of the variant's alternative, so the
 * order of Kind must match the list of types in v_, or the switches here would call the wrong
 * accessor and dereference null. debugString hands one string to appendDebug, which appends to it
 * and calls itself for the elements of arrays and objects.
 */
#include "game/save/SaveValue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace save {

const char* kindName(Value::Kind k) {
    switch (k) {
        case Value::Kind::Undefined: return "undefined";
        case Value::Kind::Null: return "null";
        case Value::Kind::Bool: return "boolean";
        case Value::Kind::Int: return "integer";
        case Value::Kind::Real: return "real";
        case Value::Kind::Text: return "text";
        case Value::Kind::Array: return "array";
        case Value::Kind::Object: return "object";
        case Value::Kind::Picture: return "picture";
    }
    return "?";
}

bool Value::operator==(const Value& o) const {
    // Past this line both sides hold the same kind, so o.asReal() is not null below.
    if (v_.index() != o.v_.index()) return false;
    if (const double* d = asReal()) {
        uint64_t a, b;
        std::memcpy(&a, d, sizeof a);
        std::memcpy(&b, o.asReal(), sizeof b);
        return a == b;
    }
    // Arrays and objects compare their elements through this same operator, so the bit rule for
    // reals holds inside them too.
    return v_ == o.v_;
}

namespace {

void appendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void appendDebug(std::string& out, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Undefined: out += "undefined"; break;
        case Value::Kind::Null: out += "null"; break;
        case Value::Kind::Bool: out += *v.asBool() ? "true" : "false"; break;
        case Value::Kind::Int: out += std::to_string(*v.asInt()); break;
        case Value::Kind::Real: {
            double d = *v.asReal();
            // %.17g has enough digits to tell any two different finite reals apart: 0.1 prints as
            // 0.10000000000000001.
            char buf[40];
            if (std::isnan(d)) std::snprintf(buf, sizeof buf, "NaN");
            else if (std::isinf(d)) std::snprintf(buf, sizeof buf, d < 0 ? "-Infinity" : "Infinity");
            else std::snprintf(buf, sizeof buf, "%.17g", d);
            out += buf;
            // keep a real recognisable as one
            if (std::isfinite(d) && !std::strpbrk(buf, ".eE")) out += ".0";
            break;
        }
        case Value::Kind::Text: appendQuoted(out, *v.asText()); break;
        case Value::Kind::Array: {
            out += '[';
            bool first = true;
            for (const Value& e : *v.asArray()) {
                if (!first) out += ',';
                first = false;
                appendDebug(out, e);
            }
            out += ']';
            break;
        }
        case Value::Kind::Object: {
            out += '{';
            bool first = true;
            // The map iterates in key order, so equal objects print the same text.
            for (const auto& [k, e] : *v.asObject()) {
                if (!first) out += ',';
                first = false;
                appendQuoted(out, k);
                out += ':';
                appendDebug(out, e);
            }
            out += '}';
            break;
        }
        case Value::Kind::Picture:
            out += "<picture " + std::to_string(v.asPicture()->bytes.size()) + " bytes>";
            break;
    }
}

}  // namespace

std::string Value::debugString() const {
    std::string out;
    appendDebug(out, *this);
    return out;
}

}  // namespace save
