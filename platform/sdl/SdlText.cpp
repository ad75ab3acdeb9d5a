/*
 * Breaks text into lines and paints it into pictures from glyph bitmaps made by SDL_ttf. prepare
 * chooses the faces, measures, wraps and sizes the text, and leaves the result in members that
 * paint, lines and placeLines read, so it must run first with the same text and style. Metrics and
 * bitmaps are cached per face, and render also caches finished pictures up to a byte limit,
 * dropping the least recently used. Measuring and painting step the pen by the same advances and
 * kerning, which is what keeps the ink inside the measured size.
 */
#include "platform/sdl/SdlText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/LineBreak.h"
#include "engine/Log.h"

namespace platform::sdl {

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// An empty file opens without error, so the first byte is peeked at as well.
bool readable(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good() && f.peek() != std::ifstream::traits_type::eof();
}

// Does the font file hold a 'kern' table, the only kerning SDL_ttf reports? A collection
// is read at its first font, the one SDL_ttf opens; a file not laid out as these are may.
bool hasKernTable(const std::vector<unsigned char>& d) {
    // Reads a big-endian word, or 0 past the end of the data, so a truncated file matches no tag
    // and cannot cause a read beyond the buffer.
    auto u32 = [&d](size_t o) {
        return o + 4 <= d.size() ? uint32_t(d[o]) << 24 | uint32_t(d[o + 1]) << 16 | uint32_t(d[o + 2]) << 8 | d[o + 3] : 0u;
    };
    size_t base = 0;
    // A collection starts with its own header, whose word at byte 12 is the offset of the first
    // font.
    if (u32(0) == 0x74746366u) base = u32(12);  // "ttcf"
    const uint32_t version = u32(base);
    // For an unknown layout the answer is yes: that costs only needless kerning queries, where a
    // wrong no would lose the kerning.
    if (version != 0x00010000u && version != 0x4F54544Fu && version != 0x74727565u) return true;  // 1.0, "OTTO", "true"
    // The table count is the upper half of this word: 0x00120100 means 18 tables. Their 16-byte
    // records start 12 bytes into the font, each beginning with its tag.
    const size_t tables = u32(base + 4) >> 16;
    for (size_t i = 0; i < tables; ++i)
        if (u32(base + 12 + 16 * i) == 0x6B65726Eu) return true;  // "kern"
    return false;
}

}  // namespace

// The environment variable goes first, but an unreadable value is only logged and the built-in
// list is still tried, in order of preference. An empty result means that nothing was found.
std::string SdlText::findFont() {
    if (const char* env = std::getenv("TOVRA_FONT"); env && *env) {
        if (readable(env)) return env;
        engine::logOnce("font-env", std::string("text: TOVRA_FONT is not a readable file: ") + env);
    }
    for (const char* p : kFonts)
        if (readable(p)) return p;
    return {};
}

// Failures do not throw: the reason goes into error_ and the remaining steps are skipped.
SdlText::SdlText(std::string fontPath, size_t cacheBytes) : fontPath_(std::move(fontPath)), cacheLimit_(cacheBytes) {
    if (fontPath_.empty()) fontPath_ = findFont();
    if (fontPath_.empty()) {
        error_ = "no font found (install fonts-vlgothic or set TOVRA_FONT)";
        return;
    }
    std::ifstream f(fontPath_, std::ios::binary);
    // The file stays in memory for the object's lifetime because the faces read from this buffer
    // without copying it. It must not be changed or resized while a font is open.
    fontData_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (fontData_.empty()) {
        error_ = "cannot read the font " + fontPath_;
        return;
    }
    kerned_ = hasKernTable(fontData_);
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return;
    }
    // Has to be set before the call to face, which refuses to open anything without it; it also
    // tells the destructor to balance TTF_Init.
    ttfInit_ = true;
    // Opening one size now shows whether SDL_ttf accepts the file, rather than at the first drawn
    // text.
    if (!face(24, false, 0)) error_ = "cannot open the font " + fontPath_ + ": " + TTF_GetError();
}

SdlText::~SdlText() {
    lru_.clear();
    index_.clear();
    // Fonts must be closed before TTF_Quit, and while fontData_, which they read from, still
    // exists.
    for (auto& [key, f] : faces_) TTF_CloseFont(f.font);
    faces_.clear();
    if (ttfInit_) TTF_Quit();
}

// Returns the cached face for a size, weight and outline, opening it on first use. A bold or
// outlined face first fetches the plain one of its size, by a single level of recursion, and keeps
// a pointer to it, so faces_ must be a container that does not move its elements.
SdlText::Face* SdlText::face(int px, bool bold, int outline) {
    auto key = std::make_tuple(px, bold, outline);
    if (auto it = faces_.find(key); it != faces_.end()) return &it->second;
    if (!ttfInit_ || fontData_.empty()) return nullptr;
    Face* regular = bold || outline > 0 ? face(px, false, 0) : nullptr;
    if ((bold || outline > 0) && !regular) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(fontData_.data(), static_cast<int>(fontData_.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) {
        engine::logOnce("font-open", std::string("text: cannot open the font: ") + TTF_GetError());
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    // Entered only after the font has opened, so a failure is not cached and the next call tries
    // again.
    Face& made = faces_[key];
    made.font = f;
    // A plain face points to itself; glyph uses that to end its recursion, and kerning needs no
    // special case.
    made.regular = regular ? regular : &made;
    made.outline = std::max(0, outline);
    return &made;
}

// Looks up metrics only and draws nothing, so text can be measured and wrapped without rendering a
// bitmap. If SDL_ttf has no metrics for the character, the ink bounds stay as constructed and a
// plain face records an advance of 0.
SdlText::Glyph& SdlText::glyph(Face& f, char32_t c) {
    if (auto it = f.glyphs.find(c); it != f.glyphs.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f.font, c, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        // An outlined face reports its ink grown by the outline on the right and the top.
        g.inkLeft = minx;
        g.inkRight = maxx - 2 * f.outline;
        // Measured downwards from the line's top: ascent 20 with ink up to 15 gives 5. A negative
        // value means ink above the line, which measure turns into penY.
        g.inkTop = TTF_FontAscent(f.font) - maxy;
    }
    // SDL_ttf's shaper steps by the plain glyph's advance: synthetic bold and an outline
    // widen the ink, not the pen.
    g.advance = f.regular == &f ? advance : glyph(*f.regular, c).advance;
    return f.glyphs.emplace(c, std::move(g)).first->second;
}

const SdlText::Glyph& SdlText::drawnGlyph(Face& f, char32_t c) {
    Glyph& g = glyph(f, c);
    if (g.drawn) return g;
    // Marked before rendering, so a character with no bitmap is not tried again each time it
    // appears.
    g.drawn = true;
    ++glyphsRendered_;
    // Drawn in white because only the alpha is kept, as coverage; paint applies the colour, so one
    // bitmap serves all text colours.
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f.font, c, SDL_Color{255, 255, 255, 255});
    if (!s) return g;  // nothing to draw (a space has a surface; a zero-width mark may not)
    SDL_Surface* conv = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (conv) {
        if (SDL_MUSTLOCK(conv)) SDL_LockSurface(conv);
        auto alpha = [conv](int x, int y) {
            return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch)[x] >> 24);
        };
        // The box starts inside out, and x1 stays −1 when no pixel has ink, as for a space; the
        // glyph then keeps no coverage.
        int x0 = conv->w, x1 = -1, y0 = conv->h, y1 = -1;
        for (int y = 0; y < conv->h; ++y)
            for (int x = 0; x < conv->w; ++x)
                if (alpha(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 >= 0) {
            // SDL_ttf draws the character as a line of its own: the pen at the left edge
            // unless ink reaches left of it, the line's top at the top edge unless ink
            // rises above it, and the outline's width around all of it.
            const int penX = std::max(0, -g.inkLeft) + f.outline, lineTop = std::max(0, -g.inkTop) + f.outline;
            // Offsets are stored relative to the pen. With inkLeft −1 and an outline of 2, penX is
            // 3, so ink found in column 0 gets left = −3: one pixel of its own overhang and two of
            // outline.
            g.left = x0 - penX;
            g.top = y0 - lineTop;
            g.width = x1 - x0 + 1;
            g.height = y1 - y0 + 1;
            g.coverage.resize(static_cast<size_t>(g.width) * g.height);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) g.coverage[static_cast<size_t>(y) * g.width + x] = alpha(x0 + x, y0 + y);
        }
        if (SDL_MUSTLOCK(conv)) SDL_UnlockSurface(conv);
        // conv may be s itself, which is freed below; the test prevents freeing it twice.
        if (conv != s) SDL_FreeSurface(conv);
    }
    SDL_FreeSurface(s);
    return g;
}

int SdlText::kerning(Face& f, char32_t prev, char32_t c) {
    if (!kerned_) return 0;
    Face& r = *f.regular;
    // The pair is packed into one number, the previous character in the upper half: 'A' then 'V'
    // is 0x0000004100000056. The cache sits on the plain face, so all weights and outlines of a
    // size share it.
    const uint64_t key = uint64_t(prev) << 32 | c;
    if (auto it = r.kerning.find(key); it != r.kerning.end()) return it->second;
    const int k = TTF_GetFontKerningSizeGlyphs32(r.font, prev, c);
    r.kerning.emplace(key, k);
    return k;
}

SdlText::Line SdlText::measure(Face& f, std::string_view text) {
    // The bounds start at 0, so minx and miny end at 0 or below, and penX and penY say how far to
    // move the line so that no ink falls off the left or the top.
    int pen = 0, minx = 0, maxx = 0, miny = 0;
    char32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        size_t len;
        const char32_t c = engine::decodeUtf8(text, i, len);
        i += len;
        // Skipped without touching prev, so the characters on either side are still kerned as
        // neighbours.
        if (c == 0xFEFF) continue;  // a byte-order mark takes no room
        const Glyph& g = glyph(f, c);
        if (prev) pen += kerning(f, prev, c);
        minx = std::min(minx, pen + g.inkLeft);
        maxx = std::max(maxx, pen + g.inkRight);
        miny = std::min(miny, g.inkTop);
        pen += g.advance;
        prev = c;
    }
    Line l;
    // The larger of ink and pen counts, so trailing spaces widen the line and so does an overhang.
    // For a single glyph with ink from −2 to 8 and an advance of 7, the width is 10 and penX is 2.
    l.width = std::max(maxx, pen) - minx;
    l.penX = -minx;
    l.penY = -miny;
    return l;
}

void SdlText::layout(std::string_view text, Face& f, int maxWidth) {
    lines_.clear();
    // The breaker measures candidate lines with the same function that sizes the final ones, so
    // wrapping and painting agree on what fits.
    auto width = [&](std::string_view line) { return double(measure(f, line).width); };
    for (const engine::LineSpan& span : breaker_.breakLines(text, maxWidth, width)) {
        Line l = measure(f, text.substr(span.begin, span.end - span.begin));
        // These are byte offsets into the text, not copies, so later steps must be given the same
        // string.
        l.begin = span.begin;
        l.end = span.end;
        lines_.push_back(l);
    }
}

bool SdlText::prepare(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) {
    const int px = std::max(1, static_cast<int>(std::lround(style.size)));
    // An outline needs both a non-zero colour and a width; otherwise pad_ is 0 and no ring face is
    // fetched.
    pad_ = style.outline && style.outlineWidth > 0 ? style.outlineWidth : 0;
    fillFace_ = face(px, style.bold, 0);
    ringFace_ = pad_ ? face(px, style.bold, pad_) : nullptr;
    if (!fillFace_ || (pad_ && !ringFace_)) return false;

    // The outline takes room on both sides: a wrap width of 200 with an outline of 2 leaves 196
    // for text. 0 stands for no wrapping, so a wrap width too narrow for the outline becomes 1
    // instead.
    const int avail = wrapWidth > 0 ? std::max(1, wrapWidth - 2 * pad_) : 0;
    layout(utf8, *fillFace_, avail);
    int widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    // When wrapping, alignment works within the full wrap width even if the lines are short; a
    // line that could not be broken to fit widens the picture.
    area_ = std::max(avail, widest);
    const int skip = TTF_FontLineSkip(fillFace_->font), fh = TTF_FontHeight(fillFace_->font);
    // Strongly negative leading could make the step zero or less; at least 1 keeps later lines
    // below earlier ones.
    step_ = std::max(1, skip + static_cast<int>(std::lround(style.leading)));
    const int n = static_cast<int>(lines_.size());
    // The last line needs its full height rather than a step: 3 lines with step 30, skip 28, font
    // height 27 and pad 2 give 2 × 30 + 28 + 4 = 92.
    size_ = {std::max(1, area_ + 2 * pad_), (n - 1) * step_ + std::max(skip, fh) + 2 * pad_};
    return true;
}

// Expects img to be exactly size_ large and fully transparent. Glyphs are first gathered into
// coverage layers, and colour is applied once per pixel at the end, so overlapping glyphs do not
// blend twice.
void SdlText::paint(engine::Image& img, std::string_view utf8, const engine::TextStyle& style) {
    const int W = size_.width, H = size_.height;
    fill_.assign(static_cast<size_t>(W) * H, 0);
    if (ringFace_) ring_.assign(static_cast<size_t>(W) * H, 0);
    auto stamp = [W, H](std::vector<uint8_t>& layer, const Glyph& g, int x0, int y0) {
        for (int y = 0; y < g.height; ++y) {
            const int iy = y0 + g.top + y;
            // Ink outside the picture is clipped here, as measure bounds lines by font metrics and
            // not by the rendered bitmaps.
            if (iy < 0 || iy >= H) continue;
            for (int x = 0; x < g.width; ++x) {
                const int ix = x0 + g.left + x;
                if (ix < 0 || ix >= W) continue;
                uint8_t& d = layer[static_cast<size_t>(iy) * W + ix];
                // The maximum, not the sum, so soft edges of neighbouring glyphs do not add up to
                // a dark seam.
                d = std::max(d, g.coverage[static_cast<size_t>(y) * g.width + x]);
            }
        }
    };
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        // An empty line draws nothing but still takes its step, since top is computed from the
        // line's index.
        if (l.begin == l.end) continue;
        // Spare room is split by alignment: an area of 200 and a line of 150 start at 25 when
        // centred and at 50 on the right. placeLines repeats this formula and must stay in step
        // with it.
        const int x = style.align == engine::TextAlign::Center ? (area_ - l.width) / 2
                      : style.align == engine::TextAlign::Right ? area_ - l.width
                                                                : 0;
        const int top = static_cast<int>(i) * step_ + pad_ + l.penY;
        int pen = x + pad_ + l.penX;
        char32_t prev = 0;
        const std::string_view text = utf8.substr(l.begin, l.end - l.begin);
        for (size_t k = 0; k < text.size();) {
            size_t len;
            const char32_t c = engine::decodeUtf8(text, k, len);
            k += len;
            if (c == 0xFEFF) continue;
            if (prev) pen += kerning(*fillFace_, prev, c);
            // Ring and text are stamped at the same pen; the outline's extra width is already in
            // the ring glyph's negative offsets.
            if (ringFace_) stamp(ring_, drawnGlyph(*ringFace_, c), pen, top);
            const Glyph& g = drawnGlyph(*fillFace_, c);
            stamp(fill_, g, pen, top);
            pen += g.advance;
            prev = c;
        }
    }

    // The outline first, then the text over it (straight alpha).
    const uint32_t rgb = style.color & 0xFFFFFFu, ringRgb = style.outline & 0xFFFFFFu;
    const unsigned ca = style.color >> 24, ringA = style.outline >> 24;
    const double sr = (style.color >> 16) & 255, sg = (style.color >> 8) & 255, sb = style.color & 255;
    for (int y = 0; y < H; ++y) {
        uint32_t* row = &img.at(0, y);
        const uint8_t* fillRow = &fill_[static_cast<size_t>(y) * W];
        const uint8_t* ringRow = ringFace_ ? &ring_[static_cast<size_t>(y) * W] : nullptr;
        for (int x = 0; x < W; ++x) {
            uint32_t& d = row[x];
            if (ringRow && ringRow[x]) {
                // Coverage times the colour's alpha: 128 and 128 give 64. The ring is written
                // directly because nothing lies under it yet.
                const unsigned sa = ringRow[x] * ringA / 255;
                if (sa) d = sa << 24 | ringRgb;
            }
            if (!fillRow[x]) continue;
            const unsigned sa = fillRow[x] * ca / 255;
            if (!sa) continue;
            const unsigned da = d >> 24;
            // With nothing underneath, or with full opacity, the result is simply the text colour,
            // and the floating-point blend is skipped.
            if (da == 0 || sa == 255) {
                d = sa << 24 | rgb;
                continue;
            }
            // Source-over with colours not premultiplied, hence the division by the resulting
            // alpha. Text at 128 over an opaque ring gives fs ≈ 0.502, fd ≈ 0.498 and oa = 1, so
            // white on black becomes 128. oa cannot be 0, because sa is not.
            const double fs = sa / 255.0, fd = da / 255.0 * (1 - fs), oa = fs + fd;
            auto ch = [&](double s_, int shift) {
                return static_cast<uint32_t>(std::lround((s_ * fs + ((d >> shift) & 255) * fd) / oa)) & 255u;
            };
            d = static_cast<uint32_t>(std::lround(oa * 255)) << 24 | ch(sr, 16) << 16 | ch(sg, 8) << 8 | ch(sb, 0);
        }
    }
    ++rendered_;
}

// Uses the same layout pass as drawing, so the breaks match the painted picture; nothing is
// rendered or added to the picture cache.
std::vector<std::string> SdlText::lines(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) {
    std::vector<std::string> out;
    if (!prepare(utf8, style, wrapWidth)) return out;
    for (const Line& l : lines_) out.emplace_back(utf8.substr(l.begin, l.end - l.begin));
    return out;
}

std::vector<engine::PlacedLine> SdlText::placeLines(std::string_view utf8, const engine::TextStyle& style,
                                                   int wrapWidth) {
    std::vector<engine::PlacedLine> out;
    if (!prepare(utf8, style, wrapWidth)) return out;
    const int ascent = TTF_FontAscent(fillFace_->font);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        const int x = style.align == engine::TextAlign::Center ? (area_ - l.width) / 2
                      : style.align == engine::TextAlign::Right ? area_ - l.width
                                                                : 0;
        // Gives the pen's start and the baseline inside the picture. For the second line with step
        // 30, pad 2, penY 0 and ascent 22, y is 30 + 2 + 0 + 22 = 54.
        out.push_back({l.begin, l.end, x + pad_ + l.penX, static_cast<int>(i) * step_ + pad_ + l.penY + ascent});
    }
    return out;
}

engine::TextSize SdlText::renderInto(engine::Image& into, std::string_view utf8, const engine::TextStyle& style,
                                     int wrapWidth) {
    // Empty text returns a default size and leaves the target picture as it was, so the caller has
    // to check the size.
    if (utf8.empty()) return {};
    if (!ok()) {
        engine::logOnce("text-broken", "text: " + error_);
        return {};
    }
    if (!prepare(utf8, style, wrapWidth)) return {};
    // Must come before paint, which writes W × H pixels and treats whatever alpha it finds as
    // something to blend over.
    engine::clearTextPicture(into, size_.width, size_.height);
    paint(into, utf8, style);
    return size_;
}

engine::ImageRef SdlText::render(std::string_view utf8, const engine::TextStyle& style, int wrapWidth) {
    if (utf8.empty()) return nullptr;
    if (!ok()) {
        engine::logOnce("text-broken", "text: " + error_);
        return nullptr;
    }
    std::string key(utf8);
    key.push_back('\0');
    auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    // Fields are added one by one because the bytes of the whole struct could include padding.
    // They form a tail of fixed length, so different texts cannot yield the same key. A new style
    // field that changes the picture has to be added here, or stale pictures will be returned.
    put(style.size);
    put(style.color);
    put(style.bold);
    put(style.align);
    put(style.leading);
    put(style.outline);
    put(style.outlineWidth);
    put(wrapWidth);
    if (auto it = index_.find(key); it != index_.end()) {
        // splice moves the entry to the front without invalidating the iterator held in index_.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->image;
    }
    if (!prepare(utf8, style, wrapWidth)) return nullptr;
    auto img = std::make_shared<engine::Image>(size_.width, size_.height, 0u);
    paint(*img, utf8, style);
    size_t bytes = img->pixels.size() * sizeof(uint32_t);
    lru_.push_front({key, img, bytes});
    // The entry above took its copy of the key first; only then can the key be moved into the
    // index.
    index_.emplace(std::move(key), lru_.begin());
    cacheBytes_ += bytes;
    // The newest picture is kept even if it alone exceeds the limit, so the loop stops with one
    // entry left.
    while (cacheBytes_ > cacheLimit_ && lru_.size() > 1) {
        cacheBytes_ -= lru_.back().bytes;
        // The index entry goes first, as its key is read from the list node that pop_back
        // destroys.
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return img;
}

}  // namespace platform::sdl
