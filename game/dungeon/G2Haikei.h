#pragma once
// The dungeon's moving backdrop. Background 1 (stages 1–5) is the inside of an old PC,
// background 2 (stages 6–10) the network; each is a looping animation that the scene's
// frame step advances one frame at a time, with large effect pictures drifting down
// through it and coming back in from above at random places.
#include "engine/Bitmap.h"
#include "engine/MovieClip.h"

class GameScene2;

class G2Haikei : public engine::MovieClip {
public:
    G2Haikei();
    GameScene2* parentMC = nullptr;
    int haikeiNo = 1;
    static constexpr int EFF1_SPEED = 3, EFF2_SPEED = 2, EFF3_SPEED = 4;
    int eff1YMax = 1500, eff2YMax = 1500, eff3YMax = 1500;
    int frameCnt = 1;
    int FRAME_CNT_MAX = 1;

    engine::MovieClip* _in = nullptr;
    engine::MovieClip* eff1 = nullptr;
    engine::MovieClip* eff2 = nullptr;
    engine::MovieClip* eff3 = nullptr;

    void _start(GameScene2* scene, int haikeiNo);
    void play_loop();
    int getRandomDisplayX() const;
    int getRandomDisplayY() const;
    void _remove() {}

protected:
    void showFrame(int frame) override;

private:
    // The drawing's two frames: each look is a layer holding its own `_in` and effects.
    // Only the shown look is on the display list, so the other's clips never advance.
    struct Look {
        engine::SpritePtr layer;
        engine::MovieClip *in = nullptr, *eff1 = nullptr, *eff2 = nullptr, *eff3 = nullptr;
    };
    Look& look(int no);
    Look looks_[2];
};
