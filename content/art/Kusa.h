#pragma once
// The lawn's "ｗ" tufts and the score pop-up. Pictures are made once and cached.
//
// A tuft picture is kKusaWidth × kKusaHeight points (22 × 18 design pixels at 2 points)
// and is drawn centred on the tuft's position: place its Bitmap at
// (-kKusaWidth / 2, -kKusaHeight / 2). Rows of the lawn are about 25 points apart and
// columns 36, so neighbouring tufts overlap a little, as grass does.
#include "engine/Image.h"

namespace content::art {

constexpr int kKusaScale = 2;
constexpr int kKusaWidth = 44;
constexpr int kKusaHeight = 36;

// The ordinary tuft: green grass shaped like the letter w.
engine::ImageRef kusaBD1();
// The fever tuft, worth more: golden, with sparkles.
engine::ImageRef kusaBD2();

class Pix;
// A tuft at design resolution (kind 1 ordinary, 2 fever), for composing larger pictures.
Pix kusaPix(int kind);

// The pop-up's digits: "+" and the points in outlined pixel digits (white for an
// ordinary tuft, gold from 3 points up): 2-point font pixels, a 1-point outline. The picture's
// centre goes on the eaten tuft's position. Cached per value; values are clamped to
// 0 … 99999.
engine::ImageRef tensuuImage(int points);

// How the pop-up looks on each frame of its clip (1 … 17): frame 1 is the resting frame
// (hidden); from frame 2 it pops up with a little overshoot, rises and fades, and frame
// 17 frees it. `dy` is the offset from the tuft in points (negative is up).
struct TensuuPose {
    double dy = 0;
    double alpha = 1;
    double scale = 1;
    bool visible = true;
};
TensuuPose tensuuPose(int frame);
constexpr int kTensuuFrames = 17;

}  // namespace content::art
