/*
 * Builds the notice for the sibling app from the texts in HomeGuide; `_open` wires its two buttons
 * to the scene, and `_close` hides it and unwires them.
 */
#include "game/home/VuskPop.h"

#include "content/art/Palette.h"
#include "content/text/HomeGuide.h"
#include "game/home/GameScene1.h"

namespace pal = content::palette;
using namespace uikit;

namespace {
constexpr double kWinX = 60, kWinY = 190, kWinW = 520, kWinH = 600;
}

VuskPop::VuskPop() {
    name = "vusk_pop";
    addChild(dimLayer());
    const auto& t = content::text::kVuskNotice;

    engine::MovieClip* close = nullptr;
    // dialog hands back its close button through the last argument; it is kept in close_btn for
    // `_open` to wire.
    auto win = dialog("window", int(kWinW), int(kWinH), t.title, &close);
    close_btn = close;
    win->x = kWinX;
    win->y = kWinY;

    auto icon = appIcon(kVuskIcon, 6);
    // The sparkles are added before the icon, so it covers them where they overlap.
    win->addChild(bitmap(sparkleArt(26, pal::kGold), 150, 86));
    win->addChild(bitmap(sparkleArt(20, pal::kPink), 346, 170));
    win->addChild(bitmap(icon, (kWinW - icon->width) / 2, 78));
    addText(*win, "app_name", t.appName, style(44, pal::kInk, engine::TextAlign::Center, true), 0, 198, kWinW, 60);
    addText(*win, "catch", t.catchphrase, style(22, pal::kPinkDark, engine::TextAlign::Center, true), 30, 266,
            kWinW - 60, 34);
    addText(*win, "body", t.body, style(20, pal::kInkSoft, engine::TextAlign::Center, false), 40, 314, kWinW - 80,
            96, true);

    auto dl = button("dl_btn", 320, 84, content::art::UiColor::Green, t.download, 30);
    // Centred at x = 100, and from y = 450 to 534 in the 600 high window.
    dl->x = (kWinW - 320) / 2;
    dl->y = kWinH - 150;
    dl_btn = win->add(std::move(dl));
    addChild(win);
}

void VuskPop::_open() {
    visible = true;
    onDown(close_btn, [this] {
        if (parentMC) parentMC->closeVuskPop();
    });
    // Leaves the popup open; what follows is up to the scene.
    onDown(dl_btn, [this] {
        if (parentMC) parentMC->vusk();
    });
}

void VuskPop::_close() {
    visible = false;
    unwire(close_btn);
    unwire(dl_btn);
}
