// The software canvas's blends and blits against the plain formulas they stand for: the
// straight-alpha blend with a division by 255 per channel, a fill blended by tables of
// those divisions, and a turned picture walked pixel by pixel with every texel checked.
// The canvas works them out by multiplies, shifts, four pixels at a time and exact spans;
// every byte must come out as the formulas say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "platform/soft/SoftBlit.h"
#include "platform/soft/SoftCanvas.h"

namespace {

using platform::soft::PixelRect;
using platform::soft::PixelTarget;

// ---- the formulas, written the plain way ----

uint32_t plainTint(uint32_t s, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool plain) {
    unsigned a = s >> 24, r = (s >> 16) & 255, g = (s >> 8) & 255, b = s & 255;
    if (ma != 255) a = a * ma / 255;
    if (!plain) r = r * mr / 255, g = g * mg / 255, b = b * mb / 255;
    return a << 24 | r << 16 | g << 8 | b;
}

void plainBlend(uint32_t& d, uint32_t s, unsigned mr, unsigned mg, unsigned mb, unsigned ma, bool plain) {
    const uint32_t t = plainTint(s, mr, mg, mb, ma, plain);
    const unsigned sa = t >> 24, na = 255 - sa;
    if (!sa) return;
    if (sa == 255) {
        d = t;
        return;
    }
    const unsigned dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
    d = (sa + da * na / 255) << 24 | (((t >> 16) & 255) * sa + dr * na) / 255 << 16 |
        (((t >> 8) & 255) * sa + dg * na) / 255 << 8 | ((t & 255) * sa + db * na) / 255;
}

uint32_t plainFill(uint32_t d, uint32_t color, unsigned a) {
    const unsigned inva = 255 - a;
    auto ch = [&](unsigned v, unsigned c) { return inva * v / 255 + c * a / 255; };
    return ch(d >> 24, 255) << 24 | ch((d >> 16) & 255, (color >> 16) & 255) << 16 |
           ch((d >> 8) & 255, (color >> 8) & 255) << 8 | ch(d & 255, color & 255);
}

// A turned picture, every pixel of its bounds' rows (with a pixel of slack) stepped in
// 16.16 fixed point and its texel checked against the picture.
void plainAffine(const PixelTarget& target, const engine::Image& img, int sx, int sy, int sw, int sh,
                 const engine::Matrix& m, uint32_t rgb, uint8_t alpha) {
    engine::Matrix inv = m.inverted();
    if (inv.a == 0 && inv.b == 0 && inv.c == 0 && inv.d == 0) return;
    engine::Rect box = m.mapRect({0, 0, double(sw), double(sh)});
    auto pixel = [](double v, int lo, int hi) { return v >= lo ? (v <= hi ? static_cast<int>(v) : hi) : lo; };
    const int x0 = pixel(std::floor(box.x), 0, target.width), x1 = pixel(std::ceil(box.right()), 0, target.width);
    const int y0 = pixel(std::floor(box.y), target.clip.t, target.clip.b);
    const int y1 = pixel(std::ceil(box.bottom()), target.clip.t, target.clip.b);
    if (x0 >= x1 || y0 >= y1) return;
    const unsigned mr = (rgb >> 16) & 255, mg = (rgb >> 8) & 255, mb = rgb & 255;
    const bool plainColour = mr == 255 && mg == 255 && mb == 255;
    auto fixed = [](double v) {
        return static_cast<int32_t>(std::clamp(std::floor(v * 65536.0 + 0.5), double(INT32_MIN), double(INT32_MAX)));
    };
    const int64_t du = fixed(inv.a), dv = fixed(inv.b);
    for (int py = y0; py < y1; ++py) {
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
        if (!(lo < hi)) continue;
        int xs = static_cast<int>(lo), xe = static_cast<int>(hi);
        int64_t fu = fixed(u0 + inv.a * (xs + 0.5)), fv = fixed(v0 + inv.b * (xs + 0.5));
        if (xs < target.clip.l) {
            fu += (target.clip.l - xs) * du;
            fv += (target.clip.l - xs) * dv;
            xs = target.clip.l;
        }
        xe = std::min(xe, target.clip.r);
        for (int px = xs; px < xe; ++px, fu += du, fv += dv) {
            const int64_t iu = fu >> 16, iv = fv >> 16;
            if (iu < 0 || iv < 0 || iu >= sw || iv >= sh) continue;
            plainBlend(target.row(py)[px], img.pixels[size_t(sy + iv) * size_t(img.width) + size_t(sx + iu)], mr, mg,
                       mb, alpha, plainColour);
        }
    }
}

// A picture of random texels, a third of them clear and a third opaque.
engine::Image randomPicture(std::mt19937& rng, int w, int h) {
    engine::Image img(w, h);
    for (uint32_t& p : img.pixels) {
        const uint32_t rgb = rng() & 0xFFFFFFu;
        switch (rng() % 3) {
            case 0: p = rgb; break;
            case 1: p = 0xFF000000u | rgb; break;
            default: p = (rng() & 0xFF000000u) | rgb;
        }
    }
    return img;
}

std::vector<uint32_t> randomPixels(std::mt19937& rng, size_t n) {
    std::vector<uint32_t> v(n);
    for (uint32_t& p : v) p = rng();
    return v;
}

// ---- the arithmetic ----

TEST(SoftBlend, DivisionBy255IsExactForEveryProductAndSum) {
    for (unsigned x = 0; x <= 65534; ++x) ASSERT_EQ(platform::soft::div255(x), x / 255) << x;
    // Both halves at once, each against every value the other can hold beside it.
    std::mt19937 rng(5);
    for (uint32_t lo = 0; lo <= 65025; ++lo) {
        const uint32_t hi = rng() % 65026;
        ASSERT_EQ(platform::soft::div255Pair(hi << 16 | lo), (hi / 255) << 16 | lo / 255) << hi << " " << lo;
        ASSERT_EQ(platform::soft::div255Pair(lo << 16 | hi), (lo / 255) << 16 | hi / 255) << lo << " " << hi;
    }
}

// Every (texel channel, pixel channel, alpha) triple, each channel of the pixel in turn
// (and the pixel's own alpha), untinted; then tints and strengths over a large sample.
TEST(SoftBlend, ATexelOverAPixelGivesThePlainFormulasBytes) {
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned s = 0; s < 256; ++s) {
            const uint32_t texel = a << 24 | s << 16 | (255 - s) << 8 | (s ^ 0x5Au);
            for (unsigned d = 0; d < 256; ++d) {
                const uint32_t pixel = (d ^ 0xA5u) << 24 | d << 16 | (d * 7 & 255) << 8 | (255 - d);
                uint32_t got = pixel, want = pixel;
                platform::soft::blendTexel(got, texel, 255, 255, 255, 255, true);
                plainBlend(want, texel, 255, 255, 255, 255, true);
                ASSERT_EQ(got, want) << std::hex << texel << " over " << pixel;
            }
        }
    std::mt19937 rng(11);
    for (int i = 0; i < 2'000'000; ++i) {
        const uint32_t texel = rng(), pixel = rng(), rgb = rng();
        const unsigned ma = i % 4 == 0 ? 255 : rng() & 255;
        const bool plain = i % 3 == 0;
        const unsigned mr = (rgb >> 16) & 255, mg = (rgb >> 8) & 255, mb = rgb & 255;
        ASSERT_EQ(platform::soft::tintTexel(texel, mr, mg, mb, ma, plain), plainTint(texel, mr, mg, mb, ma, plain));
        uint32_t got = pixel, want = pixel;
        platform::soft::blendTexel(got, texel, mr, mg, mb, ma, plain);
        plainBlend(want, texel, mr, mg, mb, ma, plain);
        ASSERT_EQ(got, want) << std::hex << texel << " over " << pixel << " tint " << rgb << " at " << ma;
        // A run of the texel: each of its pixels as one blend.
        uint32_t run[3] = {pixel, uint32_t(rng()), ~pixel}, each[3] = {run[0], run[1], run[2]};
        platform::soft::blendRun(run, 3, texel, mr, mg, mb, ma, plain);
        for (uint32_t& p : each) plainBlend(p, texel, mr, mg, mb, ma, plain);
        ASSERT_EQ(std::vector<uint32_t>(run, run + 3), std::vector<uint32_t>(each, each + 3));
    }
}

// Four pixels a step, however the row's length and its clear, opaque and translucent
// texels fall into the steps; at full or part strength, one pixel a texel or more.
TEST(SoftBlend, ARowOfTexelsGivesEachTexelsBlend) {
    std::mt19937 rng(3);
    for (int n = 0; n <= 41; ++n)
        for (int k = 0; k < 200; ++k) {
            std::vector<uint32_t> texels = randomPixels(rng, size_t(n));
            const int kind = k % 4;  // runs of clear, of opaque, of both, or anything
            for (uint32_t& t : texels) {
                if (kind == 0 && rng() % 8) t &= 0xFFFFFFu;
                if (kind == 1 && rng() % 8) t |= 0xFF000000u;
                if (kind == 2) t = rng() % 2 ? t | 0xFF000000u : t & 0xFFFFFFu;
            }
            const unsigned ma = k % 3 ? 255 : rng() & 255;
            std::vector<uint32_t> got = randomPixels(rng, size_t(n)), want = got;
            platform::soft::blendRow(got.data(), texels.data(), n, ma);
            for (int i = 0; i < n; ++i) plainBlend(want[size_t(i)], texels[size_t(i)], 255, 255, 255, ma, true);
            ASSERT_EQ(got, want) << "n " << n << " kind " << kind << " at " << ma;
            // Each texel over two pixels.
            got = randomPixels(rng, size_t(2 * n));
            want = got;
            platform::soft::blendPairs(got.data(), texels.data(), n);
            for (int i = 0; i < 2 * n; ++i) plainBlend(want[size_t(i)], texels[size_t(i / 2)], 255, 255, 255, 255, true);
            ASSERT_EQ(got, want) << "pairs of " << n << " kind " << kind;
            for (int k = 1; k <= 5; ++k) {  // each texel copied k times
                std::vector<uint32_t> spread(size_t(k * n) + 1, 0x0BADF00Du);
                platform::soft::spreadTexels(spread.data(), texels.data(), n, k);
                for (int i = 0; i < k * n; ++i) ASSERT_EQ(spread[size_t(i)], texels[size_t(i / k)]) << k << " " << i;
                ASSERT_EQ(spread.back(), 0x0BADF00Du) << "past the row, " << k;
            }
            platform::soft::fillPixels(got.data(), size_t(n), 0x89ABCDEFu);
            ASSERT_EQ(std::count(got.begin(), got.end(), 0x89ABCDEFu), n) << "filled " << n;
        }
}

// Every (pixel channel, colour channel, strength) triple, over whole rows and over part of
// a row (the two ways through the fill).
TEST(SoftBlend, AFilledRectangleGivesThePlainFormulasBytes) {
    constexpr int W = 256, H = 2;
    std::vector<uint32_t> base(size_t(W) * H);
    for (int x = 0; x < W; ++x) {
        const unsigned d = unsigned(x);
        base[size_t(x)] = d << 24 | d << 16 | (d * 7 & 255) << 8 | (255 - d);
        base[size_t(W + x)] = (255 - d) << 24 | (d ^ 0x3Cu) << 16 | d << 8 | d;
    }
    std::vector<uint32_t> pixels(base.size());
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c) {
            const uint32_t color = 0x12000000u | c << 16 | (c * 5 & 255) << 8 | (c ^ 0x99u);
            pixels = base;
            PixelTarget target{pixels.data(), W, H, W, {0, 0, W, H}};
            platform::soft::blendFill(target, -10, -10, W + 10, H + 10, color, uint8_t(a));
            for (size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i], plainFill(base[i], color, a)) << std::hex << color << " at " << a << " on " << base[i];
            if (c % 17) continue;
            for (const PixelRect& part : {PixelRect{3, 1, 250, 2}, PixelRect{3, 0, W, 2}, PixelRect{0, 0, 200, 2}, PixelRect{0, 1, W, 2}}) {
                pixels = base;
                platform::soft::blendFill(target, part.l, part.t, part.r, part.b, color, uint8_t(a));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const size_t i = size_t(y * W + x);
                        const bool in = y >= part.t && y < part.b && x >= part.l && x < part.r;
                        ASSERT_EQ(pixels[i], in ? plainFill(base[i], color, a) : base[i]) << x << "," << y;
                    }
            }
        }
}

// ---- the blits ----

// Turned, mirrored, skewed and scaled pictures, tinted or not, whole or clipped: the same
// bytes as the pixel-by-pixel walk.
TEST(SoftBlend, ATurnedPictureGivesThePixelByPixelWalksBytes) {
    std::mt19937 rng(17);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    constexpr int W = 96, H = 80;
    for (int k = 0; k < 3000; ++k) {
        const int pw = 1 + int(rng() % 24), ph = 1 + int(rng() % 24);
        const engine::Image img = randomPicture(rng, pw + 3, ph + 2);
        const int sx = int(rng() % 4), sy = int(rng() % 3);
        const int sw = std::min(pw, img.width - sx), sh = std::min(ph, img.height - sy);
        const double angle = k % 10 == 0 ? 0.5 * M_PI * double(rng() % 4) : uni(-M_PI, M_PI);
        const double scale = k % 3 == 0 ? 1 : uni(0.3, 3), skew = k % 5 == 0 ? uni(-0.6, 0.6) : 0;
        const double cs = std::cos(angle) * scale, sn = std::sin(angle) * scale;
        const double flip = k % 4 == 1 ? -1 : 1;
        const engine::Matrix m{cs * flip, sn * flip, -sn + skew, cs, uni(-20, W + 20), uni(-20, H + 20)};
        const uint32_t rgb = k % 3 == 0 ? rng() & 0xFFFFFFu : 0xFFFFFFu;
        const uint8_t alpha = k % 2 ? 255 : uint8_t(rng());
        PixelRect clip{0, 0, W, H};
        if (k % 3 == 2) {
            const int l = int(rng() % W), t = int(rng() % H);
            clip = {l, t, l + 1 + int(rng() % (W - l)), t + 1 + int(rng() % (H - t))};
        }
        std::vector<uint32_t> got = randomPixels(rng, size_t(W) * H), want = got;
        platform::soft::blitAffine({got.data(), W, H, W, clip}, img, sx, sy, sw, sh, m, rgb, alpha);
        plainAffine({want.data(), W, H, W, clip}, img, sx, sy, sw, sh, m, rgb, alpha);
        ASSERT_EQ(got, want) << "case " << k << " angle " << angle << " scale " << scale << " skew " << skew;
    }
}

// Through the canvas (its strength byte, tint and clip), a turned picture with clear
// margins, or nothing drawn, and drawn anew between draws: the walk's bytes.
TEST(SoftBlend, ATurnedPictureOnTheCanvasGivesTheWalksBytes) {
    std::mt19937 rng(29);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    constexpr int W = 96, H = 80;
    engine::Image img;
    std::vector<uint32_t> got(size_t(W) * H);
    platform::soft::SoftCanvas canvas({got.data(), W, H, W, {0, 0, W, H}}, 0, 0);  // keeps what it learns of img
    for (int k = 0; k < 2000; ++k) {
        if (k % 4 == 0) img = randomPicture(rng, 1 + int(rng() % 30), 1 + int(rng() % 30));
        // New margins on the same picture each time.
        const int ml = int(rng() % 8), mt = int(rng() % 8), mr = int(rng() % 8), mb = int(rng() % 8);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (x < ml || y < mt || x >= img.width - mr || y >= img.height - mb || k % 23 == 0)
                    img.at(x, y) &= 0xFFFFFFu;
        img.touch();
        const int sx = int(rng() % 3), sy = int(rng() % 3);
        const int sw = std::max(1, img.width - sx - int(rng() % 3)), sh = std::max(1, img.height - sy - int(rng() % 3));
        if (sx >= img.width || sy >= img.height || sx + sw > img.width || sy + sh > img.height) continue;
        const double angle = uni(0.05, 3.1) * (k % 2 ? 1 : -1), scale = uni(0.5, 2.5);
        const engine::Matrix m{std::cos(angle) * scale, std::sin(angle) * scale, -std::sin(angle) * scale,
                               std::cos(angle) * scale, uni(0, W), uni(0, H)};
        const uint32_t rgb = k % 3 == 0 ? rng() & 0xFFFFFFu : 0xFFFFFFu;
        const uint8_t alpha = k % 2 ? 255 : uint8_t(1 + rng() % 255);
        for (uint32_t& p : got) p = uint32_t(rng());
        std::vector<uint32_t> want = got;
        canvas.setClip(k % 5 == 1 ? PixelRect{10, 7, 70, 60} : PixelRect{0, 0, W, H});
        canvas.drawImage(img, {double(sx), double(sy), double(sw), double(sh)}, m, float(alpha) / 255.0f, 0xFF000000u | rgb);
        plainAffine({want.data(), W, H, W, k % 5 == 1 ? PixelRect{10, 7, 70, 60} : PixelRect{0, 0, W, H}}, img, sx, sy, sw,
                    sh, m, rgb, alpha);
        ASSERT_EQ(got, want) << "case " << k << " margins " << ml << " " << mt << " " << mr << " " << mb;
    }
}

// The texel of a pixel along one axis, as the canvas spreads pixel centres over a picture.
int texelAt(int i, int dst, int src, bool flip) {
    int u = static_cast<int>((2 * int64_t(i) + 1) * src / (2 * int64_t(dst)));
    u = std::min(u, src - 1);
    return flip ? src - 1 - u : u;
}

// Pictures placed on whole pixels, one to one and enlarged 2× and 3× (opaque or not,
// tinted, at part strength), the clip starting and ending inside a texel: each pixel is
// its texel's blend.
TEST(SoftBlend, APlacedPictureGivesEachPixelItsTexelsBlend) {
    std::mt19937 rng(23);
    constexpr int W = 90, H = 70;
    for (int k = 0; k < 1500; ++k) {
        const int pw = 1 + int(rng() % 30), ph = 1 + int(rng() % 20);
        engine::Image img = randomPicture(rng, pw, ph);
        if (k % 4 == 0)
            for (uint32_t& p : img.pixels) p |= 0xFF000000u;
        const int scale = 1 + k % 3;
        const int l = int(rng() % 40) - 10, t = int(rng() % 30) - 10;
        const uint32_t tint = k % 5 == 1 ? 0xFF000000u | (rng() & 0xFFFFFFu) : 0xFFFFFFFFu;
        const float alpha = k % 7 == 3 ? 0.6f : 1.0f;
        PixelRect clip{0, 0, W, H};
        if (k % 2) {
            const int cl = int(rng() % W), ct = int(rng() % H);
            clip = {cl, ct, cl + 1 + int(rng() % (W - cl)), ct + 1 + int(rng() % (H - ct))};
        }
        std::vector<uint32_t> got = randomPixels(rng, size_t(W) * H), want = got;
        platform::soft::SoftCanvas canvas({got.data(), W, H, W, {0, 0, W, H}}, 0, 0);
        canvas.setClip(clip);
        canvas.drawImage(img, {0, 0, double(pw), double(ph)}, engine::Matrix{double(scale), 0, 0, double(scale), double(l), double(t)},
                         alpha, tint);
        const unsigned a = platform::soft::alphaByte(alpha * float((tint >> 24) & 255) / 255.0f);
        const unsigned mr = (tint >> 16) & 255, mg = (tint >> 8) & 255, mb = tint & 255;
        const int dw = pw * scale, dh = ph * scale;
        for (int y = std::max(t, clip.t); y < std::min(t + dh, clip.b); ++y)
            for (int x = std::max(l, clip.l); x < std::min(l + dw, clip.r); ++x)
                plainBlend(want[size_t(y * W + x)],
                           img.pixels[size_t(texelAt(y - t, dh, ph, false) * pw + texelAt(x - l, dw, pw, false))], mr, mg,
                           mb, a, (tint & 0xFFFFFFu) == 0xFFFFFFu);
        ASSERT_EQ(got, want) << "case " << k << " scale " << scale << " at " << l << "," << t;
    }
}

}  // namespace
