#pragma once
// The ten stage bosses: each a big corrupted version of its stage's program, 300 × 300
// points (100 design pixels at 3 points), drawn centred on the boss's point. Every look
// has the same size and anchor, so the near-death look can replace the normal one in
// place. Every picture is made once and cached.
#include "engine/Image.h"

namespace content::art {

constexpr int kBossStages = 10;
constexpr int kBossScale = 3;
constexpr int kBossSize = 300;  // points

enum class BossLook {
    Normal,     // fighting
    NearDeath,  // cracked, sweating and sparking
    Alt,        // a second pose (the encyclopedia cycles the two)
};

// Stage 1 … 10 (clamped).
engine::ImageRef bossArt(int stage, BossLook look = BossLook::Normal);

}  // namespace content::art
