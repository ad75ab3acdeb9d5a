#pragma once
// The game's fixed tables: per level the experience needed, the dungeon hit points and
// the shot level; per stage the name, the description and the boss's hit points; per
// creature the name and the description. Every accessor answers for any index: outside
// its table it gives that accessor's own fallback (see each line).
#include <string>

class GamePro {
public:
    static constexpr int PIBU_NUM_MAX = 10;   // creatures 0 … 9
    static constexpr int STAGE_NUM_MAX = 10;  // stages 1 … 10
    static constexpr int LV_MAX = 99;

    static int getLvExp(int lv);                          // level 1 … 99; else 0
    static int getLvHp(int lv);                           // level 1 … 99; else 0
    static int getLvShot(int lv);                         // level 1 … 99; else the entry of level 98
    static const std::string& getStageName(int stage);    // stage 0 … 10; else entry 0, ""
    static const std::string& getStageSetsumei(int stage);  // stage 0 … 10; else entry 0, ""
    static int getBossHp(int stage);                      // stage 1 … 10; else entry 0, 100
    static const std::string& getPibuName(int no);        // creature 0 … 9; else entry 0
    static const std::string& getPibuSetsumei(int no);    // creature 0 … 9; else entry 0
};
