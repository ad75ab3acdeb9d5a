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

struct StbText::Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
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

}  // namespace

StbText::StbText(const std::string& fontPath) : font_(std::make_unique<Font>()) {
    std::ifstream f(fontPath, std::ios::binary);
    font_->bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    ok_ = !font_->bytes.empty() &&
          stbtt_InitFont(&font_->info, font_->bytes.data(), stbtt_GetFontOffsetForIndex(font_->bytes.data(), 0));
}

StbText::~StbText() = default;

double StbText::lineWidth(std::string_view line, const engine::TextStyle& st) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&font_->info, static_cast<float>(st.size));
    float w = 0;
    for (size_t i = 0, len = 0; i < line.size(); i += len) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font_->info, static_cast<int>(engine::decodeUtf8(line, i, len)), &adv, &lsb);
        w += adv * scale;
    }
    return w;
}

const std::vector<engine::LineSpan>& StbText::breakLines(std::string_view utf8, const engine::TextStyle& st, int wrapWidth) {
    return breaker_.breakLines(utf8, wrapWidth, [&](std::string_view line) { return lineWidth(line, st); });
}

std::vector<std::string> StbText::lines(std::string_view utf8, const engine::TextStyle& st, int wrapWidth) {
    std::vector<std::string> out;
    if (!ok_) return out;
    for (const engine::LineSpan& span : breakLines(utf8, st, wrapWidth)) out.emplace_back(utf8.substr(span.begin, span.end - span.begin));
    return out;
}

engine::ImageRef StbText::render(std::string_view utf8, const engine::TextStyle& st, int wrapWidth) {
    Key key{std::string(utf8), st.size, st.color, st.bold, static_cast<int>(st.align), st.leading, st.outline,
            st.outlineWidth, wrapWidth};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(st.size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const int pad = (st.outline ? st.outlineWidth : 0);
    const int lineH = static_cast<int>(std::ceil((ascent - descent) * scale));
    const int boldExtra = st.bold ? 1 : 0;
    auto advance = [&](char32_t c) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &adv, &lsb);
        return adv * scale;
    };

    // Break into lines.
    std::vector<std::vector<char32_t>> lines;
    std::vector<float> widths;
    for (const engine::LineSpan& span : breakLines(utf8, st, wrapWidth)) {
        lines.push_back(decode(utf8.substr(span.begin, span.end - span.begin)));
        float w = 0;
        for (char32_t c : lines.back()) w += advance(c);
        widths.push_back(w);
    }
    float widest = 0;
    for (float w : widths) widest = std::max(widest, w);
    const int boxW = std::max(wrapWidth > 0 ? wrapWidth : 0, static_cast<int>(std::ceil(widest))) + boldExtra;
    const int step = lineH + static_cast<int>(std::lround(st.leading));
    const int W = boxW + 2 * pad, H = step * static_cast<int>(lines.size()) - static_cast<int>(std::lround(st.leading)) + 2 * pad;
    std::vector<uint8_t> cover(static_cast<size_t>(std::max(W, 1)) * std::max(H, 1), 0);

    for (size_t li = 0; li < lines.size(); ++li) {
        float x = static_cast<float>(pad);
        if (st.align == engine::TextAlign::Center) x += (boxW - boldExtra - widths[li]) / 2;
        else if (st.align == engine::TextAlign::Right) x += boxW - boldExtra - widths[li];
        const int baseline = pad + static_cast<int>(li) * step + static_cast<int>(std::lround(ascent * scale));
        for (char32_t c : lines[li]) {
            if (c > U' ' && stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                engine::logOnce(std::string("glyph:") + code, std::string("text: the font has no glyph for ") + code);
            }
            int gw = 0, gh = 0, gx = 0, gy = 0;
            unsigned char* g = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, x - std::floor(x), 0,
                                                                 static_cast<int>(c), &gw, &gh, &gx, &gy);
            for (int b = 0; b <= boldExtra; ++b)
                for (int yy = 0; yy < gh; ++yy)
                    for (int xx = 0; xx < gw; ++xx) {
                        int px = static_cast<int>(std::floor(x)) + gx + xx + b, py = baseline + gy + yy;
                        if (px < 0 || py < 0 || px >= W || py >= H) continue;
                        uint8_t& d = cover[static_cast<size_t>(py) * W + px];
                        d = std::max(d, g[yy * gw + xx]);
                    }
            stbtt_FreeBitmap(g, nullptr);
            x += advance(c);
        }
    }

    auto img = std::make_shared<engine::Image>(std::max(W, 1), std::max(H, 1), 0u);
    if (pad > 0) {
        // The outline: the coverage grown by a disc of the outline's radius, drawn first.
        std::vector<uint8_t> grown(cover.size(), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t c = cover[static_cast<size_t>(y) * W + x];
                if (!c) continue;
                for (int dy = -pad; dy <= pad; ++dy)
                    for (int dx = -pad; dx <= pad; ++dx) {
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
        if (!da || a == 255) {
            d = rgb | a << 24;
            continue;
        }
        // Text over its outline: straight-alpha blend.
        const unsigned oa = a + da * (255 - a) / 255;
        auto mix = [&](int sh) {
            unsigned s = (rgb >> sh) & 255, t = (d >> sh) & 255;
            return ((s * a + t * da * (255 - a) / 255) / std::max(1u, oa)) << sh;
        };
        d = oa << 24 | mix(16) | mix(8) | mix(0);
    }
    engine::ImageRef ref = img;
    cache_.emplace(key, ref);
    order_.push_back(key);
    if (order_.size() > 256) {
        cache_.erase(order_.front());
        order_.pop_front();
    }
    return ref;
}

}  // namespace platform::web
