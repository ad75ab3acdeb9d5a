/*
 * Draws the taskbar buttons and the key cap at one point per design pixel and hands out shared
 * pictures. Each face starts as a darker lip with a shorter face over it, gets its lettering or
 * icon, and is outlined last so that the ink follows the finished silhouette. The public functions
 * keep every state of a button in a static table and pick one by its flags.
 */
#include "content/art/Taskbar.h"

#include <utility>

#include "content/art/Palette.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"

namespace content::art {

namespace pal = content::palette;

namespace {

engine::ImageRef share(const Pix& p) { return std::make_shared<const engine::Image>(p.toImage()); }

// The canvas leaves a free pixel on each side for the outline, which the caller must add. With h =
// 23 the lip fills rows 1 to 23 and the face rows 1 to 20, so three rows of lip show below.
Pix buttonFace(int w, int h, uint32_t face, uint32_t lip) {
    Pix p(w + 2, h + 2);
    p.roundRect(1, 1, w, h, 4, lip);
    p.roundRect(1, 1, w, h - 3, 4, face);
    p.rect(4, 2, w - 6, 1, tintLight(face, 0.5));
    return p;
}

}  // namespace

namespace {

Pix startButtonPix(bool highlighted) {
    const int w = 62, h = 23;
    Pix p = highlighted ? buttonFace(w, h, pal::kYellow, pal::kGoldDark) : buttonFace(w, h, pal::kPink, pal::kPinkDark);
    Pix logo = pixelText("ｗ", {pal::kGrassLight, pal::kInk, 0, 1, 1});
    Pix label = pixelText("スタート", {pal::kWhite, pal::kInk, 0, 1, 1});
    // Centring goes by the opaque bounds, so blank margins around the glyphs don't shift the pair.
    engine::Rect lb = logo.opaqueBounds(), tb = label.opaqueBounds();
    int total = int(lb.width + 3 + tb.width);
    // If the logo, the 3-pixel gap and the label come to 50, x0 is 1 + (62 - 50) / 2 = 7.
    int x0 = 1 + (w - total) / 2;
    // The middle of the 20-row face, row 11, leaving out the lip.
    int cy = 1 + (h - 3) / 2;
    p.blit(logo, x0 - int(lb.x), cy - int(lb.y + lb.height / 2));
    p.blit(label, x0 + int(lb.width) + 3 - int(tb.x), cy - int(tb.y + tb.height / 2));
    if (highlighted) {
        p.pattern(w - 6, 2, {".w.", "www", ".w."}, {{'w', pal::kWhite}});
        p.pattern(3, h - 9, {".w.", "www", ".w."}, {{'w', pal::kWhite}});
    }
    p.outline(pal::kInk);
    return p;
}

Pix soundButtonPix(bool muted) {
    // Icons carry their own ink, as the final outline goes round the button's silhouette and not
    // round details on its face.
    Pix p = buttonFace(24, 23, pal::kSkyPale, pal::kSkyDeep);
    // the speaker
    p.pattern(4, 5, {"....kk",
                     "...kwk",
                     "kkkwwk",
                     "kwwwwk",
                     "kwwwwk",
                     "kwwwwk",
                     "kkkwwk",
                     "...kwk",
                     "....kk"},
              {{'k', pal::kInk}, {'w', pal::kWhite}});
    if (muted) {
        p.pattern(13, 7, {"r...r", ".r.r.", "..r..", ".r.r.", "r...r"}, {{'r', pal::kRed}});
    } else {
        p.pattern(12, 5, {"..b...",
                          "b..b..",
                          ".b..b.",
                          ".b..b.",
                          ".b..b.",
                          ".b..b.",
                          ".b..b.",
                          "b..b..",
                          "..b..."},
                  {{'b', pal::kBlueDark}});
    }
    p.outline(pal::kInk);
    return p;
}

Pix wKeyCapPix(bool fever, bool pressed) {
    const uint32_t face = fever ? pal::kGold : pal::kPaper;
    const uint32_t light = fever ? pal::kGoldPale : pal::kWhite;
    const uint32_t side = fever ? pal::kGoldDark : pal::kCreamDark;
    const uint32_t glyph = fever ? pal::kPink : pal::kGrass;
    const int w = kWKeyCapWidth, h = kWKeyCapHeight;
    // Pressing moves the face down 7 rows while the side's bottom edge stays on row 70, so the
    // visible side shrinks from 14 rows to 7.
    const int top = pressed ? 7 : 0, faceH = 56;
    Pix p(w + 2, h + 2);
    p.roundRect(1, 1 + top + 6, w, h - top - 6, 10, side);
    p.roundRect(1, 1 + top, w, faceH, 10, face);
    // A light box with a smaller box in the face colour over it leaves a 2-pixel rim at the left,
    // top and right. Their bottoms coincide, so there is none below.
    p.roundRect(6, 4 + top, w - 10, faceH - 12, 8, light);
    p.roundRect(8, 6 + top, w - 14, faceH - 14, 7, face);
    Pix letter = pixelText("ｗ", {glyph, pal::kInk, shade(side, 0.2), 1, 4});
    engine::Rect b = letter.opaqueBounds();
    p.blit(letter, 1 + w / 2 - int(b.x + b.width / 2), 1 + top + faceH / 2 - int(b.y + b.height / 2) - 1);
    if (fever) {
        // sparkles on the cap: the fever's tufts are worth three
        for (auto [sx, sy] : {std::pair{12, 12}, std::pair{70, 16}, std::pair{64, 46}, std::pair{18, 44}})
            p.pattern(sx, sy + top, {"..w..", "..w..", "wwwww", "..w..", "..w.."}, {{'w', pal::kWhite}});
    }
    p.outline(pal::kInk);
    return p;
}

}  // namespace

// Each face is drawn once, the first time any is asked for.
engine::ImageRef startButtonArt(bool highlighted) {
    static const engine::ImageRef faces[2] = {share(startButtonPix(false)), share(startButtonPix(true))};
    return faces[highlighted];
}

engine::ImageRef soundButtonArt(bool muted) {
    static const engine::ImageRef faces[2] = {share(soundButtonPix(false)), share(soundButtonPix(true))};
    return faces[muted];
}

engine::ImageRef wKeyCapArt(bool fever, bool pressed) {
    // The first index is `fever`, the second `pressed`; the initialiser order must match.
    static const engine::ImageRef caps[2][2] = {{share(wKeyCapPix(false, false)), share(wKeyCapPix(false, true))},
                                                {share(wKeyCapPix(true, false)), share(wKeyCapPix(true, true))}};
    return caps[fever][pressed];
}

}  // namespace content::art
