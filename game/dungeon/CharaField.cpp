/*
 * Runs the battle field one step per frame. _start builds fixed pools of enemies, bullets and
 * effects once, parks them off the stage and hands the field to the pattern players; after that,
 * pieces are switched on and off, not created. play_loop moves the pieces, then tests hits, moves
 * the marker, lets the maker add enemies and brings in the boss when the count is reached. Pattern
 * players shoot through this class, while HP, score and the end flag goFlg live in the scene.
 * _start must come before the first play_loop, and _remove takes the touch handlers off again.
 */
#include "game/dungeon/CharaField.h"

#include <cmath>
#include <cstring>
#include <string>

#include "content/art/BattleEffects.h"
#include "content/art/Bosses.h"
#include "content/art/Bullets.h"
#include "content/art/Enemies.h"
#include "content/art/PibuBattle.h"
#include "engine/Runtime.h"
#include "engine/StableMath.h"
#include "game/dungeon/DungeonHud.h"
#include "game/dungeon/GameScene2.h"
#include "game/enemy/BossShotPro.h"
#include "game/enemy/BossUgokiPro.h"
#include "game/enemy/TekiMaker.h"
#include "game/enemy/TekiShotPro.h"
#include "game/enemy/TekiUgokiPro.h"
#include "game/shell/Main.h"

namespace {
constexpr double kParkX = 5000;
constexpr double kDeg = M_PI / 180;
double toDegrees(double rad) { return rad * 180 / M_PI; }
// A point strictly inside a box of w × h centred on (cx, cy).
bool inBox(double px, double py, double cx, double cy, double w, double h) {
    // The edge itself is outside: with w = 100, a point 49.9 to the side is in and one exactly 50
    // away is out.
    return std::abs(px - cx) < w / 2 && std::abs(py - cy) < h / 2;
}
}  // namespace

CharaField::CharaField() {
    name = "chara_field";
    // The target marker is part of the field's own drawing; it waits off the stage until
    // the first target is marked.
    auto m = makeMarker();
    m->name = "marker";
    m->x = kParkX;
    marker = m.get();
    addChild(m);
}

CharaField::~CharaField() = default;

// ---- start and removal ----

// Every picture this battle can show is drawn now and held until the field goes, so no
// frame of the battle waits for one (the art is drawn once and cached).
void CharaField::preloadPictures() {
    using namespace content::art;
    std::vector<engine::ImageRef>& k = keptPictures_;
    k.clear();
    // Three enemy kinds belong to each stage: stage 1 loads 0 to 2, stage 2 loads 3 to 5, stage 10
    // loads 27 to 29.
    for (int kind = 3 * stageNo - 3; kind <= 3 * stageNo - 1; ++kind)
        for (TekiLook look : {TekiLook::Normal, TekiLook::Hurt}) k.push_back(tekiArt(kind, look));
    for (BossLook look : {BossLook::Normal, BossLook::NearDeath}) k.push_back(bossArt(stageNo, look));
    for (int f = 1; f <= KeyItem::FRAMES; ++f) k.push_back(keyItemFrame(f));
    for (int f = 1; f <= TekiDelEff::END_FRAME; ++f) {
        k.push_back(tekiDelEffFrame(f));
        k.push_back(pibuDelEffFrame(haikeiNo, f));
    }
    for (bool eating : {false, true})
        for (int f = 0; f < 2; ++f) k.push_back(pibuBattleArt(charaNo, eating, f));
}

// Copies the scene's sizes and numbers first, since the picture loading and the pieces built below
// depend on them. Pieces are then added from back to front, so the order of the blocks is also the
// drawing order.
void CharaField::_start(GameScene2* scene) {
    main = Main::getInstance();
    parentMC = scene;
    stageWidth = scene->stageWidth;
    stageHeight = scene->stageHeight;
    displayWidth = scene->displayWidth;
    displaynHeight = scene->displaynHeight;
    stdX = scene->stdX;
    stdY = scene->stdY;
    haikeiNo = scene->haikeiNo;
    charaNo = scene->charaNo;
    lv = scene->lv;
    stageNo = scene->selectStageNo;
    BOSS_CNT = GameScene2::SCROLL_TIME;
    // The creature's band: 260 high, its bottom 280 above the visible bottom, 50 in from
    // each side. The key item's box: the visible area less 80 at the top, 100 at the bottom.
    KUSA_AREA_TOP = 420 - stdY;
    // With stdY 0 and a height of 960 the band runs from 420 to 680. With stdY −100 and a height
    // of 1160 it runs from 520 to 780: both edges move down by 100 and the band stays 260 high,
    // which is why the top edge subtracts stdY.
    KUSA_AREA_BOTTOM = stdY + displaynHeight - 280;
    KUSA_AREA_LEFT = stdX + 50;
    KUSA_AREA_RIGHT = stdX + displayWidth - 50;
    KEYITEM_AREA_TOP = 80 + stdY;
    KEYITEM_AREA_BOTTOM = stdY + displaynHeight - 100;
    KEYITEM_AREA_LEFT = stdX;
    KEYITEM_AREA_RIGHT = stdX + displayWidth;

    preloadPictures();
    // Bullet pictures by kind: 1 as 0, 6 as 5, 7 as 3; 8 … 17 their own.
    static constexpr int kPicture[18] = {1, 1, 2, 3, 4, 5, 5, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    // kPicture has 18 entries, so the picture table must not grow beyond 18 kinds without a new
    // entry here. It is filled before the bullets below receive a pointer to it.
    for (size_t k = 0; k < bulBDArray.images.size(); ++k) bulBDArray.images[k] = content::art::bulletArt(kPicture[k]);

    auto b = std::make_shared<Boss>(this);
    b->x = stageWidth / 2.0;
    b->y = -1000;
    boss = add(b);
    boss->on(engine::PointerType::Down, [this](engine::PointerEvent&) { _boss(); });
    boss->on(engine::PointerType::Over, [this](engine::PointerEvent&) {
        if (fingerDown) _boss();
    });
    for (int i = 0; i < TEKI_MAX; ++i) {
        auto t = std::make_shared<Teki>(this, i);
        t->x = kParkX;
        tekiArray[size_t(i)] = add(t);
        // Touching an enemy, or sliding a finger onto it, marks it as the target.
        t->on(engine::PointerType::Down, [this, i](engine::PointerEvent&) { _teki(i); });
        t->on(engine::PointerType::Over, [this, i](engine::PointerEvent&) {
            if (fingerDown) _teki(i);
        });
    }
    auto k = std::make_shared<KeyItem>(this);
    k->x = kParkX;
    keyItem = add(k);
    // The marker was added in the constructor and would lie under the boss and the enemies. Raised
    // here, it covers them and the key item, while the effects, the creature and the bullets added
    // later still cover it.
    raiseToTop(marker);
    for (auto& e : tekiDelEffAry) {
        auto eff = std::make_shared<TekiDelEff>();
        eff->x = kParkX;
        e = add(eff);
    }
    auto p = std::make_shared<Pibu2>(charaNo);
    p->x = 320;
    p->y = 700;
    pibu = add(p);
    pibu->_start(this);
    auto g = std::make_shared<PibuGauge>();
    g->visible = false;  // it shows from the battle's first step on, under the creature
    pibuGauge = add(g);
    pibuGauge->_start(scene->hpMax);
    for (auto& slot : tekiBulletArray) {
        auto bullet = std::make_shared<TekiBullet>(&bulBDArray);
        bullet->x = kParkX;
        slot = add(bullet);
    }
    engine::ImageRef mbul = content::art::pibuBulletArt();
    for (auto& slot : pibuBulletArray) {
        auto bullet = std::make_shared<PibuBullet>(mbul);
        bullet->x = kParkX;
        slot = add(bullet);
    }
    engine::ImageRef wbul = content::art::wBulletArt(haikeiNo);
    for (auto& slot : wBulletArray) {
        auto bullet = std::make_shared<Wbullet>(wbul);
        bullet->x = kParkX;
        slot = add(bullet);
    }
    std::shared_ptr<PibuDelEff> eff;
    if (haikeiNo == 1) eff = std::make_shared<PibuDelEff1>();
    else eff = std::make_shared<PibuDelEff2>();
    eff->x = kParkX;
    pibuDelEff = add(eff);

    bossShotPro = &BossShotPro::getInstance();
    bossUgokiPro = &BossUgokiPro::getInstance();
    tekiShotPro = &TekiShotPro::getInstance();
    tekiUgokiPro = &TekiUgokiPro::getInstance();
    // The pattern players are shared instances, so this points them at the current field for
    // everyone. It has to happen before the first step, because enemies and boss act through them.
    bossShotPro->_setField(this);
    bossUgokiPro->_setField(this);
    tekiShotPro->_setField(this);
    tekiUgokiPro->_setField(this);
    tekiMaker = &TekiMaker::getInstance();
    tekiMaker->_start(this, tekiArray, stageNo);
}

// The null checks allow for pieces that were not built.
void CharaField::_remove() {
    for (Teki* t : tekiArray) {
        if (!t) continue;
        t->off(engine::PointerType::Down);
        t->off(engine::PointerType::Over);
    }
    if (boss) {
        boss->off(engine::PointerType::Down);
        boss->off(engine::PointerType::Over);
    }
    if (pibu) pibu->_remove();
    if (tekiMaker) tekiMaker->_remove();
}

// ---- the frame step ----

bool CharaField::outsideVisible(double px, double py, double margin) const {
    // A point exactly on the widened edge still counts as visible. With a margin of 100, a piece
    // may be up to 100 beyond any side before it is outside.
    return px < stdX - margin || px > stdX + displayWidth + margin || py < stdY - margin ||
           py > stdY + displaynHeight + margin;
}

void CharaField::play_loop() {
    // Cleared once per step, so that many shots in the same frame make a single sound.
    shotSoundFlg = 0;
    if (keyItemFlg == 1) keyItem->play_loop();
    for (Wbullet* w : wBulletArray) {
        if (!w->isActive()) continue;
        w->y -= SPEED_WBULLET;
        // These bullets only move upward, so the top edge is the one side to check.
        if (w->y < stdY) w->_delete();
    }
    for (TekiBullet* b : tekiBulletArray) {
        if (!b->isActive()) continue;
        b->play_loop();
        // Acceleration is added before the move: a bullet with speed 3 and axl 0.5 travels 3.5 in
        // this step.
        b->speed += b->axl;
        b->x += engine::stable::cos(b->radians) * b->speed;
        b->y += engine::stable::sin(b->radians) * b->speed;
        b->rotation = toDegrees(b->radians);
        if (outsideVisible(b->x, b->y)) b->_delete();
    }
    for (PibuBullet* b : pibuBulletArray) {
        if (!b->isActive()) continue;
        b->x += engine::stable::cos(b->radians) * b->speed;
        b->y += engine::stable::sin(b->radians) * b->speed;
        b->rotation = toDegrees(b->radians);
        if (outsideVisible(b->x, b->y)) b->_delete();
    }
    // The margin of 100 lets enemies enter from beyond the edge without being removed. Those
    // farther out go before the next loop, so they neither move nor shoot again.
    for (Teki* t : tekiArray)
        if (t->isActive() && outsideVisible(t->x, t->y, 100)) t->_delete();
    // A bullet fired from here on has missed the bullet loops above: it is tested for hits where
    // it appeared and first moves in the next step.
    for (Teki* t : tekiArray)
        if (t->isActive()) t->play_loop();
    boss->play_loop();
    pibu->play_loop();
    pibuGauge->x = pibu->x;
    pibuGauge->y = pibu->y;
    pibuGauge->visible = true;
    pibuGauge->_display(parentMC->hp);
    // Once the battle is decided the pieces keep moving, but hits, marker, new enemies and the
    // count all stand still.
    if (parentMC->goFlg != 0) return;

    testHits();
    // Targets are −1 for the boss, 0 to TEKI_MAX − 1 for an enemy slot, and −2 for none. This runs
    // after testHits, so the marker leaves an enemy in the same frame that enemy is beaten.
    if (markerTargetNo >= -1 && markerTargetNo < TEKI_MAX) {
        if (markerTargetNo == -1) {
            marker->x = boss->x;
            marker->y = boss->y;
        } else if (Teki* t = tekiArray[size_t(markerTargetNo)]; !t->isActive()) {
            setMarkerTarget(-2);
        } else {
            marker->x = t->x;
            marker->y = t->y;
        }
    }
    tekiMaker->makeTeki(count);
    // The count rises by one per step, so this equality holds in a single step. The boss starts
    // 150 above the visible top, and the enemies still on the field are removed, including any
    // that makeTeki has just added.
    if (count == BOSS_CNT) {
        boss->x = stageWidth / 2.0;
        boss->y = stdY - 150;
        boss->_set(stageNo);
        bossFlg = 1;
        parentMC->startBoss();
        for (Teki* t : tekiArray)
            if (t->isActive()) t->_delete();
    }
    count += 1;
}

// Treats each bullet as a point and returns the lowest active slot inside the box, not the nearest
// one, or −1 if there is none.
template <class Bullet, size_t N>
int CharaField::firstInside(const std::array<Bullet*, N>& pool, double cx, double cy, double w, double h) const {
    for (size_t i = 0; i < N; ++i)
        if (pool[i]->isActive() && inBox(pool[i]->x, pool[i]->y, cx, cy, w, h)) return int(i);
    return -1;
}

// Settles one frame's contacts in a fixed order: key item, healing, damage to the creature,
// enemies, boss. Healing comes before the enemy bullet, so a weakened creature gets its HP back
// before it takes this frame's hit.
void CharaField::testHits() {
    GameScene2& scene = *parentMC;
    // One number per stage serves both as the damage of an enemy bullet and as the HP a w bullet
    // gives back. A stage outside 1 to 10 uses the entry of stage 1, which keeps the index in
    // range.
    const int damage = damagePointArray[size_t(stageNo >= 1 && stageNo <= 10 ? stageNo : 1)];
    // The key item.
    if (pibu->stat == 1 && keyItemFlg == 1 && inBox(pibu->x, pibu->y, keyItem->x, keyItem->y, keyItem->atariWidth, keyItem->atariHeight)) {
        keyItem->_delete();
        scene.startWkey();
        keyItemFlg = 0;
        Main::playSE("voiceSound");
        Main::playSE("getSound");
    }
    // A w bullet eaten (only while the creature is hurt).
    if (pibu->stat == 1 && scene.getHp() < scene.getHpMax()) {
        int w = firstInside(wBulletArray, pibu->x, pibu->y, pibu->atariWidth, pibu->atariHeight);
        if (w >= 0) {
            pibu->eatKusa(w);
            wBulletArray[size_t(w)]->_delete();
            scene.addHp(damage);
            Main::playSE("eatSound");
        }
    }
    // An enemy bullet on the creature: one a frame, then the creature's damage time.
    if (pibu->stat == 1 && !pibu->isDamageTime()) {
        int b = firstInside(tekiBulletArray, pibu->x, pibu->y, pibu->atariWidth, pibu->atariHeight);
        if (b >= 0) {
            scene.addHp(-damage);
            tekiBulletArray[size_t(b)]->_delete();
            pibu->setDamage();
        }
    }
    // Bullets on enemies: each bullet hits at most the first enemy holding it.
    for (Wbullet* w : wBulletArray)
        if (w->isActive()) hitTekiWith(w, 50);
    for (PibuBullet* b : pibuBulletArray)
        if (b->isActive()) hitTekiWith(b, 10);
    // A bullet of this frame may have ended the battle (the creature is dead): a battle
    // lost is not won in the same frame.
    if (scene.goFlg != 0) return;
    // The boss takes at most one w bullet and one creature bullet a frame. Each hit scores
    // before it lands, so the hit that beats the boss is in the score the clear reports.
    if (bossFlg == 1) {
        if (boss->isActive()) {
            int w = firstInside(wBulletArray, boss->x, boss->y, boss->atariWidth, boss->atariHeight);
            if (w >= 0) {
                wBulletArray[size_t(w)]->_delete();
                scene.addScore(50);
                boss->addHp(-1);
                scene.displayBossHp(boss->getHp());
            }
        }
        // Asked again because the w bullet above may have beaten the boss; a second hit must not
        // score or lower its HP after that.
        if (boss->isActive()) {
            int b = firstInside(pibuBulletArray, boss->x, boss->y, boss->atariWidth, boss->atariHeight);
            if (b >= 0) {
                pibuBulletArray[size_t(b)]->_delete();
                scene.addScore(10);
                boss->addHp(-1);
                scene.displayBossHp(boss->getHp());
            }
        }
    }
}

// Enemies are tried in slot order, so where two overlap the lower slot takes the hit. The return
// ends the search, since the bullet is used up by then.
template <class Bullet>
void CharaField::hitTekiWith(Bullet* bullet, int points) {
    for (Teki* t : tekiArray) {
        if (!t->isActive() || !inBox(bullet->x, bullet->y, t->x, t->y, t->atariWidth, t->atariHeight)) continue;
        bullet->_delete();
        t->setDamage(1);
        parentMC->addScore(points);
        if (t->getHp() <= 0) {
            // The effect and the event read the enemy's position and kind, so both come before its
            // _delete.
            setTekiDelEff(t->x, t->y);
            engine::Runtime::get().events().record("kill", {{"kind", t->shurui}});
            t->_delete();
            Main::playSE("shibouSound");
        }
        return;
    }
}

// ---- the pattern interface ----

void CharaField::setTekiUgoki(int ugokiNo, int tekiNo, int cnt) { tekiUgokiPro->tekiUgoki(ugokiNo, tekiNo, cnt); }
void CharaField::setTekiShot(int shotNo, int tekiNo, int cnt) { tekiShotPro->tekiShot(shotNo, tekiNo, cnt); }
void CharaField::setBossUgoki(int ugokiNo, int cnt) { bossUgokiPro->bossUgoki(ugokiNo, cnt); }
void CharaField::setBossShot(int shotNo, int cnt) { bossShotPro->bossShot(shotNo, cnt); }

namespace {
// Returns null when every bullet is flying; the callers then drop the shot instead of replacing a
// bullet already on its way.
template <size_t N>
TekiBullet* firstFree(const std::array<TekiBullet*, N>& pool) {
    for (TekiBullet* b : pool)
        if (!b->isActive()) return b;
    return nullptr;
}
}  // namespace

// Fires from the enemy's present position. A tekiNo outside the slots fires nothing, though the
// sound below is still played.
void CharaField::shootTekiBullet(int tekiNo, double radians, double speed, int shurui, double axl) {
    if (tekiNo >= 0 && tekiNo < TEKI_MAX) {
        if (TekiBullet* b = firstFree(tekiBulletArray)) {
            b->x = tekiArray[size_t(tekiNo)]->x;
            b->y = tekiArray[size_t(tekiNo)]->y;
            b->_set(shurui, radians, speed, axl);
            b->rotation = toDegrees(radians);
        }
    }
    // "shotSound" once a frame, for the first shot, whether or not it found a slot.
    if (shotSoundFlg == 0) {
        shotSoundFlg = 1;
        Main::playSE("shotSound");
    }
}

void CharaField::shootBossBullet(double radians, int speed, int shurui, int posX, int posY, double axl) {
    if (TekiBullet* b = firstFree(tekiBulletArray)) {
        // −1000 means the boss's own coordinate, separately for each axis: posX 100 with posY
        // −1000 fires from (100, boss->y).
        b->x = posX == -1000 ? boss->x : posX;
        b->y = posY == -1000 ? boss->y : posY;
        b->_set(shurui, radians, speed, axl);
        b->rotation = toDegrees(radians);
    }
    if (shotSoundFlg == 0) {
        shotSoundFlg = 1;
        Main::playSE("shotSound");
    }
}

void CharaField::setKeyItem(int posX, int posY) {
    if (keyItemFlg != 0) return;  // a key item is still on the field: this one is lost
    // testHits sets this back to 0 when the creature picks the item up; until then play_loop keeps
    // moving it.
    keyItemFlg = 1;
    keyItem->x = posX;
    keyItem->y = posY;
    keyItem->_set();
}

// With every slot flying the shot is lost without a sign.
void CharaField::shootW(double posX, double posY) {
    for (Wbullet* w : wBulletArray) {
        if (w->isActive()) continue;
        w->x = posX;
        w->y = posY;
        w->_set();
        return;
    }
}

// ---- the end of a battle ----

void CharaField::gameOver() {
    // The effect takes over the creature's position before the creature is removed; killBoss keeps
    // the same order for the boss.
    pibuDelEff->x = pibu->x;
    pibuDelEff->y = pibu->y;
    pibuDelEff->_set();
    pibu->_delete();
}

void CharaField::killBoss() {
    setTekiDelEff(boss->x, boss->y);
    engine::Runtime::get().events().record("kill", {{"kind", "boss"}});
    boss->_delete();
    bossFlg = 0;
    Main::playSE("shibouSound3");
}

void CharaField::gameClear() {
    // The boss is off the field and bossFlg is 0 before the scene handles the clear.
    boss->_delete();
    bossFlg = 0;
    parentMC->gameClear();
}

// ---- what the creature asks ----

int CharaField::searchTeki() {
    // An active boss comes before any enemy. Otherwise the lowest active slot is chosen, not the
    // nearest enemy, and the marker follows the choice.
    if (bossFlg == 1 && boss->isActive()) {
        setMarkerTarget(-1);
        return -1;
    }
    for (int i = 0; i < TEKI_MAX; ++i) {
        if (tekiArray[size_t(i)]->isActive()) {
            setMarkerTarget(i);
            return i;
        }
    }
    // The marker is not touched here; play_loop parks it once its enemy is no longer active.
    return -2;
}

bool CharaField::isTekiBattle(int i) const { return i >= 0 && i < TEKI_MAX && tekiArray[size_t(i)]->isActive(); }

bool CharaField::isBossBattle() const { return boss && boss->isActive(); }

// Compares squared distances and cuts the differences to whole numbers first. With area 50 the
// limit is 2500: a bullet 30.9 and 40.2 away counts as 900 + 1600 = 2500 and is just outside. The
// result is the lowest slot in range, not the closest bullet, or −1.
int CharaField::searchBullet(double posX, double posY, int area) const {
    const double limit = double(area) * area;
    for (int i = 0; i < TEKI_BULLET_MAX; ++i) {
        const TekiBullet* b = tekiBulletArray[size_t(i)];
        if (!b->isActive()) continue;
        double dx = std::trunc(posX - b->x), dy = std::trunc(posY - b->y);
        if (dx * dx + dy * dy < limit) return i;
    }
    return -1;
}

// Like the two getters below, answers 0 for a number outside the pool, such as the −1 of
// searchBullet. None of them checks whether the bullet is still flying.
int CharaField::getBulletX(int n) const {
    return n >= 0 && n < TEKI_BULLET_MAX ? int(std::trunc(tekiBulletArray[size_t(n)]->x)) : 0;
}
int CharaField::getBulletY(int n) const {
    return n >= 0 && n < TEKI_BULLET_MAX ? int(std::trunc(tekiBulletArray[size_t(n)]->y)) : 0;
}
double CharaField::getBulletRadians(int n) const {
    return n >= 0 && n < TEKI_BULLET_MAX ? tekiBulletArray[size_t(n)]->radians : 0;
}

// ---- volleys ----

int CharaField::getAkiBullet() const {
    for (int i = 0; i < PIBU_BULLET_MAX; ++i)
        if (!pibuBulletArray[size_t(i)]->isActive()) return i;
    return 0;  // all flying: slot 0 starts over
}

// spawnAngle places the bullet on a circle of radius r around the creature, while heading is the
// way it flies. Keeping them apart lets side bullets start beside the middle one and still fly
// parallel to it.
void CharaField::firePibuBullet(double spawnAngle, double heading, double r) {
    PibuBullet* b = pibuBulletArray[size_t(getAkiBullet())];
    b->x = std::trunc(pibu->x + r * engine::stable::cos(spawnAngle));
    b->y = std::trunc(pibu->y + r * engine::stable::sin(spawnAngle));
    b->_set(1, heading, SPEED_PIBU_BULLET);
    b->rotation = toDegrees(heading);
}

// Bullets per volley by shotLv: 1 up to level 5, 2 at level 6, 3 at 7, 5 at 8, 7 at 9, and 8 from
// 10 on (1 + 2 + 2 + 3). Level 6 has its own single side bullet, and level 10 swaps the spread
// pair of level 9 for the rotating three.
void CharaField::volley(double theta, int shotLv) {
    constexpr double r = 50;
    firePibuBullet(theta, theta, r);
    if (shotLv == 6) sideShot0(theta, r);
    if (shotLv >= 7) sideShot1(theta, r);
    if (shotLv >= 8) sideShot2(theta, r);
    if (shotLv == 9) sideShot3(theta, r);
    if (shotLv >= 10) sideShot4(theta, r);
    Main::playSE("mshotSound");
}

void CharaField::shootPibuBullet(int targetNo, int shotLv) {
    if (targetNo < 0 || targetNo >= TEKI_MAX) return;
    const Teki* t = tekiArray[size_t(targetNo)];
    volley(engine::stable::atan2(t->y - pibu->y, t->x - pibu->x), shotLv);
}

void CharaField::shootPibuBulletToBoss(int shotLv) { volley(engine::stable::atan2(boss->y - pibu->y, boss->x - pibu->x), shotLv); }

void CharaField::sideShot0(double th, double r) { firePibuBullet(th + 10 * kDeg, th, r); }

// Both bullets keep the heading th, so they fly parallel to the middle one. At radius 50, 12° puts
// their starting points about 10 away from it.
void CharaField::sideShot1(double th, double r) {
    firePibuBullet(th + 12 * kDeg, th, r);
    firePibuBullet(th - 12 * kDeg, th, r);
}

void CharaField::sideShot2(double th, double r) {
    firePibuBullet(th + 24 * kDeg, th, r);
    firePibuBullet(th - 24 * kDeg, th, r);
}

// Unlike the inner pairs, these also turn their heading by 30°, so they spread away from the
// target line.
void CharaField::sideShot3(double th, double r) {
    firePibuBullet(th + 36 * kDeg, th + 30 * kDeg, r);
    firePibuBullet(th - 36 * kDeg, th - 30 * kDeg, r);
}

// The rotating shot: three bullets evenly around the creature, turning 7° a volley.
void CharaField::sideShot4(double, double r) {
    kaitenShotKakudo += 7;
    // The angle runs 7, 14 and so on to 357; the next step would be 364 and starts over at 0. It
    // moves on per volley, not per frame.
    if (kaitenShotKakudo >= 360) kaitenShotKakudo = 0;
    const double a = kaitenShotKakudo * kDeg;
    firePibuBullet(a, a, r);
    firePibuBullet(a + 120 * kDeg, a + 120 * kDeg, r);
    firePibuBullet(a - 120 * kDeg, a - 120 * kDeg, r);
}

// ---- targeting and effects ----

void CharaField::_teki(int i) {
    if (i < 0 || i >= TEKI_MAX) return;
    pibu->setTargetNo(i);
    setMarkerTarget(i);
}

// Moves the marker alone; the creature's own target number stays as it was, unlike in _teki.
void CharaField::_boss() { setMarkerTarget(-1); }

void CharaField::setMarkerTarget(int targetNo) {
    markerTargetNo = targetNo;
    // A number that names neither the boss nor a slot, such as −2, takes the marker off the stage,
    // and play_loop then leaves it there.
    if (targetNo < -1 || targetNo >= TEKI_MAX) marker->x = kParkX;
}

// If every effect is still running, the enemy disappears without one.
void CharaField::setTekiDelEff(double posX, double posY) {
    for (TekiDelEff* e : tekiDelEffAry) {
        if (e->isActive()) continue;
        e->x = posX;
        e->y = posY;
        e->_set();
        return;
    }
}

// ---- the state in one number ----

uint64_t CharaField::stateChecksum() const {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the bits of every number
    auto mix = [&h](double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        // Bytes are taken by shifting, lowest first, so the result does not depend on how the
        // machine orders bytes in memory.
        for (int i = 0; i < 8; ++i) {
            h ^= (bits >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    mix(count);
    mix(bossFlg);
    mix(keyItemFlg);
    if (parentMC) {
        mix(double(parentMC->score));
        mix(parentMC->hp);
    }
    mix(pibu->x);
    mix(pibu->y);
    mix(pibu->stat);
    for (int i = 0; i < TEKI_MAX; ++i) {
        const Teki* t = tekiArray[size_t(i)];
        if (!t->isActive()) continue;
        // The slot number goes in too, so the same enemy in another slot gives another sum.
        // Inactive slots are skipped, which keeps their leftover values out of it.
        mix(i);
        mix(t->x);
        mix(t->y);
        mix(t->hp);
        mix(t->cnt);
    }
    if (boss->isActive()) {
        mix(boss->x);
        mix(boss->y);
        mix(boss->hp);
        mix(boss->keitai);
    }
    for (int i = 0; i < TEKI_BULLET_MAX; ++i) {
        const TekiBullet* b = tekiBulletArray[size_t(i)];
        if (!b->isActive()) continue;
        mix(i);
        mix(b->x);
        mix(b->y);
        // The speed can change through acceleration, so it is mixed in as well. The direction is
        // not; a difference there shows in the position once the bullet moves.
        mix(b->speed);
    }
    for (int i = 0; i < PIBU_BULLET_MAX; ++i) {
        const PibuBullet* b = pibuBulletArray[size_t(i)];
        if (!b->isActive()) continue;
        mix(i);
        mix(b->x);
        mix(b->y);
    }
    for (int i = 0; i < W_BULLET_MAX; ++i) {
        const Wbullet* w = wBulletArray[size_t(i)];
        if (!w->isActive()) continue;
        mix(i);
        mix(w->x);
        mix(w->y);
    }
    if (keyItem->isActive()) {
        mix(keyItem->x);
        mix(keyItem->y);
    }
    return h;
}
