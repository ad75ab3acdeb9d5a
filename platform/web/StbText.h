#pragma once
// Text with stb_truetype from one font file (the page's subset of VL Gothic, cut at build
// time to the characters the game's texts use), laid out as the desktop's SdlText lays it
// out, so a text takes the same lines, breaks at the same places and stands at the same
// baselines on the page as on the desktop:
//   - the font's metrics as FreeType gives them to SDL_ttf (the OS/2 typographic ones when
//     the font asks for them, else the hhea ones), in its 26.6 fixed point: the ascent,
//     the height and the line skip rounded up to whole pixels at the size in whole pixels;
//   - a pen on whole pixels stepping by each glyph's advance rounded to a pixel, a line
//     as wide as its pen or its ink, whichever reaches further (ink left of the pen moves
//     the pen right, ink above the ascent drops the line);
//   - bold: the regular advances, the ink a tenth of the size wider (SDL_ttf's synthetic
//     bold), drawn by laying the glyph again one pixel further right up to that width;
//   - an outline of width w: the text wrapped at the box less 2w, the picture w larger on
//     every side, the glyphs' coverage grown by a disc of radius w behind the text;
//   - kerning only from a 'kern' table (SDL_ttf reads no other); the page's font has none.
// Line breaking: engine::LineBreaker's rules (Japanese strict kinsoku, katakana words kept
// whole, Latin words broken at spaces), with the widths measured as lines are drawn.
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
    // Null for empty text or without a font.
    engine::ImageRef render(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) override;
    // The lines `render` would draw, after breaking, and the width of one line.
    std::vector<std::string> lines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);
    double lineWidth(std::string_view line, const engine::TextStyle& style);
    // Where `render` places each line of the text in its picture.
    std::vector<engine::PlacedLine> placeLines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);

private:
    // The font at a size in whole pixels, as SDL_ttf sees it.
    struct Metrics {
        float scale = 1;
        int ascent = 0, height = 0, lineSkip = 0, overhang = 0;
    };
    struct Line {
        size_t begin = 0, end = 0;
        int width = 0, penX = 0, penY = 0;
    };
    Metrics metrics(int px) const;
    int advance(int glyph, const Metrics& m) const;
    int kerning(int prev, int glyph, const Metrics& m) const;
    Line measure(std::string_view text, const Metrics& m, bool bold) const;
    // Lays the text out into lines_ and the picture's size; false without a font.
    bool prepare(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);

    struct Font;
    std::unique_ptr<Font> font_;
    bool ok_ = false;
    engine::LineBreaker breaker_;
    // The last layout.
    std::vector<Line> lines_;
    Metrics m_;
    int pad_ = 0, area_ = 0, step_ = 0, width_ = 0, height_ = 0;
    using Key = std::tuple<std::string, double, uint32_t, bool, int, double, uint32_t, int, int>;
    std::map<Key, engine::ImageRef> cache_;
    std::list<Key> order_;
};

}  // namespace platform::web
