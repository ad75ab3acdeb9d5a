#include "platform/soft/SoftCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::soft {

namespace {

// What the canvas keeps about a picture, in Image::gpu.
struct PictureInfo {
    const engine::Image* image = nullptr;  // a copied Image carries the info along: not its own
    uint64_t version = 0;
    bool opaque = false;
};

// The texel of a destination pixel along one axis: pixel centres spread evenly over the
// source span, mirrored when flipped.
int texelAt(int i, int dst, int src, bool flip) {
    int u = static_cast<int>((2 * int64_t(i) + 1) * src / (2 * int64_t(dst)));
    u = std::min(u, src - 1);
    return flip ? src - 1 - u : u;
}

}  // namespace

SoftCanvas::SoftCanvas(const PixelTarget& target, double originX, double originY)
    : target_(target), originX_(originX), originY_(originY) {
    target_.clip = {0, 0, target.width, target.height};
}

engine::Rect SoftCanvas::view() const { return {originX_, originY_, double(target_.width), double(target_.height)}; }

void SoftCanvas::setClip(const PixelRect& clip) { target_.clip = clip.intersect({0, 0, target_.width, target_.height}); }

void SoftCanvas::clear(uint32_t color) {
    const PixelRect& c = target_.clip;
    for (int y = c.t; y < c.b; ++y) fillPixels(target_.row(y) + c.l, static_cast<size_t>(c.r - c.l), color);
}

bool SoftCanvas::opaque(const engine::Image& image) {
    auto* info = image.gpuOwner == alive_.get() ? static_cast<PictureInfo*>(image.gpu.get()) : nullptr;
    if (!info || info->image != &image) {
        // Kept with the picture from now on; a picture redrawn in place reuses it.
        auto fresh = std::make_shared<PictureInfo>();
        info = fresh.get();
        info->image = &image;
        info->version = image.version + 1;
        image.gpu = std::move(fresh);
        image.gpuOwner = alive_.get();
    }
    if (info->version != image.version) {
        info->version = image.version;
        info->opaque = allOpaque(image);
    }
    return info->opaque;
}

void SoftCanvas::drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& m, float alpha,
                           uint32_t tint) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return;
    const uint8_t a = alphaByte(alpha * static_cast<float>((tint >> 24) & 255) / 255.0f);
    if (a == 0) return;
    const uint32_t rgb = tint & 0xFFFFFFu;
    const double A = m.a, B = m.b, C = m.c, D = m.d, tx = m.tx - originX_, ty = m.ty - originY_;
    const double w = src.width, h = src.height;
    if (std::hypot(A, B) == 0 || std::hypot(C, D) == 0 || w <= 0 || h <= 0) return;
    const PixelRect part = sourcePixels(src, image);
    if (part.empty()) return;
    const int sx = part.l, sy = part.t, sw = part.r - part.l, sh = part.b - part.t;
    if (std::abs(B) >= 1e-12 || std::abs(C) >= 1e-12) {
        blitAffine(target_, image, sx, sy, sw, sh, {A, B, C, D, tx, ty}, rgb, a);
        return;
    }
    // Axis-aligned: both edges snapped to whole pixels.
    const double x0 = tx, x1 = tx + A * w, y0 = ty, y1 = ty + D * h;
    for (double e : {x0, x1, y0, y1})
        if (!(std::abs(e) < 1e8)) return;  // nowhere near the target (or no number at all)
    const int l = static_cast<int>(std::lround(std::min(x0, x1))), r = static_cast<int>(std::lround(std::max(x0, x1)));
    const int t = static_cast<int>(std::lround(std::min(y0, y1))), b = static_cast<int>(std::lround(std::max(y0, y1)));
    if (r <= l || b <= t) return;
    const PixelRect on = PixelRect{l, t, r, b}.intersect(target_.clip);
    if (on.empty()) return;
    const int dw = r - l, dh = b - t;
    const bool flipX = A < 0, flipY = D < 0;
    const bool oneToOne = dw == sw && dh == sh && !flipX && !flipY;
    const unsigned mr = (rgb >> 16) & 255, mg = (rgb >> 8) & 255, mb = rgb & 255;
    const bool plain = rgb == 0xFFFFFFu;
    const size_t stride = static_cast<size_t>(image.width);
    if (oneToOne && a == 255 && plain && opaque(image)) {
        // An opaque picture at full strength covers what is under it: a plain copy.
        for (int y = on.t; y < on.b; ++y)
            std::memcpy(target_.row(y) + on.l, image.pixels.data() + (sy + y - t) * stride + sx + (on.l - l),
                        static_cast<size_t>(on.r - on.l) * 4);
        return;
    }
    // A whole-number enlargement (a picture in big pixels, or a stage scaled 2×): each texel
    // covers k × k pixels, the very pixels texelAt would give it, laid as runs.
    const int k = !flipX && !flipY && dw % sw == 0 ? dw / sw : 0;
    if (k > 1 && dh == k * sh) {
        // At full strength and untinted, a texel that is opaque or clear needs no blend.
        const bool direct = a == 255 && plain, copy = direct && opaque(image);
        for (int y = on.t; y < on.b; ++y) {
            const uint32_t* texels = image.pixels.data() + (sy + (y - t) / k) * stride + sx;
            uint32_t* row = target_.row(y);
            if (copy && y > on.t && (y - t) % k != 0) {
                // A copied picture's row of texels is the same k rows running.
                std::memcpy(row + on.l, target_.row(y - 1) + on.l, static_cast<size_t>(on.r - on.l) * 4);
                continue;
            }
            int u = (on.l - l) / k, run = k - (on.l - l) % k;
            if (direct && k == 2) {
                // The usual enlargement, a stage drawn 2×: pairs of pixels.
                int x = on.l;
                if (run == 1) {  // the clip starts inside a texel
                    blendTexel(row[x++], texels[u++], 255, 255, 255, 255, true);
                }
                const int pairs = (on.r - x) / 2;
                blendPairs(row + x, texels + u, pairs);
                x += 2 * pairs;
                u += pairs;
                if (x < on.r) blendTexel(row[x], texels[u], 255, 255, 255, 255, true);
                continue;
            }
            int x = on.l;
            if (copy && run == k) {
                // Whole texels of an opaque picture: k copies each.
                const int whole = (on.r - x) / k;
                spreadTexels(row + x, texels + u, whole, k);
                x += whole * k;
                u += whole;
            }
            for (; x < on.r; x += run, ++u, run = k) {
                const int n = std::min(run, on.r - x);
                const uint32_t s = texels[u];
                if (copy || (direct && s >> 24 == 255)) {
                    std::fill_n(row + x, n, s);
                } else if (!direct || s >> 24 != 0) {
                    blendRun(row + x, n, s, mr, mg, mb, a, plain);
                }
            }
        }
        return;
    }
    for (int y = on.t; y < on.b; ++y) {
        const int v = oneToOne ? y - t : texelAt(y - t, dh, sh, flipY);
        const uint32_t* texels = image.pixels.data() + (sy + v) * stride + sx;
        uint32_t* row = target_.row(y);
        if (oneToOne && plain) {
            blendRow(row + on.l, texels + (on.l - l), on.r - on.l, a);
        } else if (oneToOne) {
            for (int x = on.l; x < on.r; ++x) blendTexel(row[x], texels[x - l], mr, mg, mb, a, plain);
        } else {
            for (int x = on.l; x < on.r; ++x)
                blendTexel(row[x], texels[texelAt(x - l, dw, sw, flipX)], mr, mg, mb, a, plain);
        }
    }
}

void SoftCanvas::fillRect(const engine::Rect& r, const engine::Matrix& m, uint32_t color, float alpha) {
    if (r.empty()) return;
    const uint8_t a = alphaByte(alpha * static_cast<float>((color >> 24) & 255) / 255.0f);
    if (a == 0) return;
    if (m.b == 0 && m.c == 0) {
        const double x0 = m.a * r.x + m.tx - originX_, x1 = m.a * r.right() + m.tx - originX_;
        const double y0 = m.d * r.y + m.ty - originY_, y1 = m.d * r.bottom() + m.ty - originY_;
        const int l = static_cast<int>(std::lround(std::min(x0, x1))), rr = static_cast<int>(std::lround(std::max(x0, x1)));
        const int t = static_cast<int>(std::lround(std::min(y0, y1))), bb = static_cast<int>(std::lround(std::max(y0, y1)));
        if (rr > l && bb > t) blendFill(target_, l, t, rr, bb, color, a);
        return;
    }
    // Rotated or skewed: one white texel stretched over the rectangle.
    static const engine::Image whitePixel(1, 1, 0xFFFFFFFFu);
    engine::Matrix place = m * engine::Matrix{r.width, 0, 0, r.height, r.x, r.y};
    place.tx -= originX_;
    place.ty -= originY_;
    blitAffine(target_, whitePixel, 0, 0, 1, 1, place, color & 0xFFFFFFu, a);
}

}  // namespace platform::soft
