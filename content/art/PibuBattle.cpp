#include "content/art/PibuBattle.h"

#include <algorithm>
#include <cmath>

#include "content/art/ActorKit.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/Pixels.h"

namespace content::art {
namespace pal = content::palette;

namespace {

// The lawn creature is drawn on its 28-pixel cell; the battle canvas adds room round it
// for the headband's tails (they fly out behind, to the right) and the light rim.
constexpr int kPadLeft = 2, kPadTop = 2;
constexpr int kW = kPibuDesign + kPadLeft + 5, kH = kPibuDesign + kPadTop + 2;
constexpr uint32_t kBand = 0xFFE8384F, kBandLight = 0xFFFF8A96, kBandDark = 0xFFA81E38;
// A pale rim that keeps the creature clear of the dark field and the enemies' pink one.
constexpr uint32_t kRim = withAlpha(0xFFE8FFF0, 0x90);

// The body's top row and centre column in the lawn cell (the bounce changes the top).
int bodyTop(int frame) { return frame == 0 ? 7 : 8; }
constexpr int kBodyCx = 14;

bool isBody(uint32_t c, uint32_t col, uint32_t dark, uint32_t light) {
    return c == col || c == dark || c == light || c == pal::kBlush;
}

Pix battlePix(int no, bool eating, int frame) {
    const uint32_t col = pal::kPibuBody[size_t(no)];
    const uint32_t dark = mix(col, 0xFF5A3A6A, 0.28), light = mix(col, pal::kWhite, 0.6);
    Pix lawn = pibuPix(no, PibuLook::Normal, frame);
    lawn.keepOpaque();  // the battle needs no ground shadow
    const int top = bodyTop(frame), fx = kBodyCx - 2;
    if (eating) {
        // the mouth wide open round a "w" of grass
        lawn.pattern(fx - 3, top + 9, {".KKKKK.",
                                       "KgmmmgK",
                                       "KgmgmgK",
                                       "KmgmgmK",
                                       ".KKKKK."},
                     {{'K', pal::kInk}, {'m', pal::kMouth}, {'g', 0xFF8FE25A}});
    }
    // the headband across the brow: only over the body's own colours, so the outline and
    // the features stay on top of it
    for (int y = top + 2; y <= top + 3; ++y)
        for (int x = 0; x < kPibuDesign; ++x)
            if (isBody(lawn.get(x, y), col, dark, light)) lawn.put(x, y, y == top + 2 ? kBandLight : kBand);
    Pix out(kW, kH);
    // the knot and its two tails behind the head
    Pix tails(kW, kH);
    const int kx = kPadLeft + kBodyCx + 10, ky = kPadTop + top + 2;
    const int flap = frame == 0 ? 0 : 1;
    tails.rect(kx, ky, 2, 2, kBand);
    tails.polygon({{kx + 1.0, ky + 0.0}, {kx + 5.0, ky - 2.0 + flap}, {kx + 5.0, ky + 0.0 + flap}, {kx + 1.0, ky + 2.0}},
                  kBand);
    tails.polygon({{kx + 1.0, ky + 1.0}, {kx + 4.0, ky + 3.0 + flap}, {kx + 3.0, ky + 4.0 + flap}, {kx + 0.0, ky + 2.0}},
                  kBandDark);
    tails.outline(pal::kInk);
    out.blit(tails, 0, 0);
    out.blit(lawn, kPadLeft, kPadTop);
    out.outline(kRim);
    return out;
}

}  // namespace

engine::ImageRef pibuBattleArt(int no, bool eating, int frame) {
    static actor::PictureCache cache;
    no = std::clamp(no, 0, kPibuCount - 1);
    frame = ((frame % kPibuFrames) + kPibuFrames) % kPibuFrames;
    return cache.get((no * 2 + int(eating)) * 2 + frame,
                     [&] { return actor::share(battlePix(no, eating, frame), kPibuBattleScale); });
}

engine::Point pibuBattleAnchor() {
    // the middle of the lawn body (its anchor), moved by the padding and scaled
    const engine::Point a = pibuAnchor();
    return {(a.x / kPibuScale + kPadLeft) * kPibuBattleScale, (a.y / kPibuScale + kPadTop) * kPibuBattleScale};
}

engine::Rect pibuBattleHitBox(int no) {
    // inside the body, a little smaller than it, so a graze of the outline does not count
    const engine::Rect body = pibuHitBox(no);
    const double s = double(kPibuBattleScale) / kPibuScale;
    const double w = body.width * s - 6 * kPibuBattleScale, h = body.height * s - 4 * kPibuBattleScale;
    return {-w / 2, -h / 2, w, h};
}

}  // namespace content::art
