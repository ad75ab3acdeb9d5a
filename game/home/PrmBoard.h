#pragma once
// The parameter board at the top of the home field: level, experience within the level
// with its gauge, the creature's dungeon HP at this level, all experience ever gained and
// the number of creatures.
#include <cstdint>

#include "engine/MovieClip.h"
#include "engine/Shape.h"
#include "engine/TextField.h"

class PrmBoard : public engine::MovieClip {
public:
    PrmBoard();

    static constexpr int GAUGE_WIDTH = 200;
    static constexpr int LV_MAX = 99;
    static constexpr int kWidth = 396, kHeight = 126;  // the board's size, from its top-left

    engine::TextField* lv_text = nullptr;
    engine::TextField* lvExp_text = nullptr;
    engine::TextField* hp_text = nullptr;
    engine::TextField* exp_text = nullptr;
    engine::TextField* pibuNum_text = nullptr;
    engine::Shape* gauge = nullptr;  // its width is set; 200 is full

    // The values last shown.
    int lv = 1;
    int64_t lvExp = 0;
    int64_t lvExpMax = 0;
    int64_t exp = 0;
    int pibuNum = 1;

    void _display(int lv, int64_t lvExp, int64_t lvExpMax, int64_t exp, int pibuNum);
};
