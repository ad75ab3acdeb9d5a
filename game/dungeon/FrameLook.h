#pragma once
// A clip whose frames are looks: entering a frame calls `onFrame(frame)`, which sets the
// pictures for it. The actors use it for `_in` (normal, hurt, eating, near death).
#include <functional>

#include "engine/MovieClip.h"

class FrameLook : public engine::MovieClip {
public:
    FrameLook(int frames, std::function<void(int)> onFrame) : engine::MovieClip(frames), onFrame_(std::move(onFrame)) {}

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        if (onFrame_) onFrame_(frame);
    }

private:
    std::function<void(int)> onFrame_;
};
