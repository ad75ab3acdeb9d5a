#include "platform/web/SoftCanvas.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

namespace {
unsigned toByte(double v) { return static_cast<unsigned>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }
}  // namespace

SoftCanvas::SoftCanvas(const engine::Rect& visible) { layout(visible); }

void SoftCanvas::layout(const engine::Rect& visible) {
    visible_ = visible;
    w_ = std::max(1, static_cast<int>(std::lround(visible.width)));
    h_ = std::max(1, static_cast<int>(std::lround(visible.height)));
    pixels_.assign(static_cast<size_t>(w_) * h_, 0xFF000000u);
}

void SoftCanvas::clear(uint32_t color) { std::fill(pixels_.begin(), pixels_.end(), color); }

const uint8_t* SoftCanvas::rgba() {
    rgba_.resize(pixels_.size() * 4);
    uint8_t* o = rgba_.data();
    for (uint32_t p : pixels_) {
        *o++ = (p >> 16) & 255;
        *o++ = (p >> 8) & 255;
        *o++ = p & 255;
        *o++ = 255;
    }
    return rgba_.data();
}

void SoftCanvas::blit(const uint32_t* texels, size_t stride, int sw, int sh, const engine::Matrix& m, uint32_t rgb,
                      unsigned alpha) {
    engine::Matrix inv = m.inverted();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;
    engine::Rect box = m.mapRect({0, 0, double(sw), double(sh)});
    int x0 = std::max(0, static_cast<int>(std::floor(box.x))), x1 = std::min(w_, static_cast<int>(std::ceil(box.right())));
    int y0 = std::max(0, static_cast<int>(std::floor(box.y))), y1 = std::min(h_, static_cast<int>(std::ceil(box.bottom())));
    if (x0 >= x1 || y0 >= y1) return;
    const unsigned mr = (rgb >> 16) & 255, mg = (rgb >> 8) & 255, mb = rgb & 255;
    const bool plainColour = mr == 255 && mg == 255 && mb == 255;
    auto fixed = [](double v) { return static_cast<int32_t>(std::floor(v * 65536.0 + 0.5)); };
    const int32_t du = fixed(inv.a), dv = fixed(inv.b);
    for (int py = y0; py < y1; ++py) {
        // Local coordinates along the row, at pixel centres.
        const double cy = py + 0.5;
        const double u0 = inv.c * cy + inv.tx, v0 = inv.d * cy + inv.ty;
        double lo = x0, hi = x1;
        auto clip = [&](double base, double step, double limit) {
            if (step == 0) {
                if (base < 0 || base >= limit) hi = lo;
                return;
            }
            double a = (0 - base) / step - 0.5, b = (limit - base) / step - 0.5;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::floor(a) - 1);
            hi = std::min(hi, std::ceil(b) + 1);
        };
        clip(u0, inv.a, sw);
        clip(v0, inv.b, sh);
        // An empty span is skipped before it is made whole numbers: for a picture turned
        // by a hair (a half turn leaves sines of 1e-16), a row just outside it gives a
        // bound of 1e14, which no int holds.
        if (!(lo < hi)) continue;
        int xs = static_cast<int>(lo), xe = static_cast<int>(hi);
        uint32_t* row = pixels_.data() + static_cast<size_t>(py) * w_;
        int32_t fu = fixed(u0 + inv.a * (xs + 0.5)), fv = fixed(v0 + inv.b * (xs + 0.5));
        for (int px = xs; px < xe; ++px, fu += du, fv += dv) {
            const unsigned iu = static_cast<unsigned>(fu >> 16), iv = static_cast<unsigned>(fv >> 16);
            if (iu >= static_cast<unsigned>(sw) || iv >= static_cast<unsigned>(sh)) continue;
            const uint32_t s = texels[static_cast<size_t>(iv) * stride + iu];
            unsigned sa = s >> 24;
            if (alpha != 255) sa = sa * alpha / 255;
            if (!sa) continue;
            unsigned r = (s >> 16) & 255, g = (s >> 8) & 255, b = s & 255;
            if (!plainColour) {
                r = r * mr / 255;
                g = g * mg / 255;
                b = b * mb / 255;
            }
            uint32_t& d = row[px];
            if (sa == 255) {
                d = 0xFF000000u | r << 16 | g << 8 | b;
                continue;
            }
            const unsigned na = 255 - sa;
            const unsigned dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
            d = 0xFF000000u | (r * sa + dr * na) / 255 << 16 | (g * sa + dg * na) / 255 << 8 | (b * sa + db * na) / 255;
        }
    }
}

void SoftCanvas::drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world,
                           float alpha, uint32_t tint) {
    const unsigned a = toByte(alpha * ((tint >> 24) & 255) / 255.0);
    if (a == 0 || image.width <= 0 || image.height <= 0) return;
    int sx = std::clamp(static_cast<int>(std::lround(src.x)), 0, image.width);
    int sy = std::clamp(static_cast<int>(std::lround(src.y)), 0, image.height);
    int sw = std::min(static_cast<int>(std::lround(src.width)), image.width - sx);
    int sh = std::min(static_cast<int>(std::lround(src.height)), image.height - sy);
    if (sw <= 0 || sh <= 0) return;
    engine::Matrix m = world;
    m.tx -= visible_.x;
    m.ty -= visible_.y;
    blit(image.pixels.data() + static_cast<size_t>(sy) * image.width + sx, static_cast<size_t>(image.width), sw, sh, m,
         tint & 0xFFFFFFu, a);
}

void SoftCanvas::fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) {
    if (r.empty()) return;
    const unsigned a = toByte(alpha * ((color >> 24) & 255) / 255.0);
    if (a == 0) return;
    engine::Matrix place = world * engine::Matrix{r.width, 0, 0, r.height, r.x, r.y};
    place.tx -= visible_.x;
    place.ty -= visible_.y;
    static const uint32_t white = 0xFFFFFFFFu;
    blit(&white, 1, 1, 1, place, color & 0xFFFFFFu, a);
}

}  // namespace platform::web
