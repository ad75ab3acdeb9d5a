/*
 * Shows the player's level, HP, experience and number of creatures on one panel. The constructor
 * lays out fixed labels and sample values; _display then stores the numbers it is given and
 * rewrites the texts and the gauge from them. The board doesn't watch the game's state, so it
 * stays as it is until _display is called again.
 */
#include "game/home/PrmBoard.h"

#include <string>

#include "content/art/Palette.h"
#include "game/home/GamePro.h"
#include "game/ui/PopupKit.h"

namespace pal = content::palette;
using namespace uikit;

PrmBoard::PrmBoard() {
    name = "prm_board";
    addChild(panel(kWidth, kHeight, content::art::UiColor::Paper));

    const auto label = style(20, pal::kPinkDark, engine::TextAlign::Left, true);
    const auto small = style(16, pal::kInkSoft, engine::TextAlign::Left, true);
    const auto value = style(20, pal::kInk, engine::TextAlign::Left, true);

    // level and HP
    addText(*this, "lv_label", "Lv", style(22, pal::kPinkDark, engine::TextAlign::Left, true), 18, 16);
    lv_text = addText(*this, "lv_text", "1", style(34, pal::kInk, engine::TextAlign::Left, true), 52, 4, 90, 46);
    addText(*this, "hp_label", "HP", label, 206, 16);
    hp_text = addText(*this, "hp_text", "10", style(30, pal::kRed, engine::TextAlign::Left, true), 244, 8, 136, 42);

    // the gauge in its slot
    auto slot = std::make_shared<engine::Shape>();
    // Three nested boxes: ink, then cream inset by 2 points, then the bar at (18, 56) inset by 2
    // more. Changing the bar's place or height means changing all three.
    slot->fillRect(14, 52, GAUGE_WIDTH + 8, 26, pal::kInk);
    slot->fillRect(16, 54, GAUGE_WIDTH + 4, 22, pal::kCreamDark);
    slot->mouseEnabled = false;
    addChild(slot);
    auto bar = std::make_shared<engine::Shape>();
    bar->fillRect(0, 0, GAUGE_WIDTH, 18, pal::kPink);
    bar->fillRect(0, 0, GAUGE_WIDTH, 4, pal::kPinkPale);
    bar->fillRect(0, 14, GAUGE_WIDTH, 4, pal::kPinkDark);
    bar->name = "gauge";
    bar->mouseEnabled = false;
    bar->x = 18;
    bar->y = 56;
    // The bar is drawn at full length first and then set to zero width, so the gauge is empty
    // until _display fills it.
    bar->setWidth(0);
    gauge = add(std::move(bar));
    lvExp_text = addText(*this, "lvExp_text", "0/10(w)", value, 230, 53, 156, 28);

    // all experience and the creatures
    auto rule = std::make_shared<engine::Shape>();
    rule->fillRect(14, 85, kWidth - 28, 2, pal::kCreamDark);
    rule->mouseEnabled = false;
    addChild(rule);
    addText(*this, "exp_label", "ぜんぶで", small, 18, 96);
    exp_text = addText(*this, "exp_text", "0w", value, 92, 92, 140, 28);
    addText(*this, "pibu_label", "なかま", small, 240, 96);
    pibuNum_text = addText(*this, "pibuNum_text", "1", style(20, pal::kInk, engine::TextAlign::Right, true), 290, 92,
                           44, 28);
    addText(*this, "pibu_unit", "ひき", small, 340, 96);
}

// HP isn't passed in but looked up from the level.
void PrmBoard::_display(int lv_, int64_t lvExp_, int64_t lvExpMax_, int64_t exp_, int pibuNum_) {
    lv = lv_;
    lvExp = lvExp_;
    lvExpMax = lvExpMax_;
    exp = exp_;
    pibuNum = pibuNum_;

    lv_text->setText(std::to_string(lv));
    hp_text->setText(std::to_string(GamePro::getLvHp(lv)));
    exp_text->setText(std::to_string(exp) + "w");
    pibuNum_text->setText(std::to_string(pibuNum));
    // An amount outside 0 to lvExpMax, such as 12 of 10, leaves the gauge at its previous width so
    // it can't spill out of the slot. The text is updated all the same.
    const bool inRange = 0 <= lvExp && lvExp <= lvExpMax;
    if (lv < LV_MAX) {
        // Below the top level, the text gives the amounts and the bar their ratio: 5 of 10 fills
        // half of GAUGE_WIDTH. The ratio is taken in double, as whole-number division would give 0
        // until the level was full.
        lvExp_text->setText(std::to_string(lvExp) + "/" + std::to_string(lvExpMax) + "(w)");
        // A level need of 0 (level 0 has none) leaves the gauge empty rather than dividing by it.
        if (inRange) gauge->setWidth(lvExpMax > 0 ? GAUGE_WIDTH * double(lvExp) / double(lvExpMax) : 0);
    } else {
        // From LV_MAX on, the amounts are replaced by a word and the bar is filled whatever the
        // ratio, though the range check still applies.
        lvExp_text->setText("MAX");
        if (inRange) gauge->setWidth(GAUGE_WIDTH);
    }
}
