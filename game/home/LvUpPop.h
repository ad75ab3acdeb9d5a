#pragma once
// The level-up popup that follows the level-up animation: the new level, the dungeon HP
// before and after, and a notice when the shot level went up too.
#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class LvUpPop : public uikit::HomePop {
public:
    LvUpPop();

    engine::TextField* lv_text = nullptr;
    engine::TextField* hp1_text = nullptr;   // HP of the previous level
    engine::TextField* hp2_text = nullptr;   // HP of the new level
    engine::DisplayObject* shot_text = nullptr;  // "the shot got stronger", shown only then

    int lv = 1;
    int hp = 0;

    void _open(int lv);
    void _close() override;
};
