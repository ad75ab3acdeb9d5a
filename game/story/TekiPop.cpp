/*
 * Builds the list of stages with a button box under it, and a detail window showing one stage's
 * fighters, title and text. The constructor creates all parts once, including both dungeon
 * backgrounds. `_open` turns the stage reached into a number of open tiles, and `fillShousai` then
 * points the existing parts at the chosen stage. Closing and the button's action go to the owning
 * scene, and do nothing while no parent is set.
 */
#include "game/story/TekiPop.h"

#include <string>

#include "content/art/Bosses.h"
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
// The dungeon's pictures are three points a pixel; shown at two thirds they keep the
// kit's two, exactly.
constexpr double kFighterScale = 2.0 / 3.0;
constexpr int kWindowW = 552, kWindowH = 360;
constexpr double kWindowX = 24, kWindowY = 140;

zukan::TileLook tileLook() {
    // Each stage owns three enemy kinds, and its tile shows the last: tile 1 takes art index 2,
    // tile 2 index 5. This is the enemy that `teki3` shows in the detail.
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
    box->y = 452;
    box->addChild(panel(552, 104, art::UiColor::Cream));
    box->addChild(bitmap(art::starsArt(), 24, 20));
    addText(*box, "caption", txt::kReviewCaption, style(18, pal::kPinkDark, engine::TextAlign::Left, true), 24, 58,
            300, 28);
    auto btn = button("review_btn", 208, 72, art::UiColor::Yellow, txt::kReviewButton, 21);
    // Keeps the button 16 from the box's right edge, at x 328, just clear of the caption, whose
    // box ends at 324.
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
    // Both backgrounds occupy the same place and `fillShousai` leaves one visible. They are added
    // before the fighters, which must stand in front of them.
    for (int look = 1; look <= 2; ++look) {
        auto win = zukan::dungeonWindow(look, kWindowW, kWindowH);
        win->x = kWindowX;
        win->y = kWindowY;
        windows_[look - 1] = w->add(std::move(win));
    }
    // Makes a fighter, adds it to the detail and registers it as a posed picture. `p` is moved
    // into the window, so the raw pointer that `add` returns is the one to use afterwards.
    auto fighter = [&](const char* name, int subjects, int poses, zukan::PosePicture::Paint paint, double x, double y) {
        auto p = std::make_shared<zukan::PosePicture>(name, subjects, poses, std::move(paint), kFighterScale);
        p->x = x;
        p->y = y;
        auto* raw = w->add(std::move(p));
        addPosed(raw);
        return raw;
    };
    // The boss has one subject per stage, where the enemies have one per kind. Poses count from 1,
    // so pose 3 reads the last entry, NearDeath.
    boss = fighter("boss", art::kBossStages, kBossPoses,
                   [](int t, int pose) {
                       static constexpr art::BossLook looks[kBossPoses] = {art::BossLook::Normal, art::BossLook::Alt,
                                                                           art::BossLook::NearDeath};
                       return art::bossArt(t, looks[pose - 1]);
                   },
                   kShousaiW / 2.0, kWindowY + 112);
    engine::TextStyle tag = style(16, pal::kWhite, engine::TextAlign::Center, true);
    tag.outline = 0xFF6A2C8C;
    tag.outlineWidth = 3;
    addText(*w, "boss_label", txt::kBossLabel, tag, kShousaiW / 2.0 - 60, kWindowY + 214, 120, 26);
    // Kinds count from 1 here and from 0 in the art; any pose other than 1 gets the Alt look.
    auto tekiPaint = [](int kind, int pose) {
        return art::tekiArt(kind - 1, pose == 1 ? art::TekiLook::Normal : art::TekiLook::Alt);
    };
    teki1 = fighter("teki1", art::kTekiKinds, kTekiPoses, tekiPaint, 130, kWindowY + 300);
    teki2 = fighter("teki2", art::kTekiKinds, kTekiPoses, tekiPaint, 250, kWindowY + 300);
    teki3 = fighter("teki3", art::kTekiKinds, kTekiPoses, tekiPaint, 430, kWindowY + 294);
    addText(*w, "pose_hint", txt::kPoseHint, style(15, pal::kInkSoft, engine::TextAlign::Center, true), 0,
            kWindowY + kWindowH + 10, kShousaiW, 24);
    // The panel spans 548 to 788 and the text box 566 to 770, so the words keep 18 of margin above
    // and below.
    w->addChild(panel(kShousaiW - 48, 240, art::UiColor::Cream, 24, 548));
    engine::TextStyle st = style(19, pal::kInk, engine::TextAlign::Left, false);
    st.leading = 6;
    setsumei_text = addText(*w, "setsumei_text", "", st, 44, 566, kShousaiW - 88, 204, true);
}

void TekiPop::_open(int stage) {
    // `stageNo` keeps the stage reached, while the list gets the number cleared: at stage 4 three
    // tiles open, at stage 1 none.
    stageNo = stage;
    // stage i + 1 is open once it has been cleared, that is when i + 1 < stageNo
    openList(stage - 1);
}

void TekiPop::askClose() {
    if (parentMC) parentMC->closeTekiPop();
}

// i counts from 0 and stages from 1. Kinds run in threes by stage, so i = 3 gives stage 4 with
// kinds 10, 11 and 12, and stage 10 ends at kind 30.
void TekiPop::fillShousai(int i) {
    const int t = i + 1;
    teki1->showSubject((t - 1) * 3 + 1);
    teki2->showSubject((t - 1) * 3 + 2);
    teki3->showSubject((t - 1) * 3 + 3);
    boss->showSubject(t);
    title->gotoAndStop(t);
    setsumei_text->setText(GamePro::getStageSetsumei(t));
    const bool network = t > 5;  // stages 6 … 10 are fought in the network
    // Set both ways each time, because the windows keep their state from the stage shown before.
    windows_[0]->visible = !network;
    windows_[1]->visible = network;
}
