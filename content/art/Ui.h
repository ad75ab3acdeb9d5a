#pragma once
// The UI kit for the game's screens, in the same pixel style as everything else (2 points
// per design pixel, ink outline, soft colours). Sizes are in points and rounded up to
// even numbers; each picture is made once per size and style and cached (the same
// pointer for the same arguments). Labels are the caller's: put a TextField in the
// rectangle each function names.
#include "engine/Geometry.h"
#include "engine/Image.h"

namespace content::art {

enum class UiColor { Paper, Cream, Pink, Yellow, Sky, Green, Grey };

// A rounded panel: ink outline, a white inner rim and a soft shadow at the bottom edge.
engine::ImageRef uiPanel(int width, int height, UiColor color = UiColor::Paper);

// A push button with depth. Pressed, the face sits lower (its shadow is gone), so swap
// the pictures on touch-down / touch-up without moving the bitmap.
engine::ImageRef uiButton(int width, int height, UiColor color, bool pressed = false);
// Where the label goes on a button of that size (its face, above the depth).
engine::Rect uiButtonLabelArea(int width, int height, bool pressed = false);

// The round close button with a ×, kUiCloseSize square.
constexpr int kUiCloseSize = 64;
engine::ImageRef uiCloseButton(bool pressed = false);

// A dialog: a paper panel with a pink title band at the top and a notch for the close
// button at its top-right corner.
engine::ImageRef uiDialogFrame(int width, int height);
struct DialogLayout {
    engine::Rect title;     // the title band (white text reads well on it)
    engine::Rect body;      // the content area
    engine::Point closeBtn; // top-left of uiCloseButton() overlapping the corner
};
DialogLayout uiDialogLayout(int width, int height);

}  // namespace content::art
