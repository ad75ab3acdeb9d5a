#pragma once
// The way into the dungeon: the creature dives into a portal in the middle of the screen
// while an iris closes on it. Pictures in design pixels (the dive shows them at 2 points
// a pixel, the iris at kDiveIrisPx), cached.
#include "engine/Image.h"

namespace content::art {

// The inside of the computer: a deep blue well with a soft glow at its rim.
engine::ImageRef diveWellArt();
// The portal's three dashed rings, innermost first (index 0 … kDiveRings − 1).
constexpr int kDiveRings = 3;
engine::ImageRef diveRingArt(int index);
// The spark where the creature went in.
engine::ImageRef diveSparkArt();

// The iris: a square of ink with a round hole of `radiusPx` pixels and a pink rim around
// the hole, 2 × (radiusPx + kDiveIrisPad) pixels across; drawn at kDiveIrisPx points a
// pixel. None for a radius of 0 or less (the iris is shut).
constexpr int kDiveIrisPx = 4;
constexpr int kDiveIrisPad = 2;
engine::ImageRef diveIrisArt(int radiusPx);

}  // namespace content::art
