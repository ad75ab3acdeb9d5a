/*
 * Turns a page of the comic script into a pixel picture, a list of separate text images and a
 * layout record, then keeps finished pages in a small shared cache. A request goes through
 * bookPage, which answers from the cache or calls renderPage. There the page is split into rows
 * and panels, the panel pictures are painted, and balloons are sized from their measured text and
 * laid on top. The layout checks come last because they need the finished boxes and actor
 * positions. Sizes are kept in page points, while painting uses page pixels two points wide.
 * pageView finally stacks the picture and the texts into display objects.
 */
#include "content/story/MangaPage.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>

#include "content/art/Palette.h"
#include "content/story/MangaArt.h"
#include "engine/Bitmap.h"
#include "engine/Runtime.h"

namespace content::story {
namespace pal = content::palette;
using content::art::mix;

namespace {

// Page geometry, in points (every value a multiple of 2, one page pixel).
constexpr double kLeft = 24, kRight = 616, kTop = 28, kBottom = 926, kGutter = 12;
// The title band and its gutter take 84 + 12 = 96 points, so on a chapter's first page the rows
// start at 28 + 96 = 124.
constexpr double kTitleHeight = 84;
constexpr double kBalloonMargin = 6;  // balloons stay this far inside the page

// Page points to page pixels of the art.
int px(double x) { return int(std::floor((x - kPaperLeft) / kPagePixel)); }
int py(double y) { return int(std::floor((y - kPaperTop) / kPagePixel)); }
// Rounds to the nearest multiple of 2, so an edge falls on a whole page pixel: 13.2 becomes 14 and
// 12.8 becomes 12.
double even(double v) { return 2 * std::round(v / 2); }

// Unknown names fall through to ink. The name "ink", which renderPage passes for an effect without
// a colour, gets its value that way too.
uint32_t colourNamed(const std::string& n) {
    if (n == "pink") return pal::kPinkDark;
    if (n == "gold") return pal::kGold;
    if (n == "blue") return pal::kBlue;
    if (n == "purple") return 0xFF8A4AC8;
    if (n == "red") return pal::kRed;
    if (n == "green") return pal::kGrassDark;
    if (n == "white") return pal::kWhite;
    return pal::kInk;
}

// Splits `total` into parts by weight with gutters between; whole page pixels.
std::vector<std::pair<double, double>> split(double start, double total, const std::vector<double>& weights) {
    std::vector<std::pair<double, double>> out;
    // The gutters come off before the weights share out the rest. For split(24, 592, {1, 1, 1})
    // that leaves 592 - 24 = 568 points.
    double avail = total - kGutter * double(weights.size() - 1);
    double sum = 0;
    for (double w : weights) sum += w;
    double at = start;
    for (size_t i = 0; i < weights.size(); ++i) {
        // The last part takes whatever remains, so rounding the others cannot move the far edge.
        // Three equal weights over 592 points from 24 give lengths 190, 190 and 188, and the last
        // part ends exactly at 616.
        double len = i + 1 == weights.size() ? start + total - at : even(avail * weights[i] / sum);
        out.push_back({at, len});
        at += len + kGutter;
    }
    return out;
}

// An actor with its art and its position in one panel. The actor pointer refers into the script's
// panel, so it is valid only as long as that panel is. The art stays unmirrored here even for a
// flipped actor, which is why headOf and faceOf go through drawnX.
struct Placed {
    const Actor* actor;
    ActorArt art;
    int scale;
    int ox, oy;  // top-left of the enlarged picture in the panel's pixels
};

// A column of an actor's art as drawn: a flipped actor is drawn mirrored.
int drawnX(const Actor& a, const ActorArt& art, int x) { return a.flip ? art.pix.width() - 1 - x : x; }

// Head and face of a placed actor, in the panel's pixels.
engine::Point headOf(const Placed& pl) {
    // The column is mirrored before it is scaled: in art 20 wide, column 5 of a flipped actor is
    // drawn at 20 - 1 - 5 = 14.
    int hx = drawnX(*pl.actor, pl.art, pl.art.headX);
    return {double(pl.ox + hx * pl.scale), double(pl.oy + pl.art.headY * pl.scale)};
}
engine::Point faceOf(const Placed& pl) {
    int fx = drawnX(*pl.actor, pl.art, pl.art.faceX);
    return {double(pl.ox + fx * pl.scale), double(pl.oy + pl.art.faceY * pl.scale)};
}

// Places actors by their feet, with x and y as percentages of the panel, and returns them in
// drawing order, back to front. The sort is stable, so actors with equal y keep the order of the
// script.
std::vector<Placed> placeActors(const Panel& panel, int w, int h) {
    std::vector<Placed> out;
    for (const Actor& a : panel.actors) {
        Placed pl{&a, actorArt(a), a.scale, 0, 0};
        int footX = drawnX(a, pl.art, pl.art.footX);
        int fx = int(std::lround(a.x / 100.0 * w)), fy = int(std::lround(a.y / 100.0 * h));
        // Works back from the foot point to the picture's corner. With the feet wanted at pixel
        // 100, footX 10 and scale 3, the left edge goes to 70. The result may be negative, when
        // part of the actor lies outside the panel.
        pl.ox = fx - footX * pl.scale;
        pl.oy = fy - pl.art.footY * pl.scale;
        out.push_back(std::move(pl));
    }
    // those standing lower are nearer: draw them last
    std::stable_sort(out.begin(), out.end(), [](const Placed& l, const Placed& r) { return l.actor->y < r.actor->y; });
    return out;
}

// Mirrors the marks' anchor points along with the picture.
ActorArt mirroredArt(const ActorArt& art) {
    // Rows are unchanged by a horizontal mirror, so the copied y anchors stay valid and just the
    // three columns are recomputed.
    ActorArt m = art;
    m.pix = art.pix.mirrored();
    int w = art.pix.width();
    m.footX = w - 1 - art.footX;
    m.headX = w - 1 - art.headX;
    m.faceX = w - 1 - art.faceX;
    return m;
}

// Paints one panel in its own pixels, with the background first, then the effects, then the actors
// over both. The placements are handed back through `placed` because renderPage needs them later
// to aim balloon tails and to check heads and faces.
Pix drawPanel(const Panel& panel, int w, int h, uint32_t seed, std::vector<Placed>& placed) {
    Pix p(w, h);
    paintBackground(p, panel.bg, panel.variant, seed);
    for (const std::string& fx : panel.fx) paintEffect(p, fx, seed);
    placed = placeActors(panel, w, h);
    for (const Placed& pl : placed) {
        // paintMark gets this mirrored copy, so its anchor points match the picture as drawn.
        // pl.art must stay as it was, since headOf and faceOf would otherwise mirror it a second
        // time.
        ActorArt art = pl.actor->flip ? mirroredArt(pl.art) : pl.art;
        Pix big = enlarged(art.pix, pl.scale);
        // A shaking actor gets two faint copies, two art pixels to the left and right. They are
        // laid down before the solid figure so that it covers them where they meet.
        if (panel.hasFx("shake")) {
            Pix ghost = big;
            for (int y = 0; y < ghost.height(); ++y)
                for (int x = 0; x < ghost.width(); ++x)
                    if (ghost.opaque(x, y)) ghost.put(x, y, content::art::withAlpha(ghost.get(x, y), 0x50));
            p.blit(ghost, pl.ox - 2 * pl.scale, pl.oy);
            p.blit(ghost, pl.ox + 2 * pl.scale, pl.oy);
        }
        p.blit(big, pl.ox, pl.oy);
        for (const std::string& m : pl.actor->marks) paintMark(p, m, art, pl.ox, pl.oy, pl.scale);
    }
    return p;
}

// ---- balloons ----

constexpr double kPow = 4;  // the balloon body is a superellipse |x/a|^4 + |y/b|^4 <= 1

// Distance from the centre to the body's edge in direction theta, found by putting x = r cos and y
// = r sin into the superellipse and solving for r. With a = 40 and b = 20 it gives 40 straight to
// the right and 20 straight down. Both half-axes must be above zero.
double bodyRadius(double a, double b, double theta) {
    double c = std::fabs(std::cos(theta)) / a, s = std::fabs(std::sin(theta)) / b;
    return 1.0 / std::pow(std::pow(c, kPow) + std::pow(s, kPow), 1.0 / kPow);
}

// Takes offsets from the balloon's centre, not page positions, in the same unit as a and b. A
// point exactly on the edge counts as inside.
bool inBody(double dx, double dy, double a, double b) {
    return std::pow(std::fabs(dx) / a, kPow) + std::pow(std::fabs(dy) / b, kPow) <= 1.0;
}

// A finished balloon on its own small canvas. renderPage collects these and lays them on the page
// after the panels are drawn.
struct Shape {
    Pix pix;
    int x0, y0;  // page pixel of pix (0, 0)
};

// The balloon body with its tail, drawn and outlined, ready to lay on the page.
Shape balloonShape(BalloonKind kind, double cx, double cy, double a, double b, bool hasTip, engine::Point tip,
                   uint32_t fill) {
    // everything in page pixels
    double pcx = (cx - kPaperLeft) / kPagePixel, pcy = (cy - kPaperTop) / kPagePixel;
    double pa = a / kPagePixel, pb = b / kPagePixel;
    double tx = (tip.x - kPaperLeft) / kPagePixel, ty = (tip.y - kPaperTop) / kPagePixel;
    // Widens the canvas for the spikes of a shout, which reach 1.16 times the body radius plus 3
    // pixels. The extra 6 pixels on each side leave room for the outline as well. If the spikes
    // grow, this factor has to grow with them.
    double reach = kind == BalloonKind::Shout ? 1.25 : 1.0;
    double minX = pcx - pa * reach - 6, maxX = pcx + pa * reach + 6, minY = pcy - pb * reach - 6, maxY = pcy + pb * reach + 6;
    if (hasTip) {
        minX = std::min(minX, tx - 4);
        maxX = std::max(maxX, tx + 4);
        minY = std::min(minY, ty - 4);
        maxY = std::max(maxY, ty + 4);
    }
    // The origin is floored and the size gets 2 extra pixels to make up for both roundings. Bounds
    // from 10.6 to 50.3 give an origin of 10 and a width of 39 + 2 = 41, so pixels 10 to 50 are
    // covered.
    Shape s{Pix(int(maxX - minX) + 2, int(maxY - minY) + 2), int(std::floor(minX)), int(std::floor(minY))};
    Pix& p = s.pix;
    auto local = [&](double x, double y) { return engine::Point{x - s.x0, y - s.y0}; };
    engine::Point c = local(pcx, pcy);
    if (kind == BalloonKind::Shout) {
        std::vector<engine::Point> pts;
        const int spikes = 26;
        // Even steps are spike tips and odd steps are the notches, which sit on the body's edge.
        // That makes 52 points around the full circle.
        for (int k = 0; k < spikes * 2; ++k) {
            double th = k * 3.14159265 / spikes;
            double r = bodyRadius(pa, pb, th) * (k % 2 ? 1.0 : 1.16) + (k % 2 ? 0 : 3);
            pts.push_back({c.x + std::cos(th) * r, c.y + std::sin(th) * r});
        }
        p.polygon(pts, fill);
    }
    // Tests pixel centres, hence the 0.5. The body uses the same fill as the spikes, so the two
    // merge into one area before the outline is drawn.
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (inBody(x + 0.5 - c.x, y + 0.5 - c.y, pa, pb)) p.put(x, y, fill);
    if (hasTip) {
        engine::Point t = local(tx, ty);
        double dx = t.x - c.x, dy = t.y - c.y, len = std::hypot(dx, dy);
        // With the tip almost on the centre there is no usable direction, and dividing by len
        // could fail, so no tail is drawn.
        if (len > 1) {
            double ux = dx / len, uy = dy / len;
            double r = bodyRadius(pa, pb, std::atan2(dy, dx));
            if (kind == BalloonKind::Think) {
                // three bubbles growing smaller toward the thinker
                for (int k = 0; k < 3; ++k) {
                    // Puts the bubbles in the middle of three equal stretches between the body and
                    // the tip. With r = 30 and len = 58 they sit at 38, 46 and 54 pixels from the
                    // centre, with radii 3.6, 2.6 and 1.6.
                    double f = r + 4 + (len - r - 4) * (k + 0.5) / 3.0;
                    p.circle(c.x + ux * f, c.y + uy * f, 3.6 - k, fill);
                }
            } else {
                double base = kind == BalloonKind::Shout ? 7 : 6;
                // The tail's base starts 6 pixels inside the edge, so no gap opens between the
                // tail and the curved body.
                double bx = c.x + ux * (r - 6), by = c.y + uy * (r - 6);
                // a slight curl: the tip leans to one side
                p.polygon({{bx - uy * base, by + ux * base}, {bx + uy * base * 0.4, by - ux * base * 0.4}, {t.x, t.y}}, fill);
            }
        }
    }
    // Outlined last, once body, spikes and tail form one filled area. Outlining them one by one
    // would leave ink lines where they join.
    p.outline(pal::kInk, 1, false);
    return s;
}

// The size of a text and its picture. A null image means that w, h and lines are estimates, and
// callers then add no text piece but still lay out the box.
struct Measured {
    engine::ImageRef image;
    double w = 0, h = 0;
    int lines = 1;
};

// Renders the text, or estimates its size when there is no rasterizer or rendering gives nothing.
// A wrap of 0 means no wrapping. Line counts come from dividing the height by the line height of
// the style.
Measured measure(engine::TextRasterizer* text, const std::string& s, const engine::TextStyle& st, int wrap) {
    Measured m;
    const double lineH = st.size * 1.2 + st.leading;
    if (text) {
        // the text's own width first; if it is wider than the wrap, break it into lines of
        // even length rather than one full line and a short tail
        m.image = text->render(s, st, 0);
        if (m.image && wrap > 0 && m.image->width > wrap) {
            int n = int(std::ceil(double(m.image->width) / wrap));
            // Starts from an even share of the width plus one character and widens by one
            // character until the text fits in n lines. A text 660 wide at size 22 with wrap 300
            // needs n = 3 and tries 242, 264, 286 and then 300. Reaching wrap ends the loop even
            // if there are still too many lines.
            for (int w = std::min(wrap, int(std::ceil(double(m.image->width) / n + st.size))); ; w = std::min(wrap, w + int(st.size))) {
                m.image = text->render(s, st, w);
                int lines = m.image ? int(std::lround(m.image->height / lineH)) : 0;
                if (lines <= n || w >= wrap) break;
            }
        }
        if (m.image) {
            m.w = m.image->width;
            m.h = m.image->height;
            m.lines = std::max(1, int(std::lround(m.h / lineH)));
            return m;
        }
    }
    // an estimate: a Japanese character is about as wide as the font size
    m.lines = 1 + int(std::count(s.begin(), s.end(), '\n'));
    size_t longest = 0, cur = 0;
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Skips UTF-8 continuation bytes, so a Japanese character of three bytes counts once.
        if ((c & 0xC0) == 0x80) continue;
        if (ch == '\n') {
            longest = std::max(longest, cur);
            cur = 0;
            continue;
        }
        ++cur;
    }
    longest = std::max(longest, cur);
    double w = double(longest) * st.size;
    if (wrap > 0 && w > wrap) {
        // Adds the extra lines made by wrapping the longest line: 700 wide with wrap 300 adds 2.
        // Other lines that are too long are not counted.
        m.lines += int(w / wrap);
        w = wrap;
    }
    m.w = w;
    m.h = m.lines * lineH;
    return m;
}

// Decides whether a balloon gets the dark fill with white letters. A speaker who is not in the
// panel, such as "-", gives false.
bool darkSpeaker(const Panel& panel, const std::string& speaker) {
    const Actor* a = panel.actor(speaker);
    return a && (a->kind == ActorKind::Virus || (a->kind == ActorKind::Prog && a->look == "virus"));
}

}  // namespace

// Tells whether a page point lies under the balloon itself rather than in the empty corners of its
// outer box. Boxes and sound effects use the rectangle, as renderPage sets a and b just for the
// rounded kinds.
bool BalloonBox::bodyContains(double x, double y) const {
    if (kind == BalloonKind::Narration || kind == BalloonKind::Sfx) return outer.contains(x, y);
    return inBody(x - cx, y - cy, a, b);
}

// Lettering for each balloon kind. Size and leading also decide the layout, because measure builds
// its line height from them: a Say line is 22 * 1.2 + 2 = 28.4 points. A changed size therefore
// changes the balloons too.
engine::TextStyle balloonStyle(BalloonKind kind, bool dark) {
    engine::TextStyle st;
    st.align = engine::TextAlign::Center;
    st.color = dark ? pal::kWhite : pal::kInk;
    st.leading = 2;
    switch (kind) {
        case BalloonKind::Say: st.size = 22; break;
        case BalloonKind::Shout:
            st.size = 24;
            st.bold = true;
            break;
        case BalloonKind::Think:
            st.size = 20;
            st.color = dark ? pal::kWhite : pal::kInkSoft;
            break;
        case BalloonKind::Narration:
            st.size = 19;
            st.align = engine::TextAlign::Left;
            break;
        case BalloonKind::Sfx:
            st.size = 44;
            st.bold = true;
            st.outline = pal::kWhite;
            st.outlineWidth = 3;
            break;
    }
    return st;
}

engine::TextStyle titleStyle() {
    engine::TextStyle st;
    st.size = 32;
    st.bold = true;
    st.color = pal::kInk;
    st.align = engine::TextAlign::Center;
    return st;
}

// Chapter 0 is the prologue, so the other indexes serve directly as chapter numbers: index 3 reads
// "第3話".
std::string chapterLabel(int chapter) {
    if (chapter == 0) return "プロローグ";
    if (chapter == kChapterCount - 1) return "最終話";
    return "第" + std::to_string(chapter) + "話";
}

// Counts 4 bytes for each pixel of the art and of the text images. Small fields and the layout are
// left out.
size_t RenderedPage::bytes() const {
    size_t n = art ? art->pixels.size() * 4 : 0;
    for (const TextPiece& t : texts)
        if (t.image) n += t.image->pixels.size() * 4;
    return n;
}

// Draws a whole page. `text` may be null: the layout and the art are still produced from estimated
// sizes, but out.texts stays empty. The steps share L and `panels`, so their order matters: panels
// first, then balloons, then the checks.
RenderedPage renderPage(const Page& page, const Chapter& chapter, engine::TextRasterizer* text) {
    RenderedPage out;
    PageLayout& L = out.layout;
    // Layout faults are collected with the page and script line and do not stop the drawing.
    auto problem = [&](int line, const std::string& what) {
        L.problems.push_back("page " + std::to_string(page.number) + ", line " + std::to_string(line) + ": " + what);
    };
    Pix art(int(kPaperWidth / kPagePixel), int(kPaperHeight / kPagePixel), pal::kPaper);
    // a faint grain on the paper
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x)
            if (((x * 7 + y * 13) % 23) == 0) art.put(x, y, mix(pal::kPaper, pal::kCreamDark, 0.35));

    double top = kTop;
    if (page.firstOfChapter) {
        L.title = {kLeft, kTop, kRight - kLeft, kTitleHeight};
        top += kTitleHeight + kGutter;
    }

    // ---- panels ----
    std::vector<double> rowWeights;
    for (const Row& r : page.rows) rowWeights.push_back(r.weight);
    auto rows = rowWeights.empty() ? std::vector<std::pair<double, double>>{} : split(top, kBottom - top, rowWeights);
    struct PanelDraw {
        const Panel* panel;
        engine::Rect rect;
        std::vector<Placed> placed;
    };
    std::vector<PanelDraw> panels;
    // Seeds depend on the page number alone, so a page redrawn after leaving the cache looks the
    // same. Page 3 starts at 48 and its panels use 49, 50 and so on, with room for 16 panels
    // before the seeds of page 4 begin.
    uint32_t seed = uint32_t(page.number) * 16u;
    for (size_t ri = 0; ri < page.rows.size(); ++ri) {
        const Row& row = page.rows[ri];
        // An empty row still uses up its share of the height, because `rows` was split over all
        // rows and is read with the same index.
        if (row.panels.empty()) continue;
        std::vector<double> w;
        for (const Panel& pn : row.panels) w.push_back(pn.weight);
        auto cols = split(kLeft, kRight - kLeft, w);
        for (size_t ci = 0; ci < row.panels.size(); ++ci) {
            engine::Rect r{cols[ci].first, rows[ri].first, cols[ci].second, rows[ri].second};
            PanelDraw d{&row.panels[ci], r, {}};
            int w2 = int(r.width / kPagePixel), h2 = int(r.height / kPagePixel);
            Pix pic = drawPanel(*d.panel, w2, h2, ++seed, d.placed);
            art.blit(pic, px(r.x), py(r.y));
            // the frame: two page pixels of ink just outside the picture
            int x0 = px(r.x), y0 = py(r.y);
            // A gutter is 6 page pixels wide and the frames on both sides take 2 each, which
            // leaves 2 pixels of paper between neighbours.
            art.rect(x0 - 2, y0 - 2, w2 + 4, 2, pal::kInk);
            art.rect(x0 - 2, y0 + h2, w2 + 4, 2, pal::kInk);
            art.rect(x0 - 2, y0, 2, h2, pal::kInk);
            art.rect(x0 + w2, y0, 2, h2, pal::kInk);
            // Grows in step with `panels`, so one index serves both lists. BalloonBox::panel
            // relies on this in the checks below.
            L.panels.push_back(r);
            panels.push_back(std::move(d));
        }
    }

    // ---- the chapter's title band ----
    if (page.firstOfChapter) {
        int x0 = px(L.title.x), y0 = py(L.title.y), w = int(L.title.width / 2), h = int(L.title.height / 2);
        art.rect(x0 - 2, y0 - 2, w + 4, h + 4, pal::kInk);
        art.rect(x0, y0, w, h, pal::kCream);
        art.rect(x0, y0 + 3, w, 2, pal::kPink);
        art.rect(x0, y0 + h - 5, w, 2, pal::kPink);
        for (int x = x0 + 4; x < x0 + w - 4; x += 14) {
            art.pattern(x, y0 + h / 2 - 2, {"a...a", ".a.a."}, {{'a', mix(pal::kCream, pal::kGrassDark, 0.25)}});
        }
        Measured label = measure(text, chapterLabel(chapter.no), [] {
            engine::TextStyle st;
            st.size = 20;
            st.bold = true;
            st.color = pal::kWhite;
            return st;
        }(), 0);
        // The plate grows with its label, with 12 points of room on each side, and is converted to
        // page pixels: a label 60 wide gives (60 + 24) / 2 = 42.
        int bw = int(std::ceil((label.w + 24) / 2)), bh = 18;
        int bx = x0 + 8, by = y0 + (h - bh) / 2;
        art.roundRect(bx - 1, by - 1, bw + 2, bh + 2, 4, pal::kInk);
        art.roundRect(bx, by, bw, bh, 4, pal::kPinkDark);
        art.rect(bx + 2, by + 2, bw - 4, 1, pal::kPink);
        if (label.image)
            out.texts.push_back({label.image, even(kPaperLeft + (bx + bw / 2.0) * 2 - label.w / 2),
                                 even(kPaperTop + (by + bh / 2.0) * 2 - label.h / 2), 0});
        // The title is centred in the space to the right of the label plate, not in the whole
        // band, so a long label moves it to the right.
        double left = kPaperLeft + (bx + bw) * 2 + 12, right = L.title.right() - 12;
        Measured t = measure(text, chapter.title, titleStyle(), int(right - left));
        double tx = std::round((left + right) / 2 - t.w / 2), ty = std::round(L.title.y + L.title.height / 2 - t.h / 2);
        L.titleText = {tx, ty, t.w, t.h};
        if (t.image) out.texts.push_back({t.image, tx, ty, 0});
        if (t.lines > 1) problem(page.line, "the chapter title needs " + std::to_string(t.lines) + " lines");
    }

    // ---- balloons, boxes and effects, over every panel ----
    std::vector<Shape> shapes;
    for (size_t pi = 0; pi < panels.size(); ++pi) {
        const PanelDraw& d = panels[pi];
        const engine::Rect& R = d.rect;
        // Finds the actor's head and turns panel pixels into page points. When the id is not in
        // the panel it returns false and leaves `head` untouched.
        auto actorHead = [&](const std::string& id, engine::Point& head) {
            for (const Placed& pl : d.placed)
                if (pl.actor->id() == id) {
                    engine::Point h = headOf(pl);
                    head = {R.x + h.x * kPagePixel, R.y + h.y * kPagePixel};
                    return true;
                }
            return false;
        };
        for (const Balloon& b : d.panel->balloons) {
            BalloonBox box;
            box.kind = b.kind;
            box.panel = int(pi);
            box.line = b.line;
            box.str = b.text;
            if (b.kind == BalloonKind::Narration) {
                engine::TextStyle st = balloonStyle(b.kind, false);
                // Without a wrap from the script the text gets 72% of the panel, at least 200
                // points, but never more than the width less 28. Those 28 are the 20 of padding
                // and the 8 of inset, so a full line still ends at the panel's edge. A panel 190
                // wide gives 162.
                int wrap = b.wrap ? b.wrap : int(std::min(R.width - 28, std::max(200.0, R.width * 0.72)));
                Measured m = measure(text, b.text, st, wrap);
                double bw = even(m.w + 20), bh = even(m.h + 14);
                // Any place not named here, including an empty one, falls back to the left side,
                // and the next line treats the top in the same way.
                double x = b.place == "tr" || b.place == "br" ? R.right() - 8 - bw
                         : b.place == "top" || b.place == "bottom" ? even(R.x + (R.width - bw) / 2) : R.x + 8;
                double y = b.place == "bl" || b.place == "br" || b.place == "bottom" ? R.bottom() - 8 - bh : R.y + 8;
                box.outer = {x, y, bw, bh};
                box.text = {x + 10, y + 7, m.w, m.h};
                box.lines = m.lines;
                int x0 = px(x), y0 = py(y), w = int(bw / 2), h = int(bh / 2);
                art.rect(x0 + 1, y0 + 1, w + 1, h + 1, pal::kInk);  // a hard shadow
                art.rect(x0 - 1, y0 - 1, w + 1, h + 1, pal::kInk);
                art.rect(x0, y0, w - 1, h - 1, pal::kCream);
                if (m.image) out.texts.push_back({m.image, box.text.x, box.text.y, 0});
                if (!R.contains(box.outer.x, box.outer.y) || box.outer.right() > R.right() || box.outer.bottom() > R.bottom())
                    problem(b.line, "narration box does not fit its panel");
            } else if (b.kind == BalloonKind::Sfx) {
                engine::TextStyle st = balloonStyle(b.kind, false);
                if (b.size > 0) st.size = b.size;
                st.color = colourNamed(b.colour.empty() ? "ink" : b.colour);
                // The style's outline is white, so white letters need an ink outline to stay
                // visible.
                if (b.colour == "white") st.outline = pal::kInk;
                Measured m = measure(text, b.text, st, 0);
                // The position is a share of the panel, but the effect may spill over the frame.
                // Just the page edges are checked below, using the box before it is rotated.
                double cx = R.x + b.x / 100 * R.width, cy = R.y + b.y / 100 * R.height;
                box.outer = {std::round(cx - m.w / 2), std::round(cy - m.h / 2), m.w, m.h};
                box.text = box.outer;
                box.cx = cx;
                box.cy = cy;
                box.lines = m.lines;
                if (m.image) out.texts.push_back({m.image, box.outer.x, box.outer.y, b.rot});
                if (box.outer.x < 0 || box.outer.y < 0 || box.outer.right() > kPageWidth || box.outer.bottom() > kPageHeight)
                    problem(b.line, "sound effect runs off the page");
            } else {
                bool dark = darkSpeaker(*d.panel, b.speaker);
                engine::TextStyle st = balloonStyle(b.kind, dark);
                // Takes 62% of the panel width, held between 160 and 300 points: a panel 290 wide
                // gives 179 and a full-width one of 592 gives 300.
                int wrap = b.wrap ? b.wrap : int(std::clamp(R.width * 0.62, 160.0, 300.0));
                Measured m = measure(text, b.text, st, wrap);
                double padX = b.kind == BalloonKind::Shout ? 18 : 14, padY = b.kind == BalloonKind::Shout ? 14 : 10;
                // With half-axes k times the text's half-size, each term of the body formula is
                // 1/2 at a text corner, so the corner lies exactly on the edge, and the padding
                // then moves it inside. A Say text 200 wide gives 100 * 1.189 + 14 = 132.9,
                // rounded to a = 132.
                double k = std::pow(2.0, 1.0 / kPow);  // the text's corners lie inside the body
                double a = even(m.w / 2 * k + padX), bb = even(m.h / 2 * k + padY);
                double cx = even(R.x + b.x / 100 * R.width), cy = even(R.y + b.y / 100 * R.height);
                double reach = b.kind == BalloonKind::Shout ? 1.2 : 1.0;
                // Moves the balloon back inside the page instead of reporting it. The limit is the
                // page and not the panel, so a balloon may cross its frame. Shouts stay further in
                // because of their spikes.
                cx = std::clamp(cx, kBalloonMargin + a * reach, kPageWidth - kBalloonMargin - a * reach);
                cy = std::clamp(cy, kBalloonMargin + bb * reach, kPageHeight - kBalloonMargin - bb * reach);
                box.cx = cx;
                box.cy = cy;
                box.a = a;
                box.b = bb;
                box.outer = {cx - a, cy - bb, 2 * a, 2 * bb};
                box.text = {std::round(cx - m.w / 2), std::round(cy - m.h / 2), m.w, m.h};
                box.lines = m.lines;
                // where the tail points
                engine::Point head{}, tip{};
                bool hasTip = true;
                // "-" means no tail. The single letters l, r, t and b aim at a speaker beyond that
                // side of the panel, unless an actor in the panel has that very id. A name that is
                // not found also leaves the balloon without a tail.
                if (b.speaker == "-") {
                    hasTip = false;
                } else if (b.speaker.size() == 1 && std::string_view("lrtb").find(b.speaker[0]) != std::string_view::npos &&
                           !d.panel->actor(b.speaker)) {
                    char e = b.speaker[0];
                    head = e == 'l' ? engine::Point{R.x - 4, cy} : e == 'r' ? engine::Point{R.right() + 4, cy}
                         : e == 't' ? engine::Point{cx, R.y - 4} : engine::Point{cx, R.bottom() + 4};
                } else if (!actorHead(b.speaker, head)) {
                    hasTip = false;
                }
                if (hasTip) {
                    double dx = head.x - cx, dy = head.y - cy, len = std::hypot(dx, dy);
                    double r = bodyRadius(a, bb, std::atan2(dy, dx));
                    // The tail stops 8 points short of the head and has a maximum length. With the
                    // head 150 from the centre and r = 60, the free 82 points are cut to 44, so
                    // the tip lies 104 from the centre.
                    double tail = std::clamp(len - r - 8, 0.0, b.kind == BalloonKind::Think ? 56.0 : 44.0);
                    if (tail < 10) {
                        // With the head at 70 and r = 60 just 2 points remain, so a stub of 10 is
                        // drawn. A head inside the body gets no tail, and the tip computed below
                        // is then ignored.
                        hasTip = len > r;  // the speaker is right under the balloon: a stub
                        tail = 10;
                    }
                    tip = {cx + dx / len * (r + tail), cy + dy / len * (r + tail)};
                }
                uint32_t fill = dark ? 0xFF2E2236 : pal::kWhite;
                shapes.push_back(balloonShape(b.kind, cx, cy, a, bb, hasTip, tip, fill));
                if (m.image) out.texts.push_back({m.image, box.text.x, box.text.y, 0});
                if (m.lines > 5) problem(b.line, "a balloon of " + std::to_string(m.lines) + " lines");
            }
            L.balloons.push_back(box);
        }
    }
    // Laid down after the last panel, so no later panel picture or narration box can cover a
    // balloon. The letters are separate pieces that pageView puts above the whole art.
    for (const Shape& s : shapes) art.blit(s.pix, s.x0, s.y0);

    // ---- the page number ----
    std::string no = std::to_string(page.number);
    int nw = pixTextWidth(no, 2);
    // Drawn straight into the art with the pixel font, so the number appears even without a
    // rasterizer.
    pixText(art, px(kPageWidth / 2) - nw / 2, py(kBottom + 12), no, mix(pal::kPaper, pal::kInkSoft, 0.7), 2);

    // ---- layout checks ----
    for (size_t i = 0; i < L.balloons.size(); ++i) {
        const BalloonBox& bx = L.balloons[i];
        // Sound effects may lie over balloons and faces, so they are left out of these checks on
        // both sides of each pair.
        if (bx.kind == BalloonKind::Sfx) continue;
        // The 0.01 absorbs floating-point error for balloons that were clamped exactly to the
        // margin.
        if (bx.outer.x < kBalloonMargin - 0.01 || bx.outer.y < kBalloonMargin - 0.01 ||
            bx.outer.right() > kPageWidth - kBalloonMargin + 0.01 || bx.outer.bottom() > kPageHeight - kBalloonMargin + 0.01)
            problem(bx.line, "balloon runs off the page");
        if (bx.outer.height > kPageHeight / 2) problem(bx.line, "balloon taller than half the page");
        for (size_t j = i + 1; j < L.balloons.size(); ++j) {
            const BalloonBox& o = L.balloons[j];
            if (o.kind == BalloonKind::Sfx) continue;
            engine::Rect in = bx.outer.intersected(o.outer);
            if (in.width > 2 && in.height > 2) {
                // bodies may touch at their rounded corners; a real overlap has a shared point
                bool shared = false;
                // Samples the common rectangle every 2 points and stops at the first point that
                // lies in both bodies. The rectangle test above spares most pairs this search.
                for (double y = in.y; y < in.bottom() && !shared; y += 2)
                    for (double x = in.x; x < in.right() && !shared; x += 2)
                        shared = bx.bodyContains(x, y) && o.bodyContains(x, y);
                // Reported at the line of the later balloon, with the earlier one named in the
                // message.
                if (shared) problem(o.line, "balloon overlaps the balloon of line " + std::to_string(bx.line));
            }
        }
        // a balloon must not hide a face in its own panel
        const engine::Rect& R = L.panels[size_t(bx.panel)];
        for (const Placed& pl : panels[size_t(bx.panel)].placed) {
            if (pl.actor->kind != ActorKind::Pibu && pl.actor->kind != ActorKind::Prog) continue;
            engine::Point f = faceOf(pl);
            double fx = R.x + f.x * kPagePixel, fy = R.y + f.y * kPagePixel;
            // A face outside the panel's picture is not visible, so nothing can hide it.
            if (!R.contains(fx, fy)) continue;
            // Tests a single point, the face anchor of the art, so a balloon may cover the edge of
            // a face without a report.
            if (bx.bodyContains(fx, fy))
                problem(bx.line, "balloon covers the face of " + pl.actor->id());
        }
    }
    // a character's head must not be cut off by the top of its panel
    for (size_t pi = 0; pi < panels.size(); ++pi)
        for (const Placed& pl : panels[pi].placed) {
            if (pl.actor->kind != ActorKind::Pibu && pl.actor->kind != ActorKind::Prog) continue;
            // headOf counts from the top of the panel's picture, so a negative y means the head
            // anchor lies above it.
            if (headOf(pl).y < 0) problem(panels[pi].panel->line, "the head of " + pl.actor->id() + " is cut off");
        }

    // Stored at one image pixel per page pixel to keep it small. pageView does the enlarging.
    out.art = std::make_shared<engine::Image>(art.toImage(1));
    return out;
}

// ---- the cache of drawn pages ----

namespace {
// One cache entry, found by page number and rasterizer together, since a page drawn without a
// rasterizer has no texts and must not be served once there is one.
struct Cached {
    int number;
    const engine::TextRasterizer* text;  // the rasterizer it was drawn with
    std::shared_ptr<const RenderedPage> page;
};
// The mutex guards the list. The pages are shared and const, so callers go on using them after the
// lock is released.
struct Cache {
    std::mutex m;
    std::list<Cached> pages;  // most recent first
};
Cache& cache() {
    static Cache c;
    return c;
}
}  // namespace

// Returns the drawn page, or null when the script has no page with this number. The script is
// looked up before the cache, so an unknown number never causes drawing.
std::shared_ptr<const RenderedPage> bookPage(int number) {
    const Script& s = mangaScript();
    const Page* page = s.page(number);
    if (!page) return nullptr;
    // Without a running engine the text pointer is null and renderPage works from estimates.
    engine::TextRasterizer* text = engine::Runtime::has() ? engine::Runtime::get().text() : nullptr;
    Cache& c = cache();
    {
        std::lock_guard lock(c.m);
        for (auto it = c.pages.begin(); it != c.pages.end(); ++it)
            if (it->number == number && it->text == text) {
                // Moves the entry to the front without copying it, which keeps the list in order
                // of last use. The function returns at once, so the loop never continues from the
                // moved position.
                c.pages.splice(c.pages.begin(), c.pages, it);
                return c.pages.front().page;
            }
    }
    // Drawn without holding the lock, so a slow page does not block other callers. Two callers who
    // miss the same page together each draw it and add an entry, and later lookups take the first
    // match.
    auto drawn = std::make_shared<const RenderedPage>(renderPage(*page, s.chapters[size_t(page->chapter)], text));
    std::lock_guard lock(c.m);
    c.pages.push_front({number, text, drawn});
    while (c.pages.size() > kBookPageCacheSize) c.pages.pop_back();
    // Returns the local pointer, which stays valid whatever the trimming above removed.
    return drawn;
}

// Builds a new display tree on each call, with the art at the bottom and the texts above it in
// list order. The coordinates inside it are page points.
std::shared_ptr<engine::Sprite> pageView(const RenderedPage& page) {
    auto view = std::make_shared<engine::Sprite>();
    view->name = "page";
    view->mouseChildren = false;
    if (page.art) {
        auto art = std::make_shared<engine::Bitmap>(page.art);
        art->name = "art";
        art->x = kPaperLeft;
        art->y = kPaperTop;
        art->scaleX = art->scaleY = RenderedPage::kArtScale;
        view->addChild(art);
    }
    for (const TextPiece& t : page.texts) {
        if (!t.image) continue;
        auto bm = std::make_shared<engine::Bitmap>(t.image);
        if (t.rotation == 0) {
            bm->x = t.x;
            bm->y = t.y;
            view->addChild(bm);
            continue;
        }
        // turned about its centre
        auto holder = std::make_shared<engine::Sprite>();
        // The holder stands at the image's centre and the bitmap is shifted back by half its size,
        // so rotation turns around the middle. For t.x = 100 and a width of 60 the holder is at
        // 130 and the bitmap at -30, which keeps the unturned left edge at 100.
        holder->x = t.x + t.image->width / 2.0;
        holder->y = t.y + t.image->height / 2.0;
        holder->rotation = t.rotation;
        bm->x = -t.image->width / 2.0;
        bm->y = -t.image->height / 2.0;
        holder->addChild(bm);
        view->addChild(holder);
    }
    return view;
}

// Drops the cache's references. A page that a caller still holds lives on until that caller lets
// go of it.
void clearBookPageCache() {
    Cache& c = cache();
    std::lock_guard lock(c.m);
    c.pages.clear();
}

}  // namespace content::story
