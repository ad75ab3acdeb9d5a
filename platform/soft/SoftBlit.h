#pragma once
// Drawing straight into 32-bit 0xAARRGGBB pixels, as the software canvas does: the nearest
// texel at each pixel centre, straight alpha blended the way SDL's blitter blends a
// filled rectangle and a picture, in whole numbers rounded down (every division by 255
// done exactly by a multiply and shifts, two channels a multiply). Every pixel is worked out on its own, so a clip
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

// x / 255 rounded down, without a division: exact for 0 <= x <= 65534, so for every
// product of two bytes and every sum a·s + (255 − a)·d.
constexpr unsigned div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// div255 of both 16-bit halves of `x` at once (each at most 65025): two channels of a
// pixel, 0x00XX00YY, worked out by one multiply each side.
constexpr uint32_t div255Pair(uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu; }

// A texel `s` as it is laid, 0xAARRGGBB: its colour multiplied by (mr, mg, mb) unless
// `plain`, its alpha by ma, each rounded down.
inline uint32_t tintTexel(uint32_t s, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool plain) {
    if (ma != 255) s = (s & 0xFFFFFFu) | div255((s >> 24) * ma) << 24;
    if (!plain)
        s = (s & 0xFF000000u) | div255(((s >> 16) & 255) * mr) << 16 | div255(((s >> 8) & 255) * mg) << 8 |
            div255((s & 255) * mb);
    return s;
}

// A laid texel `t` (alpha a, any of 0..255) over `d`: colour = (src·a + dst·(255 − a)) / 255,
// alpha = a + dstA·(255 − a) / 255, each rounded down; a = 0 keeps `d`, a = 255 gives `t`.
// Red and blue go through one multiply, alpha and green through the other.
inline uint32_t over(uint32_t d, uint32_t t) {
    const uint32_t sa = t >> 24, na = 255 - sa;
    const uint32_t rb = (t & 0x00FF00FFu) * sa + (d & 0x00FF00FFu) * na;
    const uint32_t ag = (0x00FF0000u | ((t >> 8) & 255)) * sa + ((d >> 8) & 0x00FF00FFu) * na;
    return div255Pair(rb) | div255Pair(ag) << 8;
}

// One texel `s` over `d`, tinted as tintTexel says: dst = src·a + dst·(1 − a),
// alpha = a + dstA·(1 − a).
inline void blendTexel(uint32_t& d, uint32_t s, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool plain) {
    const uint32_t t = tintTexel(s, mr, mg, mb, ma, plain);
    const uint32_t a = t >> 24;
    if (a == 255) d = t;
    else if (a) d = over(d, t);
}

// blendTexel of one texel over the `n` pixels from `d` on, its colour worked out once: a
// run of a picture drawn in big pixels. The same bytes as n blendTexel calls.
inline void blendRun(uint32_t* d, int n, uint32_t s, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool plain) {
    const uint32_t t = tintTexel(s, mr, mg, mb, ma, plain);
    const uint32_t sa = t >> 24, na = 255 - sa;
    if (!sa) return;
    if (sa == 255) {
        std::fill_n(d, n, t);
        return;
    }
    const uint32_t rbS = (t & 0x00FF00FFu) * sa, agS = (0x00FF0000u | ((t >> 8) & 255)) * sa;
    for (int i = 0; i < n; ++i) {
        const uint32_t v = d[i];
        d[i] = div255Pair(rbS + (v & 0x00FF00FFu) * na) | div255Pair(agS + ((v >> 8) & 0x00FF00FFu) * na) << 8;
    }
}

// The `n` texels from `s` laid untinted at strength `ma` over the `n` pixels from `d`: the
// same bytes as n blendTexel calls, four pixels at a time.
void blendRow(uint32_t* d, const uint32_t* s, int n, unsigned ma = 255);

// The `n` texels from `s` untinted at full strength, each over two pixels side by side
// (2n pixels from `d`): a picture drawn 2×, the same bytes as 2n blendTexel calls.
void blendPairs(uint32_t* d, const uint32_t* s, int n);

// Each of the `n` texels from `s` copied into `k` pixels side by side (k·n pixels from `d`):
// a row of an opaque picture drawn k×.
void spreadTexels(uint32_t* d, const uint32_t* s, int n, int k);

// `n` pixels from `d` become `color`.
void fillPixels(uint32_t* d, size_t n, uint32_t color);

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
