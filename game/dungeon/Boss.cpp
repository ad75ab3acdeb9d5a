/*
 * Runs the boss's fight and the key item's drift, two objects that wait out of sight until _set
 * switches them on and _delete switches them off again. Each frame the boss turns its HP into a
 * phase, looks up that phase's pattern numbers for the stage and hands them to the field, which
 * moves it and shoots for it. Hits come back through addHp, which ends the battle through the
 * field. Callers place either object first and call _set afterwards.
 */
#include "game/dungeon/Boss.h"

#include <algorithm>
#include <cmath>

#include "content/art/BattleEffects.h"
#include "content/art/Bosses.h"
#include "engine/Runtime.h"
#include "engine/StableMath.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/FrameLook.h"
#include "game/home/GamePro.h"

namespace {
constexpr double kParkX = 5000;
}

// Movement and shot numbers of phases 1 / 2 / 3 for stages 1 … 10 (row 0 unused).
const std::array<std::array<int, 3>, 11> Boss::ugokiNoArray{{
    {0, 0, 0},
    {0, 1, 2},
    {3, 4, 4},
    {3, 5, 6},
    {7, 8, 9},
    {0, 4, 10},
    {0, 11, 4},
    {3, 4, 4},
    {13, 6, 11},
    {0, 12, 9},
    {0, 4, 4},
}};
const std::array<std::array<int, 3>, 11> Boss::shotNoArray{{
    {0, 0, 0},
    {0, 1, 2},
    {3, 4, 5},
    {6, 7, 8},
    {9, 10, 11},
    {12, 13, 14},
    {15, 16, 17},
    {18, 19, 20},
    {21, 22, 23},
    {25, 26, 24},
    {29, 27, 28},
}};

// ---- Boss ----

Boss::Boss(CharaField* field) : parentMC(field) {
    name = "boss";
    visible = false;
    mouseChildren = false;  // the player can mark the boss by touching it
    auto in = std::make_shared<FrameLook>(2, [this](int) { showLook(); });
    in->name = "_in";
    _in = in.get();
    auto pic = std::make_shared<engine::Bitmap>();
    picture_ = pic.get();
    in->addChild(pic);
    addChild(in);
}

// Centres the picture on the boss's own position, which the hit test takes as the middle of its
// box: a picture 300 wide sits at x = -150.
void Boss::showLook() {
    using content::art::BossLook;
    engine::ImageRef img = content::art::bossArt(stageNo, _in->currentFrame() == 2 ? BossLook::NearDeath : BossLook::Normal);
    picture_->setImage(img);
    picture_->x = -img->pointWidth() / 2.0;
    picture_->y = -img->pointHeight() / 2.0;
}

void Boss::_set(int stage) {
    stageNo = stage;
    stat = 1;
    hpMax = GamePro::getBossHp(stageNo);
    hp = hpMax;
    cnt = 0;
    keitai = 1;
    // Cleared so that addHp can switch to the near-death look once more.
    hinshiFlg = 0;
    _in->gotoAndStop(1);
    // Drawn directly as well, because stageNo may have changed while the frame stayed at 1.
    showLook();
    visible = true;
    engine::Runtime::get().events().record("boss", {{"phase", keitai}});
}

void Boss::_delete() {
    x = kParkX;
    stat = 0;
    visible = false;
}

// A new phase restarts its patterns at cnt 0. With hpMax 100, phase 2 begins at 66 HP and phase 3
// at 33; a fall from 70 to 30 passes through phase 2 for one frame.
void Boss::play_loop() {
    if (stat != 1) return;
    cnt += 1;
    // Phase 2 at two thirds of the HP, phase 3 at one third (at most one step a frame).
    int before = keitai;
    if (keitai == 1 && hp <= hpMax / 3.0 * 2) {
        keitai = 2;
        cnt = 0;
    } else if (keitai == 2 && hp <= hpMax / 3.0) {
        keitai = 3;
        cnt = 0;
    }
    if (keitai != before) engine::Runtime::get().events().record("boss", {{"phase", keitai}});
    if (stageNo >= 1 && stageNo <= 10) {
        parentMC->setBossUgoki(ugokiNoArray[size_t(stageNo)][size_t(keitai - 1)], cnt);
        parentMC->setBossShot(shotNoArray[size_t(stageNo)][size_t(keitai - 1)], cnt);
    }
}

// Damage comes in as a negative number. With hpMax 25 the look changes at 2 HP, since the limit is
// 2.5.
void Boss::addHp(int tsuika) {
    hp += tsuika;
    if (hinshiFlg == 0 && hp <= hpMax / 10.0) {
        hinshiFlg = 1;
        _in->gotoAndStop(2);
    }
    if (hp <= 0) {
        // killBoss goes first: it needs the boss's position for the effect, and _delete then parks
        // the boss.
        parentMC->killBoss();
        parentMC->gameClear();
    }
}

// ---- KeyItem ----

KeyItem::KeyItem(CharaField* field)
    : engine::MovieClip(FRAMES),
      parentMC(field),
      KEYITEM_AREA_TOP(field->KEYITEM_AREA_TOP),
      KEYITEM_AREA_BOTTOM(field->KEYITEM_AREA_BOTTOM),
      KEYITEM_AREA_LEFT(field->KEYITEM_AREA_LEFT),
      KEYITEM_AREA_RIGHT(field->KEYITEM_AREA_RIGHT) {
    name = "keyItem";
    visible = false;
    mouseEnabled = false;
    mouseChildren = false;
    auto pic = std::make_shared<engine::Bitmap>();
    picture_ = pic.get();
    addChild(pic);
    // Needs picture_, so it comes after the bitmap is made.
    showFrame(1);
}

void KeyItem::showFrame(int frame) {
    engine::ImageRef img = content::art::keyItemFrame(frame);
    picture_->setImage(img);
    picture_->x = -img->pointWidth() / 2.0;
    picture_->y = -img->pointHeight() / 2.0;
}

// Takes the heading from the current x and y, so the caller sets them before this call.
void KeyItem::_set() {
    visible = true;
    stat = 1;
    // Off toward the stage centre at 2 points a frame.
    double heading = engine::stable::atan2(std::trunc(parentMC->stageHeight / 2.0 - y), std::trunc(parentMC->stageWidth / 2.0 - x));
    dx = engine::stable::cos(heading) * speed;
    dy = engine::stable::sin(heading) * speed;
    play();
}

void KeyItem::play_loop() {
    // At most one bounce a frame, 30 points inside the key item's box.
    if (y - 30 <= KEYITEM_AREA_TOP) dy = -dy;
    else if (KEYITEM_AREA_RIGHT <= x + 30) dx = -dx;
    else if (KEYITEM_AREA_BOTTOM <= y + 30) dy = -dy;
    else if (x - 30 <= KEYITEM_AREA_LEFT) dx = -dx;
    // Moves with the direction just turned, so the item steps back from the edge it reached.
    x += dx;
    y += dy;
}

void KeyItem::_delete() {
    x = kParkX;
    stat = 0;
    visible = false;
    stop();
}
