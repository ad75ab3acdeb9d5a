/*
 * Builds the wallpaper popup once and wires its touches only while it is open. _open shows the
 * window, connects the close areas and tiles, and marks the current choice; _close hides it and
 * disconnects them. A tile touch updates the marking here and then tells the scene through
 * parentMC, and closing is likewise requested from the scene. Tiles are numbered from 1
 * throughout.
 */
#include "game/home/KabegamiPop2.h"

#include <string>

#include "content/art/Palette.h"
#include "content/art/Wallpapers.h"
#include "content/text/HomeGuide.h"
#include "game/home/GameScene1.h"

namespace pal = content::palette;
using namespace uikit;

namespace {
constexpr double kWinX = 40, kWinY = 100, kWinW = 560, kWinH = 740;
constexpr int kTileW = 240, kTileH = 300;
}  // namespace

KabegamiPop2::KabegamiPop2() {
    name = "kabegami_pop2";
    auto mask = dimLayer(0x88201A2A);
    mask->name = "clear_mask";
    clear_mask = add(std::move(mask));

    engine::MovieClip* close = nullptr;
    auto win = dialog("window", int(kWinW), int(kWinH), "かべがみ", &close);
    close_btn = close;
    win->x = kWinX;
    win->y = kWinY;

    for (int n = 1; n <= kTiles; ++n) {
        // Every tile carries all the wallpaper frames and is parked on its own number, so tile n
        // shows wallpaper n.
        auto tile = std::make_shared<engine::MovieClip>(kTiles);
        tile->name = "tap" + std::to_string(n);
        tile->mouseChildren = false;
        tile->addChild(tileHaikei(kTileW, kTileH));
        // frame i shows wallpaper i
        for (int i = 1; i <= kTiles; ++i) {
            auto frame = std::make_shared<engine::Sprite>();
            frame->addChild(engine::Shape::rect(160 + 8, 240 + 8, pal::kInk, 36, 12));
            frame->addChild(bitmap(content::art::wallpaperPreviewArt(i), 40, 16));
            tile->showOnFrames(tile->add(std::move(frame)), i, i);
        }
        addText(*tile, "name_text", content::text::kKabegamiNames[n],
                style(20, kTextDark, engine::TextAlign::Center, true), 0, 262, kTileW, 30);
        tile->gotoAndStop(n);
        // Two columns, filled row by row: tile 3 lands at x 28, y 72 + 314 = 386, and tile 4
        // beside it at x 292.
        tile->x = 28 + ((n - 1) % 2) * (kTileW + 24);
        tile->y = 72 + ((n - 1) / 2) * (kTileH + 14);
        // Slot 0 of tiles_ stays null.
        tiles_[size_t(n)] = win->add(std::move(tile));
    }
    addChild(win);
}

// Gives null outside 1 … kTiles. haikei and name_text use the result directly, so they need a
// number in range.
engine::MovieClip* KabegamiPop2::tap(int n) const { return n >= 1 && n <= kTiles ? tiles_[size_t(n)] : nullptr; }
engine::MovieClip* KabegamiPop2::haikei(int n) const { return tap(n)->child<engine::MovieClip>("haikei"); }
engine::TextField* KabegamiPop2::name_text(int n) const { return tap(n)->child<engine::TextField>("name_text"); }

void KabegamiPop2::_open(int n) {
    kabegamiNo = n;
    visible = true;
    auto close = [this] {
        if (parentMC) parentMC->closeKabegamiPop2();
    };
    onDown(close_btn, close);
    onDown(clear_mask, close);
    for (int i = 1; i <= kTiles; ++i)
        onDown(tap(i), [this, i] {
            kabegamiNo = i;
            resetTiles();
            selectTile(i);
            if (parentMC) parentMC->changeKabegami(i);
        });
    resetTiles();
    // A number outside the range leaves all tiles unmarked.
    if (1 <= n && n <= kTiles) selectTile(n);
}

void KabegamiPop2::_close() {
    visible = false;
    unwire(close_btn);
    unwire(clear_mask);
    for (int i = 1; i <= kTiles; ++i) unwire(tap(i));
}

// Clears the marking on every tile, so calling it before selectTile leaves exactly one marked.
void KabegamiPop2::resetTiles() {
    for (int i = 1; i <= kTiles; ++i) {
        tap(i)->gotoAndStop(i);
        haikei(i)->gotoAndStop(1);
        name_text(i)->setColor(kTextDark);
    }
}

void KabegamiPop2::selectTile(int n) {
    haikei(n)->gotoAndStop(2);
    name_text(n)->setColor(kTextLight);
}
