#pragma once
// The creature choice for the chosen stage: ten creature tiles (those not yet on the
// lawn are locked), the stage's name and its program's icon. Touching an unlocked
// creature marks it, lights its tile and starts the way into the dungeon; the tiles stay
// live during the transition, so another touch chooses again and starts it over.
#include <array>

#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class ChSelectPop : public uikit::HomePop {
public:
    static constexpr int kTiles = 10;           // tap0 … tap9
    static constexpr int kSelectMarkFrames = 49;

    ChSelectPop();

    engine::TextField* stageName_text = nullptr;
    engine::MovieClip* appli_icon = nullptr;    // one frame per stage
    engine::MovieClip* _mask = nullptr;         // the highlight played on the chosen tile
    int PIBU_NUM = 1;                           // creatures available
    int stageNo = 1;                            // the stage shown

    engine::MovieClip* tap(int i) const;
    engine::MovieClip* lock_mc(int i) const;
    engine::MovieClip* select_mark(int i) const;

    void _open(int stage, int pibuNum);
    void _close() override;

private:
    void tileTouched(int i);
    std::array<engine::MovieClip*, kTiles> tiles_{};
    engine::TextField* level_text_ = nullptr;
};
