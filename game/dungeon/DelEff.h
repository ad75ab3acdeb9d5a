#pragma once
// A death burst: rests on frame 1; `_set` plays it from frame 2 and on frame 25, 24 frames
// later, it frees itself (hidden, parked at x = 5000). Each frame shows the picture that
// `frameArt` gives for it, centred on the effect's point; it takes no touches.
#include "engine/Bitmap.h"
#include "engine/MovieClip.h"

class DelEff : public engine::MovieClip {
public:
    static constexpr int END_FRAME = 25;
    using FrameArt = engine::ImageRef (*)(int haikeiNo, int frame);
    DelEff(FrameArt frameArt, int haikeiNo);

    int stat = 0;
    void _set();
    void _delete();
    bool isActive() const { return stat == 1; }

protected:
    void showFrame(int frame) override;

private:
    FrameArt frameArt_;
    int haikeiNo_;
    engine::Bitmap* picture_ = nullptr;
};
