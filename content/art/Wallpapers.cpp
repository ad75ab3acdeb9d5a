/*
 * Paints the wallpapers, their half-size previews and the lawn, at one image pixel per design
 * pixel. A request for a wallpaper is clamped and looked up by number and size; on a miss, one
 * scene function paints a fresh Pix from back to front and the result is frozen into a shared
 * image. Scenes place their landmarks relative to the stage origin they are given, while the
 * random details spread over the picture's own size. Previews are sampled from the finished 320 ×
 * 480 wallpaper, so they follow any change to a scene. Each scene seeds its own Scatter with a
 * constant, so adding or reordering draws from it moves the details that come after.
 */
#include "content/art/Wallpapers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "content/art/ArtCache.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"

namespace content::art {

namespace pal = content::palette;

namespace {

// The image is const because every holder of a cached pointer shares it.
engine::ImageRef share(const Pix& p) { return std::make_shared<const engine::Image>(p.toImage()); }

// Vertical bands from `top` to `bottom` colour with a checker dither on each seam, the
// pixel-art way of drawing a gradient.
void bands(Pix& p, uint32_t top, uint32_t bottom, int count) {
    const int h = p.height();
    for (int y = 0; y < h; ++y) {
        // t counts bands. With 480 rows and 7 bands, row 60 gives 0.88: band 0, in its last fifth,
        // so alternate pixels take band 1's colour. The last row gives exactly 7, which the clamp
        // below puts back into band 6.
        double t = double(y) / std::max(1, h - 1) * count;
        int band = std::min(count - 1, int(t));
        double frac = t - band;
        // Dividing by count - 1 makes the first band exactly `top` and the last exactly `bottom`.
        // The last band's c1 equals its c0, so no dither shows there.
        uint32_t c0 = mix(top, bottom, double(band) / std::max(1, count - 1));
        uint32_t c1 = mix(top, bottom, double(std::min(count - 1, band + 1)) / std::max(1, count - 1));
        for (int x = 0; x < p.width(); ++x) {
            bool dither = frac > 0.8 && ((x + y) & 1);
            p.put(x, y, dither ? c1 : c0);
        }
    }
}

// A soft pixel cloud of overlapping puffs, lit from above.
void cloud(Pix& p, int cx, int cy, int size) {
    // The cloud is built on its own canvas so that the recolouring and the outline see only the
    // puffs, not the sky. The shade goes on before the outline; for size 14 it covers the rows
    // below 23.
    Pix c(size * 4 + 4, size * 2 + 4);
    const double puffs[][3] = {{0.9, 1.2, 0.7}, {1.8, 0.8, 0.9}, {2.8, 1.1, 0.75}, {1.6, 1.4, 0.8}, {2.3, 1.5, 0.7}};
    for (auto& f : puffs) c.circle(2 + f[0] * size, 2 + f[1] * size, f[2] * size, pal::kCloud);
    c.recolorWhere(pal::kCloud, pal::kCloudShade, [&](int, int y) { return y > 2 + size * 1.5; });
    c.outline(tintLight(pal::kSkyDeep, 0.35));
    p.blit(c, cx - c.width() / 2, cy - c.height() / 2);
}

// Rolling hills along the bottom: a line of bumps filled down to the edge.
void hills(Pix& p, int baseY, int amp, int period, int phase, uint32_t fill, uint32_t rim) {
    for (int x = 0; x < p.width(); ++x) {
        double t = (x + phase) * 2 * M_PI / period;
        // The two factors multiply to between 0.12 and 1, so crests stay within amp above baseY:
        // amp 30 at base 420 gives tops from 390 to about 416. The slower second wave keeps the
        // bumps from repeating evenly.
        int top = baseY - int(std::lround(amp * (0.6 + 0.4 * std::sin(t)) * (0.8 + 0.2 * std::sin(t * 0.37 + 1))));
        // Where a crest lies above the picture, filling starts at row 0 and no rim is drawn, as y
        // never equals top.
        for (int y = std::max(0, top); y < p.height(); ++y) p.put(x, y, y == top ? rim : fill);
    }
}

void flower(Pix& p, int x, int y, uint32_t petal) {
    p.put(x, y - 1, petal);
    p.put(x - 1, y, petal);
    p.put(x + 1, y, petal);
    p.put(x, y + 1, petal);
    p.put(x, y, pal::kYellow);
}

// A big star adds four arms at about 69% alpha (0xB0 of 255) around a centre in the full colour.
void star(Pix& p, int x, int y, uint32_t c, bool big) {
    p.put(x, y, c);
    if (!big) return;
    p.put(x - 1, y, withAlpha(c, 0xB0));
    p.put(x + 1, y, withAlpha(c, 0xB0));
    p.put(x, y - 1, withAlpha(c, 0xB0));
    p.put(x, y + 1, withAlpha(c, 0xB0));
}

void heart(Pix& p, int x, int y, uint32_t c) {
    p.pattern(x, y, {".c.c.", "ccccc", "ccccc", ".ccc.", "..c.."}, {{'c', c}});
}

// ---- the four wallpapers; (ox, oy) is where the stage's design origin lies ----

void skyWall(Pix& p, int ox, int oy) {
    bands(p, pal::kSkyDeep, pal::kSkyPale, 7);
    cloud(p, ox + 230, oy + 26, 14);
    cloud(p, ox + 120, oy + 48, 9);
    cloud(p, ox + 34, oy + 20, 11);
    cloud(p, ox + 300, oy + 60, 8);
    cloud(p, ox + 90, oy + 392, 10);
    hills(p, oy + 420, 30, 170, 20, pal::kGrassLight, pal::kGrassPale);
    hills(p, oy + 440, 22, 110, 70, pal::kGrass, pal::kGrassLight);
    Scatter r(11);
    for (int i = 0; i < 40; ++i) {
        int x = r.upTo(p.width()), y = oy + 430 + r.upTo(std::max(1, p.height() - oy - 430));
        // Only the front hill's plain fill takes a flower. Spots on sky, rims or the paler hill
        // are skipped, so 40 is the upper limit.
        if (p.get(x, y) == pal::kGrass) flower(p, x, y, i % 3 == 0 ? pal::kPinkPale : pal::kWhite);
    }
}

void nightWall(Pix& p, int ox, int oy) {
    const uint32_t top = 0xFF1B1F4B, bottom = 0xFF4A3478;
    bands(p, top, bottom, 6);
    Scatter r(23);
    // The count follows the area, keeping the density equal on larger screens: 320 × 480 gives
    // 1706 stars. The hills come later and cover the low ones.
    for (int i = 0; i < p.width() * p.height() / 90; ++i) {
        int x = r.upTo(p.width()), y = r.upTo(p.height());
        star(p, x, y, i % 7 == 0 ? pal::kYellow : pal::kWhite, i % 11 == 0);
    }
    // the moon between the board and the icons
    Pix moon(34, 34);
    moon.circle(17, 17, 14, pal::kGoldPale);
    moon.circle(22, 13, 12, 0);  // the crescent's bite
    moon.circle(11, 21, 2, pal::kYellow);
    moon.circle(9, 13, 1.5, pal::kYellow);
    // Outlining after the bite lets the line follow the crescent's inner edge too.
    moon.outline(shade(pal::kGoldDark, 0.2));
    p.blit(moon, ox + 188, oy + 8);
    hills(p, oy + 432, 26, 150, 0, 0xFF2B2560, 0xFF3D3380);
    hills(p, oy + 446, 16, 90, 40, 0xFF221D4C, 0xFF2F2867);
    // a few lit windows of a far town
    for (int i = 0; i < 14; ++i) {
        // Windows start in a strip at most 24 rows deep; the limits shrink it on short pictures,
        // down to one row.
        int x = r.upTo(p.width() - 3), y = oy + 446 + r.upTo(std::max(1, std::min(24, p.height() - oy - 447)));
        p.rect(x, y, 2, 2, i % 2 ? pal::kYellow : pal::kGoldPale);
    }
}

void sakuraWall(Pix& p, int ox, int oy) {
    bands(p, pal::kPinkPale, tintLight(pal::kPinkPale, 0.55), 5);
    // polka dots in offset rows
    for (int row = -2; row * 22 < p.height() + 22; ++row)
        for (int col = -2; col * 22 < p.width() + 22; ++col) {
            // The remainder ties the dots to the stage origin and can be negative when the picture
            // is smaller than the stage. Starting two rows and columns early leaves no gap at the
            // top or left for positive remainders, up to 21.
            int x = ox % 22 + col * 22 + (row & 1 ? 11 : 0), y = oy % 22 + row * 22;
            p.circle(x + 0.5, y + 0.5, 3, pal::kWhite);
        }
    Scatter r(37);
    for (int i = 0; i < p.width() * p.height() / 2600; ++i) {
        // Holding back 5 pixels each way leaves room for the whole 5 × 5 heart.
        int x = r.upTo(p.width() - 5);
        int y = r.upTo(p.height() - 5);
        heart(p, x, y, i % 2 ? pal::kPink : tintLight(pal::kPink, 0.3));
    }
    // falling petals
    for (int i = 0; i < p.width() * p.height() / 1400; ++i) {
        int x = r.upTo(p.width() - 3), y = r.upTo(p.height() - 2);
        p.pattern(x, y, {".pp", "pp."}, {{'p', 0xFFFFB7CC}});
    }
}

void circuitWall(Pix& p, int ox, int oy) {
    const uint32_t base = 0xFF113A40, grid = 0xFF17484F, trace = 0xFF2FD49A, glow = 0xFFB8FFE0;
    bands(p, 0xFF0C2A33, base, 4);
    // Grid lines pass through the stage origin: with ox = 40 they start at 8 and reach 40 on the
    // third line.
    for (int y = (oy % 16); y < p.height(); y += 16)
        for (int x = 0; x < p.width(); ++x) p.put(x, y, grid);
    for (int x = (ox % 16); x < p.width(); x += 16)
        for (int y = 0; y < p.height(); ++y) p.put(x, y, grid);
    Scatter r(53);
    // traces: right-angled runs from a node to a node
    for (int i = 0; i < p.width() * p.height() / 1800; ++i) {
        // Nodes snap to multiples of 8 counted from the picture's corner, not from the stage
        // origin. Each trace runs sideways first, then up or down.
        int x = (r.upTo(p.width() / 8)) * 8, y = (r.upTo(p.height() / 8)) * 8;
        int len1 = 8 + r.upTo(5) * 8, len2 = 8 + r.upTo(5) * 8;
        int dx = r.upTo(2) ? 1 : -1, dy = r.upTo(2) ? 1 : -1;
        uint32_t c = i % 5 == 0 ? pal::kSky : trace;
        p.line(x, y, x + dx * len1, y, c);
        p.line(x + dx * len1, y, x + dx * len1, y + dy * len2, c);
        p.circle(x + 0.5, y + 0.5, 1.6, c);
        p.rect(x + dx * len1 - 1, y + dy * len2 - 1, 3, 3, glow);
    }
    // a few chips with their pins
    for (int i = 0; i < p.width() * p.height() / 14000 + 2; ++i) {
        // The body is 14 high with pins 2 rows below it, so 18 keeps the lower pins inside. Chips
        // are painted last and hide the traces under them.
        int x = r.upTo(p.width() - 24), y = r.upTo(p.height() - 18);
        for (int k = 0; k < 5; ++k) {
            p.rect(x + 3 + k * 4, y - 2, 2, 2, trace);
            p.rect(x + 3 + k * 4, y + 14, 2, 2, trace);
        }
        p.rect(x, y, 24, 14, 0xFF0A1F24);
        p.rect(x + 1, y + 1, 22, 12, 0xFF1E3A40);
        p.rect(x + 3, y + 3, 3, 3, glow);
    }
}

}  // namespace

engine::ImageRef wallpaperArt(int no, int w, int h) {
    static ArtCache<std::tuple<int, int, int>> cache;
    // Clamping comes before the lookup, so out-of-range arguments share an entry with the nearest
    // valid one instead of adding their own.
    no = std::clamp(no, 1, kWallpaperCount);
    w = std::max(1, w);
    h = std::max(1, h);
    return cache.get({no, w, h}, [&] {
        Pix p(w, h);
        // Centres the 320 × 480 stage: a 360 × 580 picture gets (20, 50). Smaller pictures get a
        // negative origin and crop the scene.
        int ox = (w - 320) / 2, oy = (h - 480) / 2;
        switch (no) {
            case 1: skyWall(p, ox, oy); break;
            case 2: nightWall(p, ox, oy); break;
            case 3: sakuraWall(p, ox, oy); break;
            default: circuitWall(p, ox, oy); break;
        }
        return share(p);
    });
}

// The preview: the whole wallpaper (320 × 480 design pixels) at half size. Each preview
// pixel is one of the four it stands for, the one that stands out most from their mean,
// so stars, circuit lines and petals survive and no colour is blended.
engine::ImageRef wallpaperPreviewArt(int no) {
    static std::mutex m;
    static std::array<engine::ImageRef, kWallpaperCount + 1> cache;
    no = std::clamp(no, 1, kWallpaperCount);
    // Held while the preview is built, so simultaneous callers wait and get the same picture. The
    // mutex is not recursive: nothing called below may ask for a preview.
    std::lock_guard lock(m);
    auto& img = cache[size_t(no)];
    if (img) return img;
    engine::ImageRef src = wallpaperArt(no, 320, 480);
    auto out = std::make_shared<engine::Image>(src->width / 2, src->height / 2);
    auto ch = [](uint32_t c, int shift) { return int((c >> shift) & 255); };
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x) {
            uint32_t px[4] = {src->at(2 * x, 2 * y), src->at(2 * x + 1, 2 * y), src->at(2 * x, 2 * y + 1),
                              src->at(2 * x + 1, 2 * y + 1)};
            // Holds sums of the four pixels, not averages; the comparison multiplies each channel
            // by 4 instead of dividing. Reds of 10, 10, 10 and 250 sum to 280, so the distances
            // are 240 and 720 and the bright pixel wins.
            int mean[3] = {0, 0, 0};
            for (uint32_t c : px)
                for (int k = 0; k < 3; ++k) mean[k] += ch(c, 16 - 8 * k);
            int best = 0, bestD = -1;
            for (int i = 0; i < 4; ++i) {
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(ch(px[i], 16 - 8 * k) * 4 - mean[k]);
                // The strict comparison keeps the earliest pixel on a tie, so a flat block yields
                // its top-left one.
                if (d > bestD) bestD = d, best = i;
            }
            out->at(x, y) = px[best];
        }
    img = out;
    return img;
}

engine::ImageRef lawnArt() {
    static const engine::ImageRef art = [] {
        // the grass from 50 … 590 × 150 … 710 with a 14-point rim, in design pixels
        const int w = 284, h = 294, depth = 5;
        // One spare pixel on each side holds the final outline, and `depth` more rows hold the
        // turf's side, which shows only below the rim painted over it.
        Pix p(w + 2, h + depth + 2);
        p.roundRect(1, 1 + depth, w, h, 12, pal::kGrassDeep);  // the turf's side
        p.roundRect(1, 1, w, h, 12, pal::kGrassDark);          // the rim
        p.roundRect(4, 4, w - 6, h - 6, 10, pal::kGrass);       // the lawn
        p.roundRect(4, 4, w - 6, 3, 2, pal::kGrassLight);       // light on the top edge
        Scatter r(7);
        // blades and light patches
        for (int cy = 8; cy < h - 8; cy += 12)
            for (int cx = 8; cx < w - 8; cx += 14) {
                int x = cx + r.upTo(9), y = cy + r.upTo(7);
                // About a third of the cells get a dark blade and a sixth a light patch; the rest
                // stay plain.
                if (r.upTo(3) == 0) p.pattern(x, y, {"d.d", ".d."}, {{'d', pal::kGrassDark}});
                else if (r.upTo(4) == 0) p.pattern(x, y, {"l.l.l", ".l.l."}, {{'l', pal::kGrassLight}});
            }
        // flowers around the edges
        for (int i = 0; i < 26; ++i) {
            // 0 is the top edge, 1 the bottom, 2 the left and 3 the right. The long coordinate
            // runs along that edge and the other stays in a strip 5 to 8 pixels wide.
            int side = r.upTo(4);
            int x = side < 2 ? 7 + r.upTo(w - 14) : (side == 2 ? 7 + r.upTo(8) : w - 14 + r.upTo(8));
            int y = side == 0 ? 7 + r.upTo(6) : side == 1 ? h - 12 + r.upTo(5) : 10 + r.upTo(h - 20);
            flower(p, x, y, i % 3 == 0 ? pal::kPinkPale : (i % 3 == 1 ? pal::kWhite : pal::kSkyPale));
        }
        p.outline(pal::kInk);
        return share(p);
    }();
    return art;
}

}  // namespace content::art
