/*
 * Draws the touch marker and the loading sign's dot and label in code. Each picture is made on its
 * first request and kept in a function static, so later calls return the same shared image.
 */
#include "content/art/HomeMarks.h"

#include "content/art/Palette.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"

namespace content::art {

namespace pal = content::palette;

namespace {
engine::ImageRef share(const Pix& p) { return std::make_shared<const engine::Image>(p.toImage()); }
}  // namespace

engine::ImageRef touchMarkerArt() {
    static const engine::ImageRef art = [] {
        // For a size of 22, c is 11 and r is 9.5; the ink ring's radius, r + 1 = 10.5, stays under
        // the 11 pixels to the edge.
        const double c = kTouchMarkerSize / 2.0, r = c - 1.5;
        Pix p(kTouchMarkerSize, kTouchMarkerSize);
        p.circle(c, c, r - 2, withAlpha(pal::kWhite, 0x55));  // the fingertip's light
        p.ring(c, c, r, r, 2, withAlpha(pal::kWhite, 0xE6));
        p.ring(c, c, r + 1, r + 1, 1, withAlpha(pal::kInk, 0x99));
        return share(p);
    }();
    return art;
}

engine::ImageRef loadingDotArt() {
    static const engine::ImageRef art = [] {
        Pix p(7, 7);
        p.circle(3.5, 3.5, 2.6, pal::kWhite);
        p.outline(pal::kInk);
        return share(p);
    }();
    return art;
}

engine::ImageRef loadingLabelArt() {
    static const engine::ImageRef art = share(pixelText("LOADING", {pal::kWhite, pal::kInk, 0, 1, 2}));
    return art;
}

}  // namespace content::art
