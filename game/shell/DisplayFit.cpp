/*
 * Stretches one side of the logical window to match the screen's proportions, then caps and
 * centres it.
 */
#include "game/shell/DisplayFit.h"

DisplayMetrics fitDisplay(int screenWidth, int screenHeight, bool desktopRule) {
    DisplayMetrics m;
    if (screenWidth > 0 && screenHeight > 0) {
        double r = static_cast<double>(screenHeight) / screenWidth;
        double s = 960.0 / 640.0;
        if (r != s) {
            // 768 × 1024 gives 0.75 × 960 = 720 wide, stdX -40; 750 × 1334 gives 1138 high, stdY
            // -89.
            if (r < s) m.displayWidth = static_cast<int>(static_cast<double>(screenWidth) / screenHeight * 960);
            else m.displaynHeight = static_cast<int>(static_cast<double>(screenHeight) / screenWidth * 640);
        }
    }
    if (desktopRule) {
        m.displayWidth = 640;
        m.displaynHeight = 960;
    }
    if (m.displaynHeight > 1160) m.displaynHeight = 1160;
    m.stdX = (640 - m.displayWidth) / 2;   // integer division truncates toward zero
    m.stdY = (960 - m.displaynHeight) / 2;
    return m;
}
