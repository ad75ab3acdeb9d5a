#pragma once
// What the display list draws onto. A canvas shows one rectangle of logical stage space
// (`view()`); objects entirely outside it are skipped. Pictures are drawn without
// smoothing (nearest neighbour). Colours are 0xAARRGGBB.
#include <cstdint>
#include <string_view>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace engine {

class Canvas {
public:
    virtual ~Canvas() = default;
    // The logical rectangle this canvas shows.
    virtual Rect view() const = 0;
    // Draw the `src` rectangle of `image`, placed at local (0, 0) with size src.width ×
    // src.height, through `world`, with `alpha` (0..1) and a colour multiplier `tint`
    // (0xFFFFFFFF = unchanged).
    virtual void drawImage(const Image& image, const Rect& src, const Matrix& world, float alpha,
                           uint32_t tint = 0xFFFFFFFFu) = 0;
    // Fill the local rectangle `r`, transformed by `world`.
    virtual void fillRect(const Rect& r, const Matrix& world, uint32_t color, float alpha) = 0;
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    double size = 24;               // font size in points
    uint32_t color = 0xFF000000u;   // text colour
    bool bold = false;
    TextAlign align = TextAlign::Left;
    double leading = 0;             // extra space between lines
    uint32_t outline = 0;           // outline colour; 0 = no outline
    int outlineWidth = 0;           // outline thickness in points

    bool operator==(const TextStyle&) const = default;
};

// The part of a picture a text drawn by renderInto covers, from its top-left corner.
struct TextSize {
    int width = 0;
    int height = 0;
};

// Turns text into a picture with a Japanese-capable font. `wrapWidth` > 0 breaks lines
// to fit that width (between any two characters of Japanese, at spaces otherwise);
// explicit "\n" always breaks. Lines are aligned within the widest line or `wrapWidth`.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    virtual ImageRef render(std::string_view utf8, const TextStyle& style, int wrapWidth) = 0;
    // Draws what render() would into the top-left corner of `into` and returns the size it
    // covers ({0, 0} for no text, `into` untouched). `into` grows to hold the text and
    // never shrinks (see clearTextPicture), so a picture redrawn with a text no larger
    // keeps its storage. The default copies render()'s picture.
    virtual TextSize renderInto(Image& into, std::string_view utf8, const TextStyle& style, int wrapWidth);
};

// The start of every renderInto: `picture` made at least width x height (grown in steps,
// never shrunk), every pixel transparent, its version moved on.
void clearTextPicture(Image& picture, int width, int height);

}  // namespace engine
