#pragma once
// Text through SDL2_ttf with a Japanese-capable font.
//
// The font: $TOVRA_FONT if it names a readable file, else VL Gothic, IPA Gothic, the
// system's Japanese gothic, DejaVu Sans (no Japanese glyphs; last resort). One TTF_Font
// per (size, bold, outline). Rendering is anti-aliased; bold is the font's synthetic
// bold; an outline is drawn behind the text in its own colour.
//
// Glyphs: each character's coverage is rendered once per (size, bold, outline) by SDL_ttf
// and kept; texts are laid out here from the font's advances and kerning, as SDL_ttf lays
// out a line (a pen on whole pixels, a line as wide as its pen or its ink, whichever
// reaches further), and the coverages composed into the picture. Overlapping glyphs of one
// layer take the larger coverage. Once its characters have been seen, drawing a text asks
// nothing of SDL_ttf and, through renderInto into a picture large enough, allocates nothing.
// The glyph cache is not bounded: it holds the characters the game shows, at its sizes.
//
// Line breaking: engine::LineBreaker's rules (Japanese strict kinsoku, katakana words kept
// whole, Latin words broken at spaces), with the widths measured as lines are drawn.
//
// render's pictures are kept in an LRU cache keyed by (text, style, wrap width), so asking
// again for the same text returns the same image.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/Canvas.h"
#include "engine/LineBreak.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::sdl {

class SdlText : public engine::TextRasterizer {
public:
    // An empty path finds a font (findFont). cacheBytes bounds the picture cache.
    explicit SdlText(std::string fontPath = {}, size_t cacheBytes = 32u << 20);
    ~SdlText() override;
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // The font file to use, or "" if none is installed.
    static std::string findFont();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& fontPath() const { return fontPath_; }

    // Null for empty text or when no font could be loaded.
    engine::ImageRef render(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) override;
    engine::TextSize renderInto(engine::Image& into, std::string_view utf8, const engine::TextStyle& style,
                                int wrapWidth) override;

    // The lines `render` would draw, after breaking.
    std::vector<std::string> lines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);
    // Where `render` places each line of the text in its picture.
    std::vector<engine::PlacedLine> placeLines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);

    size_t rendered() const { return rendered_; }  // pictures drawn (render's cache misses, every renderInto)
    size_t glyphsRendered() const { return glyphsRendered_; }  // coverages asked of SDL_ttf
    size_t cachedBytes() const { return cacheBytes_; }
    size_t cachedCount() const { return lru_.size(); }

private:
    struct Glyph {
        int advance = 0;             // the pen's step (the regular face's: synthetic bold does not widen it)
        int inkLeft = 0, inkRight = 0;  // the ink's columns from the pen, for a line's width
        int inkTop = 0;              // the ink's top row from the line's top (negative above the ascent)
        bool drawn = false;          // coverage fetched (measuring needs only the metrics)
        int left = 0, top = 0;       // the coverage's corner from the pen on the line's top
        int width = 0, height = 0;
        std::vector<uint8_t> coverage;
    };
    struct Face {
        TTF_Font* font = nullptr;
        Face* regular = nullptr;  // the same size, neither bold nor outlined: advances and kerning
        int outline = 0;
        std::map<char32_t, Glyph> glyphs;
        std::map<uint64_t, int> kerning;  // pairs asked for so far
    };
    // One line of the last layout: bytes [begin, end) of the text.
    struct Line {
        size_t begin = 0, end = 0;
        int width = 0;
        int penX = 0;  // where the pen starts, right of ink that reaches left of it
        int penY = 0;  // how far the line drops so ink above the ascent still shows
    };

    Face* face(int px, bool bold, int outline);
    Glyph& glyph(Face& f, char32_t c);
    const Glyph& drawnGlyph(Face& f, char32_t c);
    int kerning(Face& f, char32_t prev, char32_t c);
    // The width SDL_ttf gives the line, and where its pen starts.
    Line measure(Face& f, std::string_view text);
    // Breaks the text into lines_.
    void layout(std::string_view utf8, Face& f, int maxWidth);
    // Lays out the text into lines_ and size_ (the picture's); false without a font.
    bool prepare(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);
    // Draws the text prepared last into the top-left of `img` (at least its size, transparent).
    void paint(engine::Image& img, std::string_view utf8, const engine::TextStyle& style);

    std::string fontPath_;
    std::string error_;
    std::vector<unsigned char> fontData_;
    bool ttfInit_ = false;
    bool kerned_ = true;  // the font has kerning pairs (else no pair is asked for)
    std::map<std::tuple<int, bool, int>, Face> faces_;

    // Working storage of one layout and drawing, kept between texts.
    engine::LineBreaker breaker_;
    std::vector<Line> lines_;
    std::vector<uint8_t> fill_, ring_;  // the text's and the outline's coverage
    Face* fillFace_ = nullptr;
    Face* ringFace_ = nullptr;
    int step_ = 0, area_ = 0, pad_ = 0;
    engine::TextSize size_;

    struct Entry {
        std::string key;
        engine::ImageRef image;
        size_t bytes;
    };
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    size_t cacheLimit_;
    size_t cacheBytes_ = 0;
    size_t rendered_ = 0;
    size_t glyphsRendered_ = 0;
};

}  // namespace platform::sdl
