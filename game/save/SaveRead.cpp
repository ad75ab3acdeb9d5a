/*
 * Converts stored values to 32-bit integers or doubles and applies the caller's default and lower
 * bound. readInt and readReal look the key up, treat undefined as absent, convert through toInt or
 * toReal and then compare with the bound. Texts reach textToNumber by both routes. NaN is the
 * shared sign for no number: toInt32 turns it into 0, while readReal falls back to the default.
 */
#include "game/save/SaveRead.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace save {

bool isPresent(const Record& record, std::string_view key) {
    auto it = record.find(key);
    return it != record.end() && !it->second.isUndefined();
}

int32_t toInt32(double d) {
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    double m = std::fmod(t, 4294967296.0);  // exact for every double
    // fmod keeps the sign of t, so a negative remainder is moved up by 2^32 before the unsigned
    // cast: -1.5 gives t = -1, then m = 4294967295, which ends as -1 again.
    if (m < 0) m += 4294967296.0;
    auto u = static_cast<uint32_t>(m);
    return static_cast<int32_t>(u);
}

double textToNumber(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (s.empty()) return 0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (char c : s.substr(2)) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return nan;
            v = v * 16 + d;
        }
        return v;
    }
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
        // strtod takes a sign itself, so a second one is refused here; "--5" would otherwise come
        // out as 5.
        if (s.empty() || s.front() == '+' || s.front() == '-') return nan;
    }
    if (s == "Infinity") return negative ? -HUGE_VAL : HUGE_VAL;
    // Only plain decimal forms: digits, one point, an exponent (strtod would also take "inf", "nan" and hexadecimal).
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return nan;
    if (s.front() == '.' && (s.size() == 1 || !(s[1] >= '0' && s[1] <= '9'))) return nan;
    const std::string text(s);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // Leftovers such as the second point in "1.2.3" or the bare e in "1e" make the whole text no
    // number.
    if (end != text.c_str() + text.size()) return nan;
    if (errno == ERANGE && (std::isinf(v) || v == 0.0)) {
        // out of range: decide between overflow and underflow by the exponent
        auto e = s.find_first_of("eE");
        bool big = e == std::string_view::npos || s[e + 1] != '-';
        v = big ? HUGE_VAL : 0.0;
    }
    return negative ? -v : v;
}

double toReal(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return 0;
        case Value::Kind::Bool: return *v.asBool() ? 1 : 0;
        case Value::Kind::Int: return static_cast<double>(*v.asInt());
        case Value::Kind::Real: return *v.asReal();
        case Value::Kind::Text: return textToNumber(*v.asText());
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

int32_t toInt(const Value& v) {
    // An integer keeps its low 32 bits directly, as a detour through double would round values
    // beyond 2^53: 4294967297 becomes 1.
    if (const int64_t* i = v.asInt()) return static_cast<int32_t>(static_cast<uint32_t>(*i));
    return toInt32(toReal(v));
}

int32_t readInt(const Record& record, std::string_view key, int32_t fallback, int32_t lowerBound) {
    auto it = record.find(key);
    if (it == record.end() || it->second.isUndefined()) return fallback;
    int32_t v = toInt(it->second);
    // The bound tests the converted value, so "abc" with lower bound 1 is 0 and gives the
    // fallback; the fallback itself is not tested.
    return v >= lowerBound ? v : fallback;
}

double readReal(const Record& record, std::string_view key, double fallback, double lowerBound) {
    auto it = record.find(key);
    if (it == record.end() || it->second.isUndefined()) return fallback;
    double v = toReal(it->second);
    return v >= lowerBound ? v : fallback;  // NaN fails the comparison
}

}  // namespace save
