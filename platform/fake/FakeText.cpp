/*
 * Stands in for a font rasterizer by drawing each character as a solid box, so a test can work out
 * the expected pixels by arithmetic. lineLengths breaks the text with the engine's own line
 * breaker and reduces each line to a character count. render turns those counts into an image size
 * and then into boxes, so both share one idea of where lines end.
 */
#include "platform/fake/FakeText.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/LineBreak.h"

namespace platform::fake {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9 (é)
// count as one.
size_t codePoints(std::string_view s) {
    size_t n = 0;
    for (char ch : s) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::vector<size_t> FakeText::lineLengths(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) {
    const double glyph = 0.6 * style.size;
    auto width = [glyph](std::string_view line) { return glyph * double(codePoints(line)); };
    engine::LineBreaker breaker;
    std::vector<size_t> lines;
    for (const engine::LineSpan& l : breaker.breakLines(utf8, glyph > 0 ? wrapWidth : 0, width))
        lines.push_back(codePoints(utf8.substr(l.begin, l.end - l.begin)));
    return lines;
}
engine::ImageRef FakeText::render(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) {
    ++calls;
    if (utf8.empty()) return nullptr;
    std::vector<size_t> lines = lineLengths(utf8, style, wrapWidth);
    const double glyph = 0.6 * style.size, lineH = 1.2 * style.size;
    size_t widest = *std::max_element(lines.begin(), lines.end());
    // A line wider than the wrap width widens the image: at size 10, five characters need 30
    // pixels, so a wrap width of 20 still gives 30.
    int area = std::max(wrapWidth, static_cast<int>(std::lround(glyph * widest)));
    // Leading goes between lines, not after the last: two lines at size 10 with leading 4 give 24
    // + 4 = 28.
    int h = static_cast<int>(std::lround(lineH * lines.size() + style.leading * (lines.size() - 1)));
    auto img = std::make_shared<engine::Image>(std::max(1, area), std::max(1, h), 0u);
    for (size_t l = 0; l < lines.size(); ++l) {
        int lw = static_cast<int>(std::lround(glyph * lines[l]));
        int x0 = style.align == engine::TextAlign::Center ? (area - lw) / 2
                 : style.align == engine::TextAlign::Right ? area - lw
                                                           : 0;
        int y0 = static_cast<int>(std::lround(l * (lineH + style.leading)));
        for (size_t c = 0; c < lines[l]; ++c) {
            // A box inset by one pixel, so characters stay apart.
            int bx = x0 + static_cast<int>(std::lround(c * glyph)), bw = static_cast<int>(std::lround(glyph));
            // At size 10 a character's cell is 6 by 12 and its box 4 by 10.
            for (int y = y0 + 1; y < y0 + static_cast<int>(lineH) - 1; ++y)
                for (int x = bx + 1; x < bx + bw - 1; ++x)
                    if (img->inside(x, y)) img->at(x, y) = style.color;
        }
    }
    return img;
}

}  // namespace platform::fake
