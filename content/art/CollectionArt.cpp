/*
 * Paints small pictures in code and hands them out as shared images, made on first request and
 * kept from then on. Most painters take the same path: fill a Pix, pad it by a pixel, ink the
 * outline into that margin, then let share enlarge it. Pictures without parameters sit in a
 * function's static, the others in static maps keyed by their arguments. The ray burst skips
 * margin and ink, and the silhouette starts from a finished image. Canvas, margin and scale
 * together give the final size, so they must change together.
 */
#include "content/art/CollectionArt.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "content/art/Palette.h"
#include "content/art/Pixels.h"

namespace content::art {

namespace pal = content::palette;

namespace {

constexpr int kScale = 2;

engine::ImageRef share(const Pix& p, int scale = kScale) {
    return std::make_shared<const engine::Image>(p.toImage(scale));
}

// A five-pointed star of outer radius r centred on (cx, cy).
void star(Pix& p, double cx, double cy, double r, uint32_t c) {
    std::vector<engine::Point> pts;
    for (int k = 0; k < 10; ++k) {
        // Ten corners 36° apart, the first straight up since y grows downward; even ones reach r
        // and odd ones 0.45 r, so r = 6.6 dips to 2.97.
        double a = -M_PI / 2 + k * M_PI / 5;
        double rr = k % 2 ? r * 0.45 : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    p.polygon(pts, c);
}

// Four-pointed twinkle, arm length `r`.
void twinkle(Pix& p, int cx, int cy, int r, uint32_t c) {
    p.rect(cx - r, cy, 2 * r + 1, 1, c);
    p.rect(cx, cy - r, 1, 2 * r + 1, c);
    p.put(cx - 1, cy - 1, c);
    p.put(cx + 1, cy - 1, c);
    p.put(cx - 1, cy + 1, c);
    p.put(cx + 1, cy + 1, c);
}

}  // namespace

engine::ImageRef ownerIconArt() {
    static const engine::ImageRef img = [] {
        Pix p(16, 16);
        // the monitor: a beige box with its screen, on a small stand
        p.roundRect(0, 0, 16, 12, 2, 0xFFE8DEC6);
        p.rect(12, 1, 3, 10, 0xFFCFC2A6);
        p.rect(2, 2, 11, 8, pal::kSkyDeep);
        p.rect(2, 2, 11, 1, pal::kSky);
        // a smile on the screen, and the lawn at its foot
        p.put(5, 4, pal::kWhite);
        p.put(9, 4, pal::kWhite);
        p.pattern(4, 6, {"#...#", ".###."}, {{'#', pal::kWhite}});
        p.rect(2, 9, 11, 1, pal::kGrass);
        p.rect(6, 12, 4, 2, 0xFFCFC2A6);
        p.rect(3, 14, 10, 2, 0xFFE8DEC6);
        p.put(14, 10, pal::kGrass);  // the power light
        // 16 pixels and a margin on both sides make 18, and at three points each that is the 54 of
        // kOwnerIconSize.
        Pix out = p.padded(1);
        out.outline(pal::kInk);
        return share(out, 3);
    }();
    return img;
}

engine::ImageRef diaryIconArt() {
    static const engine::ImageRef img = [] {
        Pix p(26, 26);
        p.rect(6, 2, 19, 23, pal::kWhite);          // the pages' edge
        p.rect(6, 23, 19, 2, pal::kCloudShade);
        p.roundRect(3, 1, 20, 23, 2, pal::kPink);   // the cover
        p.rect(3, 1, 4, 23, pal::kPinkDark);        // its spine
        for (int y = 4; y < 23; y += 4) p.put(5, y, pal::kPinkPale);  // stitches
        p.rect(9, 5, 11, 8, pal::kPaper);           // the label
        p.rect(9, 5, 11, 1, pal::kWhite);
        p.pattern(11, 7, {"#.#.#", "#.#.#", ".#.#."}, {{'#', pal::kGrassDeep}});  // a ｗ
        p.rect(17, 0, 3, 26, pal::kYellow);          // the ribbon
        p.pattern(17, 24, {"y.y", "y.y"}, {{'y', pal::kGold}});
        // Clearing the ribbon's middle bottom pixel cuts a notch in its end; this has to happen
        // before the outline, which then follows the notch.
        p.put(18, 25, 0);
        Pix out = p.padded(1);
        out.outline(pal::kInk);
        return share(out);
    }();
    return img;
}

engine::ImageRef pageArrowArt(bool left, int scale) {
    static std::map<std::pair<bool, int>, engine::ImageRef> cache;
    auto& img = cache[{left, scale}];
    if (!img) {
        Pix p(kPageArrowWidth / 2 - 2, kPageArrowHeight / 2 - 2);
        const int w = p.width(), h = p.height();
        p.roundRect(0, 0, w, h, 5, pal::kPink);
        p.rect(2, 1, w - 4, 1, pal::kPinkPale);
        p.rect(2, h - 3, w - 4, 2, pal::kPinkDark);  // its depth
        // Two rows are left out of the height to allow for the shaded band, so the chevron sits a
        // pixel higher: 42 rows give cy = 20, not 21.
        const double cx = w / 2.0, cy = (h - 2) / 2.0;
        p.polygon({{cx + 5, cy - 10}, {cx + 5, cy - 4}, {cx - 1, cy}, {cx + 5, cy + 4}, {cx + 5, cy + 10}, {cx - 7, cy}},
                  pal::kWhite);
        if (!left) p = p.mirrored();
        Pix out = p.padded(1);
        out.outline(pal::kInk);
        img = share(out, scale);
    }
    return img;
}

engine::ImageRef bannerArt(BannerLook look, int width, int height) {
    static std::map<std::tuple<int, int, int>, engine::ImageRef> cache;
    auto& img = cache[{int(look), width, height}];
    if (img) return img;
    // The halving needs even sizes: 300 points give 148 pixels, 150 with the margin and 300 points
    // again, but 301 would come out as 300 too.
    const int w = width / kScale - 2, h = height / kScale - 2;
    Pix p(w, h);
    p.roundRect(0, 0, w, h, 4, look == BannerLook::Lawn ? pal::kSkyPale : pal::kPink);
    if (look == BannerLook::Lawn) {
        // sky over a strip of grass with its tufts
        p.recolorWhere(pal::kSkyPale, pal::kSky, [&](int, int y) { return y < h / 3; });
        p.recolorWhere(pal::kSkyPale, pal::kGrass, [&](int, int y) { return y >= h - 9; });
        // Has to follow the line above, since it darkens only pixels that are already kGrass;
        // matching on a colour also leaves the clear corners outside the rounded band alone.
        p.recolorWhere(pal::kGrass, pal::kGrassDark, [&](int, int y) { return y >= h - 3; });
        for (int x = 6; x < w - 6; x += 11) p.pattern(x, h - 13, {"#.#.#", "#.#.#", ".#.#."}, {{'#', pal::kGrassDeep}});
        for (int x = 60; x < w - 20; x += 57) {  // clouds
            p.ellipse(x, 6, 6, 2.5, pal::kWhite);
            p.ellipse(x + 5, 5, 4, 3, pal::kWhite);
        }
    } else {
        // gold stripes across pink, and twinkles
        for (int x = -h; x < w; x += 12)
            for (int y = 0; y < h; ++y)
                for (int k = 0; k < 4; ++k)
                    if (p.get(x + y + k, y) == pal::kPink) p.put(x + y + k, y, pal::kPinkPale);
        // The twinkles alternate between top and bottom: x = 24 gives 24 / 41 = 0 and row 4, x =
        // 65 gives 1 and row h - 6.
        for (int x = 24; x < w - 8; x += 41) twinkle(p, x, 4 + (x / 41) % 2 * (h - 10), 2, pal::kGoldPale);
    }
    // the room for the icon: a pale round pad
    p.roundRect(3, 3, kBannerIconRoom / kScale - 6, h - 6, 4, pal::kPaper);
    p.rect(5, h - 5, kBannerIconRoom / kScale - 10, 1, pal::kCreamDark);
    p.rect(2, 1, w - 4, 1, pal::kWhite);
    Pix out = p.padded(1);
    out.outline(pal::kInk);
    img = share(out);
    return img;
}

engine::ImageRef rayBurstArt(int size) {
    static std::map<int, engine::ImageRef> cache;
    auto& img = cache[size];
    if (img) return img;
    const int n = size / 3;  // three points a pixel: soft and large
    Pix p(n, n);
    const double c = n / 2.0, r = n / 2.0;
    constexpr int kRays = 12;
    for (int k = 0; k < kRays; ++k) {
        // Each ray is 15° wide on a 30° pitch, so equally wide gaps stay clear: k = 1 runs from
        // 30° to 45°.
        double a0 = k * 2 * M_PI / kRays, a1 = a0 + M_PI / kRays;
        p.polygon({{c, c}, {c + r * std::cos(a0), c + r * std::sin(a0)}, {c + r * std::cos(a1), c + r * std::sin(a1)}},
                  withAlpha(k % 2 ? pal::kYellow : pal::kGoldPale, 150));
    }
    p.circle(c, c, r * 0.45, withAlpha(pal::kGoldPale, 190));
    p.circle(c, c, r * 0.3, withAlpha(pal::kWhite, 200));
    img = share(p, 3);
    return img;
}

engine::ImageRef starsArt() {
    static const engine::ImageRef img = [] {
        Pix p(kStarsWidth / kScale - 2, kStarsHeight / kScale - 2);
        for (int i = 0; i < 5; ++i) {
            // Centres lie 14.5 apart and a star reaches about 6.3 to either side, which leaves
            // nearly two pixels between neighbours for their ink lines.
            const double cx = 6.5 + i * 14.5;
            star(p, cx, 6.8, 6.6, pal::kGold);
            star(p, cx - 0.8, 5.8, 2.6, pal::kGoldPale);
        }
        Pix out = p.padded(1);
        out.outline(pal::kInk);
        return share(out);
    }();
    return img;
}

engine::ImageRef silhouetteArt(const engine::ImageRef& src, uint32_t fill) {
    // the cache keeps its source alive, so a key's picture is never another's
    static std::map<std::pair<const engine::Image*, uint32_t>, std::pair<engine::ImageRef, engine::ImageRef>> cache;
    // Tested before the map is touched, so a null source returns null and adds no entry.
    if (!src) return nullptr;
    auto& [kept, img] = cache[{src.get(), fill}];
    if (img) return img;
    kept = src;
    auto out = std::make_shared<engine::Image>(src->width, src->height);
    for (size_t i = 0; i < src->pixels.size(); ++i) {
        uint32_t c = src->pixels[i];
        // Anything short of full alpha becomes clear: 0x90FF4F8B turns to 0, while 0xFFE8DEC6
        // takes the fill. Ink is matched exactly, so a colour merely close to it is filled too.
        if ((c >> 24) != 0xFF) out->pixels[i] = 0;  // half-clear shadows go too
        else out->pixels[i] = c == pal::kInk ? pal::kInk : fill;
    }
    img = out;
    return img;
}

}  // namespace content::art
