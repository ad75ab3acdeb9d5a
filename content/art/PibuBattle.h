#pragma once
// The ten ぴぶ in their dungeon form: the lawn creatures at 3 points per design pixel with a
// red fighting headband, facing left like the lawn art (mirror the holder to face right).
// Two looks, normal and eating (the mouth open round a "w"), two frames each for a bob.
//
// Placing: put the Bitmap at (−anchor.x, −anchor.y) inside the creature, so the creature's
// (x, y) is the middle of the body; the anchor is the same for every creature, look and
// frame. The hit box is in that same space, centred on (0, 0), inside the body.
#include "engine/Geometry.h"
#include "engine/Image.h"

namespace content::art {

constexpr int kPibuBattleScale = 3;

// `no` 0 … 9 (clamped), `frame` taken modulo 2.
engine::ImageRef pibuBattleArt(int no, bool eating, int frame);
engine::Point pibuBattleAnchor();
engine::Rect pibuBattleHitBox(int no);

}  // namespace content::art
