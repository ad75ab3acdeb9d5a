#pragma once
// The loading clip shown around an interstitial: 18 frames. Frames 2–10 fade a cover in,
// frame 11 is the picture held while the interstitial is asked for, frames 12–18 fade it
// out; on frame 18 it stops, stops its inner effect and takes itself off Main.
#include "engine/MovieClip.h"
#include "engine/TextField.h"

class InterLoadMC : public engine::MovieClip {
public:
    InterLoadMC();
    engine::MovieClip* _effectMC = nullptr;  // the little hopping dots

protected:
    void showFrame(int frame) override;

private:
    engine::DisplayObject* cover_ = nullptr;
    engine::DisplayObject* label_ = nullptr;
};
