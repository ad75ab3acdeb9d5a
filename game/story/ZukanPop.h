#pragma once
// The encyclopedia menu, opened from the desktop's book icon: three ways in — the diary,
// the companions and the enemies. The menu stays open under whichever it opens.
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class ZukanPop : public uikit::HomePop {
public:
    ZukanPop();

    engine::MovieClip* diary_btn = nullptr;
    engine::MovieClip* nakama_btn = nullptr;
    engine::MovieClip* teki_btn = nullptr;

    void _open();
    void _close() override;

private:
    // Plays both clicks of a way in; the scene that opens it.
    GameScene1* clickedWay();
};
