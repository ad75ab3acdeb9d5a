#include "platform/soft/SoftBlit.h"

#include <cmath>
#include <utility>

namespace platform::soft {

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
        uint32_t* row = target.row(py);
        for (int px = xs; px < xe; ++px, fu += du, fv += dv) {
            const int64_t iu = fu >> 16, iv = fv >> 16;
            if (iu < 0 || iv < 0 || iu >= sw || iv >= sh) continue;
            blendTexel(row[px], texels[static_cast<size_t>(iv) * stride + static_cast<size_t>(iu)], mr, mg, mb, ma,
                       plainColour);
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
    // (integer division each), alpha likewise with c = 255. One table per channel.
    const unsigned inva = 255u - a;
    const unsigned cr = ((color >> 16) & 255) * a / 255, cg = ((color >> 8) & 255) * a / 255, cb = (color & 255) * a / 255;
    uint32_t tr[256], tg[256], tb[256], ta[256];
    for (unsigned v = 0; v < 256; ++v) {
        const unsigned kept = inva * v / 255;
        tr[v] = (kept + cr) << 16;
        tg[v] = (kept + cg) << 8;
        tb[v] = kept + cb;
        ta[v] = (kept + a) << 24;
    }
    for (int y = t; y < b; ++y) {
        uint32_t* row = target.row(y);
        for (int x = l; x < r; ++x) {
            const uint32_t d = row[x];
            row[x] = ta[d >> 24] | tr[(d >> 16) & 255] | tg[(d >> 8) & 255] | tb[d & 255];
        }
    }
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
