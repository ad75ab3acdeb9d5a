#include "platform/soft/SoftBlit.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace platform::soft {

namespace {

// Four pixels, and the same 16 bytes as eight 16-bit halves (gcc's and clang's vectors:
// SSE2 on a PC, plain words where the target has no vectors).
using U32x4 = uint32_t __attribute__((vector_size(16)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U64x2 = uint64_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline U32x4 load4(const uint32_t* p) {
    U32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void store4(uint32_t* p, U32x4 v) { std::memcpy(p, &v, sizeof v); }

// div255 of every half (each at most 65025).
[[gnu::always_inline]] inline U16x8 div255x8(U16x8 x) { return (x + 1 + (x >> 8)) >> 8; }

// The first and one past the last k in [0, n) with lo <= f + k·step < hi (none: first >= end).
struct Steps {
    int64_t first, end;
};
int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
Steps within(int64_t f, int64_t step, int64_t lo, int64_t hi, int64_t n) {
    Steps s{0, n};
    if (step == 0) {
        if (f < lo || f >= hi) s.end = 0;
    } else if (step > 0) {
        // f + k·step >= lo from k = ceil((lo − f) / step); < hi up to ceil((hi − f) / step).
        s.first = -floorDiv(f - lo, step);
        s.end = -floorDiv(f - hi, step);
    } else {
        const int64_t m = -step;
        s.first = floorDiv(f - hi, m) + 1;
        s.end = floorDiv(f - lo, m) + 1;
    }
    s.first = std::max<int64_t>(s.first, 0);
    s.end = std::min<int64_t>(s.end, n);
    return s;
}

// Four laid texels over four pixels, each texel's alpha in both halves of its word of `sa`.
[[gnu::always_inline]] inline U32x4 over4(U32x4 v, U32x4 t, U16x8 sa) {
    const U16x8 na = 255 - sa;
    const U16x8 rb = reinterpret_cast<U16x8>(t & 0x00FF00FFu) * sa + reinterpret_cast<U16x8>(v & 0x00FF00FFu) * na;
    const U16x8 ag = reinterpret_cast<U16x8>(((t >> 8) & 255) | 0x00FF0000u) * sa +
                     reinterpret_cast<U16x8>((v >> 8) & 0x00FF00FFu) * na;
    return reinterpret_cast<U32x4>(div255x8(rb)) | reinterpret_cast<U32x4>(div255x8(ag)) << 8;
}

// Texels k, k, k + 1, k + 1 of `t`.
template <int k>
[[gnu::always_inline]] inline U32x4 doubled(U32x4 t) {
#if defined(__clang__)
    return __builtin_shufflevector(t, t, k, k, k + 1, k + 1);
#else
    return __builtin_shuffle(t, U32x4{k, k, k + 1, k + 1});
#endif
}

// How the alphas of four texels stand: all 0, all 255, or mixed.
enum class Cover { clear, opaque, mixed };
[[gnu::always_inline]] inline Cover cover(U32x4 t) {
    const U64x2 a = reinterpret_cast<U64x2>(t & 0xFF000000u);
    if ((a[0] | a[1]) == 0) return Cover::clear;
    if ((a[0] & a[1]) == 0xFF000000FF000000u) return Cover::opaque;
    return Cover::mixed;
}

// The alpha of each of four texels in both halves of its word.
[[gnu::always_inline]] inline U16x8 alphas(U32x4 t) {
    const U32x4 a = t >> 24;
    return reinterpret_cast<U16x8>(a | a << 16);
}

}  // namespace

void blendRow(uint32_t* d, const uint32_t* s, int n, unsigned ma) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const U32x4 t = load4(s + i);
        const Cover c = cover(t);
        if (c == Cover::clear) continue;
        if (c == Cover::opaque && ma == 255) {
            store4(d + i, t);
            continue;
        }
        U16x8 sa = alphas(t);
        if (ma != 255) sa = div255x8(sa * uint16_t(ma));
        store4(d + i, over4(load4(d + i), t, sa));
    }
    for (; i < n; ++i) blendTexel(d[i], s[i], 255, 255, 255, ma, true);
}

void blendPairs(uint32_t* d, const uint32_t* s, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4, d += 8) {
        const U32x4 t = load4(s + i);
        const Cover c = cover(t);
        if (c == Cover::clear) continue;
        const U32x4 lo = doubled<0>(t), hi = doubled<2>(t);  // texels 0 0 1 1 and 2 2 3 3
        if (c == Cover::opaque) {
            store4(d, lo);
            store4(d + 4, hi);
            continue;
        }
        store4(d, over4(load4(d), lo, alphas(lo)));
        store4(d + 4, over4(load4(d + 4), hi, alphas(hi)));
    }
    for (; i < n; ++i, d += 2) {
        blendTexel(d[0], s[i], 255, 255, 255, 255, true);
        blendTexel(d[1], s[i], 255, 255, 255, 255, true);
    }
}

void spreadTexels(uint32_t* d, const uint32_t* s, int n, int k) {
    if (k == 4) {
        for (int i = 0; i < n; ++i, d += 4) store4(d, U32x4{s[i], s[i], s[i], s[i]});
    } else {
        for (int i = 0; i < n; ++i, d += k) std::fill_n(d, k, s[i]);
    }
}

void fillPixels(uint32_t* d, size_t n, uint32_t color) {
    const U32x4 c{color, color, color, color};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) store4(d + i, c);
    for (; i < n; ++i) d[i] = color;
}

void blitAffine(const PixelTarget& target, const engine::Image& img, int sx, int sy, int sw, int sh,
                const engine::Matrix& m, uint32_t rgb, uint8_t alpha) {
    engine::Matrix inv = m.inverted();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;
    engine::Rect box = m.mapRect({0, 0, double(sw), double(sh)});
    // Bounds as whole pixels within [lo, hi]; a picture placed far off (or at no number)
    // gives no int that overflows.
    auto pixel = [](double v, int lo, int hi) {
        return v >= lo ? (v <= hi ? static_cast<int>(v) : hi) : lo;
    };
    // The span of every row is worked out against the whole target, then cut to the clip:
    // a clipped draw steps through the texels exactly as an unclipped one does.
    const int x0 = pixel(std::floor(box.x), 0, target.width);
    const int x1 = pixel(std::ceil(box.right()), 0, target.width);
    const int y0 = pixel(std::floor(box.y), target.clip.t, target.clip.b);
    const int y1 = pixel(std::ceil(box.bottom()), target.clip.t, target.clip.b);
    if (x0 >= x1 || y0 >= y1) return;
    const unsigned mr = (rgb >> 16) & 255, mg = (rgb >> 8) & 255, mb = rgb & 255, ma = alpha;
    const bool plainColour = mr == 255 && mg == 255 && mb == 255;
    auto fixed = [](double v) {
        return static_cast<int32_t>(std::clamp(std::floor(v * 65536.0 + 0.5), double(INT32_MIN), double(INT32_MAX)));
    };
    // 16.16 fixed point, stepped in 64 bits: no sum along a row overflows.
    const int64_t du = fixed(inv.a), dv = fixed(inv.b);
    const uint32_t* texels = img.pixels.data() + static_cast<size_t>(sy) * img.width + sx;
    const size_t stride = static_cast<size_t>(img.width);
    const bool narrow = sw < 32768 && sh < 32768;
    const uint32_t du32 = static_cast<uint32_t>(du), dv32 = static_cast<uint32_t>(dv);
    for (int py = y0; py < y1; ++py) {
        // Local coordinates along the row, at pixel centres: u = u0 + x·ia, v = v0 + x·ib.
        const double cy = py + 0.5;
        const double u0 = inv.c * cy + inv.tx, v0 = inv.d * cy + inv.ty;
        // The span of the row inside 0 <= u < sw and 0 <= v < sh (one pixel of slack each side;
        // every pixel is still checked).
        double lo = x0, hi = x1;
        auto clip = [&](double base, double step, double limit) {
            if (step == 0) {
                if (base < 0 || base >= limit) hi = lo;  // the whole row is outside
                return;
            }
            double a = (0 - base) / step - 0.5, b = (limit - base) / step - 0.5;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::floor(a) - 1);
            hi = std::min(hi, std::ceil(b) + 1);
        };
        clip(u0, inv.a, sw);
        clip(v0, inv.b, sh);
        // Skipped before the span becomes whole numbers: a picture turned by a hair gives
        // a row just outside it a bound of 1e14, which no int holds.
        if (!(lo < hi)) continue;
        int xs = static_cast<int>(lo), xe = static_cast<int>(hi);
        int64_t fu = fixed(u0 + inv.a * (xs + 0.5)), fv = fixed(v0 + inv.b * (xs + 0.5));
        if (xs < target.clip.l) {
            fu += (target.clip.l - xs) * du;
            fv += (target.clip.l - xs) * dv;
            xs = target.clip.l;
        }
        xe = std::min(xe, target.clip.r);
        if (xs >= xe) continue;
        // Of those, exactly the pixels whose texel lies in the picture: 0 <= fu < sw·65536
        // and 0 <= fv < sh·65536, worked out from the same steps.
        const Steps su = within(fu, du, 0, int64_t(sw) << 16, xe - xs), sv = within(fv, dv, 0, int64_t(sh) << 16, xe - xs);
        const int64_t k0 = std::max(su.first, sv.first), k1 = std::min(su.end, sv.end);
        if (k0 >= k1) continue;
        fu += k0 * du;
        fv += k0 * dv;
        // The row's texels are gathered a run at a time, then laid as one row of a picture.
        uint32_t* row = target.row(py);
        for (int px = xs + int(k0), end = xs + int(k1); px < end;) {
            uint32_t run[64];
            const int n = std::min(end - px, 64);
            if (narrow) {
                // Inside the span both coordinates lie in [0, 32768 · 65536): 32-bit steps
                // (wrapping past the span's end, where nothing is read) give the same texels.
                uint32_t u = static_cast<uint32_t>(fu), v = static_cast<uint32_t>(fv);
                for (int i = 0; i < n; ++i, u += du32, v += dv32) run[i] = texels[(v >> 16) * stride + (u >> 16)];
                fu += n * du;
                fv += n * dv;
            } else {
                for (int i = 0; i < n; ++i, fu += du, fv += dv)
                    run[i] = texels[static_cast<size_t>(fv >> 16) * stride + static_cast<size_t>(fu >> 16)];
            }
            if (plainColour) blendRow(row + px, run, n, ma);
            else
                for (int i = 0; i < n; ++i) blendTexel(row[px + i], run[i], mr, mg, mb, ma, false);
            px += n;
        }
    }
}

void blendFill(const PixelTarget& target, int l, int t, int r, int b, uint32_t color, uint8_t a) {
    // Only the part inside the clip is touched (a popup's dimming layer reaches far past it).
    l = std::max(l, target.clip.l);
    t = std::max(t, target.clip.t);
    r = std::min(r, target.clip.r);
    b = std::min(b, target.clip.b);
    if (l >= r || t >= b) return;
    // SDL's own blend of a filled rectangle, per channel: d = d·(255 − a) / 255 + c·a / 255
    // (each rounded down), alpha likewise with c = 255; four pixels at a time.
    const unsigned inva = 255u - a;
    const uint32_t crb = div255(((color >> 16) & 255) * a) << 16 | div255((color & 255) * a);
    const uint32_t cag = uint32_t(a) << 16 | div255(((color >> 8) & 255) * a);
    auto fill = [&](uint32_t* d, size_t n) {
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const U32x4 v = load4(d + i);
            const U16x8 rb = div255x8(reinterpret_cast<U16x8>(v & 0x00FF00FFu) * uint16_t(inva));
            const U16x8 ag = div255x8(reinterpret_cast<U16x8>((v >> 8) & 0x00FF00FFu) * uint16_t(inva));
            store4(d + i, (reinterpret_cast<U32x4>(rb) + crb) | (reinterpret_cast<U32x4>(ag) + cag) << 8);
        }
        for (; i < n; ++i) {
            const uint32_t v = d[i];
            d[i] = (div255Pair((v & 0x00FF00FFu) * inva) + crb) | (div255Pair(((v >> 8) & 0x00FF00FFu) * inva) + cag) << 8;
        }
    };
    if (l == 0 && r == target.width && target.pitch == target.width) {
        // Whole rows (a popup's dimming over the whole stage): one run over the frame.
        fill(target.row(t), static_cast<size_t>(b - t) * static_cast<size_t>(target.width));
        return;
    }
    for (int y = t; y < b; ++y) fill(target.row(y) + l, static_cast<size_t>(r - l));
}

StageFit fitStage(int outW, int outH, int stageW, int stageH) {
    StageFit f;
    const double s = std::min(double(outW) / stageW, double(outH) / stageH);
    f.whole = s >= 1 && std::abs(s - std::round(s)) < 1e-9;
    f.scale = f.whole ? std::round(s) : s;
    f.x = (outW - stageW * f.scale) / 2;
    f.y = (outH - stageH * f.scale) / 2;
    if (f.whole) {
        f.x = std::floor(f.x);
        f.y = std::floor(f.y);
    }
    return f;
}

uint8_t alphaByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

PixelRect sourcePixels(const engine::Rect& src, const engine::Image& image) {
    const int x = std::clamp(static_cast<int>(std::lround(src.x)), 0, image.width);
    const int y = std::clamp(static_cast<int>(std::lround(src.y)), 0, image.height);
    const int w = std::min(static_cast<int>(std::lround(src.width)), image.width - x);
    const int h = std::min(static_cast<int>(std::lround(src.height)), image.height - y);
    return {x, y, x + std::max(w, 0), y + std::max(h, 0)};
}

bool allOpaque(const engine::Image& image) {
    const size_t n = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    uint32_t all = 0xFF000000u;
    for (size_t i = 0; i < n; ++i) all &= image.pixels[i];
    return (all >> 24) == 255;
}

}  // namespace platform::soft
