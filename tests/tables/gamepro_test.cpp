// The game tables: values at the table's edges, every fallback, and the form of the texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/home/GamePro.h"

namespace {

// Characters (code points) of a UTF-8 text.
size_t characters(const std::string& s) {
    size_t n = 0;
    // In UTF-8 each byte after the first of a character has the form 10xxxxxx. Those are left out,
    // so ぴぶ, six bytes long, counts as 2.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

std::vector<std::string> lines(const std::string& s) {
    // Starts with one empty line, so an empty text gives one line and not none. A newline at the
    // very end adds an empty last line, which the check of the descriptions then reports.
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

}  // namespace

TEST(GamePro, LevelTablesAtTheirEdges) {
    struct Case {
        int lv, exp, hp, shot;
    };
    // The rows stand mostly where a value starts to change or stops changing. Experience stays at
    // 7480 from level 31 to 98 and leaps at 99. Outside the tables experience and hit points fall
    // back to 0 but the shot level to 10. The smallest int is written as a subtraction because
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {1, 10, 10, 1},   {2, 30, 20, 1},   {3, 100, 30, 2},   {5, 320, 50, 2},    {6, 460, 60, 3},
        {9, 1060, 90, 4}, {10, 1300, 100, 4}, {11, 1540, 105, 4}, {12, 1780, 110, 4}, {13, 2080, 120, 5},
        {14, 2380, 125, 5}, {16, 2980, 140, 5}, {17, 3280, 150, 6}, {20, 4180, 210, 6}, {21, 4480, 240, 7},
        {25, 5680, 270, 7}, {26, 5980, 280, 8}, {30, 7180, 310, 8}, {31, 7480, 320, 9}, {32, 7480, 340, 9},
        {35, 7480, 400, 9}, {36, 7480, 420, 10}, {39, 7480, 480, 10}, {40, 7480, 540, 10}, {41, 7480, 680, 10},
        {42, 7480, 800, 10}, {43, 7480, 900, 10}, {98, 7480, 6400, 10}, {99, 99999999, 6500, 10},
        // outside the tables
        {0, 0, 0, 10}, {-1, 0, 0, 10}, {100, 0, 0, 10}, {-2147483647 - 1, 0, 0, 10}, {2147483647, 0, 0, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GamePro::getLvExp(c.lv), c.exp) << "level " << c.lv;
        EXPECT_EQ(GamePro::getLvHp(c.lv), c.hp) << "level " << c.lv;
        EXPECT_EQ(GamePro::getLvShot(c.lv), c.shot) << "level " << c.lv;
    }
    // hit points and experience never fall as the level rises; shot levels step by one
    for (int lv = 2; lv <= GamePro::LV_MAX; ++lv) {
        // The loop starts at 2 because each level is compared with the one below, and level 0 lies
        // outside the tables.
        EXPECT_GE(GamePro::getLvHp(lv), GamePro::getLvHp(lv - 1)) << lv;
        EXPECT_GE(GamePro::getLvExp(lv), GamePro::getLvExp(lv - 1)) << lv;
        EXPECT_LE(GamePro::getLvShot(lv) - GamePro::getLvShot(lv - 1), 1) << lv;
    }
}

TEST(GamePro, StageAndCreatureTablesWithTheirFallbacks) {
    // Indexed by stage number. Entry 0 is no stage and holds 100, the same value that numbers
    // beyond either end get.
    const int boss[] = {100, 100, 130, 170, 300, 400, 960, 1240, 1320, 1480, 1540};
    for (int s = 0; s <= 10; ++s) EXPECT_EQ(GamePro::getBossHp(s), boss[s]) << s;
    EXPECT_EQ(GamePro::getBossHp(11), 100);
    EXPECT_EQ(GamePro::getBossHp(-1), 100);

    // Stages count from 1 to 10, and a number outside gives an empty text.
    EXPECT_EQ(GamePro::getStageName(0), "");
    EXPECT_EQ(GamePro::getStageName(1), "ごみ箱");
    EXPECT_EQ(GamePro::getStageName(6), "T  itter");
    EXPECT_EQ(GamePro::getStageName(10), "Doodle Map");
    EXPECT_EQ(GamePro::getStageName(11), "");
    EXPECT_EQ(GamePro::getStageName(-1), "");
    EXPECT_EQ(GamePro::getStageSetsumei(0), "");
    EXPECT_EQ(GamePro::getStageSetsumei(11), "");

    // Companions count from 0, so index 9 is ぴぶ１０号. Unlike the stages, an index outside falls back
    // to the first companion's texts, not to an empty one.
    EXPECT_EQ(GamePro::getPibuName(0), "ぴぶ１号");
    EXPECT_EQ(GamePro::getPibuName(8), "ぴぶ９号");
    EXPECT_EQ(GamePro::getPibuName(9), "ぴぶ１０号");
    EXPECT_EQ(GamePro::getPibuName(10), "ぴぶ１号");
    EXPECT_EQ(GamePro::getPibuName(-1), "ぴぶ１号");
    EXPECT_EQ(GamePro::getPibuSetsumei(10), GamePro::getPibuSetsumei(0));
    EXPECT_EQ(GamePro::getPibuSetsumei(-5), GamePro::getPibuSetsumei(0));
}

TEST(GamePro, DescriptionsHaveTheirForm) {
    auto check = [](const std::string& text, size_t minLines, size_t maxLines, size_t minChars, size_t maxChars) {
        auto ls = lines(text);
        EXPECT_GE(ls.size(), minLines) << text;
        EXPECT_LE(ls.size(), maxLines) << text;
        // The newlines are not counted as characters: a text of three lines has two of them to
        // take off.
        size_t n = characters(text) - (ls.size() - 1);
        EXPECT_GE(n, minChars) << text;
        EXPECT_LE(n, maxChars) << text;
        // rfind with position 0 can only match at the very start, so this tests that the line
        // begins with the bracket.
        EXPECT_EQ(ls[0].rfind("『", 0), 0u) << "catchphrase first: " << text;
        EXPECT_NE(ls[0].find("』"), std::string::npos) << text;
        for (const auto& l : ls) EXPECT_FALSE(l.empty()) << text;
    };
    std::vector<std::string> seen;
    for (int s = 1; s <= GamePro::STAGE_NUM_MAX; ++s) {
        SCOPED_TRACE(GamePro::getStageName(s));
        check(GamePro::getStageSetsumei(s), 3, 3, 70, 95);
        seen.push_back(GamePro::getStageSetsumei(s));
    }
    for (int p = 0; p < GamePro::PIBU_NUM_MAX; ++p) {
        SCOPED_TRACE(GamePro::getPibuName(p));
        check(GamePro::getPibuSetsumei(p), 3, 4, 65, 90);
        seen.push_back(GamePro::getPibuSetsumei(p));
    }
    // Compares each pair once. Both kinds of text are in the one list, so a stage and a companion
    // sharing a text is found as well.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << "a text used twice";
}
