/*
 * Turns text into pictures: lay it out, gather glyph coverage at one byte a pixel, then colour it.
 * On a cache miss render calls placeLines, which calls prepare; prepare leaves the lines, metrics,
 * padding and picture size in members that render then reads. The methods lines and placeLines
 * overwrite the same members, so a layout lasts only until the next such call. The widths used for
 * breaking come from measure, and render repeats its pen steps, so a change to one must be made in
 * the other.
 */
#include "platform/web/StbText.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/LineBreak.h"
#include "engine/Log.h"

namespace platform::web {

// The stbtt_fontinfo points into bytes, so the vector must not change once the font is
// initialised.
struct StbText::Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int unitsPerEm = 1000;
    int ascender = 0, descender = 0, lineGap = 0;  // the metrics FreeType gives the face, in font units
    bool kernTable = false;
};

namespace {

std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        size_t len;
        out.push_back(engine::decodeUtf8(s, i, len));
        i += len;
    }
    return out;
}

// FreeType's fixed point: 16.16 scales, 26.6 pixels.
int64_t mulFix(int64_t a, int64_t b) {
    // Rounds halves away from zero by working on the magnitude: a product of 0x8000 gives 1 and
    // -0x8000 gives -1.
    const int64_t c = a * b;
    return c >= 0 ? (c + 0x8000) >> 16 : -((-c + 0x8000) >> 16);
}
// 64 (exactly one pixel) stays 1, while 65 gives 2.
int ceil26(int64_t x) { return static_cast<int>((x + 63) >> 6); }  // an arithmetic shift floors
int round26(int64_t x) { return static_cast<int>((x + 32) >> 6); }

}  // namespace

StbText::StbText(const std::string& fontPath) : font_(std::make_unique<Font>()) {
    std::ifstream f(fontPath, std::ios::binary);
    font_->bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    const std::vector<unsigned char>& d = font_->bytes;
    // A file that cannot be read leaves the bytes empty; that is tested first because the offset
    // lookup reads the data.
    ok_ = !d.empty() && stbtt_InitFont(&font_->info, d.data(), stbtt_GetFontOffsetForIndex(d.data(), 0));
    if (!ok_) return;
    const stbtt_fontinfo& info = font_->info;
    // Font tables are big-endian; a read past the end of the file gives 0.
    auto u16 = [&d](size_t o) { return o + 2 <= d.size() ? int(d[o]) << 8 | d[o + 1] : 0; };
    auto s16 = [&u16](size_t o) { return static_cast<int>(static_cast<int16_t>(u16(o))); };
    // The floor of 16 also keeps the divisions by unitsPerEm away from zero.
    if (info.head > 0) font_->unitsPerEm = std::max(16, u16(static_cast<size_t>(info.head) + 18));
    stbtt_GetFontVMetrics(&info, &font_->ascender, &font_->descender, &font_->lineGap);
    // FreeType takes the OS/2 typographic metrics when the font asks for them (fsSelection
    // bit 7) or has no hhea ones.
    const uint32_t os2 = stbtt__find_table(info.data, static_cast<stbtt_uint32>(info.fontstart), "OS/2");
    // The 74 bytes reach to the end of the last field read, the line gap at offset 72.
    if (os2 > 0 && os2 + 74 <= d.size() && u16(os2) != 0xFFFF &&
        ((u16(os2 + 62) & 128) != 0 || (font_->ascender == 0 && font_->descender == 0))) {
        font_->ascender = s16(os2 + 68);
        font_->descender = s16(os2 + 70);
        font_->lineGap = s16(os2 + 72);
    }
    font_->kernTable = info.kern != 0;
}

StbText::~StbText() = default;

StbText::Metrics StbText::metrics(int px) const {
    const Font& f = *font_;
    Metrics m;
    m.scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(px));
    // A 16.16 factor from font units to 1/64 pixel. At 20 pixels and 1000 units per em it is
    // 83886, so an ascender of 880 becomes 1126, or 17.6 pixels, and the ascent is 18.
    const int64_t yScale = ((int64_t(px) * 64 << 16) + f.unitsPerEm / 2) / f.unitsPerEm;
    m.ascent = ceil26(mulFix(f.ascender, yScale));
    m.height = ceil26(mulFix(f.ascender - f.descender, yScale));
    m.lineSkip = ceil26(mulFix(f.ascender - f.descender + f.lineGap, yScale));
    m.overhang = px / 10;
    return m;
}

int StbText::advance(int glyph, const Metrics& m) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font_->info, glyph, &adv, &lsb);
    // Metrics carries the scale, not the size, so the size is worked back: 0.02 * 1000 = 20. Each
    // advance is rounded on its own: 530 units are 10.6 pixels and step 11, so two such glyphs
    // take 22.
    const int px = static_cast<int>(std::lround(m.scale * font_->unitsPerEm));
    const int64_t xScale = ((int64_t(px) * 64 << 16) + font_->unitsPerEm / 2) / font_->unitsPerEm;
    return round26(mulFix(adv, xScale));
}

int StbText::kerning(int prev, int glyph, const Metrics& m) const {
    if (!font_->kernTable) return 0;
    // The library's public kerning call can read GPOS instead, so its internal reader of the kern
    // table is called directly.
    return static_cast<int>(std::lround(stbtt__GetGlyphKernInfoAdvance(&font_->info, prev, glyph) * m.scale));
}

StbText::Line StbText::measure(std::string_view text, const Metrics& m, bool bold) const {
    // The minima start at 0, so penX and penY are never negative. For a single glyph with ink from
    // -2 to 9 and an advance of 10, the width is 12 and the pen starts at 2.
    int pen = 0, minx = 0, maxx = 0, miny = 0;
    int prev = 0;
    for (size_t i = 0, len = 0; i < text.size(); i += len) {
        const char32_t c = engine::decodeUtf8(text, i, len);
        if (c == 0xFEFF) continue;  // a byte-order mark takes no room
        const int g = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(c));
        if (prev) pen += kerning(prev, g, m);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&font_->info, g, m.scale, m.scale, &x0, &y0, &x1, &y1);
        if (x1 <= x0) x0 = x1 = 0;  // no ink (a space)
        minx = std::min(minx, pen + x0);
        maxx = std::max(maxx, pen + x1 + (bold ? m.overhang : 0));
        miny = std::min(miny, m.ascent + y0);  // the ink's top from the line's top
        pen += advance(g, m);
        prev = g;
    }
    Line l;
    l.width = std::max(maxx, pen) - minx;
    l.penX = -minx;
    l.penY = -miny;
    return l;
}

double StbText::lineWidth(std::string_view line, const engine::TextStyle& st) {
    return measure(line, metrics(std::max(1, static_cast<int>(std::lround(st.size)))), st.bold).width;
}

bool StbText::prepare(std::string_view utf8, const engine::TextStyle& st, int wrapWidth) {
    if (!ok_) return false;
    m_ = metrics(std::max(1, static_cast<int>(std::lround(st.size))));
    pad_ = st.outline && st.outlineWidth > 0 ? st.outlineWidth : 0;
    // The outline's room is taken off here and added back to the picture's width: a wrap of 200
    // with an outline of 3 leaves 194 for text, and the picture is 200 wide again if no line is
    // wider.
    const int avail = wrapWidth > 0 ? std::max(1, wrapWidth - 2 * pad_) : 0;
    lines_.clear();
    auto width = [&](std::string_view line) { return double(measure(line, m_, st.bold).width); };
    for (const engine::LineSpan& span : breaker_.breakLines(utf8, avail, width)) {
        Line l = measure(utf8.substr(span.begin, span.end - span.begin), m_, st.bold);
        l.begin = span.begin;
        l.end = span.end;
        lines_.push_back(l);
    }
    int widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    // Alignment works within the whole wrap width, or within the widest line when that overflows
    // it.
    area_ = std::max(avail, widest);
    step_ = std::max(1, m_.lineSkip + static_cast<int>(std::lround(st.leading)));
    const int n = static_cast<int>(lines_.size());
    width_ = std::max(1, area_ + 2 * pad_);
    // Steps lie between lines and the last one takes its full height: three lines with a step of
    // 24 and a line skip of 22 make 70, without an outline.
    height_ = std::max(1, (n - 1) * step_ + std::max(m_.lineSkip, m_.height) + 2 * pad_);
    return true;
}

std::vector<std::string> StbText::lines(std::string_view utf8, const engine::TextStyle& st, int wrapWidth) {
    std::vector<std::string> out;
    if (!prepare(utf8, st, wrapWidth)) return out;
    for (const Line& l : lines_) out.emplace_back(utf8.substr(l.begin, l.end - l.begin));
    return out;
}

std::vector<engine::PlacedLine> StbText::placeLines(std::string_view utf8, const engine::TextStyle& st, int wrapWidth) {
    std::vector<engine::PlacedLine> out;
    if (!prepare(utf8, st, wrapWidth)) return out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        const int x = st.align == engine::TextAlign::Center ? (area_ - l.width) / 2
                      : st.align == engine::TextAlign::Right ? area_ - l.width
                                                             : 0;
        // Adding penX puts a line's leftmost ink inside the picture; penY lowers this line alone,
        // as the next one starts from its own step.
        out.push_back({l.begin, l.end, x + pad_ + l.penX, static_cast<int>(i) * step_ + pad_ + l.penY + m_.ascent});
    }
    return out;
}

engine::ImageRef StbText::render(std::string_view utf8, const engine::TextStyle& st, int wrapWidth) {
    if (utf8.empty()) return nullptr;
    // Holds each style field the layout and drawing read. A new one must join the key, or a
    // picture made for another style would be returned.
    Key key{std::string(utf8), st.size, st.color, st.bold, static_cast<int>(st.align), st.leading, st.outline,
            st.outlineWidth, wrapWidth};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const std::vector<engine::PlacedLine> placed = placeLines(utf8, st, wrapWidth);
    if (!ok_) return nullptr;
    const stbtt_fontinfo& info = font_->info;
    const int W = width_, H = height_, pad = pad_;
    // At 20 pixels the overhang is 2, so a glyph is laid three times, at offsets 0, 1 and 2. Below
    // 10 pixels the overhang is 0 and one extra copy is still laid.
    const int boldExtra = st.bold ? std::max(1, m_.overhang) : 0;
    std::vector<uint8_t> cover(static_cast<size_t>(W) * H, 0);
    for (const engine::PlacedLine& line : placed) {
        int pen = line.penX, prev = 0;
        for (char32_t c : decode(utf8.substr(line.begin, line.end - line.begin))) {
            if (c == 0xFEFF) continue;
            const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
            if (c > U' ' && g == 0) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                engine::logOnce(std::string("glyph:") + code, std::string("text: the font has no glyph for ") + code);
            }
            if (prev) pen += kerning(prev, g, m_);
            int gw = 0, gh = 0, gx = 0, gy = 0;
            // A glyph without ink, such as a space, comes back with zero size, so the loops never
            // touch bits.
            unsigned char* bits = stbtt_GetGlyphBitmap(&info, m_.scale, m_.scale, g, &gw, &gh, &gx, &gy);
            for (int b = 0; b <= boldExtra; ++b)
                for (int yy = 0; yy < gh; ++yy)
                    for (int xx = 0; xx < gw; ++xx) {
                        const int px = pen + gx + xx + b, py = line.baseline + gy + yy;
                        if (px < 0 || py < 0 || px >= W || py >= H) continue;
                        uint8_t& d = cover[static_cast<size_t>(py) * W + px];
                        // The larger value wins, so overlapping glyphs and bold copies neither
                        // overflow the byte nor darken each other's soft edges.
                        d = std::max(d, bits[yy * gw + xx]);
                    }
            stbtt_FreeBitmap(bits, nullptr);
            pen += advance(g, m_);
            prev = g;
        }
    }

    auto img = std::make_shared<engine::Image>(W, H, 0u);
    if (pad > 0) {
        // The outline: the coverage grown by a disc of the outline's radius, drawn first.
        std::vector<uint8_t> grown(cover.size(), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t c = cover[static_cast<size_t>(y) * W + x];
                if (!c) continue;
                for (int dy = -pad; dy <= pad; ++dy)
                    for (int dx = -pad; dx <= pad; ++dx) {
                        // The limit is close to a radius of pad + 0.5, which rounds the disc: for
                        // pad 2 it is 6, so (1, 2) with 5 is in and (2, 2) with 8 is out.
                        if (dx * dx + dy * dy > pad * pad + pad) continue;
                        int px = x + dx, py = y + dy;
                        if (px < 0 || py < 0 || px >= W || py >= H) continue;
                        uint8_t& g = grown[static_cast<size_t>(py) * W + px];
                        g = std::max(g, c);
                    }
            }
        for (size_t i = 0; i < grown.size(); ++i)
            if (grown[i]) img->pixels[i] = (st.outline & 0xFFFFFFu) | uint32_t(grown[i] * ((st.outline >> 24) & 255) / 255) << 24;
    }
    const uint32_t rgb = st.color & 0xFFFFFFu, ca = (st.color >> 24) & 255;
    for (size_t i = 0; i < cover.size(); ++i) {
        const unsigned a = cover[i] * ca / 255;
        if (!a) continue;
        uint32_t& d = img->pixels[i];
        const unsigned da = d >> 24;
        // With nothing beneath, or with full coverage, there is nothing to blend.
        if (!da || a == 255) {
            d = rgb | a << 24;
            continue;
        }
        // Text over its outline: straight-alpha blend.
        const unsigned oa = a + da * (255 - a) / 255;
        // White text at alpha 128 over an opaque black outline gives oa 255 and a channel of 255 *
        // 128 / 255 = 128. All three channels are read from d before it is assigned.
        auto mix = [&](int sh) {
            unsigned s = (rgb >> sh) & 255, t = (d >> sh) & 255;
            return ((s * a + t * da * (255 - a) / 255) / std::max(1u, oa)) << sh;
        };
        d = oa << 24 | mix(16) | mix(8) | mix(0);
    }
    engine::ImageRef ref = img;
    cache_.emplace(key, ref);
    order_.push_back(key);
    // The oldest added goes first; a cache hit does not move its key back. Keys enter map and list
    // together, so both must also lose them together.
    if (order_.size() > 256) {
        cache_.erase(order_.front());
        order_.pop_front();
    }
    return ref;
}

}  // namespace platform::web
