#pragma once
// The wallpaper choice: four tiles, each a small picture of its wallpaper with its name;
// the one in use is selected. Touching a tile puts that wallpaper up at once (the scene
// stores it); the × button and the area outside the window close the popup.
#include <array>

#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class KabegamiPop2 : public uikit::HomePop {
public:
    static constexpr int kTiles = 4;  // tap1 … tap4

    KabegamiPop2();

    engine::DisplayObject* clear_mask = nullptr;  // outside the window: touching it closes
    int kabegamiNo = 1;

    engine::MovieClip* tap(int n) const;
    engine::MovieClip* haikei(int n) const;
    engine::TextField* name_text(int n) const;

    void _open(int kabegamiNo);
    void _close() override;

private:
    void resetTiles();
    void selectTile(int n);
    std::array<engine::MovieClip*, kTiles + 1> tiles_{};
};
