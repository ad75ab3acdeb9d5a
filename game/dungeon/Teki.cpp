/*
 * Keeps the state and pictures of pooled enemies and their bullets. _set wakes a slot and clears
 * what its last user left, play_loop advances it by one frame, and _delete hides and parks it. An
 * enemy passes its frame counter to the field, which carries out the numbered movement and shot
 * patterns, while a bullet's own step merely animates its picture. Neither _set gives a position,
 * so the caller has to place the piece.
 */
#include "game/dungeon/Teki.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/BattleEffects.h"
#include "content/art/Enemies.h"
#include "engine/Shape.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/FrameLook.h"

namespace {
constexpr double kParkX = 5000;
constexpr double kGaugeY = 54;  // the HP bar sits under the enemy's picture
}  // namespace

// ---- Teki ----

Teki::Teki(CharaField* field, int n) : parentMC(field), myNumber(n) {
    name = "teki" + std::to_string(n);
    visible = false;
    mouseChildren = false;  // the whole enemy is one touch target (its picture)
    auto in = std::make_shared<FrameLook>(2, [this](int) { showLook(); });
    in->name = "_in";
    _in = in.get();
    auto pic = std::make_shared<engine::Bitmap>();
    // showLook() writes through picture_, so it must be set before `_in` changes frame.
    picture_ = pic.get();
    in->addChild(pic);
    addChild(in);
    // The HP bar: a dark track and the bar, which takes no touches.
    auto g = std::make_shared<engine::Sprite>();
    g->name = "gauge";
    g->mouseEnabled = false;
    g->mouseChildren = false;
    g->addChild(engine::Shape::rect(GAUGE_WIDTH_MAX + 4, 8, 0xCC1A1430u, -GAUGE_WIDTH_MAX / 2.0 - 2, kGaugeY - 2));
    auto bar = engine::Shape::rect(1, 4, 0xFFFF5A7Au);  // one point wide, stretched to the HP
    bar->x = -GAUGE_WIDTH_MAX / 2.0;
    bar->y = kGaugeY;
    gaugeBar_ = bar.get();
    g->addChild(bar);
    gauge = g.get();
    addChild(g);
}

void Teki::showLook() {
    using content::art::TekiLook;
    engine::ImageRef img = content::art::tekiArt(shurui, _in->currentFrame() == 2 ? TekiLook::Hurt : TekiLook::Normal);
    picture_->setImage(img);
    picture_->x = -img->width / 2.0;
    picture_->y = -img->height / 2.0;
}

void Teki::_set(int kind, int ugoki, int shot, int hpMaxIn) {
    cnt = 0;
    shurui = kind;
    ugokiNo = ugoki;
    shotNo = shot;
    stat = 1;
    damageFlg = 0;
    damageCnt = 0;
    _in->gotoAndStop(1);
    // Called directly because a reused slot may already be on frame 1 while its kind, and so its
    // picture, has changed.
    showLook();
    hpMax = hpMaxIn;
    hp = hpMax;
    bulRadArray.fill(0);
    ugokiRadArray.fill(0);
    visible = true;
    displayGauge();
}

void Teki::_delete() {
    x = kParkX;
    stat = 0;
    visible = false;
}

void Teki::play_loop() {
    // Counting comes first, so the patterns see 1 on an enemy's first frame. They still run at
    // CNT_MAX, just before the slot is freed.
    cnt += 1;
    parentMC->setTekiUgoki(ugokiNo, myNumber, cnt);
    parentMC->setTekiShot(shotNo, myNumber, cnt);
    if (cnt >= CNT_MAX) _delete();
    if (damageFlg == 1) {
        // Six steps raise the count and the seventh restores the normal look; another hit sets it
        // back to 0.
        if (damageCnt < DAMAGE_CNT_MAX) {
            damageCnt += 1;
        } else {
            _in->gotoAndStop(1);
            damageCnt = 0;
            damageFlg = 0;
        }
    }
}

void Teki::setDamage(int ryou) {
    // A hit of 5 on 3 HP leaves 0. Reaching 0 does not free the slot here: stat stays as it is,
    // and the caller can read getHp().
    hp = std::clamp(hp - ryou, 0, std::max(hpMax, 0));
    displayGauge();
    _in->gotoAndStop(2);
    damageFlg = 1;
    damageCnt = 0;
}

void Teki::displayGauge() {
    // With 2 of 5 HP the bar is 32 points wide; an hpMax of 0 gives an empty bar instead of a
    // division by zero.
    double w = hpMax > 0 ? double(GAUGE_WIDTH_MAX) * hp / hpMax : 0;
    gaugeBar_->scaleX = w;
    gaugeBar_->visible = w > 0;
}

// ---- TekiBullet ----

TekiBullet::TekiBullet(const BulletPictures* table) : bulBDArray_(table) {
    name = "tekiBullet";
    visible = false;
    mouseEnabled = false;
    mouseChildren = false;
    auto pic = std::make_shared<engine::Bitmap>();
    pic->mouseEnabled = false;
    bulBitmap_ = pic.get();
    addChild(pic);
}

void TekiBullet::_set(int kind, double rad, double spd, double acc) {
    stat = 1;
    bType = kind;
    speed = spd;
    radians = rad;
    axl = acc;
    rote = 0;
    cnt = 0;
    hantenFlg = 0;
    // Kinds past the table show its last picture (and never spin: the kind keeps its value).
    size_t entry = size_t(std::clamp(kind, 0, int(bulBDArray_->images.size()) - 1));
    const engine::ImageRef& img = bulBDArray_->images[entry];
    bulBitmap_->setImage(img);
    // A null picture gets half sizes of 0, so it is never dereferenced.
    halfW_ = img ? img->width / 2.0 : 0;
    halfH_ = img ? img->height / 2.0 : 0;
    // A flipping bullet leaves its scale changed, so a reused slot has to reset it. The half sizes
    // must be set before turnPicture uses them.
    bulBitmap_->scaleX = 1;
    turnPicture(0);
    visible = true;
}

void TekiBullet::turnPicture(double deg) {
    // Rotating about the picture's centre: its top-left corner swings around the point.
    bulBitmap_->rotation = deg;
    double r = deg * M_PI / 180;
    double c = std::cos(r), s = std::sin(r);
    // With half sizes 10 and 4, a turn of 90° puts the corner at (4, -10), which keeps the centre
    // on the bullet's point.
    bulBitmap_->x = -(halfW_ * c - halfH_ * s);
    bulBitmap_->y = -(halfW_ * s + halfH_ * c);
}

void TekiBullet::play_loop() {
    switch (bType) {
        case 6:
        case 7:
        case 8:
            // Drawn first and advanced after, so the spin starts at 0° and comes round in 18
            // frames.
            turnPicture(std::fmod(rote, 360.0));
            rote += 20;
            break;
        case 11:
            // Rocks between 0° and -60°, 30 frames each way; the flag changes at either end.
            rote += hantenFlg == 0 ? -2 : 2;
            turnPicture(std::fmod(rote, 360.0));
            if (rote >= 0) hantenFlg = 0;
            if (rote <= -60) hantenFlg = 1;
            break;
        case 14:
            // The flip scales about the picture's edge at minus half its width, so a
            // negative scale draws it behind the bullet's point.
            bulBitmap_->scaleX += hantenFlg == 0 ? 0.04 : -0.04;
            // Starting at scale 1, the first step reaches 1.04 and reverses. The scale then falls
            // for about 51 steps to -1 and climbs back.
            if (bulBitmap_->scaleX <= -1) hantenFlg = 0;
            if (bulBitmap_->scaleX >= 1) hantenFlg = 1;
            break;
        case 15:
            // Turns 40° on every third frame, a full turn in 27.
            if (cnt % 3 == 0) {
                turnPicture(std::fmod(rote, 360.0));
                rote += 40;
            }
            break;
        default: break;
    }
    cnt += 1;
}

void TekiBullet::_delete() {
    stat = 0;
    x = kParkX;
    radians = 0;
    speed = 0;
    axl = 0;
    rote = 0;
    cnt = 0;
    visible = false;
}

// ---- TekiDelEff ----

TekiDelEff::TekiDelEff() : DelEff([](int, int frame) { return content::art::tekiDelEffFrame(frame); }, 1) {
    // The lambda above drops its first argument, since tekiDelEffFrame takes the frame alone.
    name = "tekiDelEff";
}
