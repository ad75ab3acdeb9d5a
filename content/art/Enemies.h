#pragma once
// The dungeon's enemies: thirty kinds of corrupted program icons, three per stage. Kinds
// 3s − 3, 3s − 2 and 3s − 1 belong to stage s; the third of each stage is its strong enemy,
// drawn larger (144 points against 96) and meaner. Each picture is drawn centred on the
// enemy's point (place its Bitmap at −width / 2, −height / 2); the field's hit box is
// 100 × 100 around that point. Every picture is made once and cached.
#include "engine/Image.h"

namespace content::art {

constexpr int kTekiKinds = 30;
constexpr int kTekiScale = 3;         // points per design pixel
constexpr int kTekiSize = 96;         // points, the two ordinary kinds of a stage
constexpr int kTekiStrongSize = 144;  // points, the stage's strong kind

enum class TekiLook {
    Normal,  // as it flies
    Hurt,    // a white flash and flinch of Normal, while a hit shows
    Alt,     // a second pose (the encyclopedia cycles the two)
};

// Kind 0 … 29 (clamped). All looks of one kind have the same size.
engine::ImageRef tekiArt(int kind, TekiLook look = TekiLook::Normal);
// True for the third kind of each stage (2, 5, 8, … 29).
constexpr bool tekiIsStrong(int kind) { return kind % 3 == 2; }

}  // namespace content::art
