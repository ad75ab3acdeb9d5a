/*
 * Draws the ten creatures pixel by pixel and serves them as an atlas, as larger single pictures
 * and as icons. pibuPix composes one pose from a body shape, a table of features and a face,
 * stacking separately outlined canvases from back to front. The atlas, the large pictures and the
 * icons differ in scale and caching but all start from that one function. Atlas cells are found by
 * a computed index, so the order in which they are drawn and the index formula must agree. Anchor
 * and hit box come from the resting body, not from the pose being shown.
 */
#include "content/art/Pibu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "content/art/ArtCache.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"

namespace content::art {
namespace pal = content::palette;

namespace {

constexpr int kGround = 25;  // first design row below the body's fill

// Where the body is in one frame: centre x, bottom edge and radii, in design pixels.
struct Body {
    double cx, bottom, rx, ry;
    double cy() const { return bottom - ry; }
    // Rounded to a whole row because headgear and face are placed from it: 25 − 18 = 7 at rest, 25
    // − 17 = 8 when squashed, 23 − 19 = 4 in the hop.
    int top() const { return int(std::lround(bottom - 2 * ry)); }
};

// Squash and stretch: when ry shrinks by half a pixel rx grows by half, so the blob seems to keep
// its volume. Tapped lifts the bottom edge by 2 and then lands squashed; TappedAgain sways the
// centre between 13 and 15. A frame other than 0 gets the second pose, so callers reduce the frame
// first.
Body bodyFor(PibuLook look, int frame) {
    switch (look) {
        case PibuLook::Normal:
        case PibuLook::Eating:
            return frame == 0 ? Body{14, kGround, 11, 9} : Body{14, kGround, 11.5, 8.5};
        case PibuLook::Tapped:
            return frame == 0 ? Body{14, kGround - 2, 10.5, 9.5} : Body{14, kGround, 11.5, 8.5};
        case PibuLook::TappedAgain:
            return frame == 0 ? Body{13, kGround, 11.5, 8.5} : Body{15, kGround, 11.5, 8.5};
    }
    // Reached when look holds a value outside the cases above; it gets the resting pose.
    return {14, kGround, 11, 9};
}

// One layer of a feature: ASCII rows placed relative to the body's top centre.
// 'a', 'b', 'c', 'w' are colours; 'K' is ink drawn after the layer's outline pass.
struct Layer {
    // A negative dy reaches above the head: the sprout's (−4, −7) on a resting body (cx 14, top 7)
    // starts at column 10, row 0.
    int dx, dy;  // top-left of the rows, from (cx, top)
    // These are views, not copies, and the feature table lives as long as the program, so the rows
    // must be string literals or other text that lasts as long.
    std::vector<std::string_view> rows;
};

struct Feature {
    // What the letters a, b and c paint; 0 where the feature has no use for one. Headphones have
    // no rows and take these for cup, cup highlight and band.
    uint32_t a, b, c;
    std::vector<Layer> back;   // behind the body (outlined on their own)
    std::vector<Layer> front;  // over the body (outlined on their own)
    // Besides adding the rings, this makes drawFace use smaller eyes in the Tapped look.
    bool glasses = false;
    bool headphones = false;
    bool whiskers = false;
};

// The index is zero-based, so f[0] is the creature numbered 1. The table is built on the first
// call and the returned reference stays valid afterwards.
const Feature& featureOf(int no) {
    static const std::array<Feature, kPibuCount> features = [] {
        std::array<Feature, kPibuCount> f{};
        // 1: a sprout, the lawn's own
        f[0] = {0xFF6CCB4F, 0xFFB5EE8A, 0xFF4E9A3A,
                {{-4, -7, {"bb...bb",
                           "aab.baa",
                           ".aacaa.",
                           "...c...",
                           "...c...",
                           "...c..."}}},
                {}};
        // 2: an antenna with a bobble
        f[1] = {0xFFFFD65C, 0xFFFFF6C2, 0,
                {{-3, -7, {".aa.",
                           "abaa",
                           "aaaa",
                           ".aa.",
                           "..K.",
                           "..K.",
                           "...K",
                           "...K"}}},
                {}};
        // 3: a little flag
        f[2] = {0xFFEF5A5A, 0xFFFF9A8A, 0,
                {{-3, -7, {"..baaK",
                           ".aaaaK",
                           "aaaaaK",
                           "..aaaK",
                           ".....K",
                           ".....K",
                           ".....K",
                           ".....K"}}},
                {}};
        // 4: round glasses (drawn with the face)
        f[3] = {0, 0, 0, {}, {}, true};
        // 5: headphones
        f[4] = {0xFFFF8FB1, 0xFFFFD0DE, 0xFF8C7D99, {}, {}, false, true};
        // 6: a horn
        f[5] = {0xFFFFF1C8, 0xFFE8C98E, 0,
                {{-3, -7, {"a...",
                           ".a..",
                           ".aa.",
                           ".bab",
                           ".aba",
                           "abaa",
                           "aaaa"}}},
                {}};
        // 7: a blue crest
        f[6] = {0xFF5AA9E6, 0xFFA8D8FA, 0,
                {{-5, -6, {"aa......",
                           ".baa.a..",
                           "..abab.a",
                           "...aaab.",
                           "....aa..",
                           "....aa.."}}},
                {}};
        // 8: a honey-yellow bow
        f[7] = {0xFFFFD65C, 0xFFFFF3B0, 0xFFE5A23A,
                {},
                {{-9, -2, {"aa...aa",
                           "aba.aba",
                           "aaacaaa",
                           "aba.aba",
                           "aa...aa"}}}};
        // 9: cat ears (and whiskers)
        f[8] = {0xFF9FA3B6, 0xFFFFB3C6, 0,
                {{-9, -4, {"a.....",
                           "aa....",
                           "aba...",
                           "abba..",
                           "aaaaa.",
                           "aaaaaa"}},
                 {3, -4, {".....a",
                          "....aa",
                          "...aba",
                          "..abba",
                          ".aaaaa",
                          "aaaaaa"}}},
                {},
                false, false, true};
        // 10: a crown
        f[9] = {0xFFFFC23D, 0xFFFFF1A8, 0xFFEF5A5A,
                {},
                {{-4, -4, {"b..b..b",
                           "aa.a.aa",
                           "aaaaaaa",
                           "acabaca",
                           "aaaaaaa"}}}};
        return f;
    }();
    return features[size_t(std::clamp(no, 0, kPibuCount - 1))];
}

// The layer gets a canvas of its own so that the outline follows its shape and not what dst
// already holds. 'K' is missing from the first key list on purpose: a one-pixel stalk or pole
// drawn before the outline would be thickened by it.
void drawLayer(Pix& dst, const Layer& layer, const Feature& f, int ox, int oy) {
    Pix p(kPibuDesign, kPibuDesign);
    p.pattern(ox + layer.dx, oy + layer.dy, layer.rows, {{'a', f.a}, {'b', f.b}, {'c', f.c}, {'w', pal::kWhite}});
    p.outline(pal::kInk);
    p.pattern(ox + layer.dx, oy + layer.dy, layer.rows, {{'K', pal::kInk}});
    dst.blit(p, 0, 0);
}

// The face, drawn straight onto the outlined body. `fx` is the face's centre column
// (the art faces left, so it sits left of the body's middle), `top` the body's top row.
void drawFace(Pix& p, PibuLook look, int frame, int fx, int top, bool smallEyes) {
    const uint32_t K = pal::kInk;
    const auto keys = std::vector<std::pair<char, uint32_t>>{
        {'K', K}, {'w', pal::kWhite}, {'m', pal::kMouth}, {'t', pal::kTongue}, {'d', pal::kTear}, {'r', pal::kBlush}};
    auto at = [&](int dx, int dy, std::vector<std::string_view> rows) { p.pattern(fx + dx, top + dy, rows, keys); };
    // Two strips that keep their outer ends and widen inwards: w = 2 covers fx − 7, fx − 6 and fx
    // + 5, fx + 6, while w = 3 adds fx − 5 and fx + 4.
    auto cheeks = [&](int dy, int w) {
        p.rect(fx - 7, top + dy, w, 1, pal::kBlush);
        p.rect(fx + 7 - w, top + dy, w, 1, pal::kBlush);
    };
    switch (look) {
        case PibuLook::Normal:
            at(-4, 6, {"wK", "KK", "KK"});
            at(2, 6, {"wK", "KK", "KK"});
            at(-2, 10, {"K.K.K", ".K.K."});
            cheeks(10, 2);
            break;
        case PibuLook::Eating:
            if (frame == 0) {
                at(-4, 6, {"wK", "KK", "KK"});
                at(2, 6, {"wK", "KK", "KK"});
                at(-2, 9, {".KKK.", "KmmmK", "KmttK", ".KKK."});
                cheeks(10, 2);
            } else {
                // The chewing half of the cycle: eyes close to arches, the mouth shuts and the
                // cheeks swell from 2 to 3 pixels.
                at(-5, 7, {".K.", "K.K"});
                at(2, 7, {".K.", "K.K"});
                at(-2, 10, {"K.K.K", ".K.K."});
                cheeks(9, 3);
            }
            break;
        case PibuLook::Tapped:
            // The big 4 × 4 eyes would cover a whole lens of the glasses (fx − 5 … fx − 2, top + 5
            // … top + 8 on the left), so the wearer gets 2 × 2 eyes that leave glass visible.
            if (smallEyes) {
                at(-4, 7, {"KK", "KK"});
                at(2, 7, {"KK", "KK"});
            } else {
                at(-5, 5, {".KK.", "KwwK", "KwKK", ".KK."});
                at(2, 5, {".KK.", "KwwK", "KwKK", ".KK."});
            }
            at(-1, 10, {".K.", "KmK", ".K."});
            cheeks(10, 2);
            break;
        case PibuLook::TappedAgain:
            at(-5, 6, {"K..", ".KK", "K.."});
            at(3, 6, {"..K", "KK.", "..K"});
            at(-2, 9, {"KKKKK", "KmmmK", ".KtK."});
            // The tears alternate: in frame 0 the left one is a row higher than the right, in
            // frame 1 a row lower.
            p.put(fx - 6, top + 9 + frame, pal::kTear);
            p.put(fx + 6, top + 9 + (1 - frame), pal::kTear);
            cheeks(11, 2);
            break;
    }
}

// Must run after drawFace: the tint skips ink and white pixels, which is how the eyes stay visible
// through the lenses.
void drawGlasses(Pix& p, int fx, int top, uint32_t body) {
    const uint32_t lens = mix(body, pal::kWhite, 0.55);
    for (int side = 0; side < 2; ++side) {
        int x0 = side == 0 ? fx - 6 : fx + 1;  // left edge of this ring (6 wide)
        int y0 = top + 4;
        Pix ring(kPibuDesign, kPibuDesign);
        ring.roundRect(x0, y0, 6, 6, 2, pal::kInk);
        // Emptying the 4 × 4 middle leaves a one-pixel frame, so laying the ring over the face
        // does not hide the eye inside it.
        ring.roundRect(x0 + 1, y0 + 1, 4, 4, 1, 0);
        // lens: body-coloured pixels inside the ring become glassy
        for (int y = y0 + 1; y < y0 + 5; ++y)
            for (int x = x0 + 1; x < x0 + 5; ++x)
                if (p.get(x, y) != pal::kInk && p.get(x, y) != pal::kWhite) p.put(x, y, lens);
        p.put(x0 + 1, y0 + 1, pal::kWhite);
        p.blit(ring, 0, 0);
    }
}

// The band goes into the back canvas and the cups into the front one, so the head sits between
// them. On a resting body the band's radius of 11.5 around row 16.5 puts its top at 5, two rows
// above the head.
void drawHeadphones(Pix& back, Pix& front, const Body& b, const Feature& f) {
    int top = b.top();
    Pix band(kPibuDesign, kPibuDesign);
    band.ring(b.cx, b.cy() + 0.5, b.rx + 1.5, b.ry + 2.5, 1.6, f.c);
    // Cuts the full ring down to an arch, from row 14 downwards on a resting body. This comes
    // before the outline so that the cut ends are inked as well; the cups, centred on row 14, then
    // cover them.
    for (int y = int(b.cy()) - 2; y < kPibuDesign; ++y) band.rect(0, y, kPibuDesign, 1, 0);
    band.outline(pal::kInk);
    back.blit(band, 0, 0);
    Pix cups(kPibuDesign, kPibuDesign);
    int cy = top + 7;
    for (double x : {b.cx - b.rx + 0.5, b.cx + b.rx - 0.5}) {
        cups.ellipse(x, cy, 2, 3.5, f.a);
        cups.put(int(x) - 1, cy - 2, f.b);
        cups.put(int(x) - 1, cy - 1, f.b);
    }
    cups.outline(pal::kInk);
    front.blit(cups, 0, 0);
}

}  // namespace

Pix pibuPix(int no, PibuLook look, int frame) {
    no = std::clamp(no, 0, kPibuCount - 1);
    // The second remainder is for negative frames, since % keeps the sign in C++: −1 becomes the
    // last frame.
    frame = ((frame % kPibuFrames) + kPibuFrames) % kPibuFrames;
    const Feature& f = featureOf(no);
    const Body b = bodyFor(look, frame);
    const uint32_t col = pal::kPibuBody[size_t(no)];
    const uint32_t dark = mix(col, 0xFF5A3A6A, 0.28);
    const uint32_t light = mix(col, pal::kWhite, 0.6);
    const int top = b.top();
    const int cx = int(b.cx);
    // The face looks left, so its centre is two columns off the body's. At rest cx is 14 and fx
    // 12, which puts the left eye's corner at column 8, row 13.
    const int fx = cx - 2;

    Pix out(kPibuDesign, kPibuDesign);
    // ground shadow (stays on the ground when hopping)
    out.ellipse(14, kGround + 1, 10, 1.6, withAlpha(pal::kInk, 0x38));

    Pix back(kPibuDesign, kPibuDesign);
    for (const Layer& l : f.back) drawLayer(back, l, f, cx, top);
    Pix front(kPibuDesign, kPibuDesign);
    // The headphones fill both canvases in one call, so front has to exist already here although
    // it is laid down after the body.
    if (f.headphones) drawHeadphones(back, front, b, f);
    out.blit(back, 0, 0);

    // little feet peeking out under the body, outlined on their own
    Pix feet(kPibuDesign, kPibuDesign);
    // The feet follow the body's bottom edge, so they leave the ground in the hop. The body is
    // laid over them later and hides their upper part.
    double footY = b.bottom + 0.3;
    feet.ellipse(b.cx - 5, footY, 2.5, 1.5, dark);
    feet.ellipse(b.cx + 5, footY, 2.5, 1.5, dark);
    feet.outline(pal::kInk);
    out.blit(feet, 0, 0);

    Pix body(kPibuDesign, kPibuDesign);
    Pix blob(kPibuDesign, kPibuDesign);
    blob.ellipse(b.cx, b.cy(), b.rx, b.ry, col);
    // shade: the lower-right rim the light does not reach
    Pix lit(kPibuDesign, kPibuDesign);
    // The same ellipse moved 1.2 left and 1.6 up; whatever part of the blob it fails to cover
    // turns dark, which gives a crescent at the lower right.
    lit.ellipse(b.cx - 1.2, b.cy() - 1.6, b.rx, b.ry, col);
    blob.recolorWhere(col, dark, [&](int x, int y) { return !lit.opaque(x, y); });
    // soft highlight, upper left
    blob.put(cx - 7, top + 2, light);
    blob.put(cx - 6, top + 2, light);
    blob.put(cx - 8, top + 3, light);
    blob.put(cx - 7, top + 3, pal::kWhite);
    body.blit(blob, 0, 0);
    body.outline(pal::kInk);
    drawFace(body, look, frame, fx, top, f.glasses);
    if (f.glasses) drawGlasses(body, fx, top, col);
    if (f.whiskers) {
        // Whiskers belong to the body's sides, so they are measured from cx and not from the
        // shifted fx: columns cx − 10, cx − 9 and cx + 9, cx + 10.
        body.rect(cx - 10, top + 9, 2, 1, pal::kInkSoft);
        body.rect(cx - 10, top + 11, 2, 1, pal::kInkSoft);
        body.rect(cx + 9, top + 9, 2, 1, pal::kInkSoft);
        body.rect(cx + 9, top + 11, 2, 1, pal::kInkSoft);
    }
    out.blit(body, 0, 0);

    // Bow and crown join any headphone cups on this canvas, which goes on after the body so that
    // they cover its outline.
    for (const Layer& l : f.front) drawLayer(front, l, f, cx, top);
    out.blit(front, 0, 0);

    // marks around the head
    if (look == PibuLook::Tapped) {
        // Placed by fixed columns and rows of the picture, not by the body, so it bobs one row
        // between frames whatever the hop does.
        Pix mark(kPibuDesign, kPibuDesign);
        mark.pattern(23, 1 + frame, {"aa", "aa", "aa", "..", "aa"}, {{'a', pal::kYellow}});
        mark.outline(pal::kInk);
        out.blit(mark, 0, 0);
    } else if (look == PibuLook::TappedAgain) {
        // a typed laugh: "w"
        out.pattern(22, 2 - frame, {"K...K", "K.K.K", ".K.K."}, {{'K', pal::kInk}});
    }
    return out;
}

namespace {

// A creature, look and frame brought into range, and its place in the atlas's order.
struct CellKey {
    int no, look, frame;
    // Creature varies slowest and frame fastest: creature 1, look 0, frame 0 lands at kPibuLooks ×
    // kPibuFrames. The loops in atlasData must nest in the same order, or lookups would return
    // another pose's cell.
    size_t index() const { return size_t((no * kPibuLooks + look) * kPibuFrames + frame); }
};
// Creature and look stop at the ends of their ranges while the frame wraps around, so the index
// cannot leave the cells array.
CellKey cellKey(int no, PibuLook look, int frame) {
    return {std::clamp(no, 0, kPibuCount - 1), std::clamp(int(look), 0, kPibuLooks - 1),
            ((frame % kPibuFrames) + kPibuFrames) % kPibuFrames};
}

struct AtlasData {
    engine::ImageRef image;
    std::array<engine::Rect, kPibuCount * kPibuLooks * kPibuFrames> cells;
};

// The first caller pays for drawing every creature, look and frame; later calls return the
// finished data.
const AtlasData& atlasData() {
    static const AtlasData data = [] {
        AtlasData d;
        // The width fits eight cells in a row with nine gaps of 2: seven between cells and one at
        // either edge.
        AtlasBuilder builder(kPibuCellSize * 8 + 2 * 9, 2);
        for (int no = 0; no < kPibuCount; ++no)
            for (int look = 0; look < kPibuLooks; ++look)
                for (int frame = 0; frame < kPibuFrames; ++frame)
                    builder.add(pibuPix(no, PibuLook(look), frame).toImage(kPibuScale));
        d.image = builder.build();
        // std::copy does not check the destination, so cells needs a place for each picture added
        // above; its size is the product of the three loop counts.
        std::copy(builder.rects().begin(), builder.rects().end(), d.cells.begin());
        return d;
    }();
    return data;
}

}  // namespace

engine::ImageRef pibuAtlas() { return atlasData().image; }

engine::Rect pibuCell(int no, PibuLook look, int frame) { return atlasData().cells[cellKey(no, look, frame).index()]; }

// The resting body's centre, (14, 16) in design pixels, before scaling. It stays the same for all
// looks and frames, so a hop or sway shows as movement around a fixed point.
engine::Point pibuAnchor() {
    Body b = bodyFor(PibuLook::Normal, 0);
    return {b.cx * kPibuScale, b.cy() * kPibuScale};
}

engine::Rect pibuHitBoxInCell(int no) {
    (void)no;  // one body shape for the whole family
    Body b = bodyFor(PibuLook::Normal, 0);
    // In design pixels this is x 3, y 7, width 22, height 18, then scaled.
    return {(b.cx - b.rx) * kPibuScale, (b.cy() - b.ry) * kPibuScale, 2 * b.rx * kPibuScale, 2 * b.ry * kPibuScale};
}

// The same box measured from the anchor. As the anchor is the body's centre, it comes out
// symmetric: (−11, −9) to (11, 9) design pixels, times kPibuScale.
engine::Rect pibuHitBox(int no) {
    engine::Rect r = pibuHitBoxInCell(no);
    engine::Point a = pibuAnchor();
    return {r.x - a.x, r.y - a.y, r.width, r.height};
}

engine::ImageRef pibuLarge(int no, PibuLook look, int frame) {
    static ArtCache<size_t> cache;
    // Normalised before the lookup, so that frame −1 and the last frame share one entry, and the
    // picture is drawn from the same values that form its key.
    const CellKey k = cellKey(no, look, frame);
    return cache.get(k.index(), [&] {
        return std::make_shared<const engine::Image>(pibuPix(k.no, PibuLook(k.look), k.frame).toImage(kPibuLargeScale));
    });
}

// All icons are drawn together on the first call, whichever one is asked for; an index out of
// range gets the nearest end of the list.
engine::ImageRef pibuIcon(int no) {
    static const std::array<engine::ImageRef, kPibuCount> icons = [] {
        std::array<engine::ImageRef, kPibuCount> a;
        for (int i = 0; i < kPibuCount; ++i) {
            Pix p = pibuPix(i, PibuLook::Normal, 0);
            p.keepOpaque();  // the icon has no ground shadow
            a[size_t(i)] = std::make_shared<engine::Image>(p.toImage(kPibuIconSize / kPibuDesign));
        }
        return a;
    }();
    return icons[size_t(std::clamp(no, 0, kPibuCount - 1))];
}

}  // namespace content::art
