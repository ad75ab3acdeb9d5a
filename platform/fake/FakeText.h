#pragma once
// A text rasterizer for tests, with no font: each character is a box of the style's
// colour, 0.6 × size wide; each line is 1.2 × size high (plus `leading` between lines).
// Lines break where the real rasterizers break them (engine::LineBreaker), a line's width
// being 0.6 × size a character.
// Lines are aligned like the real rasterizer: within the wrap width, or the widest line.
#include <string>
#include <vector>

#include "engine/Canvas.h"

namespace platform::fake {

class FakeText : public engine::TextRasterizer {
public:
    engine::ImageRef render(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) override;
    // The lines `render` draws, as code point counts.
    static std::vector<size_t> lineLengths(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);
    size_t calls = 0;  // render() calls
};

}  // namespace platform::fake
