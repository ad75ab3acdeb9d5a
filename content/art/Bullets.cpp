#include "content/art/Bullets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "content/art/ActorKit.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"
#include "content/art/ProgramShapes.h"

namespace content::art {
namespace pal = content::palette;
using namespace actor;
using namespace shapes;
using P = engine::Point;

namespace {

constexpr uint32_t K = pal::kInk;

// A see-through glow of `c` round everything drawn so far.
void glow(Pix& p, uint32_t c, int rings = 1) {
    for (int i = 0; i < rings; ++i) p.outline(withAlpha(c, i == 0 ? 0x90 : 0x48));
}

// A glowing orb: a white heart, a hot body and a darker rim, all round.
Pix orb(int size, double r, uint32_t body, uint32_t rim) {
    Pix p(size, size);
    const double c = size / 2.0;
    p.circle(c, c, r, rim);
    p.circle(c, c, r - 1, body);
    p.circle(c - 0.5, c - 0.5, std::max(1.0, r * 0.45), pal::kWhite);
    glow(p, body, 1);
    return p;
}

// 1: the common shot, a pink-red orb of 18 points.
Pix bulOrb() { return orb(11, 4.5, 0xFFFF4F8B, 0xFFC2185B); }

// 2: the big orb of the bursts and flowers, golden, with a ring.
Pix bulBigOrb() {
    Pix p = orb(15, 6.5, 0xFFFF9630, 0xFFD9481A);
    p.ring(7.5, 7.5, 5, 5, 1, 0xFFFFC870);
    p.circle(7, 7, 2.5, pal::kWhite);
    return p;
}

// 3: the needle, aimed: a violet spindle with a white spine, its point to the right.
Pix bulNeedle() {
    Pix p(17, 7);
    p.polygon({{1, 3.5}, {6, 1}, {13, 1.5}, {16, 3.5}, {13, 5.5}, {6, 6}}, 0xFFB03CE0);
    p.polygon({{3, 3.5}, {7, 2}, {13, 2.5}, {15, 3.5}, {13, 4.5}, {7, 5}}, 0xFFE08AFF);
    p.rect(6, 3, 8, 1, pal::kWhite);
    glow(p, 0xFFE08AFF);
    return p;
}

// 4: the comet, aimed: a white-hot head and a tail burning off behind it.
Pix bulComet() {
    Pix p(17, 11);
    p.polygon({{1, 5.5}, {9, 2}, {12, 1.5}, {12, 9.5}, {9, 9}}, withAlpha(0xFFFF4A2E, 0xB0));
    p.polygon({{4, 5.5}, {10, 3}, {12, 3}, {12, 8}, {10, 8}}, 0xFFFF7A30);
    p.circle(12, 5.5, 4, 0xFFFF9A3C);
    p.circle(12.5, 5.5, 2.2, pal::kWhite);
    glow(p, 0xFFFFB03C);
    return p;
}

// 5 (and 6, which spins): a four-bladed throwing star, bent so its spin shows.
Pix bulStar() {
    Pix p(15, 15);
    for (int i = 0; i < 4; ++i) {
        const double a = i * std::numbers::pi / 2;
        auto at = [&](double r, double da) { return P{7.5 + std::cos(a + da) * r, 7.5 + std::sin(a + da) * r}; };
        p.polygon({at(1.5, -0.9), at(6.8, 0.25), at(3.5, 0.9)}, 0xFF5ED8FF);
        p.polygon({at(2, -0.3), at(6.8, 0.25), at(3.2, 0.6)}, 0xFFC8F4FF);
    }
    p.circle(7.5, 7.5, 1.8, 0xFF2A6FD6);
    p.put(7, 7, pal::kWhite);
    p.outline(K);
    glow(p, 0xFF5ED8FF);
    return p;
}

// 8 (stage 1, spinning): the recycle mark, three arrows chasing round.
Pix bulRecycle() {
    Pix p(15, 15);
    for (int i = 0; i < 3; ++i) {
        const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 3;
        auto at = [&](double r, double da) { return P{7.5 + std::cos(a + da) * r, 7.5 + std::sin(a + da) * r}; };
        stroke(p, at(5, -0.55), at(5, 0.75), 1.1, 1.1, bin::kBody);
        p.polygon({at(3, 0.8), at(7.2, 0.8), at(5, 1.35)}, pal::kWhite);
    }
    p.outline(K);
    glow(p, kVirusLight);
    return p;
}

// 9 (stage 2): a live mine, red at its heart.
Pix bulMine() {
    Pix p(15, 15);
    mineBody(p, 7.5, 7.5, 3.6, 6.5, 5.2, 0);
    p.rect(6, 7, 3, 2, kEyeRed);
    p.put(7, 7, kEyeGlow);
    glow(p, 0xFFFF5A5A, 2);
    return p;
}

// 10 (stage 3): a spreadsheet cell marked with the program's X.
Pix bulCell() {
    Pix p(13, 13);
    p.rect(2, 2, 9, 9, axcel::kGreen);
    p.rect(2, 2, 9, 1, axcel::kRule);
    xMark(p, 3, 3, 7, pal::kWhite);
    p.outline(K);
    glow(p, pal::kWhite);
    return p;
}

// 11 (stage 4, rocking): a white eighth note.
Pix bulNote() {
    Pix p(13, 15);
    p.blit(noteHead(8, 6, 3, 2.2, -20, pal::kWhite), 1, 8);
    p.rect(7, 2, 1, 10, pal::kWhite);
    p.polygon({{8, 2}, {11, 4}, {11.5, 8}, {10, 6}, {8, 5}}, pal::kWhite);
    p.outline(K);
    glow(p, music::kOrange);
    return p;
}

// 12 (stage 5): a yellow shield shouting "!".
Pix bulShield() {
    Pix p(13, 15);
    p.polygon(shieldShape(2, 2, 9, 11), pal::kYellow);
    edgeTone(p, pal::kYellow, pal::kGoldDark, 1, 0, 1);
    p.rect(6, 4, 1, 4, pal::kRed);
    p.rect(6, 9, 1, 1, pal::kRed);
    p.outline(K);
    glow(p, pal::kGoldPale);
    return p;
}

// 13 (stage 6, aimed): the network's bird, flying beak first to the right.
Pix bulBird() {
    Pix p(16, 14);
    iconBird(p, 1, 1, 1, true);
    glow(p, 0xFF9FDCFF);
    return p;
}

// 14 (stage 7, flipping): a gold coin with a pink heart.
Pix bulHeartCoin() {
    Pix p(15, 15);
    p.circle(7.5, 7.5, 6, pal::kGold);
    p.ring(7.5, 7.5, 6, 6, 1, pal::kGoldDark);
    Pix h = heartShape(15, 7.5, 4, 3, pal::kPink);
    p.blit(h, 0, 0);
    p.put(6, 5, pal::kWhite);
    p.outline(K);
    glow(p, pal::kPinkPale);
    return p;
}

// 15 (stage 8, spinning): a film reel with its five windows.
Pix bulReel() {
    Pix p(15, 15);
    p.circle(7.5, 7.5, 6, 0xFFE6E3F0);
    p.ring(7.5, 7.5, 6, 6, 1, tv::kFrame);
    for (int i = 0; i < 5; ++i) {
        const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / 5;
        p.circle(7.5 + std::cos(a) * 3.3, 7.5 + std::sin(a) * 3.3, 1.3, tv::kFrameDark);
    }
    p.circle(7.5, 7.5, 1.2, pal::kRed);
    p.outline(K);
    glow(p, 0xFFFF6A6A);
    return p;
}

// 16 (stage 9, aimed): a reply arrow ">>", red on white.
Pix bulReply() {
    Pix p(16, 11);
    for (int k = 0; k < 2; ++k) {
        const double x = 2 + k * 6;
        p.polygon({{x, 1.5}, {x + 3, 1.5}, {x + 7, 5.5}, {x + 3, 9.5}, {x, 9.5}, {x + 4, 5.5}}, board::kRed3);
    }
    p.outline(pal::kWhite);
    p.outline(K);
    return p;
}

// 17 (stage 10, aimed): a map pin lying on its side, point first.
Pix bulPin() {
    Pix p(17, 11);
    p.circle(5.5, 5.5, 4, pal::kRed);
    p.polygon({{6, 2}, {15.5, 5.5}, {6, 9}}, pal::kRed);
    edgeTone(p, pal::kRed, map::kPinDark, 0, 1, 1);
    p.circle(5, 5, 1.5, pal::kWhite);
    p.outline(K);
    glow(p, 0xFFFFB0B0);
    return p;
}

using Draw = Pix (*)();
// BulBD1 … BulBD17; 6 and 7 repeat 5 and 3.
constexpr std::array<Draw, kBulletKinds> kDraw = {bulOrb,    bulBigOrb,  bulNeedle, bulComet,     bulStar, bulStar,
                                                  bulNeedle, bulRecycle, bulMine,   bulCell,      bulNote, bulShield,
                                                  bulBird,   bulHeartCoin, bulReel, bulReply,     bulPin};
constexpr std::array<int, kBulletKinds> kShared = {1, 2, 3, 4, 5, 5, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// The w of the thrown grass: three bold strokes meeting in two rounded valleys.
Pix wGlyph(uint32_t fill, uint32_t light, uint32_t dark, uint32_t rim) {
    Pix p(19, 17);
    const P tipL{2.5, 2.5}, tipM{9.5, 5.5}, tipR{16.5, 2.5}, v1{6, 13}, v2{13, 13};
    const double w = 1.9;
    stroke(p, v1, tipL, w, w * 0.8, fill);
    stroke(p, v1, tipM, w, w * 0.7, fill);
    stroke(p, v2, tipM, w, w * 0.7, fill);
    stroke(p, v2, tipR, w, w * 0.8, fill);
    p.circle(v1.x, v1.y - 0.3, w + 0.1, fill);
    p.circle(v2.x, v2.y - 0.3, w + 0.1, fill);
    edgeTone(p, fill, dark, 1, 1, 1);
    edgeTone(p, fill, light, -1, 0, 1);
    p.outline(K);
    glow(p, rim, 1);
    return p;
}

}  // namespace

engine::ImageRef bulletArt(int bd) {
    static PictureCache cache;
    if (bd < 1 || bd > kBulletKinds) bd = 1;
    const int key = kShared[size_t(bd - 1)];
    return cache.get(key, [&] { return share(kDraw[size_t(key - 1)](), kBulletScale); });
}

engine::ImageRef pibuBulletArt() {
    static const engine::ImageRef img = [] {
        // A bolt of the creature's energy, drawn as boldly as the enemies' shots but in its
        // own green: a white-hot head, a lime body darkening to its tail, and a bright
        // glow all round, filling the whole 24 × 12.
        constexpr uint32_t kRim = 0xFF14A01E, kBody = 0xFF46E61E, kLight = 0xFFAAFF32;
        Pix p(12, 6);
        p.pattern(0, 0,
                  {".oooooooooo.",
                   "orrggglllllo",
                   "orgggllllwwo",
                   "orgggllllwwo",
                   "orrggglllllo",
                   ".oooooooooo."},
                  {{'o', withAlpha(kLight, 0xC0)}, {'r', kRim}, {'g', kBody}, {'l', kLight}, {'w', pal::kWhite}});
        return share(p, kBulletScale);
    }();
    return img;
}

engine::ImageRef wBulletArt(int haikeiNo) {
    static const engine::ImageRef onBoard =
        share(wGlyph(0xFF8FE25A, 0xFFE0FFB8, pal::kGrassDark, pal::kYellow), kBulletScale);
    static const engine::ImageRef onNetwork =
        share(wGlyph(pal::kGold, pal::kGoldPale, pal::kGoldDark, 0xFFFFF4FF), kBulletScale);
    return haikeiNo == 2 ? onNetwork : onBoard;
}

}  // namespace content::art
