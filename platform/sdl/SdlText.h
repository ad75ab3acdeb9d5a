#pragma once
// Text through SDL2_ttf with a Japanese-capable font.
//
// The font: $TOVRA_FONT if it names a readable file, else VL Gothic, IPA Gothic, the
// system's Japanese gothic, DejaVu Sans (no Japanese glyphs; last resort). One TTF_Font
// per (size, bold, outline). Rendering is anti-aliased; bold is the font's synthetic
// bold; an outline is drawn behind the text in its own colour.
//
// Line breaking: "\n" always breaks. With a wrap width, Japanese may break between any
// two characters and Latin words break at spaces (a word longer than a line is cut);
// no line starts with closing punctuation, small kana or a long-vowel mark (、。」』！？ー…)
// and none ends with an opening bracket (「『（…): such characters take their neighbour
// with them to the next line.
//
// Rendered pictures are kept in an LRU cache keyed by (text, style, wrap width), so
// asking again for the same text returns the same image.
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/Canvas.h"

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

    // The lines `render` would draw, after breaking.
    std::vector<std::string> lines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);

    size_t rendered() const { return rendered_; }  // pictures actually drawn (cache misses)
    size_t cachedBytes() const { return cacheBytes_; }
    size_t cachedCount() const { return lru_.size(); }

private:
    TTF_Font* font(int px, bool bold, int outline);
    std::vector<std::pair<std::string, int>> layout(std::string_view utf8, TTF_Font* f, int maxWidth);
    engine::ImageRef draw(std::string_view utf8, const engine::TextStyle& style, int wrapWidth);

    std::string fontPath_;
    std::string error_;
    std::vector<unsigned char> fontData_;
    bool ttfInit_ = false;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;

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
};

}  // namespace platform::sdl
