#include "content/art/BattleEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "content/art/ActorKit.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"

namespace content::art {
namespace pal = content::palette;
using namespace actor;
using P = engine::Point;

namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr int kEffectScale = 2;  // points per design pixel of the effects

// A four-ray sparkle of `arm` pixels centred (x, y).
void sparkle(Pix& p, int x, int y, int arm, uint32_t c) {
    for (int d = 1; d <= arm; ++d) {
        uint32_t a = d == arm ? withAlpha(c, 0xA0) : c;
        p.put(x + d, y, a);
        p.put(x - d, y, a);
        p.put(x, y + d, a);
        p.put(x, y - d, a);
    }
    p.put(x, y, pal::kWhite);
}

// ---- the key item ----

constexpr int kKeySize = 46;  // design pixels: 92 points

Pix keyShape() {
    Pix k(kKeySize, kKeySize);
    const int cy = 23;
    // the bow, a disc with a w on it, and the shaft with its bit to the right
    k.circle(13, cy, 8.5, pal::kGold);
    k.rect(20, cy - 2, 18, 4, pal::kGold);
    k.rect(30, cy + 2, 3, 5, pal::kGold);
    k.rect(35, cy + 2, 3, 7, pal::kGold);
    edgeTone(k, pal::kGold, pal::kGoldDark, 1, 1, 2);
    edgeTone(k, pal::kGold, pal::kGoldPale, -1, -1, 1);
    k.circle(13, cy, 5.5, pal::kGoldDark);
    k.circle(13, cy, 4.5, pal::kGoldPale);
    k.pattern(10, cy - 2, {"K...K.", "K.K.K.", ".K.K.."}, {{'K', pal::kGrassDeep}});
    k.outline(pal::kInk);
    return rotated(k, -30);
}

Pix keyFrame(int frame) {
    const int t = ((frame - 1) % kKeyItemFrames + kKeyItemFrames) % kKeyItemFrames;  // 0 … 45
    const double phase = kTau * t / kKeyItemFrames;
    Pix out(kKeySize, kKeySize);
    // the halo breathes: a warm ring of light and eight short rays turning slowly
    const double r = 16 + 2 * std::sin(phase);
    out.ring(23, 23, r, r, 1, withAlpha(pal::kGoldPale, 0xD0));
    for (int i = 0; i < 8; ++i) {
        const double a = kTau * i / 8 + phase / 4;
        for (double d = r + 2; d < r + 5; d += 1)
            out.put(int(23 + std::cos(a) * d), int(23 + std::sin(a) * d), d < r + 4 ? pal::kGoldPale : pal::kYellow);
    }
    // the key bobs
    static const Pix key = keyShape();
    const int bob = int(std::lround(2 * std::sin(phase)));
    Pix k = shifted(key, 0, bob);
    // a shine runs across it in the first third of the loop
    if (t < 16) {
        const int band = -8 + t * 4;
        for (int y = 0; y < kKeySize; ++y)
            for (int x = 0; x < kKeySize; ++x) {
                uint32_t c = k.get(x, y);
                int d = x + y - 23 - band;
                if ((c >> 24) == 0xFF && c != pal::kInk && d >= 0 && d < 3) k.put(x, y, pal::kWhite);
            }
    }
    out.blit(k, 0, 0);
    // three sparkles twinkling in turn round it
    const P spots[3] = {{8, 8}, {38, 12}, {33, 39}};
    for (int i = 0; i < 3; ++i) {
        const int local = (t + i * 15) % kKeyItemFrames;
        if (local < 12) sparkle(out, int(spots[i].x), int(spots[i].y), local < 6 ? local / 2 + 1 : (12 - local) / 2 + 1,
                                pal::kYellow);
    }
    return out;
}

// ---- death effects ----

constexpr int kBurst = 80;  // design pixels: 160 points
constexpr int kPlayFrames = kDelEffFrames - 1;  // 24

// How far the burst has run, 0 at frame 2 to 1 at frame 25; negative for frame 1 and
// anything outside.
double progress(int frame) { return frame < 2 || frame > kDelEffFrames ? -1 : (frame - 2) / double(kPlayFrames - 1); }

unsigned fade(double t, double from) { return t < from ? 255u : unsigned(std::max(0.15, 1 - (t - from) / (1 - from)) * 255); }

// An enemy's virus cleaned away: a flash, a ring, shards of the program and glitch
// pixels scattering.
Pix tekiBurst(int frame) {
    const double t = progress(frame);
    Pix p(kBurst, kBurst);
    const double c = kBurst / 2.0;
    const unsigned a = fade(t, 0.45);
    // the flash
    if (t < 0.2) {
        p.circle(c, c, 16 + t * 50, withAlpha(pal::kGoldPale, 0xE8));
        p.circle(c, c, 11 + t * 30, pal::kWhite);
    }
    // the ring
    const double rr = 8 + t * 28;
    p.ring(c, c, rr, rr, 2 + (1 - t) * 2, withAlpha(t < 0.5 ? pal::kWhite : kVirusLight, a));
    p.ring(c, c, rr - 3, rr - 3, 1, withAlpha(0xFFFF7FB0, a / 2));
    // shards flying out, slowing
    Scatter s(404);
    const double reach = 1 - (1 - t) * (1 - t);
    for (int i = 0; i < 16; ++i) {
        const double ang = kTau * i / 16 + s.upTo(100) / 300.0;
        const double dist = 6 + reach * (24 + s.upTo(10));
        const int size = std::max(1, 3 - int(t * 3));
        const uint32_t col = i % 3 == 0 ? pal::kWhite : i % 3 == 1 ? kVirus : 0xFFFF7FB0;
        p.rect(int(c + std::cos(ang) * dist), int(c + std::sin(ang) * dist), size, size, withAlpha(col, a));
    }
    // sparkles where the ring has been
    if (t > 0.15 && t < 0.8)
        for (int i = 0; i < 4; ++i) {
            const double ang = kTau * (i + 0.5) / 4 + t;
            sparkle(p, int(c + std::cos(ang) * rr * 0.8), int(c + std::sin(ang) * rr * 0.8), 2, pal::kYellow);
        }
    return p;
}

// The creature's own end, background 1 (the old computer): a soft puff of smoke with
// stars and little w's flying out of it.
Pix pibuPuff(int frame) {
    const double t = progress(frame);
    Pix p(kBurst, kBurst);
    const double c = kBurst / 2.0;
    const unsigned a = fade(t, 0.5);
    Scatter s(505);
    const double grow = 1 - (1 - t) * (1 - t);
    for (int i = 0; i < 7; ++i) {
        const double ang = kTau * i / 7;
        const double d = 4 + grow * 12;
        const double r = 6 + grow * 6 - t * 3;
        const double x = c + std::cos(ang) * d, y = c + std::sin(ang) * d - t * 6;
        p.circle(x, y, r + 1, withAlpha(0xFFB9C4E0, a));
        p.circle(x - 1, y - 1, r, withAlpha(pal::kWhite, a));
    }
    for (int i = 0; i < 6; ++i) {
        const double ang = kTau * i / 6 + 0.3;
        const double d = 10 + grow * (26 + s.upTo(6));
        const int x = int(c + std::cos(ang) * d), y = int(c + std::sin(ang) * d);
        if (i % 2 == 0) sparkle(p, x, y, 2, withAlpha(pal::kYellow, a));
        else p.pattern(x - 2, y - 1, {"K...K", "K.K.K", ".K.K."}, {{'K', withAlpha(0xFF8FE25A, a)}});
    }
    return p;
}

// Background 2 (the network): the creature breaks into pixels that drift up and away,
// cyan and pink, inside a widening ring of light.
Pix pibuPixels(int frame) {
    const double t = progress(frame);
    Pix p(kBurst, kBurst);
    const double c = kBurst / 2.0;
    const unsigned a = fade(t, 0.4);
    if (t < 0.25) {
        p.circle(c, c, 14 + t * 20, withAlpha(0xFF8FF0FF, 0xB0));
        p.circle(c, c, 10 + t * 10, pal::kWhite);
    }
    const double rr = 10 + t * 28;
    p.ring(c, c, rr, rr, 2, withAlpha(0xFF8FF0FF, a));
    Scatter s(606);
    for (int i = 0; i < 70; ++i) {
        const double x0 = c + s.range(-14, 14), y0 = c + s.range(-12, 12);
        const double rise = t * (16 + s.upTo(24)), drift = (x0 - c) * t * 1.2;
        const uint32_t col = i % 3 == 0 ? 0xFF8FF0FF : i % 3 == 1 ? 0xFFFFA3C2 : pal::kWhite;
        const int size = t < 0.35 ? 3 : t < 0.7 ? 2 : 1;
        if (s.upTo(24) < int((1 - t) * 22) + 3) p.rect(int(x0 + drift), int(y0 - rise), size, size, withAlpha(col, a));
    }
    for (int i = 0; i < 4; ++i) {
        const double ang = kTau * i / 4 + 0.8 + t * 2;
        if (t > 0.1 && t < 0.85) sparkle(p, int(c + std::cos(ang) * rr), int(c + std::sin(ang) * rr), 3, 0xFFFFF27A);
    }
    return p;
}

engine::ImageRef effectFrame(PictureCache& cache, int frame, Pix (*draw)(int)) {
    if (frame < 2 || frame > kDelEffFrames) return emptyPicture();
    return cache.get(frame, [&] { return bigPixels(draw(frame), kEffectScale); });
}

}  // namespace

engine::ImageRef keyItemFrame(int frame) {
    static PictureCache cache;
    const int f = ((frame - 1) % kKeyItemFrames + kKeyItemFrames) % kKeyItemFrames + 1;
    return cache.get(f, [&] { return bigPixels(keyFrame(f), kEffectScale); });
}

engine::ImageRef tekiDelEffFrame(int frame) {
    static PictureCache cache;
    return effectFrame(cache, frame, tekiBurst);
}

engine::ImageRef pibuDelEffFrame(int haikeiNo, int frame) {
    static PictureCache board, network;
    return haikeiNo == 2 ? effectFrame(network, frame, pibuPixels) : effectFrame(board, frame, pibuPuff);
}

}  // namespace content::art
