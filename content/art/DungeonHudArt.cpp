/*
 * Draws the dungeon's on-screen pictures: score board, gauges, scroll bar, buttons, warning,
 * target marker, stage titles, start pages and popups. Each picture function first brings its
 * arguments into range where it needs to, then asks cached() for the image, and its lambda paints
 * only when the cache calls for it. Most lambdas paint on a Pix in design pixels and finish with
 * share(), while the pause button and popup frame start from a UI kit picture and build their
 * engine::Image themselves. A start page goes through sceneBackdrop() and drawScene(), which put
 * together the small actors defined near the top. The layout constants are in stage points, so
 * they are divided by kPx before use.
 */
#include "content/art/DungeonHudArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <tuple>
#include <vector>

#include "content/art/ActorKit.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"
#include "content/art/ArtCache.h"
#include "content/art/Ui.h"
#include "content/text/DungeonTexts.h"

namespace content::art {
namespace pal = content::palette;

namespace {

// Dividing by this is integer division, so an odd number of points loses half a design pixel: 525
// / 2 gives 262. Layout sizes and offsets should be even if the picture is to line up exactly with
// what is placed over it.
constexpr int kPx = 2;  // points per design pixel

using actor::kEyeRed;
using actor::kVirus;
using actor::kVirusDark;
using actor::kVirusLight;

// The dark of the inside of a program, behind the little battle scenes and in the slots.
constexpr uint32_t kNight = 0xFF2A2540;
constexpr uint32_t kNightLine = 0xFF3A3458;
constexpr uint32_t kSlot = 0xFF2A2238;
constexpr uint32_t kSkin = 0xFFFFE2CC;

// Kept in big pixels: kPx points a design pixel.
engine::ImageRef share(const Pix& p) { return bigPixels(p, kPx); }

constexpr double kPi = std::numbers::pi;

// The first part of every cache key. Each picture function needs a value of its own: two functions
// sharing one would be handed each other's images whenever their arguments matched.
enum class Pic { Board, HpBar, BossBar, BossFrame, Track, Slider, Pause, Cap, Glow, GaugeFrame, GaugeBar, Key,
                 Stripe, Lettering, Marker, Title, Page, Frame, Ad, Record };
// One draw-once cache for every picture here, keyed by the picture and its arguments.
engine::ImageRef cached(Pic kind, int a, int b, int c, const std::function<engine::ImageRef()>& make) {
    // One cache serves all callers, so whatever a lambda captures that changes the picture must
    // also be in a, b or c. An argument left out of the key would make the first version drawn
    // come back for every other value. Unused places are passed as 0.
    static ArtCache<std::tuple<int, int, int, int>> cache;
    return cache.get({int(kind), a, b, c}, make);
}

// Brings any frame number into 1 … n. The added n is for frames below 1, where % gives a negative
// result: with n = 8, frame 0 gives (−1 + 8) % 8 + 1 = 8, and frame 9 gives 1.
int wrap(int frame, int n) { return ((frame - 1) % n + n) % n + 1; }

// The opaque part of a picture, on a canvas of its own size.
Pix cropped(const Pix& p) {
    // The negative offset in the blit below moves the top-left opaque pixel to (0, 0), so callers
    // can centre the result by its width and height without the font's empty margin pushing it
    // aside.
    const engine::Rect b = p.opaqueBounds();
    Pix out(int(b.width), int(b.height));
    out.blit(p, -int(b.x), -int(b.y));
    return out;
}

// A flat bar: a light top, the colour, a dark bottom.
Pix barPix(int w, int h, uint32_t c) {
    Pix p(w, h, c);
    // Each edge takes a quarter of the height but at least one row, so thin bars keep their
    // relief: a bar 4 high gets one light row, two plain ones and one dark.
    p.rect(0, 0, w, std::max(1, h / 4), tintLight(c, 0.45));
    p.rect(0, h - std::max(1, h / 4), w, std::max(1, h / 4), shade(c, 0.3));
    return p;
}

// A four-pointed twinkle, 5 × 5, its centre at (x, y).
void twinkle(Pix& p, int x, int y, uint32_t c = pal::kWhite) {
    p.pattern(x - 2, y - 2, {"..#..", "..#..", "#####", "..#..", "..#.."}, {{'#', c}});
}

// ---- the w-key cap, at any size ----

// A key cap `w` × `h` (design pixels, outline included) with the "ｗ" in font pixels of
// `weight`; pressed, the face sits lower on its side.
Pix capPix(int w, int h, bool pressed, int weight) {
    // For a 26 × 22 cap this is 2, which leaves a face 22 − 2 − 4 = 16 high. The face height is
    // the same in both states, so pressing moves the face without resizing it.
    const int depth = std::max(2, h / 11);  // how far the face sinks when pressed
    const int top = pressed ? depth : 0, faceH = h - 2 - 2 * depth;
    const int r = std::max(3, w / 7);
    Pix p(w, h);
    // The side's bottom edge stays at h − 1 whether pressed or not, so the key seems to stand
    // still while its face sinks. At 26 × 22 the side shows 4 rows below the face when up and 2
    // when pressed.
    p.roundRect(1, 1 + top + depth, w - 2, h - 2 - top - depth, r, pal::kGrassDark);
    p.roundRect(1, 1 + top, w - 2, faceH, r, pal::kPaper);
    p.roundRect(3, 2 + top, w - 6, faceH - 5, r - 1, pal::kWhite);
    p.roundRect(4, 3 + top, w - 8, faceH - 6, r - 1, pal::kPaper);
    // The glyph is centred by its opaque bounds, not by its canvas, and its y includes `top`, so
    // the letter sinks together with the face.
    Pix glyph = pixelText("ｗ", {pal::kGrass, pal::kInk, pal::kGrassDeep, 1, weight});
    const engine::Rect b = glyph.opaqueBounds();
    p.blit(glyph, w / 2 - int(b.x + b.width / 2), 1 + top + faceH / 2 - int(b.y + b.height / 2) - 1);
    p.outline(pal::kInk);
    return p;
}

// ---- small actors for the start pages (design pixels) ----

// A virus-bitten program: a page with a folded corner, purple, with angry eyes and fangs.
Pix enemyPix() {
    Pix p(18, 20);
    // The shape keeps one pixel away from the canvas edge to leave room for the ink outline added
    // last. The other small actors are mostly laid out the same way.
    p.polygon({{1, 1}, {12, 1}, {17, 6}, {17, 19}, {1, 19}}, kVirus);
    p.polygon({{12, 1}, {12, 6}, {17, 6}}, kVirusLight);
    p.rect(2, 16, 15, 3, kVirusDark);
    p.pattern(3, 7, {"##.....##.",
                     ".##...##..",
                     ".rr...rr..",
                     ".rr...rr.."},
              {{'#', pal::kInk}, {'r', kEyeRed}});
    p.pattern(4, 13, {"#######", "#w#w#w#"}, {{'#', pal::kInk}, {'w', pal::kWhite}});
    p.outline(pal::kInk);
    return p;
}

Pix enemyBulletPix() {
    Pix p(7, 7);
    p.circle(3.5, 3.5, 3.2, pal::kRed);
    p.rect(3, 2, 2, 2, pal::kWhite);
    p.outline(pal::kInk);
    return p;
}

Pix shotPix() {
    Pix p(5, 8);
    p.roundRect(1, 1, 3, 6, 1, pal::kGrassLight);
    p.rect(1, 5, 3, 2, pal::kGrass);
    p.outline(pal::kInk);
    return p;
}

// A pointing hand, the fingertip at (3, 0).
Pix fingerPix() {
    Pix p(14, 18);
    p.pattern(0, 0, {"..ss..........",
                     "..ss..........",
                     "..ss..........",
                     "..ss..........",
                     "..sss.ss......",
                     "..sssssss.ss..",
                     ".ssssssssssss.",
                     "sssssssssssss.",
                     "sssssssssssss.",
                     "ssssssssssssd.",
                     ".ssssssssssd..",
                     ".sssssssssdd..",
                     "..ssssssssd...",
                     "..ssssssssd...",
                     "..wwwwwwwww...",
                     "..bbbbbbbbb...",
                     "..bbbbbbbbb...",
                     ".............."},
              {{'s', kSkin}, {'d', 0xFFF2BFA0}, {'w', pal::kWhite}, {'b', pal::kSkyDeep}});
    p.outline(pal::kInk);
    return p;
}

// The target marker at any radius: four L-shaped brackets round (cx, cy).
void brackets(Pix& p, int cx, int cy, int r, int len, int thick) {
    // The brackets get a layer of their own so that outline() traces only them. Outlining `p`
    // directly would also draw ink round whatever the scene already holds.
    Pix b(p.width(), p.height());
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            // Each corner is a horizontal and a vertical bar meeting at the outer edge, and the
            // far sides subtract the bar's own size so the marker stays symmetric. With cx = 32, r
            // = 27 and len = 9 the horizontal bars cover x 5 … 13 and 50 … 58.
            const int x = sx < 0 ? cx - r : cx + r - len, y = sy < 0 ? cy - r : cy + r - thick;
            b.rect(x, y, len, thick, pal::kRed);
            b.rect(sx < 0 ? cx - r : cx + r - thick, sy < 0 ? cy - r : cy + r - len, thick, len, pal::kRed);
        }
    b.outline(pal::kInk);
    p.blit(b, 0, 0);
}

Pix keyPix() {
    Pix p(18, 11);
    p.ring(5, 5.5, 4.5, 4.5, 1.8, pal::kGold);
    p.rect(9, 4, 8, 3, pal::kGold);
    p.rect(12, 7, 2, 2, pal::kGold);
    p.rect(15, 7, 2, 3, pal::kGold);
    // The light top row and the dark bottom row go on after the flat gold, and the teeth start at
    // y = 7, just below the dark row.
    p.rect(9, 4, 8, 1, pal::kGoldPale);
    p.put(3, 2, pal::kGoldPale);
    p.put(2, 3, pal::kGoldPale);
    p.rect(9, 6, 8, 1, pal::kGoldDark);
    p.outline(pal::kInk);
    return p;
}

Pix heartPix() {
    Pix p(9, 8);
    p.pattern(1, 1, {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."},
              {{'#', pal::kRed}});
    p.put(2, 2, pal::kWhite);
    p.outline(pal::kInk);
    return p;
}

Pix creaturePix(int no, PibuLook look, int frame = 0) {
    Pix p = pibuPix(no, look, frame);
    p.keepOpaque();
    return p;
}

// A little scene's dark backdrop with a dotted grid, kStartSceneWidth points wide.
Pix sceneBackdrop() {
    const int w = kStartSceneWidth / kPx, h = kStartPageHeight / kPx;
    Pix p(w, h);
    p.roundRect(0, 0, w, h, 4, pal::kInk);
    p.roundRect(1, 1, w - 2, h - 2, 3, kNight);
    // Dots sit 6 pixels apart starting at 5, and the loop bounds keep them off the frame and its
    // rounded corners.
    for (int y = 5; y < h - 3; y += 6)
        for (int x = 5; x < w - 3; x += 6) p.put(x, y, kNightLine);
    p.rect(3, 2, w - 6, 1, kNightLine);
    return p;
}

void arrowRight(Pix& p, int x, int y) {
    p.pattern(x, y, {"#...", "##..", "###.", "####", "###.", "##..", "#..."}, {{'#', pal::kPaper}});
}

// The three scenes of each page with creature `no`, in design pixels on a 72 × 76 backdrop.
void drawScene(Pix& s, int page, int scene, int no) {
    const Pix pibu = creaturePix(no, PibuLook::Normal);
    const int cw = s.width();
    // Pale touches are mixed into the backdrop, so the scene stays opaque.
    const uint32_t faint = mix(kNight, pal::kWhite, 0.55), fainter = mix(kNight, pal::kWhite, 0.3);
    auto streak = [&](int x, int y, int len) { s.rect(x, y, len, 1, faint); };
    // Page and scene become one two-digit number, so page 2, scene 3 is case 23. Page 3, scene 3
    // is handled by the default branch, which would also catch any pair without a case, so a new
    // scene needs its own label.
    switch (page * 10 + scene) {
        case 11: {  // it moves by itself
            s.blit(pibu, cw / 2 - 14, 34);
            streak(8, 46, 10);
            streak(6, 51, 12);
            streak(10, 56, 8);
            s.pattern(cw / 2 - 9, 66, {"..#..........#..", ".##..........##.", "################", ".##..........##.", "..#..........#.."},
                      {{'#', pal::kYellow}});
            break;
        }
        case 12: {  // it dodges
            // The afterimage is a flat silhouette: only the opaque pixels of the same pose are
            // copied, all in one colour, 26 pixels left of where the creature is drawn next.
            for (int y = 0; y < pibu.height(); ++y)  // where it stood a moment ago
                for (int x = 0; x < pibu.width(); ++x)
                    if (pibu.opaque(x, y)) s.put(10 + x, 38 + y, fainter);
            s.blit(pibu, 36, 38);
            // The bullets step 2 right and 11 down, from (16, 6) to (22, 39), so the last one
            // reaches the afterimage and not the creature at x = 36.
            for (int i = 0; i < 4; ++i) s.blit(enemyBulletPix(), 16 + i * 2, 6 + i * 11);
            s.pattern(60, 36, {"#", "#", "#", ".", "#"}, {{'#', pal::kYellow}});
            streak(28, 50, 6);
            streak(26, 55, 8);
            break;
        }
        case 13: {  // it fires by itself
            s.blit(enemyPix(), cw / 2 - 9, 5);
            for (int i = 0; i < 3; ++i) s.blit(shotPix(), cw / 2 - 2, 30 + i * 9);
            twinkle(s, cw / 2 + 6, 22, pal::kYellow);
            // Drawn after the shots, which start at y = 30, 39 and 48, so the lowest one appears
            // to come out from behind the creature.
            s.blit(pibu, cw / 2 - 14, 46);
            break;
        }
        case 21: {  // touch an enemy
            s.blit(enemyPix(), cw / 2 - 9, 12);
            s.ring(cw / 2, 22, 15, 15, 1, faint);
            s.ring(cw / 2, 22, 19, 19, 1, fainter);
            // The hand's tip is at (3, 0) of its picture, so it touches (37, 26), inside the enemy
            // that covers x 27 … 44 and y 12 … 31.
            s.blit(fingerPix(), cw / 2 - 2, 26);
            break;
        }
        case 22: {  // the marker goes on it
            s.blit(enemyPix(), cw / 2 - 9, 10);
            brackets(s, cw / 2, 20, 15, 6, 2);
            s.blit(pibu, cw / 2 - 14, 46);
            s.pattern(cw / 2 + 12, 44, {"#", "#", "#", ".", "#"}, {{'#', pal::kYellow}});
            break;
        }
        case 23: {  // every shot goes there
            s.blit(enemyPix(), 6, 6);
            s.blit(enemyPix(), 44, 10);
            // The centre (53, 20) is the middle of the second enemy, an 18 × 20 picture at (44,
            // 10). Moving that enemy means moving the brackets as well.
            brackets(s, 53, 20, 15, 6, 2);
            // Each shot is 7 further right and 9 higher than the one before, from (26, 50) to (40,
            // 32), so the row climbs past the first enemy towards the marked one.
            for (int i = 0; i < 3; ++i) s.blit(shotPix(), 26 + i * 7, 50 - i * 9);
            s.blit(pibu, 8, 46);
            break;
        }
        case 31: {  // the key brings the w-key
            s.blit(creaturePix(no, PibuLook::Tapped), 4, 8);
            s.blit(keyPix(), 36, 18);
            twinkle(s, 36, 14, pal::kYellow);
            twinkle(s, 56, 32, pal::kYellow);
            Pix cap = capPix(26, 22, false, 1);
            // The ring's centre (36, 62) is also the centre of the 26 × 22 cap placed at (23, 51).
            // The cap is drawn second and covers the middle of the ring.
            s.ring(cw / 2, 62, 18, 13, 2, pal::kGold);
            s.blit(cap, cw / 2 - 13, 51);
            break;
        }
        case 32: {  // tap: ｗ for ten seconds
            Pix cap = capPix(26, 22, true, 1);
            s.blit(cap, cw / 2 - 13, 50);
            s.blit(fingerPix(), cw / 2 + 2, 56);
            // The letters rise 13 pixels at a time, at y = 34, 21 and 8, and i % 2 moves the
            // middle one 6 to the right so the column zigzags.
            for (int i = 0; i < 3; ++i) {
                Pix w = pixelText("ｗ", {pal::kGrass, pal::kInk, 0, 1, 1});
                s.blit(w, cw / 2 - 8 + (i % 2) * 6, 34 - i * 13);
            }
            Pix ten = pixelText("10", {pal::kYellow, pal::kInk, 0, 1, 1});
            s.blit(ten, cw - 18, 2);
            break;
        }
        default: {  // 33: the creature eats a ｗ and heals
            s.blit(creaturePix(no, PibuLook::Eating), cw / 2 - 14, 40);
            Pix w = pixelText("ｗ", {pal::kGrass, pal::kInk, 0, 1, 1});
            // Has to come after the creature, since the letter lies over its picture, which starts
            // at (22, 40).
            s.blit(w, cw / 2 - 10, 52);
            s.blit(heartPix(), cw / 2 + 6, 16);
            s.pattern(cw / 2 + 17, 18, {".#.", "###", ".#."}, {{'#', pal::kRed}});
            s.pattern(cw / 2 - 22, 26, {"#..", ".#.", "..#"}, {{'#', pal::kYellow}});
            twinkle(s, cw / 2 - 16, 14, pal::kYellow);
            break;
        }
    }
}

// The stage colours of the lettering: each program's own.
constexpr uint32_t kTitleColors[11] = {
    pal::kGrey,  0xFF8FA6D6, pal::kRed,  0xFF2E9A5C, 0xFFFF7A59, pal::kGold,
    0xFF4FB3F0,  pal::kPink, 0xFF8E7CE0, 0xFFB23A48, pal::kGrassDark,
};

}  // namespace

// ---- the score board ----

engine::ImageRef boardArt() {
    return cached(Pic::Board, 0, 0, 0, [] {
        // `ox` is where the board's own x = 0 falls on this canvas, because the art begins at
        // kBoardArtX. The positions inside the board, such as kHpBarX, are added to it.
        const int w = kBoardArtWidth / kPx, h = kBoardHeight / kPx, ox = -kBoardArtX / kPx;
        Pix p(w, h);
        p.rect(0, 0, w, h - 4, pal::kPaper);
        p.rect(0, 0, w, 1, pal::kWhite);
        p.rect(0, h - 5, w, 1, pal::kCreamDark);
        p.rect(0, h - 4, w, 1, pal::kInk);
        // Three rows of black with falling alpha make a soft shadow under the ink edge. They
        // belong to the picture's height, so the paper itself ends 4 rows above the bottom.
        p.rect(0, h - 3, w, 1, withAlpha(pal::kBlack, 0x60));
        p.rect(0, h - 2, w, 1, withAlpha(pal::kBlack, 0x38));
        p.rect(0, h - 1, w, 1, withAlpha(pal::kBlack, 0x18));
        // "HP" and the bar's slot
        drawPixelText(p, ox + 6, int(kHpBarY) / kPx, "HP", pal::kPinkDark);
        // The slot reaches 2 pixels beyond the bar on each side: one of ink and one of slot
        // colour. A bar placed at (kHpBarX, kHpBarY) therefore keeps an even dark gap around it.
        const int sx = ox + int(kHpBarX) / kPx - 2, sy = int(kHpBarY) / kPx - 2;
        p.rect(sx, sy, kHpBarWidth / kPx + 4, kHpBarHeight / kPx + 4, pal::kInk);
        p.rect(sx + 1, sy + 1, kHpBarWidth / kPx + 2, kHpBarHeight / kPx + 2, kSlot);
        // the rule before the score column
        for (int y = 4; y < h - 7; y += 2) p.put(ox + int(kBoardScoreX) / kPx - 4, y, pal::kCreamDark);
        return share(p);
    });
}

engine::ImageRef hpBarArt(bool low) {
    // Only the colour depends on `low`. The bar is drawn at full length whatever the health, so
    // the cache holds two pictures at most.
    return cached(Pic::HpBar, low, 0, 0, [low] {
        return share(barPix(kHpBarWidth / kPx, kHpBarHeight / kPx, low ? pal::kRed : pal::kGrass));
    });
}

// ---- the boss gauge ----

engine::ImageRef bossBarArt(bool nearDeath) {
    return cached(Pic::BossBar, nearDeath, 0, 0, [nearDeath] {
        const int w = kBossBarWidth / kPx, h = kBossBarHeight / kPx;
        if (!nearDeath) return share(barPix(w, h, kVirus));
        Pix p = barPix(w, h, pal::kRed);
        // Diagonal stripes with a period of 8: pixels whose x + y leaves 0, 1 or 2 are darker,
        // those with 3 … 7 stay red. The top three rows and the bottom two are left out, which
        // keeps the bar's edges in view.
        for (int y = 3; y < h - 2; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % 8 < 3) p.put(x, y, shade(pal::kRed, 0.2));
        return share(p);
    });
}

engine::ImageRef bossFrameArt() {
    return cached(Pic::BossFrame, 0, 0, 0, [] {
        // The frame's position is relative to the bar, so its negation gives the bar's place on
        // this canvas. The canvas adds `bx` on both sides of the bar and `by` above it.
        const int bx = int(-kBossFrameX) / kPx, by = int(-kBossFrameY) / kPx;  // the bar's top-left
        const int bw = kBossBarWidth / kPx, bh = kBossBarHeight / kPx;
        Pix p(bw + 2 * bx, by + bh + bx + 1);
        // Three pixels of border surround the bar: the outer one ink, the inner two slot colour.
        // The line drawn afterwards recolours the lowest slot row as a faint edge.
        p.roundRect(bx - 3, by - 3, bw + 6, bh + 6, 2, pal::kInk);
        p.rect(bx - 2, by - 2, bw + 4, bh + 4, kSlot);
        p.rect(bx - 2, by + bh + 1, bw + 4, 1, kNightLine);
        // the tag over the left end
        Pix tag(34, 16);
        tag.roundRect(0, 0, 34, 16, 3, kVirusDark);
        tag.rect(2, 1, 30, 1, kVirus);
        drawPixelText(tag, 5, 4, "BOSS", pal::kWhite);
        tag.outline(pal::kInk);
        Pix bug(9, 9);
        bug.pattern(1, 1, {"#.....#", ".#...#.", "..rrr..", ".rrrrr.", "rrwrwrr", ".rrrrr.", "r.r.r.r"},
                    {{'#', pal::kInk}, {'r', kEyeRed}, {'w', pal::kWhite}});
        bug.outline(pal::kInk);
        // The tag and the bug were outlined on canvases of their own and go on last, over the
        // frame. The tag is 34 wide, so the bug at x = 36 leaves two columns between them.
        p.blit(tag, 0, 0);
        p.blit(bug, 36, 3);
        return share(p);
    });
}

// ---- the scroll bar ----

engine::ImageRef scrollTrackArt() {
    return cached(Pic::Track, 0, 0, 0, [] {
        const int ox = int(-kScrollArtX) / kPx, oy = int(-kScrollArtY) / kPx;  // the track's top centre
        // 525 points are 262 design pixels; the extra one gives both ends a row of their own, 263
        // in all.
        const int len = 525 / kPx + 1;
        Pix p(2 * ox, oy + len + 4);
        p.roundRect(ox - 3, oy - 2, 6, len + 5, 3, kSlot);
        p.rect(ox - 1, oy, 2, len, kNightLine);
        // Five ticks divide the track into quarters. Using len − 1 puts the last one on the
        // track's final row: the offsets are 0, 65, 131, 196 and 262, with halves rounded down.
        for (int k = 0; k <= 4; ++k) p.rect(ox - 2, oy + k * (len - 1) / 4, 4, 1, pal::kGrey);
        // the boss's badge above the top: a virus bug on a red disc
        p.circle(ox, 8, 7, pal::kRed);
        // The darker inner disc is 1.5 pixels smaller in radius, which leaves a bright red rim.
        p.circle(ox, 8, 5.5, shade(pal::kRed, 0.25));
        p.pattern(ox - 4, 4, {"#......#", ".#....#.", "..wwww..", ".wwwwww.", "w.w..w.w", ".wwwwww.", "w.w..w.w"},
                  {{'#', pal::kWhite}, {'w', pal::kWhite}});
        p.outline(pal::kInk);
        return share(p);
    });
}

engine::ImageRef scrollSliderArt() {
    return cached(Pic::Slider, 0, 0, 0, [] {
        // a tiny creature's face: you, climbing towards the boss
        Pix p(14, 12);
        // Eyes and cheeks mirror each other about the middle of the 14-pixel canvas, so column x
        // pairs with 13 − x: eyes at 4 and 9, cheeks at 2 and 11.
        p.ellipse(7, 6.5, 6.5, 5.5, pal::kPink);
        p.rect(3, 2, 3, 1, pal::kPinkPale);
        p.rect(4, 6, 1, 2, pal::kInk);
        p.rect(9, 6, 1, 2, pal::kInk);
        p.put(2, 8, pal::kBlush);
        p.put(11, 8, pal::kBlush);
        p.outline(pal::kInk);
        return share(p);
    });
}

// ---- the pause button ----

engine::ImageRef pauseButtonArt() {
    return cached(Pic::Pause, 0, 0, 0, [] {
        // The button is brought to full size first because the bars are placed in points, after
        // toImage(kPx), and may not fall on the button's own pixel grid.
        engine::Image im = fullSize(*uiButton(kPauseSize, kPauseSize, UiColor::Sky));
        Pix bars(14, 16);
        bars.rect(1, 1, 4, 14, pal::kWhite);
        bars.rect(9, 1, 4, 14, pal::kWhite);
        bars.outline(pal::kInk);
        // Centring within the label area, not within the whole button, follows the part the kit
        // sets aside for a label.
        const engine::Rect area = uiButtonLabelArea(kPauseSize, kPauseSize);
        const engine::Image b = bars.toImage(kPx);
        compose(im, b, int(area.x + (area.width - b.width) / 2), int(area.y + (area.height - b.height) / 2));
        return std::make_shared<engine::Image>(std::move(im));
    });
}

// ---- the w-key ----

engine::ImageRef wKeyCapArt(bool pressed) {
    return cached(Pic::Cap, pressed, 0, 0, [pressed] {
        return share(capPix(kWKeyCapWidth / kPx, kWKeyCapHeight / kPx, pressed, 3));
    });
}

engine::ImageRef wKeyGlowArt(int frame) {
    frame = wrap(frame, kWKeyGlowFrames);
    return cached(Pic::Glow, frame, 0, 0, [frame] {
        // Swells from 0 at frame 1 to 1 half a loop later and back again, so the last frame leads
        // smoothly into the first. It stretches the glow's reach from 8 to at most 14 pixels.
        const double t = 0.5 - 0.5 * std::cos(2 * kPi * (frame - 1) / kWKeyGlowFrames);
        const int w = 80, h = 74;  // design pixels
        // Half the cap's size less 2 pixels, so the light begins underneath the cap and leaves no
        // gap at its rounded corners.
        const double hw = kWKeyCapWidth / kPx / 2.0 - 2, hh = kWKeyCapHeight / kPx / 2.0 - 2;
        const double reach = 8 + 6 * t;
        Pix p(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // dx and dy are 0 inside that inner rectangle, so `d` is the distance to its
                // nearest edge or corner. This gives the glow the cap's shape with round corners.
                const double dx = std::max(0.0, std::abs(x + 0.5 - w / 2.0) - hw);
                const double dy = std::max(0.0, std::abs(y + 0.5 - h / 2.0) - hh);
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d >= reach) continue;
                // rings of light in pixel steps, the outermost dithered
                static const uint32_t tone[4] = {withAlpha(pal::kGold, 0xB0), withAlpha(pal::kGold, 0xE0), pal::kYellow,
                                                 pal::kGoldPale};
                // With a reach of 8, d = 7 gives band 0 and d = 6 gives band 1. Inside the
                // rectangle d = 0 gives 4, one past the end of `tone`, which is why min() is
                // needed. Band 0 then skips every other pixel in a checkerboard.
                const int band = std::min(3, int((1 - d / reach) * 4));
                if (band == 0 && (x + y) % 2) continue;
                p.put(x, y, tone[band]);
            }
        // four twinkles circling the key
        for (int k = 0; k < 4; ++k) {
            // The twinkles are a quarter turn apart and move half a turn per loop, so at the
            // restart each stands where another one began and no jump shows. A total that is not a
            // multiple of a quarter turn would break this.
            const double a = 2 * kPi * (k / 4.0 + double(frame - 1) / kWKeyGlowFrames / 2);
            twinkle(p, int(w / 2.0 + std::cos(a) * 36), int(h / 2.0 + std::sin(a) * 32));
        }
        return share(p);
    });
}

engine::ImageRef wGaugeFrameArt() {
    return cached(Pic::GaugeFrame, 0, 0, 0, [] {
        // The 8 is the bar's height in points, the same as the 4 design pixels wGaugeBarArt()
        // draws. Change both together, or the margins above and below the bar become uneven.
        const int w = (kWGaugeBarWidth + 2 * int(kWGaugeBarX)) / kPx, h = (8 + 2 * int(kWGaugeBarY)) / kPx;
        Pix p(w, h);
        p.roundRect(0, 0, w, h, 2, pal::kInk);
        p.rect(1, 1, w - 2, h - 2, kSlot);
        return share(p);
    });
}

engine::ImageRef wGaugeBarArt() {
    return cached(Pic::GaugeBar, 0, 0, 0, [] { return share(barPix(kWGaugeBarWidth / kPx, 4, pal::kYellow)); });
}

engine::ImageRef keyIconArt() {
    return cached(Pic::Key, 0, 0, 0, [] { return share(keyPix()); });
}

// ---- the warning ----

engine::ImageRef warningStripeArt(int frame) {
    // Wrapped before it becomes part of the key, so a counter that keeps running reuses the same
    // few pictures and does not fill the cache with copies.
    frame = wrap(frame, kWarningFrames);
    return cached(Pic::Stripe, frame, 0, 0, [frame] {
        const int w = kWarningArtWidth / kPx, h = kWarningStripeHeight / kPx;
        Pix p(w, h, pal::kInk);
        // The 240 is a multiple of 12, so it leaves the pattern alone and only keeps the left side
        // of % from going negative. At x + y = 1 and shift 4 the sum is 237, remainder 9, ink;
        // without it −3 would pass the < 6 test and turn yellow.
        const int shift = (frame - 1) * 2;  // two pixels a frame: two periods of 12 a loop
        for (int y = 1; y < h - 1; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y + 240 - shift) % 12 < 6) p.put(x, y, pal::kYellow);
        return share(p);
    });
}

engine::ImageRef warningLetteringArt(bool bright) {
    return cached(Pic::Lettering, bright, 0, 0, [bright] {
        // `bright` changes colours only, so both versions have the same size and can be swapped in
        // place without the lettering moving.
        const uint32_t fill = bright ? pal::kWhite : pal::kPinkPale;
        Pix word = cropped(pixelText("WARNING", {fill, pal::kInk, 0xFF5A0A1E, 2, 4}));
        Pix sign(26, 24);
        sign.polygon({{13, 0}, {26, 23}, {0, 23}}, bright ? pal::kYellow : pal::kGold);
        sign.rect(12, 7, 3, 9, pal::kInk);
        sign.rect(12, 18, 3, 3, pal::kInk);
        sign.outline(pal::kInk);
        const int gap = 10;
        // Room for a sign and a gap on both sides: the word's width plus 2 × (26 + 10) = 72. The
        // height is the taller of word and sign, and each is centred in it.
        Pix p(word.width() + 2 * (sign.width() + gap), std::max(word.height(), sign.height()));
        p.blit(sign, 0, (p.height() - sign.height()) / 2);
        p.blit(word, sign.width() + gap, (p.height() - word.height()) / 2);
        p.blit(sign, p.width() - sign.width(), (p.height() - sign.height()) / 2);
        return share(p);
    });
}

// ---- the target marker ----

engine::ImageRef markerArt(int frame) {
    frame = wrap(frame, kMarkerFrames);
    return cached(Pic::Marker, frame, 0, 0, [frame] {
        // Pixels taken off the radius, read at frame − 1. Frames 4 and 5 are the tightest, with
        // radius 24, and the first and last frames are equal, so the loop closes without a jerk.
        static const int breathe[kMarkerFrames] = {0, 1, 2, 3, 3, 2, 1, 0};
        Pix p(64, 64);
        brackets(p, 32, 32, 27 - breathe[frame - 1], 9, 3);
        // A separate layer again, so that the sight's outline does not run round the brackets as
        // well.
        Pix sight(64, 64);
        sight.ring(32, 32, 4, 4, 1.2, pal::kRed);
        sight.rect(31, 31, 2, 2, pal::kWhite);
        sight.outline(pal::kInk);
        p.blit(sight, 0, 0);
        return share(p);
    });
}

// ---- stage titles ----

engine::ImageRef stageTitleArt(int stage) {
    // Keeps the stage usable as a direct index into kTitleColors, whose last entry is 10, and into
    // kStageTitleLetters. Doing it before the lookup lets out-of-range stages share the picture of
    // stage 1 or 10.
    stage = std::clamp(stage, 1, 10);
    return cached(Pic::Title, stage, 0, 0, [stage] {
        // white letters on a plate of the program's colour, readable on paper and on the dark
        const uint32_t c = kTitleColors[stage];
        Pix word = cropped(pixelText(content::text::kStageTitleLetters[stage], {pal::kWhite, pal::kInk, 0, 1, 1}));
        // The plate is fitted to the word: 4 columns on each side, 2 rows above and 3 below. The
        // extra row below holds the ink edge, a plain row and the shaded line just under the
        // letters.
        Pix p(word.width() + 8, word.height() + 5);
        p.roundRect(0, 0, p.width(), p.height(), 3, pal::kInk);
        p.roundRect(1, 1, p.width() - 2, p.height() - 2, 2, c);
        p.rect(3, 1, p.width() - 6, 1, tintLight(c, 0.45));
        p.rect(2, p.height() - 3, p.width() - 4, 1, shade(c, 0.25));
        p.blit(word, 4, 2);
        return share(p);
    });
}

// ---- the start pages ----

engine::ImageRef startPageArt(int page, int chara) {
    // Both are clamped before they become the key. drawScene() relies on the page being 1 … 3, as
    // its switch would draw any other page as the last scene.
    page = std::clamp(page, 1, 3);
    chara = std::clamp(chara, 0, kPibuCount - 1);
    return cached(Pic::Page, page, chara, 0, [page, chara] {
        Pix p(kStartPageWidth / kPx, kStartPageHeight / kPx);
        for (int s = 1; s <= 3; ++s) {
            Pix scene = sceneBackdrop();
            drawScene(scene, page, s, chara);
            const int x = (s - 1) * kStartSceneStep / kPx;
            p.blit(scene, x, 0);
            // Arrows appear only on pages 2 and 3, whose scenes are steps of one story; page 1
            // shows three separate abilities. There is none after the third scene.
            if (page > 1 && s < 3) {
                Pix arrow(6, 9);
                arrowRight(arrow, 1, 1);
                arrow.outline(pal::kInk);
                // The next scene is blitted after this arrow, so the gap between panels must hold
                // its 6 columns plus the 1 before it, or the next backdrop would cover its tip.
                p.blit(arrow, x + kStartSceneWidth / kPx + 1, p.height() / 2 - 4);
            }
        }
        return share(p);
    });
}

// ---- popups ----

namespace {
struct Tone {
    uint32_t band, light, dark;
};
Tone toneOf(PopTone tone) {
    // Clear leaves the switch and gets the gold below, which is also what a value outside the enum
    // would get.
    switch (tone) {
        case PopTone::Pause: return {pal::kSkyDeep, tintLight(pal::kSkyDeep, 0.45), pal::kBlueDark};
        case PopTone::GameOver: return {pal::kGreyDark, tintLight(pal::kGreyDark, 0.45), pal::kInkSoft};
        case PopTone::Clear: break;
    }
    return {pal::kGold, tintLight(pal::kGold, 0.45), pal::kGoldDark};
}
}  // namespace

uint32_t popupToneInk(PopTone tone) { return toneOf(tone).dark; }

engine::ImageRef popupFrameArt(int width, int height, PopTone tone) {
    return cached(Pic::Frame, width, height, int(tone), [=] {
        // The kit's frame, its pink title band recoloured (in the frame's own big pixels).
        const engine::Image& kit = *uiDialogFrame(width, height);
        // The recolouring is done in a new image, so the kit's own frame keeps its pink band for
        // other dialogs. Copying pixelSize keeps the frame at the kit's scale.
        engine::Image im(kit.width, kit.height);
        im.pixels = kit.pixels;
        im.pixelSize = kit.pixelSize;
        const Tone t = toneOf(tone);
        // Pixels are matched by exact colour, so the 0.45 tint has to be the one the kit uses for
        // its light line; any other shade stays as it is.
        const uint32_t from[3] = {pal::kPink, tintLight(pal::kPink, 0.45), pal::kPinkDark};
        const uint32_t to[3] = {t.band, t.light, t.dark};
        // The limit is 30 design pixels, or 60 points, counted in the kit's own pixels: 30 rows at
        // a pixelSize of 2, 60 rows at 1. Pink below the title band is left alone.
        const int bandBottom = std::min(im.height, 30 * kPx / im.pixelSize);
        for (int y = 0; y < bandBottom; ++y)
            for (int x = 0; x < im.width; ++x)
                for (int k = 0; k < 3; ++k)
                    if (im.at(x, y) == from[k]) {
                        // Stopping at the first match matters: a pixel that has just been
                        // recoloured must not be compared with the remaining `from` colours and
                        // changed twice.
                        im.at(x, y) = to[k];
                        break;
                    }
        return std::make_shared<engine::Image>(std::move(im));
    });
}

engine::ImageRef adFrameArt() {
    return cached(Pic::Ad, 0, 0, 0, [] {
        const int w = kAdWidth / kPx, h = kAdHeight / kPx;
        Pix p(w, h, withAlpha(pal::kCreamDark, 0x30));
        // Dashes of 3 pixels with gaps of 3, counted from the top-left corner on all four sides,
        // over a faint see-through fill.
        for (int x = 0; x < w; ++x)
            if (x % 6 < 3) {
                p.put(x, 0, pal::kCreamDark);
                p.put(x, h - 1, pal::kCreamDark);
            }
        for (int y = 0; y < h; ++y)
            if (y % 6 < 3) {
                p.put(0, y, pal::kCreamDark);
                p.put(w - 1, y, pal::kCreamDark);
            }
        return share(p);
    });
}

engine::ImageRef newRecordArt() {
    return cached(Pic::Record, 0, 0, 0, [] {
        const int w = kNewRecordWidth / kPx, h = kNewRecordHeight / kPx;
        Pix p(w, h);
        // a burst: an ellipse whose rim zigzags out and in
        std::vector<engine::Point> pts;
        const int spikes = 18;
        // 36 points, 10 degrees apart, go once round the ellipse. Even ones lie on the full rim
        // and odd ones at 82 % of it, which makes the 18 spikes.
        for (int i = 0; i < spikes * 2; ++i) {
            const double a = kPi * i / spikes;
            const double r = i % 2 ? 0.82 : 1.0;
            // Taking 1.5 off each half-size keeps the spike tips away from the canvas edge,
            // leaving room for the outline.
            pts.push_back({w / 2.0 + std::cos(a) * (w / 2.0 - 1.5) * r, h / 2.0 + std::sin(a) * (h / 2.0 - 1.5) * r});
        }
        p.polygon(pts, pal::kYellow);
        p.ellipse(w / 2.0, h / 2.0, w / 2.0 - 8, h / 2.0 - 6, pal::kGoldPale);
        p.outline(pal::kInk);
        // The twinkles follow the outline() call, so they stay plain white with no ink round them.
        twinkle(p, 6, 6);
        twinkle(p, w - 7, h - 7);
        return share(p);
    });
}

}  // namespace content::art
