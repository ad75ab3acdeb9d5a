#pragma once
// The opponents' pieces of a battle, all living in the battle field's fixed pools:
// an enemy slot (Teki), an enemy bullet (TekiBullet) and an enemy's death effect
// (TekiDelEff). A free piece is hidden and parked at x = 5000 with `stat` 0.
#include <array>

#include "engine/Bitmap.h"
#include "engine/MovieClip.h"
#include "game/dungeon/DelEff.h"

class CharaField;

// One of the field's 20 enemy slots. The wave maker fills it (`_set`); each frame it
// counts and lets the movement and shot patterns act for it through the field.
class Teki : public engine::MovieClip {
public:
    static constexpr int CNT_MAX = 960;        // an enemy leaves after 40 seconds
    static constexpr int DAMAGE_CNT_MAX = 6;   // frames of the hurt look
    static constexpr int GAUGE_WIDTH_MAX = 80;

    Teki(CharaField* field, int myNumber);

    CharaField* parentMC;
    const int myNumber;
    int shurui = 1;  // kind 0 … 29, shows picture shurui + 1
    int ugokiNo = 0, shotNo = 0;
    int stat = 0;
    int hpMax = 5, hp = 0;
    int cnt = 0;
    int atariWidth = 100, atariHeight = 100;
    int damageFlg = 0, damageCnt = 0;
    // Scratch angles of the shot patterns and the movement patterns, zeroed at each spawn.
    std::array<double, 10> bulRadArray{};
    std::array<double, 10> ugokiRadArray{};

    void _set(int shurui, int ugokiNo, int shotNo, int hpMax);
    void _delete();
    void play_loop();
    void setDamage(int ryou);
    int getHp() const { return hp; }
    bool isActive() const { return stat == 1; }
    void displayGauge();

    // The look: the kind's picture, normal (frame 1 of `_in`) or hurt (frame 2).
    engine::MovieClip* _in = nullptr;
    engine::DisplayObject* gauge = nullptr;

private:
    void showLook();
    engine::Bitmap* picture_ = nullptr;
    engine::DisplayObject* gaugeBar_ = nullptr;
};

// The field's table of bullet pictures, indexed by bullet kind 0 … 17.
struct BulletPictures {
    std::array<engine::ImageRef, 18> images;
};

// One slot of the shared 300-bullet pool, fired by enemies and the boss. The field moves
// it (speed + axl, then along radians) and turns the whole bullet to its heading; inside
// that the picture itself spins, rocks or flips for some kinds.
class TekiBullet : public engine::Sprite {
public:
    explicit TekiBullet(const BulletPictures* bulBDArray);

    int stat = 0;
    int bType = 1;
    double radians = 0, speed = 20, axl = 0;
    double rote = 0;   // spin of the picture, degrees
    int hantenFlg = 0; // direction of a swing or flip
    int cnt = 0;

    void _set(int bType, double radians, double speed, double axl = 0);
    void _delete();
    void play_loop();
    bool isActive() const { return stat == 1; }

    engine::Bitmap* bulBitmap() const { return bulBitmap_; }

private:
    // Turns the picture to `deg` about its own centre.
    void turnPicture(double deg);
    const BulletPictures* bulBDArray_;
    engine::Bitmap* bulBitmap_ = nullptr;
    double halfW_ = 0, halfH_ = 0;
};

// The burst an enemy (or the boss) leaves as it dies.
class TekiDelEff : public DelEff {
public:
    TekiDelEff();
};
