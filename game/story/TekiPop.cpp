/*
 * Fills the shared list-and-detail popup with the stages' enemies and bosses. The constructor
 * builds the parts once and keeps bare pointers to those it changes later. `_open` only decides
 * how many tiles are unlocked, and the base class calls `fillShousai` when an unlocked tile is
 * touched. The review button and the × hand their work to the home scene through `parentMC`, and
 * skip the call while it is null.
 */
#include "game/story/TekiPop.h"

#include <string>

#include "content/art/CollectionArt.h"
#include "content/art/Enemies.h"
#include "content/art/Palette.h"
#include "content/text/Collections.h"
#include "game/dungeon/DungeonHud.h"
#include "game/home/GamePro.h"
#include "game/home/GameScene1.h"

namespace pal = content::palette;
namespace txt = content::text;
namespace art = content::art;
using namespace uikit;

namespace {

constexpr int kWinH = 584;
constexpr int kShousaiW = 600, kShousaiH = 820;
constexpr double kFighterScale = 2.0 / 3.0;  // the dungeon's three points a pixel at the kit's two
constexpr int kWindowH = zukan::StageFighters::kHeight;
constexpr double kWindowX = 24, kWindowY = 140;

// Stage n's tile shows the last of its three enemies. The art's index counts from 0, so stage 1
// gives 3 × 1 − 1 = 2, the same enemy that `teki3` shows for that stage.
zukan::TileLook tileLook() {
    return {0xFF2A2440, [](int n) { return art::tekiArt(3 * n - 1); }, kFighterScale,
            [](int n) { return "ステージ " + std::to_string(n); }};
}

}  // namespace

TekiPop::TekiPop()
    : zukan::ListPop("teki_pop", txt::kTekiTitle, txt::kTekiHint, tileLook(), kWinH, kShousaiW, kShousaiH,
                     txt::kTekiTitle) {
    // under the list: the review request
    auto box = std::make_shared<engine::Sprite>();
    box->name = "review";
    box->x = 24;
    // The tiles end at y 426; this box runs from 452 to 556 in a window 584 high.
    box->y = 452;
    box->addChild(panel(552, 104, art::UiColor::Cream));
    box->addChild(bitmap(art::starsArt(), 24, 20));
    addText(*box, "caption", txt::kReviewCaption, style(18, pal::kPinkDark, engine::TextAlign::Left, true), 24, 58,
            300, 28);
    auto btn = button("review_btn", 208, 72, art::UiColor::Yellow, txt::kReviewButton, 21);
    btn->x = 552 - 208 - 16;
    btn->y = 16;
    review_btn = box->add(std::move(btn));
    window()->addChild(box);
    addControl(review_btn, [this] {
        if (parentMC) parentMC->_review();
    });

    // the detail: the title, the fighters over a window of their dungeon, the story
    engine::Sprite* w = shousaiWindow();
    auto t = makeStageTitle(1.5, true);
    t->name = "title";
    t->x = kShousaiW / 2.0;
    t->y = 72;
    title = w->add(std::move(t));
    auto fighters = std::make_shared<zukan::StageFighters>();
    fighters->x = kWindowX;
    fighters->y = kWindowY;
    fighters_ = w->add(std::move(fighters));
    boss = fighters_->boss;
    teki1 = fighters_->teki1;
    teki2 = fighters_->teki2;
    teki3 = fighters_->teki3;
    // Registered once here; `openShousai` wires their touches each time the detail opens.
    for (zukan::PosePicture* p : {boss, teki1, teki2, teki3}) addPosed(p);
    addText(*w, "pose_hint", txt::kPoseHint, style(15, pal::kInkSoft, engine::TextAlign::Center, true), 0,
            kWindowY + kWindowH + 10, kShousaiW, 24);
    w->addChild(panel(kShousaiW - 48, 240, art::UiColor::Cream, 24, 548));
    engine::TextStyle st = style(19, pal::kInk, engine::TextAlign::Left, false);
    st.leading = 6;
    setsumei_text = addText(*w, "setsumei_text", "", st, 44, 566, kShousaiW - 88, 204, true);
}

void TekiPop::_open(int stage) {
    // Stage 1 opens no tile, stage 4 opens tiles 0 to 2, and the tenth tile needs stage 11.
    stageNo = stage;
    // stage i + 1 is open once it has been cleared, that is when i + 1 < stageNo
    openList(stage - 1);
}

void TekiPop::askClose() {
    if (parentMC) parentMC->closeTekiPop();
}

void TekiPop::fillShousai(int i) {
    const int t = i + 1;
    fighters_->show(t);
    title->gotoAndStop(t);
    setsumei_text->setText(GamePro::getStageSetsumei(t));
}
