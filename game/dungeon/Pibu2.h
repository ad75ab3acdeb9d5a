#pragma once
// The player's creature in the dungeon and its shots. The creature is not steered: it
// wanders in its band, runs to the key item, jumps aside from bullets that come at it,
// fires volleys at its target on a beat set by the shot level and stops to eat the w
// bullets the player throws up. Its bullets, the w bullets, the HP gauge that follows
// it and its death effect live here too; the field makes them all once and moves them.
#include "engine/Bitmap.h"
#include "engine/MovieClip.h"
#include "game/dungeon/DelEff.h"

class CharaField;

class Pibu2 : public engine::Sprite {
public:
    explicit Pibu2(int myNumber);

    const int myNumber;
    CharaField* parentMC = nullptr;
    int stat = 0;
    int lv = 1, shotLv = 1;
    int SHOOT_CNT_MAX = 12, shootCnt = 0;
    int tekiNo = -2;  // −2 none, −1 the boss, 0 … 19 an enemy slot
    double speed = 1;
    static constexpr int SPEED_LOW = 1, SPEED_HIGH = 4, SPEED_YOKE = 20;
    static constexpr int MOVE_HINDO = 24;
    int targetX = 0, targetY = 0;
    int kyoriX = 0, kyoriY = 0;
    double kyori = 0;
    double moveX = 0, moveY = 0;
    int muki = 0;  // 1 right, 0 left
    int yokeruFlg = 0, yokeruCnt = 0;
    static constexpr int YOKERU_CNT_MAX = 5;
    int yokeTargetX = 0, yokeTargetY = 0;
    int yokeBulNo = -1;
    int KUSA_AREA_TOP = 0, KUSA_AREA_BOTTOM = 0, KUSA_AREA_LEFT = 0, KUSA_AREA_RIGHT = 0;
    double atariWidth = 0, atariHeight = 0;
    static constexpr int EAT_TIME = 12;
    int eatCnt = EAT_TIME;
    static constexpr int DAMAGE_TIME = 12;
    int damageFlg = 0, damageCnt = 0;

    void _start(CharaField* field);
    void play_loop();
    void setTargetNo(int tekiNo);
    void eatKusa(int index);
    void setDamage();
    bool isDamageTime() const { return damageFlg == 1; }
    void _delete();
    void _remove() {}

    // The drawing: `_in` frame 1 normal, frame 2 eating; `atariArea` the hit box.
    engine::MovieClip* _in = nullptr;
    engine::DisplayObject* atariArea = nullptr;

    // Parts of a frame step, public for tests.
    void shot();
    void chooseMove();
    void setMove(double targetX, double targetY, double speed);
    void setYokeMove(int d);
    void move();

private:
    void readHitBox();
    void face();
    engine::Sprite* body_ = nullptr;
    int bobCnt_ = 0;
};

class PibuBullet : public engine::Sprite {
public:
    explicit PibuBullet(engine::ImageRef picture);
    int stat = 0;
    double speed = 40, radians = 0;
    void _set(int kind, double radians, double speed);
    void _delete();
    bool isActive() const { return stat == 1; }
};

class Wbullet : public engine::Sprite {
public:
    explicit Wbullet(engine::ImageRef picture);
    int stat = 0;
    void _set();
    void _delete();
    bool isActive() const { return stat == 1; }
};

class PibuGauge : public engine::Sprite {
public:
    static constexpr int GAUGE_WIDTH_MAX = 80;
    PibuGauge();
    int hp = 0, hpMax = 0;
    void _start(int hpMax);
    void _display(int hp);
    engine::MovieClip* gauge = nullptr;  // frame 1 normal, frame 2 low

private:
    engine::DisplayObject* barShape_ = nullptr;
    engine::DisplayObject* lowShape_ = nullptr;
};

// The creature's death effect: background 1's and 2's differ only in their drawing.
class PibuDelEff : public DelEff {
public:
    explicit PibuDelEff(int haikeiNo);
};
class PibuDelEff1 : public PibuDelEff {
public:
    PibuDelEff1() : PibuDelEff(1) {}
};
class PibuDelEff2 : public PibuDelEff {
public:
    PibuDelEff2() : PibuDelEff(2) {}
};
