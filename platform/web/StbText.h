#pragma once
// Text with stb_truetype from one font file (the page's subset of VL Gothic, cut at build
// time to the characters the game's texts use). Anti-aliased glyphs; bold draws each
// glyph a second time one pixel to the right; an outline is the glyphs' coverage grown by
// the outline width, in its own colour, behind the text.
//
// Line breaking: engine::LineBreaker's rules (Japanese strict kinsoku, katakana words kept
// whole, Latin words broken at spaces), a line's width being its characters' advances.
// Pictures are kept by (text, style, wrap width), the last 256 of them.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Canvas.h"
#include "engine/LineBreak.h"

namespace platform::web {

class StbText : public engine::TextRasterizer {
public:
    explicit StbText(const std::string& fontPath);
    ~StbText() override;
    bool ok() const { return ok_; }
    engine::ImageRef render(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) override;
    // The lines `render` would draw, after breaking, and the width of one line.
    std::vector<std::string> lines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);
    double lineWidth(std::string_view line, const engine::TextStyle& style) const;

private:
    const std::vector<engine::LineSpan>& breakLines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);
    struct Font;
    std::unique_ptr<Font> font_;
    bool ok_ = false;
    engine::LineBreaker breaker_;
    using Key = std::tuple<std::string, double, uint32_t, bool, int, double, uint32_t, int, int>;
    std::map<Key, engine::ImageRef> cache_;
    std::list<Key> order_;
};

}  // namespace platform::web
