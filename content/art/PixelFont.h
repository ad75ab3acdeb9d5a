#pragma once
// A small hand-drawn pixel font for the words that are part of the art (the title's
// tagline and start prompt, button labels, score digits). It knows only the characters
// the art uses: a few hiragana and katakana (voiced marks are added on the fly), A–Z,
// digits and a little punctuation; anything else is drawn as a blank. Screens whose
// words change (menus, popups) use TextFields instead.
#include <cstdint>
#include <string_view>

#include "content/art/Pixels.h"

namespace content::art {

struct PixelTextStyle {
    uint32_t fill = 0xFFFFFFFF;
    uint32_t ink = 0xFF3A2E39;  // outline; 0 = none
    uint32_t shadow = 0;        // a drop shadow one pixel below the outline; 0 = none
    int spacing = 1;            // extra font pixels between characters
    int weight = 2;             // design pixels per font pixel (the outline stays 1)
};

// Width and height in design pixels of `utf8` drawn in the font (without outline).
int pixelTextWidth(std::string_view utf8, int spacing = 1);
constexpr int kPixelTextHeight = 8;
// True if every character of `utf8` has a drawn glyph (spaces count as drawn).
bool pixelTextKnows(std::string_view utf8);

// Draws text with its top-left at (x, y) in fill colour only, no outline.
void drawPixelText(Pix& p, int x, int y, std::string_view utf8, uint32_t fill, int spacing = 1);
// The text as its own picture in design pixels: each font pixel `weight` × `weight`,
// outlined, with an optional shadow. The text starts at (2, 2 + 2 × weight): room for
// the outline and for voiced marks above.
Pix pixelText(std::string_view utf8, const PixelTextStyle& style = {});

}  // namespace content::art
