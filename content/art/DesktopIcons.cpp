/*
 * Paints three small icons in code, each built by a lambda that runs on the first call and whose
 * result stays in a static, so later calls return the same image. Parts go down back to front and
 * the ink outline comes near the end on the same canvas, so the shapes keep at least a pixel clear
 * of its edges.
 */
#include "content/art/DesktopIcons.h"

#include "content/art/Palette.h"
#include "content/art/Pixels.h"

namespace content::art {

namespace pal = content::palette;

namespace {
engine::ImageRef share(const Pix& p) { return std::make_shared<const engine::Image>(p.toImage()); }
}  // namespace

engine::ImageRef mailIconArt() {
    static const engine::ImageRef art = [] {
        Pix p(kDesktopIconSize, 26);
        p.rect(2, 6, 24, 17, pal::kWhite);
        p.rect(2, 19, 24, 4, pal::kCloudShade);
        // The flap's two lines meet at columns 13 and 14, the middle of the envelope's columns 2
        // to 25; the heart is painted later and hides the meeting point.
        p.line(2, 6, 13, 15, pal::kInkSoft);
        p.line(25, 6, 14, 15, pal::kInkSoft);
        p.line(2, 22, 10, 14, pal::kCloudShade);
        p.line(25, 22, 17, 14, pal::kCloudShade);
        // the heart seal
        p.pattern(11, 13, {".r.r.", "rrrrr", ".rrr.", "..r.."}, {{'r', pal::kPink}});
        p.outline(pal::kInk);
        return share(p);
    }();
    return art;
}

engine::ImageRef zukanIconArt() {
    static const engine::ImageRef art = [] {
        Pix p(kDesktopIconSize, kDesktopIconSize);
        p.rect(5, 3, 19, 22, pal::kWhite);            // pages
        // Set one pixel up and left of the pages, so they show along the right and bottom edges.
        p.rect(4, 2, 18, 22, pal::kBlue);             // the cover
        p.rect(4, 2, 3, 22, pal::kBlueDark);          // its spine
        p.rect(22, 4, 2, 21, pal::kCloudShade);
        p.rect(5, 24, 19, 2, pal::kCloudShade);
        // a ぴぶ on the cover
        p.ellipse(14.5, 13.5, 5, 4.5, pal::kPibuBody[0]);
        p.put(13, 12, pal::kInk);
        p.put(16, 12, pal::kInk);
        p.put(12, 14, pal::kBlush);
        p.put(17, 14, pal::kBlush);
        p.rect(9, 20, 11, 1, pal::kGoldPale);
        p.outline(pal::kInk);
        return share(p);
    }();
    return art;
}

engine::ImageRef osusumeIconArt() {
    static const engine::ImageRef art = [] {
        Pix p(kDesktopIconSize, kDesktopIconSize);
        p.rect(4, 12, 20, 13, pal::kRed);               // the box
        p.rect(3, 9, 22, 5, tintLight(pal::kRed, 0.2)); // its lid
        p.rect(12, 9, 4, 16, pal::kYellow);             // the ribbon
        p.rect(3, 12, 22, 1, shade(pal::kRed, 0.25));
        // the bow
        p.pattern(7, 3, {".yy......yy.", "y..y....y..y", "y...y..y...y", ".yyyyyyyyyy."}, {{'y', pal::kYellow}});
        p.outline(pal::kInk);
        // Painted after the outline, so the twinkle gets no ink rim.
        p.pattern(22, 1, {"..w..", ".www.", "wwwww", ".www.", "..w.."}, {{'w', pal::kGoldPale}});
        return share(p);
    }();
    return art;
}

}  // namespace content::art
