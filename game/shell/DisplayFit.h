#pragma once
// Fitting the 640 × 960 logical stage to a screen. The screen shows displayWidth ×
// displaynHeight points of logical space (the height capped at 1160), centred on the
// stage: stdX / stdY are the offsets of its top-left corner, 0 or negative.

struct DisplayMetrics {
    int stageWidth = 640, stageHeight = 960;
    int displayWidth = 640, displaynHeight = 960;
    int stdX = 0, stdY = 0;
};

// The footer banner owns the bottom kFooterBandHeight points of the visible area. On the
// stage, before bottom-edge controls are moved down by −stdY, its top is kFooterBandTop:
// scenes lay their bottom controls above that line, so that once moved they stand on the
// band's top instead of the screen's bottom, on every screen.
constexpr int kFooterBandHeight = 100;
constexpr int kFooterBandTop = 960 - kFooterBandHeight;

// `desktopRule`: desktop runs show exactly the stage size.
DisplayMetrics fitDisplay(int screenWidth, int screenHeight, bool desktopRule);
