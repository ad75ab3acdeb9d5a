#pragma once
// One of the player's creatures on the home lawn. Each frame it walks straight to the
// tuft it has reserved, looks for the nearest free tuft in sight, or wanders slowly; it
// shows an eating look after a meal and a short reaction when tapped. The grass field
// makes, places and starts it, runs its play_loop every frame and decides when it eats.
//
// The creature is a clip with one frame per creature (it shows frame myNumber + 1). Its
// children: `_in`, the look clip (frame 1 normal, 2 eating, 3 tapped, 4 tapped again),
// whose child `tapArea` takes the taps, and `atariArea`, whose size is the hit box. The
// art faces left; heading right mirrors the creature (scaleX = -1).
#include "engine/Bitmap.h"
#include "engine/MovieClip.h"

class KusaField;
class Main;

// The look clip: four looks, each drawn in two art frames (a gentle bounce, chewing).
class PibuLookClip : public engine::MovieClip {
public:
    PibuLookClip();
    void setNumber(int no);
    void setArtFrame(int f);
    engine::DisplayObject* tapArea = nullptr;

protected:
    void showFrame(int frame) override;

private:
    void refresh();
    engine::Bitmap* pic_ = nullptr;
    int no_ = 0, artFrame_ = 0;
};

class Pibu : public engine::MovieClip {
public:
    explicit Pibu(int number);

    int myNumber = 0;
    int stat = 0;     // 1 once started; only started creatures eat
    int moveFlg = 0;  // 0 decide, 1 walking to its reserved tuft, 2 searching or wandering
    int speed = 0;
    int targetX = 0, targetY = 0;
    int kyoriX = 0, kyoriY = 0;
    double kyori = 0;
    double moveX = 0, moveY = 0;
    int muki = 0;  // 1 heading right, 0 left (or straight up or down)

    static constexpr int SHIKAI = 200;
    static constexpr int SPEED_HIGH = 4;
    static constexpr int SPEED_LOW = 1;
    static constexpr int MOVE_HINDO = 24;
    int atariWidth = 0, atariHeight = 0;
    static constexpr int EAT_TIME = 12;
    static constexpr int TAP_MOTION_TIME = 12;
    int eatCnt = EAT_TIME;
    int tapMotionCnt = TAP_MOTION_TIME;
    int tapCnt = 0;

    Main* parentMC = nullptr;
    PibuLookClip* _in = nullptr;
    engine::DisplayObject* atariArea = nullptr;

    void _start(KusaField* field);
    void _remove();
    void play_loop();
    void setMove(int x, int y, int speed);
    void eatKusa(int tuft);
    void setTapAction();

    bool mirrored() const { return scaleX < 0; }

private:
    void readHitBox();
    void step();
    void setMirrored(bool m) { scaleX = m ? -1 : 1; }

    KusaField* field_ = nullptr;
    int animCnt_ = 0;
};
