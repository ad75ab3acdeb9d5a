// Writes a real save (through the store, on real files) and a typed description of what
// it holds, for the outside check: tests/save/outside_check.sh decodes the save with an
// independent CBOR decoder (the npm "cbor" package) and compares. Runs only when
// TOVRA_SAVE_SAMPLE_DIR names the directory to write into.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "engine/EventLog.h"
#include "tests/save/RealStoreFixture.h"

using save::Value;

namespace {

// {"t": kind, "v": value} with reals and big integers as text, pictures as hex.
std::string typed(const Value& v) {
    // The result already carries its quotes, so text and keys are joined in bare, while the
    // number, real and picture cases add their own.
    auto s = [](std::string_view t) { return engine::EventLog::jsonString(t); };
    switch (v.kind()) {
        case Value::Kind::Undefined: return R"({"t":"undefined"})";
        case Value::Kind::Null: return R"({"t":"null"})";
        case Value::Kind::Bool: return std::string(R"({"t":"bool","v":)") + (*v.asBool() ? "true" : "false") + "}";
        // Each integer goes out as text, not just the large ones: a reader that parses JSON
        // numbers as doubles would turn 9007199254740993 into 9007199254740992.
        case Value::Kind::Int: return R"({"t":"int","v":")" + std::to_string(*v.asInt()) + "\"}";
        case Value::Kind::Real: {
            double d = *v.asReal();
            // JSON has no number for NaN or the infinities, so reals are text too. Seventeen
            // significant digits identify a double exactly: 5e-324 becomes
            // "4.9406564584124654e-324", which fits the buffer with room to spare.
            char buf[40];
            if (std::isnan(d)) std::snprintf(buf, sizeof buf, "NaN");
            else if (std::isinf(d)) std::snprintf(buf, sizeof buf, d < 0 ? "-Infinity" : "Infinity");
            else if (d == 0 && std::signbit(d)) std::snprintf(buf, sizeof buf, "-0");
            else std::snprintf(buf, sizeof buf, "%.17g", d);
            return R"({"t":"real","v":")" + std::string(buf) + "\"}";
        }
        case Value::Kind::Text: return R"({"t":"text","v":)" + s(*v.asText()) + "}";
        case Value::Kind::Array: {
            std::string out = R"({"t":"array","v":[)";
            // An undefined element still writes its own entry, so later elements keep their index.
            for (size_t i = 0; i < v.asArray()->size(); ++i) out += (i ? "," : "") + typed((*v.asArray())[i]);
            return out + "]}";
        }
        case Value::Kind::Object: {
            std::string out = R"({"t":"object","v":{)";
            bool first = true;
            for (const auto& [k, e] : *v.asObject()) {
                out += (first ? "" : ",") + s(k) + ":" + typed(e);
                first = false;
            }
            return out + "}}";
        }
        case Value::Kind::Picture: return R"({"t":"picture","v":")" + savetest::hex(v.asPicture()->bytes) + "\"}";
    }
    return "null";
}

}  // namespace

TEST_F(RealStoreTest, SaveOutsideWriteSample) {
    const char* out = std::getenv("TOVRA_SAVE_SAMPLE_DIR");
    // An unset and an empty variable both skip, before anything is put in the record.
    if (!out || !*out) GTEST_SKIP() << "set TOVRA_SAVE_SAMPLE_DIR to write the sample";
    auto so = MyFileObject::getLocal("tovra");
    for (const auto& [k, v] : savetest::realisticRecord(3)) so->data[k] = v;
    // Parentheses make five elements, where braces would make one holding 5. Slots 1 and 4 are
    // never assigned and stay undefined, unlike the null in slot 2.
    save::Array sparse(5);
    sparse[0] = 1;
    sparse[2] = Value(nullptr);
    sparse[3] = save::Array{Value(), "in", 2.5};
    so->data["sparse"] = sparse;
    // A whole-valued real must stay a real: the description says "real" with "3", not "int".
    so->data["three"] = 3.0;
    so->data["negZero"] = -0.0;
    so->data["nan"] = std::numeric_limits<double>::quiet_NaN();
    so->data["inf"] = std::numeric_limits<double>::infinity();
    so->data["minusInf"] = -std::numeric_limits<double>::infinity();
    so->data["tiny"] = 5e-324;
    so->data["big"] = std::numeric_limits<int64_t>::min();
    so->data["bigPlus"] = int64_t(9007199254740993);  // beyond exact doubles
    // Mixes multi-byte UTF-8, including a four-byte character, with a quote, a backslash and a
    // tab, which JSON must escape.
    so->data["text"] = "ｗｗｗ ぴぶ１０号 \xF0\x9F\x8C\xB1 \"quoted\" \\ tab\t";
    so->data["yes"] = true;
    so->data["no"] = false;
    so->data["nothing"] = nullptr;
    so->data["hole"] = Value();
    // The empty string is used as a key here, beside two levels of nesting.
    so->data["nested"] = save::Object{{"a", save::Object{{"b", save::Array{1, "2", 3.5}}}}, {"", 0}};
    so->data["pic"] = save::Picture{{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 255}};
    ASSERT_TRUE(so->flush());

    auto bytes = savetest::readFile(dir.file("tovra_prim"));
    ASSERT_FALSE(bytes.empty());
    std::string base = out;
    savetest::writeFile(base + "/tovra_prim", bytes);
    std::ofstream json(base + "/expected.json");
    // Described from the record in memory, not from the file read back, so an encoding mistake
    // shows up as a difference between the two outputs.
    json << typed(Value(so->data)) << "\n";
    // A stream that failed to open or write reports it only through its state.
    ASSERT_TRUE(json.good());
}
