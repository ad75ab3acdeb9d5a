#pragma once
// Bullet pictures of the battle. Every picture is drawn centred on the bullet's point and
// made once (the same pointer on each call).
//
// Enemy bullets BulBD1 … BulBD17 (bulletArt(1) … bulletArt(17)). The field shows kinds 0
// and 1 as BulBD1, 2 as BulBD2, 3 and 7 as BulBD3, 4 as BulBD4, 5 and 6 as BulBD5 and 8 … 17
// as BulBD8 … BulBD17; BulBD6 and BulBD7 are never asked for and give the pictures of
// BulBD5 and BulBD3. The field turns a bullet to its heading, so an aimed picture points
// right (+x). Kinds 6, 7, 8 and 15 spin, 11 rocks between 0° and −60°, 14 flips like a
// coin. The boss bullets (8 … 17) carry their stage's program: 8 a recycle mark, 9 a mine,
// 10 a spreadsheet cell, 11 a note, 12 a shield, 13 a bird, 14 a heart coin, 15 a film
// reel, 16 a reply arrow, 17 a map pin. Enemy bullets are hot colours with white cores;
// the creature's own shots are green, so the two never read alike.
#include "engine/Image.h"

namespace content::art {

constexpr int kBulletKinds = 17;
constexpr int kBulletScale = 2;  // points per design pixel

engine::ImageRef bulletArt(int bd);         // 1 … 17; out of range → BulBD1
engine::ImageRef pibuBulletArt();           // the creature's shot, pointing right, 24 × 12
engine::ImageRef wBulletArt(int haikeiNo);  // the thrown "ｗ" of background 1 or 2 (else 1)

}  // namespace content::art
