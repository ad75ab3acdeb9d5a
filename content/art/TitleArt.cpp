/*
 * Paints the title screen's pictures and assembles them into display objects. Drawing functions
 * work in design pixels, `toImage` enlarges the result, and the accessors below cache it: the
 * background and the logo through ArtCache, the rest in statics. titleLayout measures those
 * pictures to place them, and the make functions read both. Moving parts are clips whose pose is
 * computed from the frame number, so their bitmaps must exist before the clip is constructed.
 */
#include "content/art/TitleArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "content/art/Kusa.h"
#include "content/art/ArtCache.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"
#include "engine/Bitmap.h"

namespace content::art {
namespace pal = content::palette;

namespace {

constexpr int kBgScale = 4;  // points per design pixel of the background and logo
constexpr int kUiScale = 2;  // points per design pixel of prompts and buttons

// Takes the image by value and moves it, so a fresh `toImage` result isn't copied.
engine::ImageRef share(engine::Image im) { return std::make_shared<engine::Image>(std::move(im)); }

// A small deterministic scatter for lawn details (the same picture every run).
struct Scatter {
    // Within this unnamed namespace the struct hides the Scatter of Pixels.h. The two give
    // different sequences, so swapping them would move every lawn detail.
    uint32_t s;
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very short cycles, so they are dropped
        // before `range` takes a remainder.
        return s >> 8;
    }
    // Both ends are included: range(0, 9) gives ten values. hi must not be below lo, as hi = lo -
    // 1 would divide by zero.
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

// ---------------------------------------------------------------- background

void cloud(Pix& p, int x, int y, int w) {
    // The cloud gets a canvas of its own so that `outline` traces it alone; on `p` it would go
    // round everything opaque. The icons and bushes below do the same.
    Pix c(p.width(), p.height());
    // For w = 34, h is 11: the flat base covers rows y + 5 to y + 11, and the shade takes the last
    // two.
    int h = std::max(5, w / 3);
    c.roundRect(x, y + h / 2, w, h - h / 2 + 1, 2, pal::kCloud);
    c.circle(x + w * 0.3, y + h * 0.55, h * 0.55, pal::kCloud);
    c.circle(x + w * 0.58, y + h * 0.4, h * 0.7, pal::kCloud);
    c.circle(x + w * 0.82, y + h * 0.7, h * 0.42, pal::kCloud);
    // shade along the flat bottom
    c.recolorWhere(pal::kCloud, pal::kCloudShade, [&](int, int yy) { return yy >= y + h - 1; });
    c.outline(0xFFA6D2F0);
    p.blit(c, 0, 0);
}

void folderIcon(Pix& p, int x, int y) {
    Pix f(p.width(), p.height());
    f.rect(x, y, 5, 2, pal::kGold);
    f.roundRect(x, y + 1, 13, 9, 1, pal::kYellow);
    f.rect(x + 1, y + 3, 11, 1, pal::kGoldPale);
    f.outline(pal::kInkSoft);
    p.blit(f, 0, 0);
}

void cursorIcon(Pix& p, int x, int y) {
    Pix c(p.width(), p.height());
    c.pattern(x, y, {"w......", "ww.....", "www....", "wwww...", "wwwww..", "wwwwww.", "wwwwwww", "www....", "w.ww...",
                     "...ww..", "...ww.."},
              {{'w', pal::kWhite}});
    c.outline(pal::kInkSoft);
    p.blit(c, 0, 0);
}

void windowIcon(Pix& p, int x, int y) {
    Pix w(p.width(), p.height());
    w.rect(x, y, 16, 12, pal::kPaper);
    w.rect(x, y, 16, 3, pal::kPink);
    w.rect(x + 13, y + 1, 2, 1, pal::kWhite);
    w.rect(x + 2, y + 5, 8, 1, pal::kCreamDark);
    w.rect(x + 2, y + 7, 11, 1, pal::kCreamDark);
    w.rect(x + 2, y + 9, 6, 1, pal::kCreamDark);
    w.outline(pal::kInkSoft);
    p.blit(w, 0, 0);
}

// Three overlapping discs, the side ones smaller and lower. Integer halving sets the light patch:
// with r = 5 it covers the part left of x and above row y - 2.
void bush(Pix& p, int x, int y, int r, uint32_t c) {
    Pix b(p.width(), p.height());
    b.circle(x, y, r, c);
    b.circle(x - r * 0.8, y + r * 0.35, r * 0.7, c);
    b.circle(x + r * 0.8, y + r * 0.35, r * 0.7, c);
    b.recolorWhere(c, tintLight(c, 0.25), [&](int xx, int yy) { return yy < y - r / 2 && xx < x; });
    b.outline(pal::kGrassDark);
    p.blit(b, 0, 0);
}

// Painted from back to front: sky, sun, clouds, icons, far hills, lawn, then details. Hills and
// lawn are filled down to the bottom edge, so each nearer layer covers the foot of the one behind
// and the order can't change.
Pix drawBackground() {
    const int W = kTitleBgWidth / kBgScale, H = kTitleBgHeight / kBgScale;  // 180 × 290
    Pix p(W, H);
    // sky: bands from deep blue to the pale horizon, dithered where they meet
    const std::array<uint32_t, 6> sky = {0xFF6DB6EE, 0xFF82C3F2, 0xFF98D0F5, 0xFFB1DCF7, 0xFFC9E8FA, 0xFFDDF1FB};
    // The first row of each sky band; it must ascend and have as many entries as `sky`.
    const std::array<int, 6> from = {0, 40, 74, 102, 124, 142};
    for (int y = 0; y < H; ++y) {
        int band = 0;
        while (band + 1 < int(sky.size()) && y >= from[size_t(band) + 1]) ++band;
        for (int x = 0; x < W; ++x) {
            uint32_t c = sky[size_t(band)];
            // The last two rows of a band take the next band's colour on every other pixel, in a
            // checkerboard: rows 38 and 39 lead into the band that starts at 40. The last band has
            // no successor and stays plain.
            if (band + 1 < int(sky.size()) && y >= from[size_t(band) + 1] - 2 && ((x + y) & 1))
                c = sky[size_t(band) + 1];
            p.put(x, y, c);
        }
    }
    // the sun, soft
    p.circle(150, 78, 14, 0xFFEAF7FD);
    p.circle(150, 78, 11, 0xFFFFF7D6);
    p.circle(150, 78, 9, 0xFFFFEFA8);
    // clouds (some above the stage, seen only on tall screens)
    cloud(p, 14, 6, 34);
    cloud(p, 120, 14, 40);
    cloud(p, 6, 38, 26);
    cloud(p, 126, 100, 30);
    cloud(p, 18, 118, 38);
    cloud(p, 80, 132, 24);
    // bits of the desktop drifting in the sky
    folderIcon(p, 10, 100);
    windowIcon(p, 138, 110);
    // The window's bottom-right pixel is (153, 121), so the pointer's tip lies on its corner. It
    // must follow the window to be on top.
    cursorIcon(p, 153, 121);
    // far hills with round bushes
    auto farY = [](int x) { return 152 + int(std::lround(4 * std::sin(x * 0.045 + 0.6) + 2.5 * std::sin(x * 0.12))); };
    for (int x = 0; x < W; ++x) {
        int top = farY(x);
        p.rect(x, top, 1, H - top, 0xFFAEE08F);
        p.put(x, top, 0xFFCDEEAD);
    }
    // Centred one row below the ridge, with radii of 4 to 6 from x % 3: x = 30 gives 4, x = 104
    // gives 6. The lawn comes later and may cover their feet.
    for (int x : {4, 30, 58, 104, 138, 170}) bush(p, x, farY(x) + 1, 4 + (x % 3), 0xFF8ED06E);
    // the lawn: mown stripes that widen towards the viewer
    auto nearY = [](int x) { return 166 + int(std::lround(2.5 * std::sin(x * 0.05 + 2.0))); };
    for (int x = 0; x < W; ++x) {
        int top = nearY(x);
        for (int y = top; y < H; ++y) {
            int d = y - 166;
            // Rows under the square root advance ever more slowly, so stripes grow downwards: new
            // ones start at d = 5, 17, 38 and 67. The clamp is for columns where the lawn begins
            // above row 166 and d is negative.
            int stripe = int(std::sqrt(std::max(0, d) * 6.0)) / 5;
            uint32_t c = (stripe & 1) ? mix(pal::kGrass, pal::kGrassLight, 0.22) : pal::kGrass;
            p.put(x, y, c);
        }
        p.put(x, top, pal::kGrassLight);
        p.put(x, top + 1, mix(pal::kGrass, pal::kGrassLight, 0.5));
    }
    // scattered little w's, clovers and flowers
    Scatter rnd{46};
    for (int i = 0; i < 140; ++i) {
        // The order of the calls is part of the picture: each detail draws x, y and kind in turn,
        // so one more or one fewer call shifts all that follow. Row 172 is below the lawn's lowest
        // edge, so nothing lands on the hills.
        int x = rnd.range(0, W - 4), y = rnd.range(172, H - 4);
        int kind = rnd.range(0, 9);
        // Of ten equally likely kinds, six are w's, two white flowers and two pink ones.
        if (kind < 6) p.pattern(x, y, {"#.#.#", ".#.#."}, {{'#', mix(pal::kGrassDark, pal::kGrass, 0.3)}});
        else if (kind < 8) p.pattern(x, y, {".w.", "wyw", ".w."}, {{'w', pal::kWhite}, {'y', pal::kYellow}});
        else p.pattern(x, y, {".p.", "pyp", ".p."}, {{'p', pal::kPinkPale}, {'y', pal::kYellow}});
    }
    // a few real tufts around where the creatures stand, one of them golden
    const std::array<std::array<int, 3>, 8> tufts = {{{14, 180, 1}, {150, 186, 1}, {58, 202, 2}, {120, 206, 1},
                                                       {4, 230, 1}, {160, 228, 1}, {84, 276, 1}, {20, 270, 2}}};
    // The third number goes to kusaPix as the kind of tuft. Coming last, the tufts cover the
    // scattered details.
    for (const auto& t : tufts) p.blit(kusaPix(t[2]), t[0], t[1]);
    return p;
}

// ---------------------------------------------------------------- logo

void shadeLetter(Pix& l, uint32_t c, int top, int bottom) {
    const uint32_t hi = tintLight(c, 0.45), lo = mix(c, 0xFF5A3A6A, 0.22);
    // Both passes match the flat letter colour, so ink and face pixels are spared. With top 24 and
    // bottom 44, rows up to 26 turn light and rows from 41 turn dark.
    l.recolorWhere(c, hi, [&](int, int y) { return y < top + 3; });
    l.recolorWhere(c, lo, [&](int, int y) { return y >= bottom - 3; });
}

// All letters use canvases of the same 124 × 60 size, so their coordinates are positions in the
// word and each is laid at (0, 0). Each one is inked before it is laid down, which keeps
// neighbours apart where they touch; the sticker border then goes round the joined word.
Pix drawLogo() {
    const int B = 44;  // baseline
    const int X = 24;  // x-height top
    Pix letters(124, 60);
    auto place = [&](Pix& l, uint32_t c, int top, int bottom) {
        shadeLetter(l, c, top, bottom);
        l.outline(pal::kInk);
        letters.blit(l, 0, 0);
    };
    // t
    {
        Pix l(124, 60);
        const uint32_t c = 0xFFFFA24D;
        int x0 = 6, dy = 0;
        l.roundRect(x0 + 5, 11 + dy, 7, B - 11, 3, c);
        l.roundRect(x0 + 5, B - 7 + dy, 13, 7, 3, c);
        l.roundRect(x0, X - 3 + dy, 19, 7, 3, c);
        place(l, c, 11 + dy, B + dy);
    }
    // o: a ぴぶ with a sprout
    {
        Pix l(124, 60);
        const uint32_t c = pal::kPibuBody[0];
        int cx = 35, dy = -2;
        Pix sprout(124, 60);
        sprout.pattern(cx - 4, X - 9 + dy, {"bb...bb", "aab.baa", ".aacaa.", "...c...", "...c...", "...c..."},
                       {{'a', 0xFF6CCB4F}, {'b', 0xFFB5EE8A}, {'c', 0xFF4E9A3A}});
        sprout.outline(pal::kInk);
        letters.blit(sprout, 0, 0);
        // `place` would lay the letter down at once, so this one is shaded, inked and laid by
        // hand, with the face added in between.
        l.ellipse(cx, B - 10 + dy, 12.5, 11.5, c);
        shadeLetter(l, c, X - 2 + dy, B + dy);
        l.outline(pal::kInk);
        // face, looking left like every ぴぶ
        int fx = cx - 2, fy = X + 6 + dy;
        l.pattern(fx - 5, fy, {"wK", "KK", "KK"}, {{'K', pal::kInk}, {'w', pal::kWhite}});
        l.pattern(fx + 3, fy, {"wK", "KK", "KK"}, {{'K', pal::kInk}, {'w', pal::kWhite}});
        l.pattern(fx - 2, fy + 4, {"K.K.K", ".K.K."}, {{'K', pal::kInk}});
        l.rect(fx - 8, fy + 4, 2, 1, pal::kBlush);
        l.rect(fx + 6, fy + 4, 2, 1, pal::kBlush);
        letters.blit(l, 0, 0);
    }
    // v
    {
        Pix l(124, 60);
        const uint32_t c = pal::kPibuBody[1];
        double x0 = 49;
        l.polygon({{x0, X + 0.0}, {x0 + 8, X + 0.0}, {x0 + 12, B - 10.0}, {x0 + 16, X + 0.0}, {x0 + 24, X + 0.0},
                   {x0 + 15.5, B + 0.0}, {x0 + 8.5, B + 0.0}},
                  c);
        l.roundRect(int(x0), X, 8, 3, 1, c);
        place(l, c, X, B);
    }
    // r
    {
        Pix l(124, 60);
        const uint32_t c = pal::kPibuBody[2];
        int x0 = 75, dy = -2;
        Pix shoulder(124, 60);
        shoulder.ellipse(x0 + 11, X + 6 + dy, 9, 6.5, c);
        // Writing colour 0 erases, since drawing replaces pixels. From row 28 down this removes
        // the ellipse from column 82 rightwards, leaving an arch; what remains further left is
        // covered by the stem in columns 75 to 82.
        for (int y = X + 6 + dy; y < 60; ++y) shoulder.rect(x0 + 7, y, 20, 1, 0);
        l.blit(shoulder, 0, 0);
        l.roundRect(x0, X + dy, 8, B - X, 2, c);
        place(l, c, X - 1 + dy, B + dy);
    }
    // a (its counter is cut again after the sticker border, which would fill it)
    Pix hole(124, 60);
    {
        Pix l(124, 60);
        const uint32_t c = 0xFF8FD966;
        int x0 = 96;
        l.ellipse(x0 + 10, B - 10, 10.5, 10.5, c);
        l.roundRect(x0 + 15, X, 8, B - X, 2, c);
        l.roundRect(x0 + 15, B - 5, 10, 5, 2, c);
        // `hole` is kept beyond this block because the counter is cut twice: here, so that the
        // letter is inked around it, and again after the border.
        hole.ellipse(x0 + 9, B - 10, 4.5, 5.5, c);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 124; ++x)
                if (hole.opaque(x, y)) l.put(x, y, 0);
        place(l, c, X, B);
    }
    // the sticker: a white border round the whole word, inked, with a soft drop shadow
    letters.outline(pal::kWhite, 2);
    letters.outline(pal::kInk, 1);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 124; ++x)
            if (hole.opaque(x, y)) {
                // A hole pixel with at least one of its four neighbours outside the hole becomes
                // ink, the others transparent. The counter ends up open with a one-pixel ink rim.
                bool rim = !hole.opaque(x - 1, y) || !hole.opaque(x + 1, y) || !hole.opaque(x, y - 1) || !hole.opaque(x, y + 1);
                letters.put(x, y, rim ? pal::kInk : 0);
            }
    // Three extra rows make room for the shadow, which is the word's silhouette moved down 3. It
    // must be painted before the letters, and it also shows through the open counter.
    Pix out(letters.width(), letters.height() + 3);
    for (int y = 0; y < letters.height(); ++y)
        for (int x = 0; x < letters.width(); ++x)
            if (letters.opaque(x, y)) out.put(x, y + 3, 0xFF4A86C8);
    out.blit(letters, 0, 0);
    // trim to what is drawn
    engine::Rect b = out.opaqueBounds();
    // Leaves one transparent pixel on each side; if the drawing starts at column 3, it is shifted
    // by 1 - 3 = -2 and lands in column 1. The layout centres by this trimmed size.
    Pix trimmed(int(b.width) + 2, int(b.height) + 2);
    trimmed.blit(out, 1 - int(b.x), 1 - int(b.y));
    return trimmed;
}

// ---------------------------------------------------------------- prompts

Pix drawTagline() {
    Pix text = pixelText("わらうと くさが はえる");
    const int w = text.width() + 28, h = text.height() + 10;
    // The band is inset 10 pixels from each side, which leaves the outer part of the 16-pixel
    // tails in view.
    Pix p(w + 20, h + 8);
    // ribbon tails, folded behind
    Pix tails(p.width(), p.height());
    for (int side = 0; side < 2; ++side) {
        int x = side == 0 ? 1 : p.width() - 17;
        tails.rect(x, 8, 16, h - 6, pal::kPinkDark);
        // the notch of the tail
        for (int j = 0; j < (h - 6) / 2; ++j) {
            // The cut is widest on the outer rows and narrows to 1 at the middle, so each tail
            // ends in a point. With h = 26, rows 8 and 27 lose 10 pixels, rows 17 and 18 lose one.
            int n = (h - 6) / 2 - j;
            int xx = side == 0 ? x : x + 16 - n;
            tails.rect(xx, 8 + j, n, 1, 0);
            tails.rect(xx, 8 + (h - 7) - j, n, 1, 0);
        }
    }
    tails.outline(pal::kInk);
    p.blit(tails, 0, 0);
    Pix band(p.width(), p.height());
    band.roundRect(10, 2, w, h, 3, pal::kPink);
    band.rect(12, 4, w - 4, 2, tintLight(pal::kPink, 0.4));
    band.rect(12, h - 1, w - 4, 2, pal::kPinkDark);
    band.outline(pal::kInk);
    p.blit(band, 0, 0);
    p.blit(text, 10 + (w - text.width()) / 2, 2 + (h - text.height()) / 2 + 1);
    return p;
}

Pix drawStartPrompt() {
    Pix text = pixelText("タップしてスタート");
    const int w = text.width() + 40, h = text.height() + 16;
    Pix p(w + 6, h + 8);
    Pix pill(p.width(), p.height());
    // Both pills have the same size, so three rows of the dark one show below the other, and a
    // single outline then encloses the two.
    pill.roundRect(3, 5, w, h, h / 2, pal::kPinkDark);  // the pill's depth
    pill.roundRect(3, 2, w, h, h / 2, pal::kPink);
    pill.roundRect(9, 4, w - 12, 3, 1, tintLight(pal::kPink, 0.45));
    pill.outline(pal::kInk);
    p.blit(pill, 0, 0);
    p.blit(text, 3 + (w - text.width()) / 2, 2 + (h - text.height()) / 2 + 1);
    // sparkles at both ends
    for (int x : {10, w - 6}) {
        Pix s(p.width(), p.height());
        s.pattern(x - 2, 2 + h / 2 - 2, {"..w..", ".www.", "wwyww", ".www.", "..w.."}, {{'w', pal::kWhite}, {'y', pal::kGoldPale}});
        p.blit(s, 0, 0);
    }
    return p;
}

// ---------------------------------------------------------------- buttons

// A round or pill-shaped button face with depth, outlined.
Pix buttonFace(int w, int h, int radius, uint32_t face) {
    Pix p(w + 2, h + 5);
    p.roundRect(1, 4, w, h, radius, mix(face, 0xFF5A3A6A, 0.3));
    p.roundRect(1, 1, w, h, radius, face);
    p.roundRect(1 + radius / 2 + 2, 3, w - radius - 4, 2, 1, tintLight(face, 0.5));
    p.outline(pal::kInk);
    return p;
}

Pix speaker(bool muted) {
    Pix s(22, 18);
    s.rect(2, 6, 4, 6, muted ? pal::kGreyDark : pal::kInk);
    s.polygon({{5, 6}, {11, 1}, {11, 17}, {5, 12}}, muted ? pal::kGreyDark : pal::kInk);
    if (!muted) {
        Pix waves(22, 18);
        waves.ring(11, 9, 5.5, 5.5, 1.6, pal::kBlue);
        waves.ring(11, 9, 9.5, 9.5, 1.6, pal::kBlue);
        // The rings are drawn whole, then columns 0 to 13 are erased, which leaves arcs on the
        // right. This needs a separate canvas, or the speaker would be wiped too.
        waves.rect(0, 0, 14, 18, 0);
        s.blit(waves, 0, 0);
    } else {
        for (int i = 0; i < 7; ++i) {
            s.rect(13 + i, 5 + i, 2, 2, pal::kRed);
            s.rect(19 - i, 5 + i, 2, 2, pal::kRed);
        }
    }
    return s;
}

Pix drawSoundButton(bool muted) {
    Pix p = buttonFace(38, 38, 19, muted ? pal::kCream : pal::kPaper);
    Pix sp = speaker(muted);
    // The 22 × 18 icon at (9, 11) has its middle at (20, 20), the centre of the face.
    p.blit(sp, 9, 11);
    return p;
}

Pix labelButton(const char* label, uint32_t face, const Pix& icon) {
    Pix text = pixelText(label);
    // The 18 is 8 pixels before the icon, 3 between icon and text and 7 after the text.
    int w = icon.width() + text.width() + 18, h = 34;
    Pix p = buttonFace(w, h, 8, face);
    p.blit(icon, 9, 1 + (h - icon.height()) / 2);
    p.blit(text, 9 + icon.width() + 3, 1 + (h - text.height()) / 2 + 1);
    return p;
}

Pix starIcon() {
    Pix s(14, 14);
    std::vector<engine::Point> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36° apart, starting straight up and alternating between radius 7 and 3. The
        // first is (7, 0.5), the second about (8.8, 5.1).
        double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5, r = (i % 2) ? 3.0 : 7.0;
        pts.push_back({7 + r * std::cos(a), 7.5 + r * std::sin(a)});
    }
    s.polygon(pts, pal::kYellow);
    s.put(5, 5, pal::kGoldPale);
    s.put(6, 4, pal::kGoldPale);
    s.outline(pal::kInk);
    return s;
}

Pix shieldIcon() {
    Pix s(14, 15);
    s.pattern(1, 1, {"..aaaaaaa..", "aaaaaaaaaaa", "abbbbaaaaaa", "abbbaaaaaaa", "abbaaaaaaaa", "aaaaaaaaaaa",
                     ".aaaaaaaaa.", ".aaaaaaaaa.", "..aaaaaaa..", "...aaaaa...", ".....a....."},
              {{'a', pal::kSky}, {'b', pal::kSkyPale}});
    s.outline(pal::kInk);
    s.pattern(4, 4, {"....K", "...K.", "K.K..", ".K..."}, {{'K', pal::kInk}});
    return s;
}

Pix drawLineButton() {
    PixelTextStyle st;
    st.fill = pal::kWhite;
    st.ink = pal::kLineDark;
    Pix text = pixelText("LINE", st);
    const int w = text.width() + 16, h = 28;
    Pix p(w + 4, h + 12);
    Pix bubble(p.width(), p.height());
    // The bubble is painted twice, the dark copy three rows lower, and inked once as a single
    // shape. With h = 28 the tails end at rows 33 and 36, so the canvas of h + 12 has room for the
    // outline.
    bubble.roundRect(1, 4, w, h, 10, pal::kLineDark);
    bubble.polygon({{8, double(h) + 1}, {6, double(h) + 8}, {16, double(h) + 1}}, pal::kLineDark);
    bubble.roundRect(1, 1, w, h, 10, pal::kLine);
    // The tail's root lies inside the bubble's bottom rows, so no gap can open between them.
    bubble.polygon({{8, double(h) - 2}, {6, double(h) + 5}, {16, double(h) - 2}}, pal::kLine);
    bubble.roundRect(8, 3, w - 14, 2, 1, tintLight(pal::kLine, 0.5));
    bubble.outline(pal::kInk);
    p.blit(bubble, 0, 0);
    p.blit(text, 1 + (w - text.width()) / 2, 1 + (h - text.height()) / 2 + 1);
    return p;
}

// ---------------------------------------------------------------- loading

struct LoadingData {
    engine::ImageRef image;
    std::array<engine::Rect, kTitleLoadingFrames> cells;
};

// The first call draws all frames and packs them; later calls return the same data.
const LoadingData& loadingData() {
    static const LoadingData data = [] {
        LoadingData d;
        AtlasBuilder atlas(512, 2);
        // Height above the ground per frame, in design pixels. The last two frames are on the
        // ground, and the final one takes the other body pose.
        const int hop[kTitleLoadingFrames] = {0, 3, 5, 6, 5, 3, 0, 0};
        for (int f = 0; f < kTitleLoadingFrames; ++f) {
            Pix cell(58, 36);
            // the creature hops; it squashes as it lands
            Pix body = pibuPix(0, PibuLook::Normal, f == 7 ? 1 : 0);
            body.keepOpaque();  // the cell draws a shadow of its own that shrinks as it rises
            // The shadow's half width goes from 9 on the ground to 9 - 6 × 0.6 = 5.4 at the top of
            // the hop.
            cell.ellipse(14, 33.5, 9 - hop[f] * 0.6, 1.5, withAlpha(pal::kInk, 0x40));
            cell.blit(body, 0, 8 - hop[f]);
            // three dots, one lit after another
            for (int i = 0; i < 3; ++i) {
                Pix dot(58, 36);
                // Frames 0 and 1 give 3, so no dot is lit; frames 2 and 3 light the first, 4 and 5
                // the second, 6 and 7 the third.
                bool lit = (f / 2 + 3) % 4 == i;
                dot.circle(34 + i * 7, 28 - (lit ? 2 : 0), 2.5, lit ? pal::kYellow : pal::kWhite);
                dot.outline(pal::kInk);
                cell.blit(dot, 0, 0);
            }
            atlas.add(cell.toImage(kUiScale));
        }
        d.image = atlas.build();
        // Rectangles keep the order of the `add` calls, so cell f is frame f. The target array
        // relies on exactly one picture per frame.
        std::copy(atlas.rects().begin(), atlas.rects().end(), d.cells.begin());
        return d;
    }();
    return data;
}

// A clip whose frames are poses of its children, set by a function of the frame.
class PoseClip : public engine::MovieClip {
public:
    PoseClip(int frames, std::function<void(PoseClip&, int)> pose) : engine::MovieClip(frames), pose_(std::move(pose)) {
        // While the base is being constructed, virtual calls can't reach the override below, so
        // the first pose is set here. The clip has no children yet, so a pose must work on objects
        // it captured and not look them up in the clip.
        showFrame(1);
    }

protected:
    void showFrame(int frame) override {
        // The base goes first, so the pose has the last word on anything both of them set. An
        // empty function is allowed and changes nothing.
        engine::MovieClip::showFrame(frame);
        if (pose_) pose_(*this, frame);
    }

private:
    std::function<void(PoseClip&, int)> pose_;
};

// Bitmaps made here ignore the mouse, so a picture can't catch clicks itself.
std::shared_ptr<engine::Bitmap> bitmapAt(engine::ImageRef im, double x, double y, std::string name = {}) {
    auto b = std::make_shared<engine::Bitmap>(std::move(im));
    b->x = x;
    b->y = y;
    b->name = std::move(name);
    b->mouseEnabled = false;
    return b;
}

// `no` must be 0 or 1; it isn't checked.
engine::ImageRef friendImage(int no) {
    static const std::array<engine::ImageRef, 2> friends = {share(pibuPix(1, PibuLook::Normal, 0).toImage(4)),
                                                            share(pibuPix(2, PibuLook::Eating, 0).toImage(4))};
    return friends[size_t(no)];
}

}  // namespace

// The title's two big pictures go with the title scene.
engine::ImageRef titleBackground() {
    static ArtCache<int> cache;
    return cache.get(0, [] { return share(drawBackground().toImage(kBgScale)); });
}

engine::ImageRef titleLogo() {
    static ArtCache<int> cache;
    return cache.get(0, [] { return share(drawLogo().toImage(kBgScale)); });
}

engine::ImageRef titleTagline() {
    // Drawn on first use and then held until the program ends, as are the prompt, the loading
    // atlas and the buttons.
    static const engine::ImageRef img = share(drawTagline().toImage(kUiScale));
    return img;
}

engine::ImageRef titleStartPrompt() {
    static const engine::ImageRef img = share(drawStartPrompt().toImage(kUiScale));
    return img;
}

engine::ImageRef titleLoadingAtlas() { return loadingData().image; }

engine::Rect titleLoadingCell(int frame) {
    // Wraps any frame number, negative ones too, where % alone would give a negative index: with 8
    // frames, -1 becomes 7 and 8 becomes 0.
    frame = ((frame % kTitleLoadingFrames) + kTitleLoadingFrames) % kTitleLoadingFrames;
    return loadingData().cells[size_t(frame)];
}

engine::ImageRef titleButton(TitleButton which) {
    // The order must match the values of TitleButton, which serve as the index; values out of
    // range are clamped to the nearest end. The first request draws all five.
    static const std::array<engine::ImageRef, 5> buttons = {
        share(drawSoundButton(false).toImage(kUiScale)),
        share(drawSoundButton(true).toImage(kUiScale)),
        share(labelButton("おすすめ", pal::kOrange, starIcon()).toImage(kUiScale)),
        share(labelButton("プライバシー", pal::kSkyDeep, shieldIcon()).toImage(kUiScale)),
        share(drawLineButton().toImage(kUiScale)),
    };
    return buttons[size_t(std::clamp(int(which), 0, 4))];
}

// Positions are worked out once, in stage points on a stage 640 wide. The first call draws the
// pictures it measures. The results are plain numbers, so the layout itself keeps no picture
// alive.
const TitleLayout& titleLayout() {
    static const TitleLayout layout = [] {
        TitleLayout l;
        auto centred = [](const engine::ImageRef& im, double cy) { return engine::Point{(640.0 - im->width) / 2, cy - im->height / 2.0}; };
        l.logo = centred(titleLogo(), 196);
        l.tagline = centred(titleTagline(), 330);
        l.pibu = {320.0 - kPibuLargeSize / 2.0, 430};
        l.startPrompt = centred(titleStartPrompt(), 746);
        engine::Rect cell = titleLoadingCell(0);
        // The loading picture shares its centre with the start prompt, so one can take the other's
        // place.
        l.loading = {320 - cell.width / 2, 746 - cell.height / 2};
        l.soundBtn = {640.0 - 20 - titleButton(TitleButton::SoundOn)->width, 20};
        l.lineBtn = {20, 20};
        auto o = titleButton(TitleButton::Osusume), p = titleButton(TitleButton::Privacy);
        // The two buttons are centred as a pair. Widths of 200 and 236 make a total of 460, so
        // they start at 90 and 314.
        double total = o->width + 24.0 + p->width;
        l.osusumeBtn = {(640 - total) / 2, 856};
        l.pBtn = {l.osusumeBtn.x + o->width + 24, 856};
        // The tap area covers rows 110 to 840. The top buttons end by row 106 and the bottom ones
        // start at 856, so it overlaps neither.
        l.startTap = {0, 110, 640, 730};
        return l;
    }();
    return layout;
}

// Children are added from back to front: background, friends, the big creature, logo, tagline. The
// whole picture ignores the mouse, leaving taps to whatever else the scene has.
engine::SpritePtr makeTitlePicture() {
    const TitleLayout& l = titleLayout();
    auto pic = std::make_shared<engine::Sprite>();
    pic->mouseEnabled = false;
    pic->mouseChildren = false;
    pic->addChild(bitmapAt(titleBackground(), kTitleBgX, kTitleBgY, "haikei"));
    auto friends = std::make_shared<engine::Sprite>();
    friends->name = "friends";
    friends->mouseEnabled = false;
    friends->mouseChildren = false;
    // ぴぶ２号 faces the middle (mirrored); ぴぶ３号 munches on the right
    auto left = bitmapAt(friendImage(0), 40 + 112, 560);
    left->scaleX = -1;
    friends->addChild(left);
    friends->addChild(bitmapAt(friendImage(1), 488, 572));
    pic->addChild(friends);
    auto pibu = std::make_shared<engine::MovieClip>(24);
    pibu->name = "pibu";
    pibu->x = l.pibu.x;
    pibu->y = l.pibu.y;
    pibu->mouseEnabled = false;
    pibu->mouseChildren = false;
    for (int f = 0; f < 2; ++f) {
        auto b = bitmapAt(pibuLarge(0, PibuLook::Normal, f), 0, 0);
        engine::DisplayObject* raw = pibu->add(b);
        // Each pose is held for half of the 24 frames: the first on 1 to 12, the second on 13 to
        // 24.
        pibu->showOnFrames(raw, f == 0 ? 1 : 13, f == 0 ? 12 : 24);
    }
    pibu->gotoAndPlay(1);
    pic->addChild(pibu);
    pic->addChild(bitmapAt(titleLogo(), l.logo.x, l.logo.y, "logo"));
    pic->addChild(bitmapAt(titleTagline(), l.tagline.x, l.tagline.y, "tagline"));
    return pic;
}

engine::MovieClipPtr makeStartPrompt() {
    const TitleLayout& l = titleLayout();
    auto img = titleStartPrompt();
    // The bitmap is centred on the clip's origin, so scaling or turning the clip would work about
    // the prompt's middle. The clip is moved by half the height to match.
    auto bmp = bitmapAt(img, -img->width / 2.0, -img->height / 2.0, "prompt");
    // The pose holds a raw pointer, which doesn't own the bitmap. The bitmap must stay alive, here
    // as the clip's child, for as long as frames can change; the two clips below depend on the
    // same thing.
    engine::Bitmap* raw = bmp.get();
    // bob up and down over two seconds; dim briefly at the bottom of the bob
    auto clip = std::make_shared<PoseClip>(48, [raw](PoseClip&, int f) {
        double t = (f - 1) / 48.0;
        // The sine is rounded before doubling, so the prompt moves in steps of 2 points, one
        // design pixel. Frame 13 gives +6 and frame 37 gives -6.
        raw->y = -raw->source().height / 2 + std::round(std::sin(t * 2 * std::numbers::pi) * 3) * 2;
        // Frames 31 to 36 are the dimmed ones, while the shift goes from -4 to -6.
        raw->alpha = (f > 30 && f <= 36) ? 0.55 : 1.0;
    });
    clip->addChild(bmp);
    clip->x = 320;
    clip->y = l.startPrompt.y + img->height / 2.0;
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    clip->gotoAndPlay(1);
    return clip;
}

engine::MovieClipPtr makeLoading() {
    const TitleLayout& l = titleLayout();
    auto bmp = std::make_shared<engine::Bitmap>(titleLoadingAtlas(), titleLoadingCell(0));
    engine::Bitmap* raw = bmp.get();
    // Each cell lasts two frames: 1 and 2 show cell 0, 3 and 4 show cell 1.
    auto clip = std::make_shared<PoseClip>(kTitleLoadingFrames * 2, [raw](PoseClip&, int f) {
        raw->setImage(titleLoadingAtlas(), titleLoadingCell((f - 1) / 2));
    });
    clip->addChild(bmp);
    clip->name = "loading";
    clip->x = l.loading.x;
    clip->y = l.loading.y;
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    clip->gotoAndPlay(1);
    return clip;
}

engine::MovieClipPtr makeSoundButton() {
    const TitleLayout& l = titleLayout();
    auto bmp = std::make_shared<engine::Bitmap>(titleButton(TitleButton::SoundOn));
    engine::Bitmap* raw = bmp.get();
    // The two frames are states, not an animation: frame 1 is sound on, frame 2 muted. The
    // constructor has already shown frame 1 and nothing here starts playback. The mouse flags are
    // left as they are, unlike in the clips above.
    auto clip = std::make_shared<PoseClip>(2, [raw](PoseClip&, int f) {
        raw->setImage(titleButton(f == 1 ? TitleButton::SoundOn : TitleButton::SoundMuted));
    });
    clip->addChild(bmp);
    clip->name = "sound_btn";
    clip->x = l.soundBtn.x;
    clip->y = l.soundBtn.y;
    return clip;
}

}  // namespace content::art
