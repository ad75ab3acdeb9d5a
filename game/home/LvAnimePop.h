#pragma once
// The level-up animation: a clip of 114 frames that rests stopped on frame 1. `_open`
// plays it from frame 2: the ぴぶ crouches, leaps with a somersault through a burst of
// sparkles while a "LEVEL UP!" banner slams in, lands, and bounces for joy as ｗ rain
// down, with its friends hopping along. On frame 114 it calls the scene's
// closeLvAnimePop(); the timeline then runs on to frame 1 and stops there.
#include <array>
#include <memory>

#include "engine/Bitmap.h"
#include "engine/Shape.h"
#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class LvAnimePop : public uikit::HomePop {
public:
    static constexpr int kFrames = 114;
    static constexpr int kCallbackFrame = 114;

    LvAnimePop();

    void _open();
    void _close() override;

protected:
    void showFrame(int frame) override;

private:
    struct Jumper {
        engine::Sprite* feet = nullptr;   // stands on the ground; squashes about the feet
        engine::Sprite* body = nullptr;   // spins about the middle of the body
        engine::Bitmap* pic = nullptr;
        int no = 0;
    };
    void pose(Jumper& j, double height, double sx, double sy, double spin, content::art::PibuLook look, int frame);

    engine::Shape* dim_ = nullptr;
    engine::Sprite* content_ = nullptr;
    engine::Sprite* rays_ = nullptr;
    engine::Bitmap* shadow_ = nullptr;
    Jumper hero_;
    std::array<Jumper, 2> friends_;
    int friendCount_ = 0;
    static constexpr int kSparkles = 18;
    std::array<engine::Bitmap*, kSparkles> sparkles_{};
    static constexpr int kRain = 14;
    std::array<engine::Bitmap*, kRain> rain_{};
    engine::Sprite* banner_ = nullptr;
    engine::TextField* sub_ = nullptr;
};
