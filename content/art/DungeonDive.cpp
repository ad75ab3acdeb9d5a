/*
 * Draws the dive's pictures on small Pix canvases and hands them out as shared images. The well,
 * the rings and the spark have fixed sizes, so function-local statics draw them on first use and
 * keep them; an iris depends on its radius, so those are cached by radius.
 */
#include "content/art/DungeonDive.h"

#include <algorithm>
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

engine::ImageRef share(const Pix& p) { return std::make_shared<const engine::Image>(p.toImage()); }

// A dashed ring in one colour, with a darker edge.
engine::ImageRef ringArt(int r, int dashes, uint32_t c) {
    // Two pixels beyond radius r stay free on each side, room for the outline: r = 22 gives a
    // 48-pixel square.
    Pix p(2 * r + 4, 2 * r + 4);
    p.ring(r + 2, r + 2, r, r, 3, c);
    const double cx = r + 2, cy = r + 2;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            double a = std::atan2(y + 0.5 - cy, x + 0.5 - cx);
            // The angle, shifted to 0 … 2π, falls into one of dashes × 2 sectors and the odd
            // sectors are erased: 6 dashes make 12 sectors of 30°.
            if (int(std::floor((a + M_PI) / (2 * M_PI) * dashes * 2)) % 2) p.put(x, y, 0);
        }
    // Outlined after the cut, so the ends of the dashes get the dark edge too.
    p.outline(shade(c, 0.45));
    return share(p);
}

}  // namespace

engine::ImageRef diveWellArt() {
    static const engine::ImageRef art = [] {
        Pix well(128, 128);
        well.circle(64, 64, 62, 0xFF3763B8);
        well.circle(64, 64, 58, 0xFF1B1F4B);
        well.circle(64, 64, 30, 0xFF252B66);
        well.circle(64, 64, 12, 0xFF30408A);
        return share(well);
    }();
    return art;
}

engine::ImageRef diveRingArt(int index) {
    static const engine::ImageRef rings[kDiveRings] = {ringArt(22, 6, pal::kWhite), ringArt(38, 8, pal::kSky),
                                                       ringArt(54, 10, pal::kBlue)};
    // An index out of range gives the nearest ring.
    return rings[std::clamp(index, 0, kDiveRings - 1)];
}

engine::ImageRef diveSparkArt() {
    static const engine::ImageRef art = [] {
        Pix p(15, 15);
        p.polygon({{7.5, 0}, {9, 6}, {15, 7.5}, {9, 9}, {7.5, 15}, {6, 9}, {0, 7.5}, {6, 6}}, pal::kWhite);
        p.outline(pal::kSkyPale);
        return share(p);
    }();
    return art;
}

engine::ImageRef diveIrisArt(int r) {
    if (r <= 0) return nullptr;
    static ArtCache<int> cache;
    return cache.get(r, [&] {
        const int side = 2 * (r + kDiveIrisPad);
        Pix p(side, side, pal::kInk);
        // Colour 0 over the solid ink opens the hole.
        p.circle(r + kDiveIrisPad, r + kDiveIrisPad, r, 0);
        p.ring(r + kDiveIrisPad, r + kDiveIrisPad, r + 1, r + 1, 1, pal::kPinkDark);
        return share(p);
    });
}

}  // namespace content::art
