/*
 * Runs the player's creature through a battle one frame at a time and defines its bullets and its
 * HP gauge. `_start` must hand over the field before `play_loop` does anything, because each
 * search and shot goes through `parentMC`. A step then fires, eats or moves, blinks if hurt, and
 * picks the picture last. `chooseMove` sets a direction and speed that `move` applies; a dodge
 * raises `yokeruFlg`, which keeps `chooseMove` out until `move` lowers it. The bullets here only
 * hold their state, heading and speed; they have no step of their own.
 */
#include "game/dungeon/Pibu2.h"

#include <algorithm>
#include <cmath>

#include "content/art/BattleEffects.h"
#include "content/art/PibuBattle.h"
#include "engine/Shape.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/FrameLook.h"
#include "game/home/GamePro.h"
#include "game/ui/PopupKit.h"
#include "game/util/MyUtil.h"

namespace {
constexpr double kParkX = 5000;
constexpr double kPi = M_PI;
constexpr int kBobFrames = 6;  // the body bobs between its two pictures every 6 frames
}  // namespace

// ---- Pibu2 ----

Pibu2::Pibu2(int no) : myNumber(no) {
    name = "pibu";
    visible = false;
    mouseEnabled = false;
    mouseChildren = false;
    // Picture and hit box both hang under this inner sprite, so mirroring it in `setMove` flips
    // them together and leaves the creature's own x and y alone.
    auto body = std::make_shared<engine::Sprite>();
    body_ = body.get();
    addChild(body);
    auto in = std::make_shared<FrameLook>(2, [this](int) { face(); });
    in->name = "_in";
    _in = in.get();
    in->addChild(std::make_shared<engine::Bitmap>());
    body->addChild(in);
    engine::Rect box = content::art::pibuBattleHitBox(myNumber);
    auto atari = std::make_shared<uikit::HitArea>(box);
    atari->name = "atariArea";
    atari->mouseEnabled = false;
    atariArea = atari.get();
    body->addChild(atari);
    face();
    readHitBox();
}

void Pibu2::readHitBox() {
    atariWidth = atariArea->width();
    atariHeight = atariArea->height();
}

// Shows the look of `_in`'s frame (normal or eating) in the bob's current picture.
void Pibu2::face() {
    auto* pic = static_cast<engine::Bitmap*>(_in->getChildAt(0));
    int bob = (bobCnt_ / kBobFrames) % 2;
    engine::ImageRef img = content::art::pibuBattleArt(myNumber, _in->currentFrame() == 2, bob);
    if (pic->image() == img) return;
    engine::Point anchor = content::art::pibuBattleAnchor();
    pic->setImage(img);
    pic->x = -anchor.x;
    pic->y = -anchor.y;
}

void Pibu2::_start(CharaField* field) {
    parentMC = field;
    stat = 1;
    KUSA_AREA_TOP = field->KUSA_AREA_TOP;
    KUSA_AREA_BOTTOM = field->KUSA_AREA_BOTTOM;
    KUSA_AREA_LEFT = field->KUSA_AREA_LEFT;
    KUSA_AREA_RIGHT = field->KUSA_AREA_RIGHT;
    readHitBox();
    // The level is read once, so a change to the field's `lv` during the battle does not reach the
    // shot beat.
    lv = field->lv;
    shotLv = GamePro::getLvShot(lv);
    visible = true;
}

void Pibu2::play_loop() {
    if (stat == 0) return;
    // Firing comes before the eating check, so the creature goes on shooting while it stands still
    // to eat.
    shot();
    if (eatCnt < EAT_TIME) {
        _in->gotoAndStop(2);
        eatCnt += 1;
    } else {
        // Runs once as eating ends: the look returns to normal and `eatCnt` goes to 13, past this
        // test, until `eatKusa` puts it back to 0.
        if (eatCnt == EAT_TIME) {
            _in->gotoAndStop(1);
            eatCnt += 1;
        }
        if (yokeruFlg != 1) chooseMove();
        move();
    }
    if (damageFlg == 1) {
        damageCnt += 1;
        // Odd counts show and even counts hide. The twelfth count is even, so the creature must be
        // made visible again below or it would stay hidden after the blink.
        visible = damageCnt % 2 == 1;
        if (damageCnt >= DAMAGE_TIME) {
            visible = true;
            _in->gotoAndStop(1);
            damageFlg = 0;
            damageCnt = 0;
        }
    }
    bobCnt_ += 1;
    face();
}

void Pibu2::shot() {
    if (shotLv <= 1) SHOOT_CNT_MAX = 16;
    else if (shotLv == 2) SHOOT_CNT_MAX = 12;
    else if (shotLv == 3) SHOOT_CNT_MAX = 8;
    else if (shotLv == 4) SHOOT_CNT_MAX = 6;
    else SHOOT_CNT_MAX = 4;
    // The volley goes out on the call after the counter is full, so the beat is one frame longer
    // than the limit: every 17 frames at shot level 1, every 5 from level 5 up.
    if (shootCnt < SHOOT_CNT_MAX) {
        shootCnt += 1;
        return;
    }
    if (tekiNo == -2) tekiNo = parentMC->searchTeki();
    if (tekiNo == -1 && parentMC->isBossBattle()) parentMC->shootPibuBulletToBoss(shotLv);
    if (tekiNo >= 0) {
        if (parentMC->isTekiBattle(tekiNo)) parentMC->shootPibuBullet(tekiNo, shotLv);
        else tekiNo = -2;  // the target is gone: the next beat searches again
    }
    shootCnt = 0;
}

void Pibu2::chooseMove() {
    CharaField& f = *parentMC;
    // The key item outranks bullets: while it is out no new dodge starts, and the run is aimed
    // afresh each frame. A dodge already under way finishes first.
    if (f.keyItemFlg == 1) {
        setMove(f.keyItem->x, f.keyItem->y, SPEED_HIGH);
        return;
    }
    int d = 0;
    int bulNo = f.searchBullet(x, y, 100);
    // The bullet just dodged is passed over on the first choice after the dodge; `yokeBulNo` is
    // then cleared, so it can trigger another one later.
    if (bulNo != -1 && bulNo != yokeBulNo) {
        yokeBulNo = bulNo;
        int bx = f.getBulletX(bulNo), by = f.getBulletY(bulNo);
        double h = f.getBulletRadians(bulNo);  // as stored: never reduced into 0 … 2π
        // Each case pairs the bullet's corner with headings that lead toward the creature. A
        // bullet up and to the left flying at 0.25π (down and right) gives 1; the same bullet at π
        // is flying away and gives 0.
        if (bx <= x && by <= y) {
            if ((h >= 1.95 * kPi && h < 2 * kPi) || (h >= 0 && h < 0.55 * kPi)) d = 1;
        } else if (x <= bx && by <= y) {
            if (h >= 0.45 * kPi && h < 1.05 * kPi) d = 2;
        } else if (x <= bx && y <= by) {
            if (h >= 0.95 * kPi && h < 1.55 * kPi) d = 3;
        } else if (bx <= x && y <= by) {
            if ((h >= 1.45 * kPi && h < 2 * kPi) || (h >= 0 && h < 0.05 * kPi)) d = 4;
        }
    }
    if (d != 0) {
        setYokeMove(d);
        return;
    }
    yokeBulNo = -1;
    if (MyUtil::xGetRandom(1, MOVE_HINDO) == MOVE_HINDO) {
        int tx = MyUtil::xGetRandom(KUSA_AREA_LEFT, KUSA_AREA_RIGHT);
        int ty = MyUtil::xGetRandom(KUSA_AREA_TOP, KUSA_AREA_BOTTOM);
        setMove(tx, ty, SPEED_LOW);
    }
}

void Pibu2::setYokeMove(int d) {
    // Away from the bullet's side, or to the opposite corner when that way is crowded.
    static constexpr int kAway[5][2] = {{0, 0}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    int sx = kAway[d][0], sy = kAway[d][1];
    double tx = x + 150 * sx, ty = y + 150 * sy;
    // Both the end and the midpoint of the jump are tested. With d = 1 at (300, 700) the target is
    // (150, 850); if either point has a bullet near, it becomes (450, 550), which is not tested in
    // turn.
    bool blocked = parentMC->searchBullet(tx, ty, 50) != -1 || parentMC->searchBullet(x + 75 * sx, y + 75 * sy, 50) != -1;
    if (blocked) {
        tx = x - 150 * sx;
        ty = y - 150 * sy;
    }
    yokeTargetX = int(std::trunc(tx));
    yokeTargetY = int(std::trunc(ty));
    setMove(tx, ty, SPEED_YOKE);
    yokeruFlg = 1;
    yokeruCnt = 0;
}

// The target is kept as whole numbers, and the distance and the facing are taken from
// that whole-number target.
void Pibu2::setMove(double tx, double ty, double spd) {
    targetX = int(std::trunc(tx));
    targetY = int(std::trunc(ty));
    speed = spd;
    kyoriX = int(std::trunc(targetX - x));
    kyoriY = int(std::trunc(targetY - y));
    kyori = std::sqrt(double(kyoriX) * kyoriX + double(kyoriY) * kyoriY);
    // Offsets under one pixel are cut to 0, so this also stops the creature on its target and
    // avoids dividing by zero. Offsets 3 and 4 give a distance of 5 and a direction of (0.6, 0.8).
    if (kyori == 0) {
        moveX = 0;
        moveY = 0;
    } else {
        moveX = kyoriX / kyori;
        moveY = kyoriY / kyori;
    }
    muki = targetX > x ? 1 : 0;
    body_->scaleX = muki == 1 ? -1 : 1;  // the picture faces left; mirrored it faces right
}

void Pibu2::move() {
    x += moveX * speed;
    y += moveY * speed;
    // The band must be at least as large as the hit box, since `std::clamp` needs its low bound
    // not above its high one.
    y = std::clamp(y, KUSA_AREA_TOP + atariHeight / 2, KUSA_AREA_BOTTOM - atariHeight / 2);
    x = std::clamp(x, KUSA_AREA_LEFT + atariWidth / 2, KUSA_AREA_RIGHT - atariWidth / 2);
    if (yokeruFlg == 1) {
        bool arrived = std::abs(x - yokeTargetX) < SPEED_YOKE + 1 && std::abs(y - yokeTargetY) < SPEED_YOKE + 1;
        // The count allows six moves of 20, about 120 pixels, so it usually ends a dodge before
        // the target some 212 away is reached.
        if (!arrived && yokeruCnt < YOKERU_CNT_MAX) {
            yokeruCnt += 1;
        } else {
            yokeruFlg = 0;
            yokeruCnt = 0;
            // The direction is kept, so without this the creature would race on at dodge speed
            // until the next `setMove`.
            speed = 1;
        }
    }
}

void Pibu2::setTargetNo(int no) {
    // Negative numbers are ignored, so a caller can switch the target but not clear it; only
    // `shot` does that.
    if (no < 0) return;
    tekiNo = no;
}

void Pibu2::eatKusa(int) { eatCnt = 0; }

void Pibu2::setDamage() {
    damageFlg = 1;
    damageCnt = 0;
}

void Pibu2::_delete() {
    // Besides stopping `play_loop`, a `stat` of 0 makes `BossShotPro::bossShot` hold its fire.
    stat = 0;
    visible = false;
}

// ---- PibuBullet and Wbullet ----

// The picture is a child centred on the bullet's point, so the bullet turns about it.
PibuBullet::PibuBullet(engine::ImageRef picture) {
    name = "pibuBullet";
    visible = false;
    mouseEnabled = false;
    mouseChildren = false;
    auto pic = std::make_shared<engine::Bitmap>(picture);
    pic->x = -picture->width / 2.0;
    pic->y = -picture->height / 2.0;
    addChild(pic);
}

// The first argument is unused and no position is set: the caller must place the bullet, which
// `_delete` left at x = 5000.
void PibuBullet::_set(int, double rad, double spd) {
    stat = 1;
    speed = spd;
    radians = rad;
    visible = true;
}

void PibuBullet::_delete() {
    stat = 0;
    x = kParkX;
    radians = 0;
    speed = 0;
    visible = false;
}

Wbullet::Wbullet(engine::ImageRef picture) {
    name = "wBullet";
    visible = false;
    mouseEnabled = false;
    mouseChildren = false;
    auto pic = std::make_shared<engine::Bitmap>(picture);
    pic->x = -picture->width / 2.0;
    pic->y = -picture->height / 2.0;
    addChild(pic);
}

void Wbullet::_set() {
    stat = 1;
    visible = true;
}

void Wbullet::_delete() {
    stat = 0;
    visible = false;
    x = kParkX;
}

// ---- PibuGauge ----

PibuGauge::PibuGauge() {
    name = "pibuGauge";
    mouseEnabled = false;
    mouseChildren = false;
    constexpr double kY = 40;  // under the creature's feet
    addChild(engine::Shape::rect(GAUGE_WIDTH_MAX + 4, 8, 0xCC1A1430u, -GAUGE_WIDTH_MAX / 2.0 - 2, kY - 2));
    auto bar = std::make_shared<FrameLook>(2, [this](int f) {
        // The null checks cover a frame change that comes before the two bars are made below.
        if (barShape_) barShape_->visible = f == 1;
        if (lowShape_) lowShape_->visible = f == 2;
    });
    bar->name = "gauge";
    bar->x = -GAUGE_WIDTH_MAX / 2.0;
    bar->y = kY;
    // Both bars are 1 wide, so `scaleX` is their width in pixels, growing from the left end.
    auto normal = engine::Shape::rect(1, 4, 0xFF7CF29Au);
    auto low = engine::Shape::rect(1, 4, 0xFFFF5A5Au);
    low->visible = false;
    barShape_ = normal.get();
    lowShape_ = low.get();
    bar->addChild(normal);
    bar->addChild(low);
    gauge = bar.get();
    addChild(bar);
}

void PibuGauge::_start(int max) {
    hpMax = max;
    hp = hpMax;
    _display(hp);
}

void PibuGauge::_display(int value) {
    hp = value;
    // Only the drawn width is limited; `hp` keeps the value given. With 40 of 250 the bar is 12.8
    // wide and, at no more than a fifth, takes the low look. A maximum of 0 draws an empty bar in
    // the normal look.
    double shown = std::clamp(hp, 0, std::max(hpMax, 0));
    double w = hpMax > 0 ? GAUGE_WIDTH_MAX * shown / hpMax : 0;
    barShape_->scaleX = w;
    lowShape_->scaleX = w;
    gauge->gotoAndStop(hpMax > 0 && hp <= hpMax * 0.2 ? 2 : 1);
}

// ---- PibuDelEff ----

PibuDelEff::PibuDelEff(int haikeiNo) : DelEff(content::art::pibuDelEffFrame, haikeiNo) { name = "pibuDelEff"; }
