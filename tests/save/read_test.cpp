// The one reading rule every scene uses: present, converted, lower bound, default.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/save/SaveRead.h"

using namespace save;

TEST(SaveRead, ConvertsEveryKindOfValueToAnInteger) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Value v;
        int32_t asInt;
    };
    const Case cases[] = {
        {7, 7}, {-7, -7}, {3.9, 3}, {-3.9, -3}, {-0.5, 0}, {nan, 0}, {inf, 0}, {-inf, 0},
        {3e9, -1294967296},                 // a 32-bit conversion wraps around
        {int64_t(4294967297), 1},            // so does a wide integer
        {"1", 1}, {" 12 ", 12}, {"2.5", 2}, {"-2.5", -2}, {"+4", 4}, {"1e3", 1000}, {".5e1", 5}, {"5.", 5},
        {"0x10", 16}, {"", 0}, {"   ", 0}, {"abc", 0}, {"12abc", 0}, {"1e", 0}, {"--1", 0}, {".", 0},
        {"inf", 0}, {"nan", 0}, {"Infinity", 0}, {"1e400", 0},
        {nullptr, 0}, {true, 1}, {false, 0}, {Array{5}, 0}, {Object{}, 0}, {Picture{{1}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(toInt(c.v), c.asInt) << c.v.debugString();
}

TEST(SaveRead, ConvertsToARealAndTellsNumbersFromNoNumbers) {
    EXPECT_EQ(toReal(Value(" 2.5 ")), 2.5);
    EXPECT_EQ(toReal(Value("-Infinity")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(toReal(Value("1e400")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(toReal(Value("1e-400")), 0.0);
    EXPECT_EQ(toReal(Value(nullptr)), 0.0);
    EXPECT_EQ(toReal(Value(int64_t(1) << 53)), 9007199254740992.0);
    for (const Value& v : {Value("abc"), Value(), Value(Array{}), Value("0x"), Value("0xZ")})
        EXPECT_TRUE(std::isnan(toReal(v))) << v.debugString();
}

TEST(SaveRead, UsesAValueOnlyWhenPresentAndNotBelowTheBound) {
    Record r{{"lv", 0},          {"kabegamiNo", 0}, {"stageNo", 0}, {"soundNg", "1"}, {"nullKey", nullptr},
             {"gone", Value()},  {"neg", -5},       {"text", "abc"}, {"fever", -1.0}, {"feverText", "nope"},
             {"fever2", 1.7e12}, {"tuto", 2.75}};
    struct Case {
        const char* key;
        int32_t fallback, bound, expected;
    };
    const Case ints[] = {
        {"missing", 1, 0, 1},      // a record without lv starts at level 1
        {"lv", 1, 0, 0},           // a stored 0 is taken
        {"kabegamiNo", 1, 1, 1},   // a stored 0 is below the bound: wallpaper 1
        {"stageNo", 1, 1, 1},      // the home scene ignores stage 0 ...
        {"stageNo", 1, 0, 0},      // ... the dungeon scene takes it
        {"soundNg", 0, kNoBound, 1},  // the text "1" mutes
        {"nullKey", 9, 0, 0},      // null is present and reads 0
        {"gone", 9, 0, 9},         // undefined is absent
        {"neg", 3, 0, 3},
        {"neg", 3, kNoBound, -5},
        {"text", 4, 0, 0},         // a text that is no number reads 0, which passes bound 0
        {"text", 4, 1, 4},
        {"tuto", 0, 0, 2},
    };
    for (const Case& c : ints) EXPECT_EQ(readInt(r, c.key, c.fallback, c.bound), c.expected) << c.key;
    EXPECT_EQ(readReal(r, "fever", 99, 0), 99);         // negative: keep the default
    EXPECT_EQ(readReal(r, "feverText", 99), 99);         // no number: never used
    EXPECT_EQ(readReal(r, "fever2", 99, 0), 1.7e12);
    EXPECT_EQ(readReal(r, "nullKey", 99, 0), 0);
    EXPECT_EQ(readReal(r, "missing", -1), -1);
    EXPECT_TRUE(isPresent(r, "nullKey"));
    EXPECT_FALSE(isPresent(r, "gone"));
    EXPECT_FALSE(isPresent(r, "missing"));
}
