/*
 * Lays out the level-up window once and refills it on each opening. The constructor builds the
 * tree with sample texts and keeps pointers to the parts that change. _open looks up the values of
 * the new level and the one before it in GamePro, writes them, and wires the OK button, which asks
 * the scene to close the popup. _close hides the popup and takes that wiring away, so the two
 * calls belong in pairs.
 */
#include "game/home/LvUpPop.h"

#include <string>

#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/Pixels.h"
#include "content/text/HomeGuide.h"
#include "game/home/GamePro.h"
#include "game/home/GameScene1.h"

namespace pal = content::palette;
using namespace uikit;

namespace {
// The window is centred across the 640-point stage: (640 - 480) / 2 = 80.
constexpr double kWinX = 80, kWinY = 180, kWinW = 480, kWinH = 560;

engine::ImageRef arrowArt() {
    // Built on first use and then shared by later calls.
    static engine::ImageRef img = [] {
        content::art::Pix p(14, 12);
        p.pattern(0, 0, {"........#.....",
                         "........##....",
                         "........###...",
                         "###########...",
                         "############..",
                         "#############.",
                         "############..",
                         "###########...",
                         "........###...",
                         "........##....",
                         "........#.....",
                         ".............."},
                  {{'#', pal::kRed}});
        p.outline(pal::kInk);
        return std::make_shared<engine::Image>(p.toImage(2));
    }();
    return img;
}

}  // namespace

LvUpPop::LvUpPop() {
    name = "lvup_pop";
    addChild(dimLayer());

    auto win = dialog("window", int(kWinW), int(kWinH), content::text::kLvUpTitle, nullptr);
    win->x = kWinX;
    win->y = kWinY;

    // sparkles around the happy creature
    static const double spark[4][3] = {{110, 96, 30}, {340, 110, 22}, {92, 190, 22}, {350, 196, 30}};
    // Each row holds x, y and size, in the window's coordinates. Odd rows are gold, even ones
    // yellow.
    for (int i = 0; i < 4; ++i)
        win->addChild(bitmap(sparkleArt(int(spark[i][2]), i % 2 ? pal::kGold : pal::kYellow), spark[i][0], spark[i][1]));
    win->addChild(bitmap(pibuPicture(0, content::art::PibuLook::TappedAgain, 0, 4),
                         (kWinW - content::art::kPibuDesign * 4) / 2, 70));

    // the new level
    addText(*win, "lv_label", "Lv", style(34, pal::kPinkDark, engine::TextAlign::Right, true), 120, 222, 84, 46);
    // The "2" here, like the "10" and "20" below, is a sample that _open overwrites.
    lv_text = addText(*win, "lv_text", "2", style(72, pal::kInk, engine::TextAlign::Left, true), 214, 190, 160, 92);

    // HP before → after
    auto hpBox = std::make_shared<engine::Sprite>();
    // The box is 400 wide in a 480 window, so 40 leaves equal margins; the shot notice uses the
    // same offset.
    hpBox->x = 40;
    hpBox->y = 290;
    hpBox->addChild(panel(400, 68, content::art::UiColor::Cream));
    addText(*hpBox, "hp_label", "HP", style(24, pal::kPinkDark, engine::TextAlign::Left, true), 22, 18);
    hp1_text = addText(*hpBox, "hp1_text", "10", style(30, pal::kInkSoft, engine::TextAlign::Center, true), 70, 12,
                       120, 42);
    hpBox->addChild(bitmap(arrowArt(), 192, 22));
    hp2_text = addText(*hpBox, "hp2_text", "20", style(34, pal::kRed, engine::TextAlign::Center, true), 232, 10, 150,
                       46);
    win->addChild(hpBox);

    // the shot notice
    auto shot = std::make_shared<engine::Sprite>();
    shot->name = "shot_text";
    shot->x = 40;
    shot->y = 370;
    shot->addChild(panel(400, 60, content::art::UiColor::Yellow));
    shot->addChild(bitmap(sparkleArt(22, pal::kWhite), 16, 19));
    shot->addChild(bitmap(sparkleArt(22, pal::kWhite), 362, 19));
    addText(*shot, "text", content::text::kLvUpShotNotice, style(24, pal::kPinkDark, engine::TextAlign::Center, true),
            40, 13, 320, 34);
    shot->visible = false;
    // The window owns the notice from here on; shot_text is just a pointer for switching its
    // visibility.
    shot_text = win->add(std::move(shot));

    auto ok = button("close_btn", 220, 76, content::art::UiColor::Pink, "OK！", 30);
    ok->x = (kWinW - 220) / 2;
    // Puts the button at y = 444, so its lower edge at 520 leaves 40 points to the window's
    // bottom.
    ok->y = kWinH - 116;
    close_btn = win->add(std::move(ok));
    addChild(win);
}

// Expects the level just reached. It also looks up lv - 1, so passing 1 asks GamePro for level 0.
void LvUpPop::_open(int lv_) {
    lv = lv_;
    hp = GamePro::getLvHp(lv);
    visible = true;
    // The popup doesn't close itself: the scene does it, and without a parent the press does
    // nothing.
    onDown(close_btn, [this] {
        if (parentMC) parentMC->closeLvUpPop();
    });
    lv_text->setText(std::to_string(lv));
    hp1_text->setText(std::to_string(GamePro::getLvHp(lv - 1)));
    hp2_text->setText(std::to_string(hp));
    // Decided afresh on each opening, so a notice shown for one level doesn't linger at the next.
    shot_text->visible = GamePro::getLvShot(lv - 1) < GamePro::getLvShot(lv);
}

// Removes what _open attached to the button, leaving it ready to be wired again.
void LvUpPop::_close() {
    visible = false;
    unwire(close_btn);
}
