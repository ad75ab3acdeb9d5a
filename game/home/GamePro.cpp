/*
 * Builds the game's level, stage and creature tables and answers lookups by index. The numeric
 * tables are computed at compile time, while the string tables are function-local statics, filled
 * on the first call and kept for the program's life, so the references handed out stay valid. Each
 * accessor checks its index before it reads, so a bad index yields a fallback value instead of an
 * out-of-bounds read.
 */
#include "game/home/GamePro.h"

#include <array>

#include "content/text/Descriptions.h"

namespace {

// One more than the highest level, so a level indexes its table directly and entry 0 exists as
// well.
constexpr int kLevels = GamePro::LV_MAX + 1;
constexpr int kStages = GamePro::STAGE_NUM_MAX + 1;

// Three ranges that join without a jump: level 13 gives 2080, level 31 gives 2080 + 300 * 18 =
// 7480, and later levels stay at 7480 until the last entry is overwritten.
constexpr std::array<int, kLevels> makeLvExp() {
    std::array<int, kLevels> t{};
    constexpr int first[] = {10, 10, 30, 100, 200, 320, 460, 620, 820, 1060, 1300, 1540, 1780};  // levels 0 … 12
    for (int lv = 0; lv < kLevels; ++lv) {
        if (lv <= 12) t[lv] = first[lv];
        else if (lv <= 31) t[lv] = 2080 + 300 * (lv - 13);
        else t[lv] = 7480;
    }
    t[GamePro::LV_MAX] = 99999999;  // the last level cannot be completed
    return t;
}

constexpr std::array<int, kLevels> makeLvHp() {
    std::array<int, kLevels> t{};
    // Must hold one value for each level from 11 to 31, since it is read at lv - 11.
    constexpr int mid[] = {105, 110, 120, 125, 130, 140, 150, 170, 190, 210, 240,
                           245, 250, 260, 270, 280, 285, 290, 300, 310, 320};  // levels 11 … 31
    t[0] = 5;
    for (int lv = 1; lv < kLevels; ++lv) {
        if (lv <= 10) t[lv] = 10 * lv;
        else if (lv <= 31) t[lv] = mid[lv - 11];
        else if (lv <= 39) t[lv] = 340 + 20 * (lv - 32);
        else if (lv == 40) t[lv] = 540;
        else if (lv == 41) t[lv] = 680;
        else t[lv] = 800 + 100 * (lv - 42);
    }
    return t;
}

// Levels are visited in ascending order, so shot only moves forward: level 2 still gives 1, level
// 3 passes the first bound and gives 2.
constexpr std::array<int, kLevels> makeLvShot() {
    std::array<int, kLevels> t{};
    // The final bound must be at least the highest level, or the while loop would read past the
    // end.
    constexpr int upTo[] = {2, 5, 8, 12, 16, 20, 25, 30, 35, 99};  // last level of shot level 1 … 10
    int shot = 0;
    for (int lv = 0; lv < kLevels; ++lv) {
        while (lv > upTo[shot]) ++shot;
        t[lv] = shot + 1;
    }
    return t;
}

constexpr auto lvExpArray = makeLvExp();
constexpr auto lvHpArray = makeLvHp();
constexpr auto lvShotArray = makeLvShot();
constexpr std::array<int, kStages> bossHpArray = {100, 100, 130, 170, 300, 400, 960, 1240, 1320, 1480, 1540};

const std::array<std::string, kStages>& stageNameArray() {
    static const std::array<std::string, kStages> t = {
        "", "ごみ箱", "マインスイープ", "Axcel", "Music Player", "Norson AntiVirus",
        "T  itter", "Honey Story", "Niya Video", "3ch", "Doodle Map",
    };
    return t;
}

const std::array<std::string, kStages>& stageSetsumeiArray() {
    static const auto t = [] {
        std::array<std::string, kStages> a;
        for (int i = 0; i < kStages; ++i) a[i] = content::text::kStageSetsumei[i];
        return a;
    }();
    return t;
}

// Index 0 is number 1, so names run from "ぴぶ１号" to "ぴぶ１０号"; the tens digit is added only from 10
// on.
const std::array<std::string, GamePro::PIBU_NUM_MAX>& pibuNameArray() {
    static const auto t = [] {
        static const char* const digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
        std::array<std::string, GamePro::PIBU_NUM_MAX> a;
        for (int i = 0; i < GamePro::PIBU_NUM_MAX; ++i) {
            int n = i + 1;
            a[i] = std::string("ぴぶ") + (n >= 10 ? digits[n / 10] : "") + digits[n % 10] + "号";
        }
        return a;
    }();
    return t;
}

const std::array<std::string, GamePro::PIBU_NUM_MAX>& pibuSetsumeiArray() {
    static const auto t = [] {
        std::array<std::string, GamePro::PIBU_NUM_MAX> a;
        for (int i = 0; i < GamePro::PIBU_NUM_MAX; ++i) a[i] = content::text::kPibuSetsumei[i];
        return a;
    }();
    return t;
}

// Level 0 is refused even though the tables have an entry for it.
bool levelInRange(int lv) { return lv > 0 && lv < kLevels; }

}  // namespace

int GamePro::getLvExp(int lv) { return levelInRange(lv) ? lvExpArray[lv] : 0; }
int GamePro::getLvHp(int lv) { return levelInRange(lv) ? lvHpArray[lv] : 0; }
// The fallback entry holds shot level 10, so level 0 or a negative level gets the highest shot
// level, not the lowest.
int GamePro::getLvShot(int lv) { return lvShotArray[levelInRange(lv) ? lv : LV_MAX - 1]; }

const std::string& GamePro::getStageName(int stage) { return stageNameArray()[stage >= 0 && stage < kStages ? stage : 0]; }
const std::string& GamePro::getStageSetsumei(int stage) {
    return stageSetsumeiArray()[stage >= 0 && stage < kStages ? stage : 0];
}
int GamePro::getBossHp(int stage) { return bossHpArray[stage > 0 && stage < kStages ? stage : 0]; }
const std::string& GamePro::getPibuName(int no) { return pibuNameArray()[no >= 0 && no < PIBU_NUM_MAX ? no : 0]; }
const std::string& GamePro::getPibuSetsumei(int no) {
    return pibuSetsumeiArray()[no >= 0 && no < PIBU_NUM_MAX ? no : 0];
}
