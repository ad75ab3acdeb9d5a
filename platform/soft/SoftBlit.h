#pragma once
// Drawing straight into 32-bit 0xAARRGGBB pixels, as the software canvas does: the nearest
// texel at each pixel centre, straight alpha blended the way SDL's blitter blends a
// filled rectangle and a picture. Every pixel is worked out on its own, so a clip
// rectangle changes which pixels are written, never what lands in one: a frame can be
// drawn again in parts and come out the same.
#include <algorithm>
#include <cstdint>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace platform::soft {

// Pixels [l, r) × [t, b).
struct PixelRect {
    int l = 0, t = 0, r = 0, b = 0;

    bool empty() const { return r <= l || b <= t; }
    int64_t area() const { return empty() ? 0 : int64_t(r - l) * (b - t); }
    bool overlaps(const PixelRect& o) const { return l < o.r && o.l < r && t < o.b && o.t < b; }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)};
    }
    PixelRect unite(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(l, o.l), std::min(t, o.t), std::max(r, o.r), std::max(b, o.b)};
    }
    bool operator==(const PixelRect&) const = default;
};

// Where drawing lands: `pitch` pixels from one row to the next; nothing outside `clip`
// (itself inside width × height) is written.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    PixelRect clip;

    uint32_t* row(int y) const { return pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch); }
};

// A texel `s` as it is laid: its colour multiplied by (mr, mg, mb) unless `plain`, its
// alpha by ma.
struct TintedTexel {
    unsigned a, r, g, b;
};

inline TintedTexel tintTexel(uint32_t s, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool plain) {
    TintedTexel t{s >> 24, (s >> 16) & 255, (s >> 8) & 255, s & 255};
    if (ma != 255) t.a = t.a * ma / 255;
    if (!plain) {
        t.r = t.r * mr / 255;
        t.g = t.g * mg / 255;
        t.b = t.b * mb / 255;
    }
    return t;
}

// One texel `s` over `d`, tinted as tintTexel says: dst = src·a + dst·(1 − a),
// alpha = a + dstA·(1 − a).
inline void blendTexel(uint32_t& d, uint32_t s, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool plain) {
    const TintedTexel t = tintTexel(s, mr, mg, mb, ma, plain);
    if (!t.a) return;
    if (t.a == 255) {
        d = 0xFF000000u | t.r << 16 | t.g << 8 | t.b;
        return;
    }
    const unsigned sa = t.a, na = 255 - sa;
    const unsigned dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
    d = (sa + da * na / 255) << 24 | (t.r * sa + dr * na) / 255 << 16 | (t.g * sa + dg * na) / 255 << 8 |
        (t.b * sa + db * na) / 255;
}

// blendTexel of one texel over the `n` pixels from `d` on, its colour worked out once: a
// run of a picture drawn in big pixels. The same bytes as n blendTexel calls.
inline void blendRun(uint32_t* d, int n, uint32_t s, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool plain) {
    const TintedTexel t = tintTexel(s, mr, mg, mb, ma, plain);
    if (!t.a) return;
    if (t.a == 255) {
        std::fill_n(d, n, 0xFF000000u | t.r << 16 | t.g << 8 | t.b);
        return;
    }
    const unsigned sa = t.a, na = 255 - sa, rs = t.r * sa, gs = t.g * sa, bs = t.b * sa;
    for (int i = 0; i < n; ++i) {
        const uint32_t v = d[i];
        const unsigned dr = (v >> 16) & 255, dg = (v >> 8) & 255, db = v & 255, da = v >> 24;
        d[i] = (sa + da * na / 255) << 24 | (rs + dr * na) / 255 << 16 | (gs + dg * na) / 255 << 8 | (bs + db * na) / 255;
    }
}

// The part (sx, sy, sw, sh) of `img` through `toTarget` (local picture coordinates to
// target pixels), any affine transform, tinted by `rgb` (0xRRGGBB) at `alpha`.
void blitAffine(const PixelTarget& target, const engine::Image& img, int sx, int sy, int sw, int sh,
                const engine::Matrix& toTarget, uint32_t rgb, uint8_t alpha);

// `color` (0xAARRGGBB, its own alpha ignored) blended at alpha `a` over [l, r) × [t, b),
// as SDL blends a filled rectangle: d = d·(255 − a) / 255 + c·a / 255 per channel.
void blendFill(const PixelTarget& target, int l, int t, int r, int b, uint32_t color, uint8_t a);

// Where a stage of stageW × stageH pixels lands in an output of outW × outH ("show all":
// the largest uniform scale that fits, centred). A whole-number scale starts on a whole
// pixel, so every stage pixel is a square of output pixels.
struct StageFit {
    double scale = 1;
    bool whole = true;   // 1×, 2×, … (else filtered)
    double x = 0, y = 0; // where the stage's (0, 0) lands
};
StageFit fitStage(int outW, int outH, int stageW, int stageH);

// Every pixel of a picture has alpha 255.
bool allOpaque(const engine::Image& image);

// A strength of 0..1 as the byte a blend takes.
uint8_t alphaByte(double v);

// The whole pixels of a source rectangle (in the picture's pixels) that lie in `image`:
// its edges rounded, then cut to the picture (empty when nothing is left).
PixelRect sourcePixels(const engine::Rect& src, const engine::Image& image);

}  // namespace platform::soft
