#pragma once
// The home's desktop: the four wallpapers and the lawn window laid over them. Pictures
// are in design pixels (the home shows them at 2 points a pixel) and cached.
#include "engine/Image.h"

namespace content::art {

constexpr int kWallpaperCount = 4;

// Wallpaper `no` (1 … 4: sky, night, sakura, circuit; others clamped) `w` × `h` design
// pixels, a thumbnail or the whole screen. The stage's design rectangle (320 × 480) is
// centred in the picture, so every size shows the same scene around the lawn. Cached per
// number and size.
engine::ImageRef wallpaperArt(int no, int w, int h);
// The whole wallpaper `no` (320 × 480 design pixels) at half size, for the choice's tiles.
// Each preview pixel is one of the four it stands for, the one that stands out most from
// their mean, so stars, circuit lines and petals survive and no colour is blended.
engine::ImageRef wallpaperPreviewArt(int no);

// The lawn window: grass with a rounded rim, light patches and flowers along its edges.
// At 2 points a pixel its grass covers 50 … 590 × 150 … 710 of the stage when its
// top-left is at kLawnX, kLawnY.
engine::ImageRef lawnArt();
constexpr double kLawnX = 34, kLawnY = 134;

}  // namespace content::art
