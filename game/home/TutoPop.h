#pragma once
// The two tutorial pages, the popup's own frames 1 and 2: how the lawn works (the w-key
// grows ｗ, the ぴぶ eat them, experience raises the level that makes them strong in the
// dungeon, the fever every 40 minutes) and how to go into the dungeon (the start button,
// a program, a ぴぶ). Closing it plays no sound; the scene counts it as read.
#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class TutoPop : public uikit::HomePop {
public:
    static constexpr int kPages = 2;

    TutoPop();

    void _open(int no);
    void _close() override;

protected:
    void showFrame(int frame) override;

private:
    engine::TextField* title_ = nullptr;
};
