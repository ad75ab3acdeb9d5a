#pragma once
// The start menu, opened from the taskbar's start button: ten stage tiles (the programs
// turned into viruses; those not yet reached are locked, the newest one wears a "new"
// mark), a wallpaper tile and a button for the sibling app. Touching the backdrop closes
// it; it stays open underneath the popups it opens.
#include <array>

#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class StartMenuPop : public uikit::HomePop {
public:
    static constexpr int kTiles = 11;          // tap1 … tap10 stages, tap11 wallpapers
    static constexpr int kPanelW = 600, kPanelH = 620;

    StartMenuPop();

    engine::MovieClip* haikei_mc = nullptr;    // the backdrop: touching it closes
    engine::Sprite* menu_panel = nullptr;      // holds tap1 … tap11 and vusk_btn
    engine::MovieClip* vusk_btn = nullptr;
    int stageNo = 1;                           // the highest unlocked stage

    // Tile n (1 … 11) and its parts.
    engine::MovieClip* tap(int n) const;
    engine::MovieClip* haikei(int n) const;
    engine::TextField* stageName_text(int n) const;
    engine::MovieClip* lock_mc(int n) const;
    engine::MovieClip* new_mark(int n) const;

    void _set(GameScene1* scene) override;
    void _open(int stageNo);
    void _close() override;
    engine::DisplayObject* closeControl() const override { return haikei_mc; }

private:
    void resetTiles();
    void selectTile(int n);
    void tileTouched(int n);
    std::array<engine::MovieClip*, kTiles + 1> tiles_{};
};
