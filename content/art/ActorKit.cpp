/*
 * Paints and reworks small pixel pictures. Most helpers draw straight into the picture the caller
 * passes, while the turning, shifting and hurt-flash helpers leave their source alone and return a
 * new one of the same size. A picture is built by outlining parts and laying them back to front,
 * then gets its translucent rim. The hurt flash runs after that, because it tells the rim from the
 * body by its alpha. Random details come from a generator seeded by the caller, and loops that
 * hunt for a spot at random have a cap on tries, so a crowded picture may get fewer marks than
 * asked for.
 */
#include "content/art/ActorKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace content::art::actor {
namespace pal = content::palette;

void edgeTone(Pix& p, uint32_t from, uint32_t to, int dx, int dy, int depth) {
    // Tests read this snapshot, so a pixel recoloured earlier in the scan cannot change the answer
    // for a later one.
    Pix src = p;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            if (src.get(x, y) != from) continue;
            // One clear pixel along the direction is enough. With (1, 1) and depth 2, the pixel at
            // (5, 5) changes if either (6, 6) or (7, 7) is clear.
            for (int d = 1; d <= depth; ++d)
                if (!src.opaque(x + dx * d, y + dy * d)) {
                    p.put(x, y, to);
                    break;
                }
        }
}

void stroke(Pix& p, engine::Point a, engine::Point b, double wa, double wb, uint32_t c) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // A zero length has no direction and would divide by zero below, so the stroke becomes a dot
    // of the larger half-width.
    if (len <= 0) {
        p.circle(a.x, a.y, std::max(wa, wb), c);
        return;
    }
    // The unit normal pushes both ends out to each side, giving a four-cornered shape with flat
    // ends. From (0, 0) to (10, 0) with half-widths 2 and 1, the corners are (0, 2), (10, 1), (10,
    // -1) and (0, -2).
    double nx = -dy / len, ny = dx / len;
    p.polygon({{a.x + nx * wa, a.y + ny * wa}, {b.x + nx * wb, b.y + ny * wb},
               {b.x - nx * wb, b.y - ny * wb}, {a.x - nx * wa, a.y - ny * wa}}, c);
}

// Walks the target pixels and looks up where each came from, so the turned picture has no holes.
// Positive angles turn clockwise on screen: on a 4 × 4 canvas at 90 degrees, target (3, 0) has its
// centre at (1.5, -1.5) from the middle and reads source (0, 0). What turns past the canvas edge
// is lost.
Pix rotated(const Pix& src, double degrees) {
    Pix out(src.width(), src.height());
    const double r = degrees * std::numbers::pi / 180, cs = std::cos(r), sn = std::sin(r);
    const double cx = src.width() / 2.0, cy = src.height() / 2.0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            double px = x + 0.5 - cx, py = y + 0.5 - cy;
            double sx = cs * px + sn * py + cx, sy = -sn * px + cs * py + cy;
            out.put(x, y, src.get(int(std::floor(sx)), int(std::floor(sy))));
        }
    return out;
}

Pix shifted(const Pix& src, int dx, int dy) {
    Pix out(src.width(), src.height());
    out.blit(src, dx, dy);
    return out;
}

void angryEyes(Pix& p, int cx, int y, int gap, EyeSize size, int look) {
    const std::vector<std::pair<char, uint32_t>> keys = {
        {'K', pal::kInk}, {'w', pal::kWhite}, {'r', kEyeRed}, {'y', kEyeGlow}};
    // The left eye; the right one is its mirror image. The brow falls toward the nose.
    std::vector<std::string_view> left;
    switch (size) {
        case EyeSize::Small:
            left = {"KK...",
                    ".KKKK",
                    "Kwwr.",
                    ".Kry.",
                    "..K.."};
            break;
        case EyeSize::Medium:
            left = {"KK.....",
                    ".KKK...",
                    "K.wKKKK",
                    "Kwwwrr.",
                    "Kwwryr.",
                    ".Kwrrr.",
                    "..KKK.."};
            break;
        case EyeSize::Large:
            left = {"KKK.......",
                    ".KKKK.....",
                    "...KKKKK..",
                    "KKwwwwKKKK",
                    "Kwwwwwrrr.",
                    "Kwwwwryyr.",
                    "Kwwwwrryr.",
                    ".Kwwwrrrr.",
                    "..KKwwrr..",
                    "....KKK..."};
            break;
    }
    // The first row sets the width for the canvas and the placement, so all rows of a pattern must
    // be equally long.
    const int w = int(left[0].size());
    // Move the pupils by swapping the row's pupil pixels sideways: simplest is to draw
    // the eye, then shift its red part.
    Pix eye(w, int(left.size()));
    eye.pattern(0, 0, left, keys);
    // The first pass paints the pupil white, and the second lays it back `look` columns over,
    // reading the untouched eye so no pixel moves twice. It lands only on white, which keeps the
    // ink outline whole: with look 1, the medium row "Kwwwrr." becomes "Kwwwwr.", the last red
    // pixel being dropped.
    if (look != 0) {
        Pix moved(eye.width(), eye.height());
        for (int yy = 0; yy < eye.height(); ++yy)
            for (int xx = 0; xx < eye.width(); ++xx) {
                uint32_t c = eye.get(xx, yy);
                if (c == kEyeRed || c == kEyeGlow) moved.put(xx, yy, pal::kWhite);
                else moved.put(xx, yy, c);
            }
        for (int yy = 0; yy < eye.height(); ++yy)
            for (int xx = 0; xx < eye.width(); ++xx) {
                uint32_t c = eye.get(xx, yy);
                if ((c == kEyeRed || c == kEyeGlow) && moved.get(xx + look, yy) == pal::kWhite)
                    moved.put(xx + look, yy, c);
            }
        eye = moved;
    }
    // The halves of `gap` round differently so that odd gaps stay exact. With cx 20, gap 3 and
    // width 5, the left eye fills columns 14 to 18 and the right one starts at 22, leaving 19 to
    // 21 free.
    p.blit(eye, cx - gap / 2 - w, y);
    p.blit(eye.mirrored(), cx + (gap + 1) / 2, y);
}

void cyclopsEye(Pix& p, double cx, double cy, double r, int look) {
    p.circle(cx, cy, r + 1, pal::kInk);
    p.circle(cx, cy, r, pal::kWhite);
    const double pr = std::max(1.0, r * 0.55);
    // The 0.8 keeps a sideways pupil inside the white: for r = 10 the pupil radius is 5.5 and the
    // offset 3.6, so it reaches 9.1 from the centre.
    const double px = cx + look * (r - pr) * 0.8;
    p.circle(px, cy + 0.3, pr, kEyeRed);
    p.circle(px, cy + 0.3, std::max(0.6, pr * 0.45), pal::kInk);
    p.put(int(px - pr * 0.5), int(cy - pr * 0.5), kEyeGlow);
    // the angry lid: the top third of the eye shut by a slanted ink line
    for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
        // `t` runs from about 0 at the left rim to 1 at the right, lowering the lid by half a
        // radius. With r = 10 and cy = 20 it goes from row 11 to row 16. Only eye colours are
        // inked, since the scanned box also covers pixels outside the round eye.
        double t = (x - (cx - r)) / (2 * r);
        int lid = int(std::lround(cy - r * 0.9 + t * r * 0.5));
        for (int y = int(cy - r - 1); y <= lid; ++y)
            if (p.get(x, y) == pal::kWhite || p.get(x, y) == kEyeRed || p.get(x, y) == kEyeGlow) p.put(x, y, pal::kInk);
    }
}

void fangs(Pix& p, int x, int y, int w, int h) {
    p.rect(x, y, w, h, pal::kInk);
    p.rect(x + 1, y + 1, w - 2, h - 2, kMouthDark);
    // Upper teeth stand on odd columns and lower ones on even columns, so they interlock. At
    // height 5 or more, every other upper tooth is two pixels long: for w = 7 the upper teeth are
    // at 1, 3 and 5, with 1 and 5 the long ones.
    for (int i = 1; i < w - 1; ++i) {
        if (i % 2 == 1) p.put(x + i, y + 1, pal::kWhite);
        if (h >= 5 && i % 2 == 1) p.put(x + i, y + 2, (i % 4 == 1) ? pal::kWhite : kMouthDark);
        if (h >= 4 && i % 2 == 0) p.put(x + i, y + h - 2, pal::kWhite);
    }
    // The corners are written as clear to round the frame; the colour that lay there before is not
    // brought back.
    p.put(x, y, 0);
    p.put(x + w - 1, y, 0);
    p.put(x, y + h - 1, 0);
    p.put(x + w - 1, y + h - 1, 0);
}

void jaws(Pix& p, int x, int y, int w, int h) {
    p.roundRect(x, y, w, h, 3, pal::kInk);
    p.roundRect(x + 1, y + 1, w - 2, h - 2, 3, kMouthDark);
    p.ellipse(x + w / 2.0, y + h - 2.0, w / 4.0, h / 4.0, pal::kMouth);
    const int tw = std::max(4, h / 2), th = std::max(2, h / 3);
    const uint32_t toothShade = 0xFFD8D0E0;
    // Only whole teeth are drawn, and the lower row starts half a tooth further in so its points
    // fall between the upper ones. For w = 20 and h = 12 a tooth is 6 wide: upper ones start at x
    // + 2 and x + 8, lower ones at x + 5 and x + 11.
    for (int tx = x + 2; tx + tw <= x + w - 1; tx += tw) {
        p.polygon({{double(tx), y + 1.0}, {double(tx + tw), y + 1.0}, {tx + tw / 2.0, y + 1.0 + th}}, pal::kWhite);
        p.put(tx + tw - 1, y + 1, toothShade);
    }
    for (int tx = x + 2 + tw / 2; tx + tw <= x + w - 2; tx += tw)
        p.polygon({{double(tx), y + h - 1.0}, {double(tx + tw), y + h - 1.0}, {tx + tw / 2.0, y + h - 1.0 - th * 0.7}},
                  pal::kWhite);
}

// The drop overlaps the stem's last row and its tip hangs below, so the whole is len + 2 rows
// tall: y = 10 and len = 4 fill rows 10 to 15.
void drip(Pix& p, int x, int y, int len, uint32_t c) {
    p.rect(x, y, 1, len, c);
    p.rect(x - 1, y + len - 1, 3, 2, c);
    p.put(x, y + len + 1, c);
    p.put(x - 1, y + len - 1, tintLight(c, 0.5));
}

void glitch(Pix& p, uint32_t seed, int count) {
    Scatter s(seed);
    const engine::Rect b = p.opaqueBounds();
    if (b.empty()) return;
    for (int i = 0, tries = 0; i < count && tries < count * 40; ++tries) {
        int x = int(b.x) + s.upTo(int(b.width)), y = int(b.y) + s.upTo(int(b.height));
        uint32_t c = p.get(x, y);
        // Clear pixels, outlines and the eye and tooth colours are passed over, so specks do not
        // spoil the face.
        if (!(c >> 24) || c == pal::kInk || c == pal::kWhite || c == kEyeRed || c == kEyeGlow) continue;
        if (p.get(x + 1, y) == pal::kInk || p.get(x - 1, y) == pal::kInk) continue;
        p.put(x, y, i % 3 == 2 ? kVirusLight : kVirus);
        // The second pixel needs the same body colour beside it, so a wide speck never crosses
        // into another part.
        if (i % 2 == 0 && p.get(x + 1, y) == c) p.put(x + 1, y, kVirusDark);
        ++i;
    }
}

void bugMark(Pix& p, int x, int y) {
    p.pattern(x, y, {"K...K",
                     ".KvK.",
                     "KvlvK",
                     ".vvv.",
                     "K.v.K"},
              {{'K', pal::kInk}, {'v', kVirus}, {'l', kVirusLight}});
}

// `part` is taken by value because outlining changes it. It is laid down at (0, 0), so it must be
// drawn in the same coordinates as `dst`.
void layer(Pix& dst, Pix part) {
    part.outline(pal::kInk);
    dst.blit(part, 0, 0);
}

void finish(Pix& p, uint32_t rim) {
    // A rim colour with zero alpha means no rim.
    if (rim >> 24) p.outline(rim);
}

Pix hurtFlash(const Pix& normal) {
    Pix flash(normal.width(), normal.height());
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            uint32_t c = normal.get(x, y);
            if (!(c >> 24)) continue;
            if ((c >> 24) != 0xFF) flash.put(x, y, withAlpha(0xFFFFFFFF, c >> 24));  // the rim burns white
            else if (c == pal::kInk) flash.put(x, y, 0xFFB02848);
            else flash.put(x, y, mix(c, pal::kWhite, 0.7));
        }
    // The canvas does not grow, so a picture touching the top row or the right column loses that
    // line here.
    return shifted(flash, 1, -1);
}

namespace {

// Only solid body paint may crack. Ink is excluded, so a crack also ends at outlines and at
// earlier cracks.
bool crackable(uint32_t c) {
    return (c >> 24) == 0xFF && c != pal::kInk && c != pal::kWhite && c != kEyeRed && c != kEyeGlow &&
           c != kMouthDark;
}

// One crack: a jagged line of ink zigzagging down from (x, y), lit on its right edge,
// stopping where the body (or a face) ends.
void crack(Pix& p, Scatter& s, int x, int y, int segments, int step, int width) {
    int side = s.upTo(2) ? 1 : -1;
    for (int i = 0; i < segments; ++i) {
        const int nx = x + side * s.range(1, step), ny = y + s.range(step, step + 2);
        int cx = x, cy = y;
        const int dx = std::abs(nx - x), dy = std::abs(ny - y), sx = nx > x ? 1 : -1;
        // Bresenham's line, always heading down because `ny` is below `y`. One column across and
        // four rows down visits (0, 0), (0, 1), (0, 2), (1, 3) and (1, 4).
        int err = dx - dy;
        while (true) {
            // The start pixel is exempt because each later segment begins on the one just inked by
            // the segment before. Without that, a crack would stop after its first segment.
            if (!crackable(p.get(cx, cy)) && !(cx == x && cy == y)) return;
            p.put(cx, cy, pal::kInk);
            for (int k = 1; k < width; ++k)
                if (crackable(p.get(cx + k, cy))) p.put(cx + k, cy, pal::kInk);
            if (crackable(p.get(cx + width, cy))) p.put(cx + width, cy, tintLight(p.get(cx + width, cy), 0.5));
            if (cx == nx && cy == ny) break;
            int e2 = 2 * err;
            if (e2 > -dy) { err -= dy; cx += sx; }
            if (e2 < dx) { err += dx; cy += 1; }
        }
        x = nx;
        y = ny;
        side = -side;
    }
}

// Clear pixels near the picture's edge: where sweat and sparks go.
bool nearEdge(const Pix& p, int x, int y, int reach) {
    // Looks only along the row and the column, so a pixel that touches the body just diagonally
    // may not count.
    if (p.opaque(x, y)) return false;
    for (int d = 1; d <= reach; ++d)
        if (p.opaque(x + d, y) || p.opaque(x - d, y) || p.opaque(x, y + d) || p.opaque(x, y - d)) return true;
    return false;
}

}  // namespace

void nearDeath(Pix& p, uint32_t seed) {
    Scatter s(seed);
    const engine::Rect b = p.opaqueBounds();
    if (b.empty()) return;
    const int w = int(b.width), h = int(b.height);
    const bool big = w > 60;
    // a few long cracks, starting across the upper body
    const int cracks = big ? 4 : 2;
    for (int i = 0, tries = 0; i < cracks && tries < 200; ++tries) {
        // Spreads the cracks evenly, then jitters them by up to a tenth of the width: two cracks
        // on a body 40 wide aim at columns 10 and 30.
        int x = int(b.x) + w * (2 * i + 1) / (2 * cracks) + s.range(-w / 10, w / 10);
        int y = int(b.y) + h / 5 + s.upTo(std::max(1, h / 3));
        if (!crackable(p.get(x, y))) continue;
        crack(p, s, x, y, big ? 6 : 4, big ? 4 : 2, big ? 2 : 1);
        ++i;
    }
    // sweat beside the head
    const Pix body = p;
    // Drops get a canvas of their own so that the ink outline goes round them and not round the
    // body again.
    Pix drops(p.width(), p.height());
    const std::vector<std::string_view> drop =
        big ? std::vector<std::string_view>{"..d..", ".ddd.", "ddwdd", "dwddd", "ddddd", ".ddd."}
            : std::vector<std::string_view>{".d.", "ddd", "wdd", ".d."};
    const int dw = int(drop[0].size());
    for (int i = 0, tries = 0; i < (big ? 4 : 2) && tries < 400; ++tries) {
        // The side follows the number of drops placed, not the tries, so failed tries do not
        // unbalance left and right.
        const int side = i % 2 == 0 ? -1 : 1;
        int x = side < 0 ? int(b.x) + s.upTo(std::max(1, w / 4)) : int(b.right()) - 1 - s.upTo(std::max(1, w / 4));
        int y = int(b.y) + s.upTo(std::max(1, h / 2));
        if (!nearEdge(body, x, y, 2) || drops.opaque(x, y)) continue;
        drops.pattern(x - dw / 2, y - int(drop.size()) / 2, drop, {{'d', kSweat}, {'w', pal::kWhite}});
        ++i;
    }
    drops.outline(pal::kInk);
    p.blit(drops, 0, 0);
    // sparks fizzing at the edges
    const std::vector<std::string_view> spark =
        big ? std::vector<std::string_view>{"...y...", "...y...", "..yyy..", "yyywyyy", "..yyy..", "...y...", "...y..."}
            : std::vector<std::string_view>{".y.", "ywy", ".y."};
    const int sw = int(spark[0].size());
    for (int i = 0, tries = 0; i < (big ? 6 : 3) && tries < 400; ++tries) {
        int x = int(b.x) + s.upTo(w), y = int(b.y) + s.upTo(h);
        // Tested against the copy taken before the sweat was added, so drops and earlier sparks do
        // not count as body edges.
        if (!nearEdge(body, x, y, 3)) continue;
        p.pattern(x - sw / 2, y - sw / 2, spark, {{'y', kSpark}, {'w', pal::kWhite}});
        ++i;
    }
}

engine::ImageRef share(const Pix& p, int scale) { return std::make_shared<engine::Image>(p.toImage(scale)); }

engine::ImageRef emptyPicture() {
    // Made on the first call; every caller shares this one image.
    static const engine::ImageRef img = std::make_shared<engine::Image>(1, 1, 0u);
    return img;
}

}  // namespace content::art::actor
