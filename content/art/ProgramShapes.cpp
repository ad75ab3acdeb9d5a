/*
 * Builds shapes as flat pixel silhouettes. Several functions paint a part on a scratch canvas the
 * size of the target, tone its edges and lay it down with `layer`, so later parts hide the joins
 * of earlier ones. Colour doubles as a selector: the bird's breast and the honey pick pixels by
 * exact colour, so flat fills must come before the step that reads them. Other helpers paint
 * straight on the caller's canvas or return a shape, leaving outline and placement to the caller.
 */
#include "content/art/ProgramShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "content/art/ActorKit.h"
#include "content/art/Palette.h"

namespace content::art::shapes {
namespace pal = content::palette;
using namespace actor;
using P = engine::Point;

namespace {
constexpr uint32_t K = pal::kInk;
}  // namespace

void mineBody(Pix& p, double cx, double cy, double r, double spike, double diag, double turnDeg) {
    using namespace mine;
    Pix spikes(p.width(), p.height());
    for (int i = 0; i < 8; ++i) {
        double a = (turnDeg + i * 45) * std::numbers::pi / 180;
        // Even steps are the straight spikes, odd ones the diagonals: with turnDeg 0, i = 1 points
        // at 45° and uses `diag`. Lengths run from the centre, so a spike must exceed r to show.
        double len = i % 2 == 0 ? spike : diag;
        stroke(spikes, {cx, cy}, {cx + std::cos(a) * len, cy + std::sin(a) * len}, r * 0.28, 0.7, kSpike);
    }
    layer(p, spikes);
    // Laid after the spikes, the ball hides where they meet. At r = 10 the glint is a 2 × 2
    // square; the minimum of 1 keeps it on tiny mines.
    Pix ball(p.width(), p.height());
    ball.circle(cx, cy, r, kMine);
    edgeTone(ball, kMine, kMineLight, -1, -1, std::max(1, int(r / 5)));
    ball.rect(int(cx - r * 0.55), int(cy - r * 0.6), std::max(1, int(r / 4)), std::max(1, int(r / 4)), pal::kWhite);
    layer(p, ball);
}

// Walks both diagonals at once: size 5 crosses in a single pixel at i = 2, an even size in a
// centre two pixels wide.
void xMark(Pix& p, int x, int y, int size, uint32_t c) {
    for (int i = 0; i < size; ++i) {
        p.put(x + i, y + i, c);
        p.put(x + size - 1 - i, y + i, c);
    }
}

// The ellipse is tilted after it is drawn, so the canvas needs slack around it; beamedNotes allows
// 6 pixels over the head's size.
Pix noteHead(int w, int h, double rx, double ry, double tilt, uint32_t c) {
    Pix head(w, h);
    head.ellipse(w / 2.0, h / 2.0, rx, ry, c);
    return rotated(head, tilt);
}

void beamedNotes(Pix& out, const BeamedNotes& n, int bob) {
    Pix notes(out.width(), out.height());
    // `bob` enters here alone: the left stem, head and beam end sink together while the right note
    // stays, so the beam tilts.
    const int leftTop = n.beamTop + n.rise + bob, right = n.rightX + n.stemW;
    notes.polygon({{double(n.leftX), double(leftTop)}, {double(right), double(n.beamTop)},
                   {double(right), double(n.beamTop + n.beamThick)}, {double(n.leftX), double(leftTop + n.beamThick)}},
                  pal::kWhite);
    notes.rect(n.leftX, leftTop + 1, n.stemW, n.leftLen, pal::kWhite);
    notes.rect(n.rightX, n.beamTop + 1, n.stemW, n.rightLen, pal::kWhite);
    const int hw = int(std::ceil(n.headRx * 2)) + 6, hh = int(std::ceil(n.headRy * 2)) + 6;
    const Pix head = noteHead(hw, hh, n.headRx, n.headRy, -20, pal::kWhite);
    // Each head is centred on the row just below its stem, its right edge on the stem's right
    // edge. With stemX 10, stemW 3 and headRx 4.5, hw is 15, the centre lround(8.5) = 9 and the
    // left edge 9 - 7 = 2.
    for (auto [stemX, bottom] : {std::pair{n.leftX, leftTop + 1 + n.leftLen}, {n.rightX, n.beamTop + 1 + n.rightLen}})
        notes.blit(head, int(std::lround(stemX + n.stemW - n.headRx)) - hw / 2, bottom - hh / 2);
    edgeTone(notes, pal::kWhite, music::kNoteShade, 1, 1, std::max(1, n.stemW / 3));
    layer(out, notes);
}

// Corners run clockwise on screen. With h = 20 the sides are straight down to y + 9, bend in at y
// + 14.4 and meet at y + 20.
std::vector<engine::Point> shieldShape(double x, double y, double w, double h) {
    return {{x, y},
            {x + w, y},
            {x + w, y + h * 0.45},
            {x + w * 0.85, y + h * 0.72},
            {x + w * 0.5, y + h},
            {x + w * 0.15, y + h * 0.72},
            {x, y + h * 0.45}};
}

void iconBird(Pix& out, int ox, int oy, int scale, bool wingUp) {
    using namespace bird;
    static constexpr std::array<std::string_view, 10> up = {
        "............", "#.......##..", "##.....####.", "###...######", "####..#####.",
        ".##########.", "..########..", "...######...", "..######....", "######......"};
    static constexpr std::array<std::string_view, 10> down = {
        "............", "........##..", ".......####.", "......######", "#....######.",
        "###########.", ".#########..", "...######...", "..######....", "######......"};
    // The loops below index 10 rows of 12 characters unchecked, so both pictures must keep that
    // size.
    const auto& rows = wingUp ? up : down;
    Pix b(out.width(), out.height());
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c) {
            if (rows[size_t(r)][size_t(c)] != '#') continue;
            bool wing = wingUp ? (c <= 4 && r <= 4) : (r >= 4 && r <= 6 && c <= 5);
            b.rect(ox + c * scale, oy + r * scale, scale, scale, wing ? kWing : kBlue);
        }
    // a white breast under the head
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            // The breast is tested in icon units but per canvas pixel, so its curve gets finer
            // with scale. Matching flat kBlue spares the wing and the background, which is why
            // this precedes the edge toning. At scale 1, pixel (8, 6) gives du -0.07 and dv -0.2,
            // so it turns white.
            if (b.get(x, y) != kBlue) continue;
            double u = double(x - ox) / scale, v = double(y - oy) / scale;
            double du = (u - 8.2) / 2.8, dv = (v - 6.3) / 1.5;
            if (du * du + dv * dv < 1) b.put(x, y, pal::kWhite);
        }
    edgeTone(b, kBlue, kBlueDark, 1, 1, std::max(1, scale / 2));
    edgeTone(b, kWing, kWingShade, 1, 1, 1);
    layer(out, b);
    Pix beak(out.width(), out.height());
    // The beak reaches 13.6 icon pixels from ox, past the art's 12 columns, so the canvas needs
    // room on the right.
    const double bx = ox + 12 * scale, by = oy + 3 * scale;
    beak.polygon({{bx - scale * 0.5, by - scale * 0.6}, {bx + scale * 1.6, by + scale * 0.4}, {bx - scale * 0.5, by + scale * 1.1}},
                 pal::kOrange);
    layer(out, beak);
}

void birdGlare(Pix& out, int x, int y, bool big) {
    const std::vector<std::pair<char, uint32_t>> keys = {{'K', K}, {'w', pal::kWhite}, {'r', kEyeRed}, {'y', kEyeGlow}};
    if (big) out.pattern(x, y, {"KK.....", ".KKKK..", "..KKKKK", ".Kwwryr", ".Kwwrrr", "..KKKK."}, keys);
    else out.pattern(x, y, {"KK...", ".KKKK", ".Kwry", "..KK."}, keys);
}

// The lobes' radius of 0.56 makes them overlap at the centre. With size 10, cx 20 and top 2 they
// span columns 9.4 to 30.6, and the triangle closes them at row 21.
Pix heartShape(int w, double cx, double top, double size, uint32_t c) {
    Pix h(w, w);
    h.circle(cx - size * 0.5, top + size * 0.5, size * 0.56, c);
    h.circle(cx + size * 0.5, top + size * 0.5, size * 0.56, c);
    h.polygon({{cx - size * 1.04, top + size * 0.7}, {cx + size * 1.04, top + size * 0.7}, {cx, top + size * 1.9}}, c);
    return h;
}

void honeyTop(Pix& h, int fromY, const std::vector<int>& dripTo) {
    using namespace honey;
    for (int y = 0; y < h.height(); ++y)
        for (int x = 0; x < h.width(); ++x) {
            uint32_t c = h.get(x, y);
            if (c != pal::kPink && c != pal::kPinkDark) continue;
            // Drips repeat across canvas columns, and `dripTo` must not be empty. With fromY 5 and
            // {0, 2, 1}, column 0 is gold down to and including row 5, column 4 to row 7. Shaded
            // pink becomes shaded gold, so toning survives.
            int limit = fromY + dripTo[size_t(x) % dripTo.size()];
            if (y <= limit) h.put(x, y, c == pal::kPink ? pal::kGold : pal::kGoldDark);
        }
}

void batWings(Pix& out, double cx, double cy, double span, bool up) {
    Pix wings(out.width(), out.height());
    for (int side : {-1, 1}) {
        double x0 = cx + side * span * 0.3, tip = cx + side * span;
        // Raising a wing moves the tip alone. With span 20 and cy 30 the tip is at row 19 when up
        // and 28 when down.
        double ty = up ? cy - span * 0.55 : cy - span * 0.1;
        wings.polygon({{x0, cy - 2}, {tip, ty}, {tip - side * span * 0.12, cy + span * 0.15},
                       {cx + side * span * 0.6, cy + span * 0.05}, {x0, cy + span * 0.2}},
                      kVirusDark);
    }
    layer(out, wings);
}

void tvSet(Pix& out, int x, int y, int tw, int th, int antenna, bool horns) {
    using namespace tv;
    Pix ant(out.width(), out.height());
    uint32_t ac = horns ? kVirusDark : kFrameDark;
    // Antennae start on the box's own top row, so the box laid last covers their feet.
    ant.line(x + tw / 2 - 3, y, x + tw / 2 - 3 - antenna, y - antenna, ac);
    ant.line(x + tw / 2 + 3, y, x + tw / 2 + 3 + antenna, y - antenna, ac);
    if (horns) {
        // A second line one column further in makes each horn two pixels thick.
        ant.line(x + tw / 2 - 2, y, x + tw / 2 - 2 - antenna, y - antenna, ac);
        ant.line(x + tw / 2 + 2, y, x + tw / 2 + 2 + antenna, y - antenna, ac);
    }
    ant.rect(x + tw / 2 - 4 - antenna, y - antenna - 1, 2, 2, horns ? kVirusLight : kFrame);
    ant.rect(x + tw / 2 + 3 + antenna, y - antenna - 1, 2, 2, horns ? kVirusLight : kFrame);
    layer(out, ant);
    Pix legs(out.width(), out.height());
    legs.rect(x + 3, y + th, 2, 2, kFrameDark);
    legs.rect(x + tw - 5, y + th, 2, 2, kFrameDark);
    layer(out, legs);
    Pix box(out.width(), out.height());
    // Nested boxes leave a 2-pixel frame and a 1-pixel ink line: a 24 × 18 set gets an 18 × 12
    // screen.
    box.roundRect(x, y, tw, th, 2, kFrame);
    edgeTone(box, kFrame, kFrameDark, 1, 1, 2);
    box.roundRect(x + 2, y + 2, tw - 4, th - 4, 1, K);
    box.roundRect(x + 3, y + 3, tw - 6, th - 6, 1, kScreen);
    edgeTone(box, kScreen, kScreenShade, 1, 1, 1);
    layer(out, box);
}

void bubble(Pix& p, int x, int y, int w, int h, bool tailLeft) {
    using namespace board;
    p.roundRect(x, y, w, h, 3, kPaperC);
    // The tail starts on the box's bottom row, so the two fuse, and it needs 5 rows of canvas
    // below the box.
    if (tailLeft) p.polygon({{x + 3.0, y + h - 1.0}, {x + 9.0, y + h - 1.0}, {x + 2.0, y + h + 5.0}}, kPaperC);
    else p.polygon({{x + w - 9.0, y + h - 1.0}, {x + w - 3.0, y + h - 1.0}, {x + w - 2.0, y + h + 5.0}}, kPaperC);
    edgeTone(p, kPaperC, kPaperShade, 1, 1, 1);
}

void boardName(Pix& p, int x, int y) {
    p.pattern(x, y, {"###.......#..",
                     "..#.......#..",
                     "###.###...###",
                     "..#.#.....#.#",
                     "###.###...#.#"},
              {{'#', board::kRed3}});
}

void pinShape(Pix& p, double cx, double cy, double r, double len) {
    p.circle(cx, cy, r, pal::kRed);
    // At half a radius down the circle is 0.87r wide each way, so the triangle's 0.8r corners stay
    // hidden inside the head.
    p.polygon({{cx - r * 0.8, cy + r * 0.5}, {cx + r * 0.8, cy + r * 0.5}, {cx, cy + r + len}}, pal::kRed);
    edgeTone(p, pal::kRed, map::kPinDark, 1, 1, std::max(1, int(r / 4)));
    edgeTone(p, pal::kRed, map::kPinLight, -1, -1, 1);
}

void mapPanels(Pix& p, double cx, double cy, double pw, double ph, double wingLift, uint32_t seed) {
    using namespace map;
    Pix m(p.width(), p.height());
    const double half = pw / 2;
    // the middle panel, then the two wings folded up by `wingLift`
    m.polygon({{cx - half, cy - ph / 2}, {cx + half, cy - ph / 2}, {cx + half, cy + ph / 2}, {cx - half, cy + ph / 2}},
              kLand);
    // Each wing shares the middle panel's edge and lifts its outer edge, so the whole map is 2.6 ×
    // pw wide.
    m.polygon({{cx - half, cy - ph / 2}, {cx - half - pw * 0.8, cy - ph / 2 - wingLift},
               {cx - half - pw * 0.8, cy + ph / 2 - wingLift}, {cx - half, cy + ph / 2}},
              kLandFold);
    m.polygon({{cx + half, cy - ph / 2}, {cx + half + pw * 0.8, cy - ph / 2 - wingLift},
               {cx + half + pw * 0.8, cy + ph / 2 - wingLift}, {cx + half, cy + ph / 2}},
              kLandFold);
    // a river through the middle, roads on the wings
    Scatter s(seed);
    for (int y = int(cy - ph / 2); y < int(cy + ph / 2); ++y) {
        int x = int(cx - 1 + std::sin(y * 0.5) * 1.5);
        m.rect(x, y, 3, 1, kRiver);
    }
    for (int i = 0; i < 2; ++i) {
        double x0 = cx - half - pw * 0.8 + 1, x1 = cx - half - 1;
        // The jitter of 0 to 2 rows comes from the seed, so frames drawn with one seed keep their
        // roads in place.
        double y0 = cy - ph / 4 + i * ph / 2.5 - wingLift + s.upTo(3);
        m.line(int(x0), int(y0), int(x1), int(y0 + wingLift * 0.8), kRoad);
        // The same road reflected about cx: with cx 40 and pw 20, columns 15 to 29 become 65 to
        // 51.
        m.line(int(2 * cx - x0), int(y0), int(2 * cx - x1), int(y0 + wingLift * 0.8), kRoad);
    }
    layer(p, m);
    // Creases go on after the layer, so they are plain lines without an outline of their own.
    p.line(int(cx - half), int(cy - ph / 2), int(cx - half), int(cy + ph / 2), kLandFoldLine);
    p.line(int(cx + half), int(cy - ph / 2), int(cx + half), int(cy + ph / 2), kLandFoldLine);
}

}  // namespace content::art::shapes
