#include "content/art/DungeonBackgrounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "content/art/ActorKit.h"
#include "content/art/Pixels.h"
#include "engine/Bitmap.h"

namespace content::art {

namespace {

constexpr int kW = kDungeonBgWidth / kDungeonBgScale;     // 180 design pixels
constexpr int kH = kDungeonTileHeight / kDungeonBgScale;  // 480 design pixels
static_assert(kW * kDungeonBgScale == kDungeonBgWidth && kH * kDungeonBgScale == kDungeonTileHeight);
static_assert(kDungeonTileHeight % kDungeonScrollStep == 0, "the loop must close on a whole frame");
static_assert(kDungeonTileHeight >= kDungeonBgCover, "two copies of the tile must cover the visible area");

using actor::share;

// A 4 × 4 ordered-dither threshold (0 … 15): soft edges that stay pixel art.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A layer of a tile that repeats downward: three periods tall. Draw with tile y + kH (a
// part may run over the tile's top or bottom edge); foldOnto lays every period onto the
// tile, so what ran over one edge comes back in at the other.
struct WrapLayer {
    Pix pix{kW, 3 * kH};
    static constexpr int at(int tileY) { return tileY + kH; }
    void foldOnto(Pix& tile) const {
        for (int period = 0; period < 3; ++period) {
            Pix slice(kW, kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) slice.put(x, y, pix.get(x, y + period * kH));
            tile.blit(slice, 0, 0);
        }
    }
};

// A drop shadow one design pixel down and to the right of everything opaque in `parts`.
Pix dropShadow(const Pix& parts, uint32_t color) {
    Pix s(parts.width(), parts.height());
    for (int y = 0; y < parts.height(); ++y)
        for (int x = 0; x < parts.width(); ++x)
            if (parts.opaque(x, y)) s.put(x + 1, y + 1, color);
    return s;
}

struct P {
    double x, y;
};

// The same octilinear path moved sideways by `d` (left of the direction of travel is
// positive), each corner where the two moved segments meet, so parallel traces keep
// their spacing through 45° bends.
std::vector<P> offsetPath(const std::vector<P>& pts, double d) {
    const size_t n = pts.size();
    auto dir = [&](size_t k) {
        double dx = pts[k + 1].x - pts[k].x, dy = pts[k + 1].y - pts[k].y, l = std::hypot(dx, dy);
        return P{dx / l, dy / l};
    };
    std::vector<P> out(n);
    if (n < 2) return pts;
    P u0 = dir(0), ul = dir(n - 2);
    out[0] = {pts[0].x - u0.y * d, pts[0].y + u0.x * d};
    out[n - 1] = {pts[n - 1].x - ul.y * d, pts[n - 1].y + ul.x * d};
    for (size_t j = 1; j + 1 < n; ++j) {
        P u1 = dir(j - 1), u2 = dir(j);
        P a{pts[j].x - u1.y * d, pts[j].y + u1.x * d}, b{pts[j].x - u2.y * d, pts[j].y + u2.x * d};
        double cross = u1.x * u2.y - u1.y * u2.x;
        if (std::abs(cross) < 1e-9) {
            out[j] = a;
            continue;
        }
        double t = ((b.x - a.x) * u2.y - (b.y - a.y) * u2.x) / cross;
        out[j] = {a.x + u1.x * t, a.y + u1.y * t};
    }
    return out;
}

void polyline(Pix& p, const std::vector<P>& pts, uint32_t c) {
    for (size_t k = 0; k + 1 < pts.size(); ++k)
        p.line(int(std::lround(pts[k].x)), int(std::lround(pts[k].y)), int(std::lround(pts[k + 1].x)),
               int(std::lround(pts[k + 1].y)), c);
}

// ============================================================== look 1: inside the PC

namespace pc {
constexpr uint32_t kBoard = 0xFF0D2430;
constexpr uint32_t kBoardDeep = 0xFF091A24;
constexpr uint32_t kBoardDot = 0xFF112C39;
constexpr uint32_t kPour = 0xFF0F2935;
constexpr uint32_t kPourEdge = 0xFF13303C;
constexpr uint32_t kTrace = 0xFF184350;
constexpr uint32_t kTraceLit = 0xFF1F5460;
constexpr uint32_t kVia = 0xFF2E5A5C;
constexpr uint32_t kPad = 0xFF5E6448;
constexpr uint32_t kPadLit = 0xFF767A56;
constexpr uint32_t kSilk = 0xFF21434F;
constexpr uint32_t kShadow = 0x99040E14;
constexpr uint32_t kChip = 0xFF10151C;
constexpr uint32_t kChipHi = 0xFF1C2430;
constexpr uint32_t kChipLo = 0xFF0A0E13;
constexpr uint32_t kChipText = 0xFF2A3642;
constexpr uint32_t kPin = 0xFF56646C;
constexpr uint32_t kSlot = 0xFF0B1117;
constexpr uint32_t kSlotIn = 0xFF05090D;
constexpr uint32_t kLatch = 0xFF39505A;
constexpr uint32_t kMetal = 0xFF3C4E57;
constexpr uint32_t kMetalHi = 0xFF4E636C;
constexpr uint32_t kMetalLo = 0xFF2A3940;
constexpr uint32_t kCapSide = 0xFF1A3552;
constexpr uint32_t kCapTop = 0xFF23476C;
constexpr uint32_t kCapMark = 0xFF12263C;
constexpr uint32_t kCapStripe = 0xFF3B6288;
constexpr uint32_t kFan = 0xFF141B22;
constexpr uint32_t kFanBlade = 0xFF1F2A35;
constexpr uint32_t kFanHi = 0xFF2A3846;
}  // namespace pc

// Tiny silkscreen marks: a 3 × 5 letter or digit.
void silkGlyph(Pix& p, int x, int y, char ch, uint32_t c) {
    static const struct {
        char ch;
        const char* rows[5];
    } glyphs[] = {
        {'C', {"###", "#..", "#..", "#..", "###"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
        {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'J', {"..#", "..#", "..#", "#.#", "###"}},
        {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
        {'3', {"##.", "..#", ".#.", "..#", "##."}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
        {'5', {"###", "#..", "##.", "..#", "##."}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}}, {'+', {"...", ".#.", "###", ".#.", "..."}},
    };
    for (const auto& g : glyphs)
        if (g.ch == ch)
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 3; ++i)
                    if (g.rows[j][i] == '#') p.put(x + i, y + j, c);
}

void silkLabel(Pix& p, int x, int y, const char* text) {
    for (; *text; ++text, x += 4) silkGlyph(p, x, y, *text, pc::kSilk);
}

// A chip seen from above: pins on the sides named in `sides` ("t", "b", "l", "r").
void chip(Pix& p, int x, int y, int w, int h, const char* sides) {
    using namespace pc;
    for (const char* s = sides; *s; ++s) {
        if (*s == 't' || *s == 'b')
            for (int i = x + 2; i < x + w - 2; i += 2) p.rect(i, *s == 't' ? y - 1 : y + h, 1, 1, kPin);
        if (*s == 'l' || *s == 'r')
            for (int j = y + 2; j < y + h - 2; j += 2) p.rect(*s == 'l' ? x - 1 : x + w, j, 1, 1, kPin);
    }
    p.rect(x, y, w, h, kChip);
    p.rect(x, y, w, 1, kChipHi);
    p.rect(x, y, 1, h, kChipHi);
    p.rect(x, y + h - 1, w, 1, kChipLo);
    p.rect(x + w - 1, y, 1, h, kChipLo);
    p.put(x + 2, y + 2, kChipText);
    if (w >= 10 && h >= 8) {
        p.rect(x + 3, y + h / 2 - 1, w - 6, 1, kChipText);
        p.rect(x + 3, y + h / 2 + 1, (w - 6) * 2 / 3, 1, kChipText);
    }
}

// A long expansion slot (or memory slot) standing upright: a dark plastic strip with a
// groove of contacts and a latch at each end.
void slot(Pix& p, int x, int y, int len, int w = 6) {
    using namespace pc;
    p.rect(x, y, w, len, kSlot);
    p.rect(x + w / 2 - 1, y + 3, 2, len - 6, kSlotIn);
    for (int j = y + 4; j < y + len - 4; j += 2) {
        p.put(x + w / 2 - 2, j, kPad);
        p.put(x + w / 2 + 1, j, kPad);
    }
    // a key notch part way down
    p.rect(x + w / 2 - 1, y + len * 2 / 3, 2, 2, kSlot);
    p.rect(x - 1, y - 2, w + 2, 3, kLatch);
    p.rect(x - 1, y + len - 1, w + 2, 3, kLatch);
    p.rect(x, y - 2, w, 1, kMetalHi);
}

// A horizontal ribbon connector with two rows of pins.
void connector(Pix& p, int x, int y, int len) {
    using namespace pc;
    p.rect(x, y, len, 6, kSlot);
    p.rect(x + 1, y + 1, len - 2, 4, kSlotIn);
    for (int i = x + 2; i < x + len - 2; i += 2) {
        p.put(i, y + 2, kPin);
        p.put(i, y + 3, kPin);
    }
    p.rect(x + len / 2 - 2, y + 5, 4, 1, kSlotIn);  // the key
    p.rect(x, y, len, 1, kLatch);
}

// An electrolytic capacitor from above: a round can with a vent cross and a polarity
// stripe.
void capacitor(Pix& p, double cx, double cy, double r) {
    using namespace pc;
    p.circle(cx, cy, r, kCapSide);
    p.circle(cx - 0.5, cy - 0.5, r - 1, kCapTop);
    // polarity stripe along the left side
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= (r - 1) * (r - 1) && dx < -r * 0.45) p.put(x, y, kCapStripe);
        }
    int c0x = int(std::floor(cx)), c0y = int(std::floor(cy));
    int arm = std::max(1, int(r) - 2);
    p.rect(c0x - arm, c0y, 2 * arm, 1, kCapMark);
    p.rect(c0x, c0y - arm, 1, 2 * arm, kCapMark);
}

// A small surface part: a resistor or ceramic capacitor, two pads and a body.
void smd(Pix& p, int x, int y, bool upright, uint32_t body) {
    using namespace pc;
    if (upright) {
        p.rect(x, y, 2, 1, kPad);
        p.rect(x, y + 1, 2, 2, body);
        p.rect(x, y + 3, 2, 1, kPad);
    } else {
        p.rect(x, y, 1, 2, kPad);
        p.rect(x + 1, y, 2, 2, body);
        p.rect(x + 3, y, 1, 2, kPad);
    }
}

void via(Pix& p, int x, int y) {
    p.pattern(x - 1, y - 1, {".o.", "oho", ".o."}, {{'o', pc::kVia}, {'h', pc::kBoardDeep}});
}

// The CPU under its cooler: a socket frame, a finned heat sink and a fan.
void cpuCooler(Pix& p, int x, int y, int s) {
    using namespace pc;
    // socket frame with a lever
    p.rect(x - 4, y - 4, s + 8, s + 8, kChip);
    p.rect(x - 4, y - 4, s + 8, 1, kChipHi);
    p.rect(x - 4, y - 4, 1, s + 8, kChipHi);
    p.rect(x + s + 4, y - 2, 2, s + 2, kMetalLo);
    p.rect(x + s + 4, y - 4, 3, 3, kMetal);
    // heat sink fins, running across so they flicker past as the board scrolls
    p.rect(x, y, s, s, kMetalLo);
    for (int j = y + 1; j < y + s - 1; j += 2) p.rect(x + 1, j, s - 2, 1, kMetal);
    p.rect(x, y, s, 1, kMetalHi);
    // the fan
    double cx = x + s / 2.0, cy = y + s / 2.0, r = s / 2.0 - 2;
    p.circle(cx, cy, r + 1, kMetalLo);
    p.circle(cx, cy, r, kFan);
    for (int b = 0; b < 7; ++b) {
        double a0 = b * 2 * std::numbers::pi / 7;
        std::vector<engine::Point> blade;
        for (int k = 0; k <= 6; ++k) {
            double a = a0 + k * 0.11, rr = 4 + (r - 5) * k / 6.0;
            blade.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
        for (int k = 6; k >= 0; --k) {
            double a = a0 + 0.55 + k * 0.11, rr = 4 + (r - 5) * k / 6.0;
            blade.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
        }
        p.polygon(blade, b % 2 ? kFanBlade : kFanHi);
    }
    p.circle(cx, cy, 4.5, kMetalLo);
    p.circle(cx - 0.5, cy - 0.5, 3, kMetal);
    p.put(int(cx) - 1, int(cy) - 2, kMetalHi);
    // screws in the corners
    for (auto [sx, sy] : {std::pair{x + 1, y + 1}, {x + s - 2, y + 1}, {x + 1, y + s - 2}, {x + s - 2, y + s - 2}})
        p.rect(sx, sy, 1, 1, kMetalHi);
}

void coinCell(Pix& p, double cx, double cy, double r) {
    using namespace pc;
    p.rect(int(cx - 3), int(cy - r - 2), 6, 3, kMetalLo);  // the holder's clip
    p.circle(cx, cy, r, kMetalLo);
    p.circle(cx - 0.5, cy - 0.5, r - 1, kMetal);
    p.ring(cx - 0.5, cy - 0.5, r - 3, r - 3, 1, kMetalHi);
    silkGlyph(p, int(cx) - 2, int(cy) - 3, '+', kMetalHi);
}

void crystal(Pix& p, int x, int y) {
    using namespace pc;
    p.roundRect(x, y, 11, 5, 2, kMetal);
    p.rect(x + 2, y + 1, 7, 1, kMetalHi);
    p.rect(x + 1, y + 4, 9, 1, kMetalLo);
}

// A block of header pins, `cols` × `rows`.
void header(Pix& p, int x, int y, int cols, int rows) {
    using namespace pc;
    p.rect(x, y, cols * 2 + 1, rows * 2 + 1, kSlot);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) p.put(x + 1 + i * 2, y + 1 + j * 2, kPadLit);
    p.rect(x + 1, y + 1, 3, 1, pc::kLatch);  // a jumper cap over two pins
}

// A bus of `n` parallel traces along an octilinear path, each ending in a via.
void bus(Pix& p, const std::vector<P>& path, int n, double spacing = 3, bool vias = true) {
    for (int i = 0; i < n; ++i) {
        auto line = offsetPath(path, (i - (n - 1) / 2.0) * spacing);
        polyline(p, line, i % 3 == 1 ? pc::kTraceLit : pc::kTrace);
        if (vias) {
            via(p, int(std::lround(line.front().x)), int(std::lround(line.front().y)));
            via(p, int(std::lround(line.back().x)), int(std::lround(line.back().y)));
        }
    }
}

struct Box {
    int x, y, w, h;
};

// Wanders a single trace from (x, y) in 45° steps through free board, ending in vias.
void wanderingTrace(Pix& p, Scatter& rnd, int x, int y, const std::function<bool(int, int)>& free) {
    static const int dirs[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    int d = rnd.upTo(4) * 2;  // start straight
    std::vector<P> pts{{double(x), double(y)}};
    int steps = 0;
    for (int seg = 0; seg < 4; ++seg) {
        int len = rnd.range(4, 14);
        int k = 0;
        for (; k < len; ++k) {
            int nx = x + dirs[d][0], ny = y + dirs[d][1];
            if (!free(nx, ny) || nx < 1 || nx > kW - 2) break;
            x = nx;
            y = ny;
        }
        steps += k;
        pts.push_back({double(x), double(y)});
        if (k < len) break;
        d = (d + (rnd.upTo(2) ? 1 : 7)) % 8;
    }
    if (steps < 5) return;
    polyline(p, pts, pc::kTrace);
    via(p, int(pts.front().x), int(pts.front().y));
    via(p, x, y);
}

Pix pcTile() {
    using namespace pc;
    const auto T = WrapLayer::at;
    Pix tile(kW, kH, kBoard);
    // the board's faint grid
    for (int y = 0; y < kH; y += 6)
        for (int x = 0; x < kW; x += 6) tile.put(x + 2, y + 3, kBoardDot);

    // ground planes: slightly lighter pours with a crisp edge
    WrapLayer pours;
    for (Box b : {Box{44, 2, 96, 80}, Box{4, 140, 52, 200}, Box{92, 226, 72, 110}, Box{24, 396, 120, 74}}) {
        pours.pix.roundRect(b.x, T(b.y), b.w, b.h, 3, kPourEdge);
        pours.pix.roundRect(b.x + 1, T(b.y) + 1, b.w - 2, b.h - 2, 2, kPour);
    }
    pours.foldOnto(tile);

    // where the parts stand (tile coordinates); traces keep clear of them
    std::vector<Box> parts = {
        {62, 8, 62, 62},     // CPU socket and cooler (+ lever)
        {80, 100, 26, 24},   // north bridge
        {140, 66, 26, 150},  // memory slots
        {12, 150, 24, 186},  // expansion slots
        {48, 184, 14, 14},   // sound chip
        {100, 238, 20, 20},  // I/O chip
        {110, 298, 18, 10},  // BIOS
        {54, 356, 28, 28},   // south bridge
        {128, 290, 24, 24},  // coin cell
        {150, 360, 8, 20},   // header pins
        {92, 420, 48, 8},    // ribbon connector
        {110, 440, 32, 8},   // second ribbon connector
    };

    WrapLayer traces;
    auto busT = [&](std::vector<P> path, int n, double spacing = 3, bool vias = true) {
        for (P& q : path) q.y = T(int(q.y));
        bus(traces.pix, path, n, spacing, vias);
    };
    busT({{93, 70}, {93, 100}}, 6, 3);                                      // CPU → north bridge
    busT({{106, 112}, {124, 112}, {134, 102}, {138, 102}}, 5, 3);           // north bridge → memory
    busT({{93, 124}, {93, 150}, {76, 167}, {76, 232}, {70, 238}, {70, 356}}, 5, 3);  // → south bridge
    busT({{54, 368}, {44, 368}, {40, 364}, {40, 300}}, 4, 3);               // south bridge → slots
    busT({{82, 364}, {96, 364}, {110, 350}, {110, 308}}, 3, 3);             // → BIOS
    busT({{110, 258}, {110, 280}, {118, 288}, {118, 298}}, 3, 3);           // I/O → BIOS
    busT({{82, 246}, {100, 246}}, 4, 3);                                    // bus → I/O
    busT({{68, 384}, {68, 404}, {80, 416}, {104, 416}}, 4, 3);              // south bridge → connector
    busT({{128, 428}, {128, 436}}, 3, 3, false);                            // between the connectors
    // long runs that cross the tile's edge: the connector's lines climb to the CPU
    busT({{116, 448}, {116, 462}, {100, 478}, {100, 8 + kH}}, 4, 3);
    busT({{154, 216}, {154, 240}, {160, 246}, {160, 360}}, 3, 3);           // memory → header
    busT({{38, 150}, {38, 120}, {56, 102}, {80, 102}}, 4, 3);               // slots → north bridge
    // the board's edge buses run the whole height
    for (int i = 0; i < 3; ++i) {
        traces.pix.line(3 + i * 3, T(0), 3 + i * 3, T(kH - 1), kTrace);
        traces.pix.line(170 + i * 3, T(0), 170 + i * 3, T(kH - 1), i == 1 ? kTraceLit : kTrace);
    }

    // short wandering traces through the free board
    auto occupied = [&](int x, int y) {
        int ty = ((y - kH) % kH + kH) % kH;
        for (const Box& b : parts)
            if (x >= b.x - 3 && x < b.x + b.w + 3 && ty >= b.y - 3 && ty < b.y + b.h + 3) return true;
        return traces.pix.opaque(x, y) || traces.pix.opaque(x + 1, y) || traces.pix.opaque(x - 1, y) ||
               traces.pix.opaque(x, y + 1) || traces.pix.opaque(x, y - 1);
    };
    Scatter rnd(1);
    for (int k = 0; k < 120; ++k) {
        int x = rnd.range(12, kW - 14), y = T(rnd.upTo(kH));
        if (occupied(x, y)) continue;
        wanderingTrace(traces.pix, rnd, x, y, [&](int xx, int yy) { return !occupied(xx, yy); });
    }
    traces.foldOnto(tile);

    WrapLayer comp;
    Pix& c = comp.pix;
    cpuCooler(c, 66, T(12), 52);
    chip(c, 81, T(101), 24, 22, "tblr");
    for (int i = 0; i < 3; ++i) slot(c, 142 + i * 8, T(70), 142);
    for (int i = 0; i < 2; ++i) slot(c, 16 + i * 12, T(156), 176, 7);
    chip(c, 49, T(185), 12, 12, "tblr");
    chip(c, 101, T(239), 18, 18, "tblr");
    chip(c, 111, T(299), 16, 8, "tb");
    chip(c, 55, T(357), 26, 26, "tblr");
    coinCell(c, 140, T(302), 10);
    header(c, 151, T(361), 3, 9);
    connector(c, 92, T(421), 46);
    connector(c, 110, T(441), 30);
    crystal(c, 98, T(276));
    // capacitors stand around the CPU and along the board
    for (auto [x, y, r] : {std::tuple{54.0, 18.0, 4.5}, {54.0, 30.0, 4.5}, {54.0, 42.0, 4.5}, {54.0, 54.0, 4.5},
                           {132.0, 26.0, 4.0}, {132.0, 38.0, 4.0}, {120.0, 86.0, 3.5}, {66.0, 90.0, 3.5},
                           {130.0, 246.0, 5.0}, {130.0, 258.0, 5.0}, {44.0, 416.0, 5.5}, {32.0, 430.0, 5.5},
                           {44.0, 444.0, 5.5}, {96.0, 200.0, 4.0}, {60.0, 290.0, 4.5}, {150.0, 420.0, 4.0}})
        capacitor(c, x, T(int(y)) + (y - int(y)), r);
    // small surface parts in rows beside the chips
    Scatter s(7);
    for (auto [x0, y0, n, up] : {std::tuple{84, 128, 6, true}, {50, 170, 4, false}, {120, 232, 4, true},
                                 {84, 330, 5, true}, {58, 388, 6, true}, {146, 438, 3, false}, {20, 40, 5, true},
                                 {150, 230, 3, false}, {26, 360, 4, true}, {100, 454, 4, true}})
        for (int i = 0; i < n; ++i) {
            uint32_t body = s.upTo(3) ? 0xFF15191F : 0xFF5A4A3A;
            if (up) smd(c, x0 + i * 4, T(y0), true, body);
            else smd(c, x0, T(y0 + i * 4), false, body);
        }
    Pix shadow = dropShadow(c, kShadow);
    WrapLayer shade;
    shade.pix = shadow;
    shade.foldOnto(tile);
    comp.foldOnto(tile);

    // silkscreen labels beside a few parts
    WrapLayer silk;
    silkLabel(silk.pix, 108, T(126), "U2");
    silkLabel(silk.pix, 48, T(200), "U7");
    silkLabel(silk.pix, 36, T(4), "C1");
    silkLabel(silk.pix, 128, T(313), "J4");
    silkLabel(silk.pix, 84, T(388), "U3");
    silkLabel(silk.pix, 14, T(340), "J1");
    silkLabel(silk.pix, 142, T(220), "R8");
    silkLabel(silk.pix, 34, T(452), "C15");
    for (Box b : {Box{78, 98, 30, 28}, Box{46, 182, 18, 18}, Box{98, 236, 24, 24}, Box{52, 354, 32, 32}}) {
        silk.pix.rect(b.x, T(b.y), 3, 1, kSilk);
        silk.pix.rect(b.x, T(b.y), 1, 3, kSilk);
        silk.pix.rect(b.x + b.w - 3, T(b.y + b.h - 1), 3, 1, kSilk);
        silk.pix.rect(b.x + b.w - 1, T(b.y + b.h - 3), 1, 3, kSilk);
    }
    silk.foldOnto(tile);
    return tile;
}

// ============================================================== look 2: the network

namespace net {
constexpr uint32_t kNight = 0xFF150F2C;
constexpr uint32_t kNightDeep = 0xFF100B23;
constexpr uint32_t kHaze = 0xFF19122F;
constexpr uint32_t kHaze2 = 0xFF1D1535;
constexpr uint32_t kStarDim = 0xFF2A2150;
constexpr uint32_t kStar = 0xFF3D3170;
constexpr uint32_t kPage = 0xFF1B1438;
constexpr uint32_t kPageEdge = 0xFF251B4A;
constexpr uint32_t kPageBar = 0xFF2A1F55;
constexpr uint32_t kPageText = 0xFF221944;
constexpr uint32_t kLinkGlow = 0xFF1D1643;
constexpr uint32_t kFarLink = 0xFF1B1439;
constexpr uint32_t kFarNode = 0xFF2A2052;
constexpr uint32_t kPageLink = 0xFF283C6E;
constexpr uint32_t kLink = 0xFF3E3185;
constexpr uint32_t kLinkCyan = 0xFF2B4C7E;
constexpr uint32_t kNodeGlow = 0xFF2A2060;
constexpr uint32_t kNodeRing = 0xFF5445A8;
constexpr uint32_t kNodeCore = 0xFF7465C8;
constexpr uint32_t kNodeHub = 0xFF3F6FA8;
constexpr uint32_t kPacket = 0xFF4C8AA6;
constexpr uint32_t kPacketPink = 0xFF8A4F9E;
}  // namespace net

// A faint web page floating far behind: window frame, title bar, lines of text, a picture.
void pageWindow(Pix& p, int x, int y, int w, int h, Scatter& rnd) {
    using namespace net;
    p.rect(x, y, w, h, kPageEdge);
    p.rect(x + 1, y + 1, w - 2, h - 2, kPage);
    p.rect(x + 1, y + 1, w - 2, 4, kPageBar);
    for (int i = 0; i < 3; ++i) p.put(x + 3 + i * 3, y + 3, kPageEdge);
    int ty = y + 8;
    if (w > 30) {
        p.rect(x + 4, ty, w / 3, h / 3, kPageBar);  // a picture block
        for (int j = ty + 1; j < ty + h / 3; j += 3) p.rect(x + 6 + w / 3, j, rnd.range(w / 4, w / 2 - 4), 1, kPageText);
        ty += h / 3 + 3;
    }
    for (int line = 0; ty < y + h - 3; ty += 3, ++line)
        p.rect(x + 4, ty, rnd.range(w / 3, w - 9), 1, line % 3 == 1 ? kPageLink : kPageText);
}

struct Node {
    double x, y;
    int size;  // 0 small, 1 medium, 2 hub
};

Pix netTile() {
    using namespace net;
    const auto T = WrapLayer::at;
    Pix tile(kW, kH, kNight);
    // a darker band down both outer edges keeps the eye on the middle
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int edge = std::min(x, kW - 1 - x);
            if (edge < 14) tile.put(x, y, mix(kNightDeep, kNight, edge / 14.0));
        }
    // soft violet haze, dithered in two steps so it stays pixel art
    for (auto [cx, cy, r] : {std::tuple{40.0, 60.0, 46.0}, {140.0, 170.0, 52.0}, {60.0, 300.0, 40.0},
                             {130.0, 400.0, 48.0}, {20.0, 450.0, 30.0}})
        for (int y = 0; y < kH; ++y) {
            const double dy = std::remainder(y + 0.5 - cy, double(kH));
            // Only the columns within r (and a pixel more) of the centre can be inside.
            if (std::fabs(dy) > r + 1) continue;
            const int x0 = std::max(0, int(std::floor(cx - r - 1))), x1 = std::min(kW - 1, int(std::ceil(cx + r + 1)));
            for (int x = x0; x <= x1; ++x) {
                double d = std::hypot(x + 0.5 - cx, dy) / r;
                if (d >= 1) continue;
                double t = (1 - d) * 1.6, b = (kBayer[y & 3][x & 3] + 0.5) / 16;
                uint32_t now = tile.get(x, y);
                if (t > 1 + b && now != kHaze2) tile.put(x, y, kHaze2);
                else if (t > b && now == kNight) tile.put(x, y, kHaze);
            }
        }
    Scatter rnd(11);
    // far stars
    for (int k = 0; k < 260; ++k) {
        int x = rnd.upTo(kW);  // one draw a statement: every compiler draws x first
        int y = rnd.upTo(kH);
        tile.put(x, y, k % 5 ? kStarDim : kStar);
    }

    WrapLayer pages;
    for (Box b : {Box{14, 20, 52, 40}, Box{112, 96, 46, 34}, Box{30, 176, 40, 30}, Box{100, 238, 60, 46},
                  Box{18, 312, 44, 36}, Box{120, 366, 40, 30}, Box{56, 430, 54, 40}})
        pageWindow(pages.pix, b.x, T(b.y), b.w, b.h, rnd);
    pages.foldOnto(tile);

    // a far, fainter net behind everything gives the night its depth
    WrapLayer far;
    std::vector<P> farNodes;
    for (int k = 0; k < 70; ++k) farNodes.push_back({double(rnd.range(4, kW - 5)), double(rnd.upTo(kH))});
    for (size_t i = 0; i < farNodes.size(); ++i)
        for (size_t j = i + 1; j < farNodes.size(); ++j)
            for (int wrap : {-kH, 0, kH}) {
                double dx = farNodes[j].x - farNodes[i].x, dy = farNodes[j].y + wrap - farNodes[i].y;
                if (std::hypot(dx, dy) < 30)
                    far.pix.line(int(farNodes[i].x), T(int(farNodes[i].y)), int(farNodes[j].x),
                                 T(int(farNodes[j].y) + wrap), kFarLink);
            }
    for (const P& n : farNodes) far.pix.rect(int(n.x), T(int(n.y)), 1, 1, kFarNode);
    far.foldOnto(tile);

    // nodes on a jittered grid; links join near neighbours (across the tile's edge too)
    std::vector<Node> nodes;
    for (int gy = 0; gy < 12; ++gy)
        for (int gx = 0; gx < 4; ++gx) {
            double x = 22 + gx * 45 + rnd.range(-14, 14) + (gy % 2) * 12;
            double y = gy * 40 + rnd.range(-12, 12) + 20;
            if (x < 8 || x > kW - 8) continue;
            int size = rnd.upTo(9) == 0 ? 2 : (rnd.upTo(3) == 0 ? 1 : 0);
            nodes.push_back({x, y, size});
        }
    WrapLayer links;
    struct Link {
        P a, b;
    };
    std::vector<Link> all;
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j)
            for (int wrap : {-kH, 0, kH}) {
                double dx = nodes[j].x - nodes[i].x, dy = nodes[j].y + wrap - nodes[i].y;
                double d = std::hypot(dx, dy);
                if (d < 58 && (d < 44 || (i + j) % 3 == 0))
                    all.push_back({{nodes[i].x, double(T(0)) + nodes[i].y}, {nodes[j].x, T(0) + nodes[j].y + wrap}});
            }
    for (const Link& l : all) {  // the soft glow beneath, then the bright core
        for (auto [ox, oy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
            links.pix.line(int(l.a.x) + ox, int(l.a.y) + oy, int(l.b.x) + ox, int(l.b.y) + oy, kLinkGlow);
    }
    for (size_t k = 0; k < all.size(); ++k) {
        const Link& l = all[k];
        links.pix.line(int(l.a.x), int(l.a.y), int(l.b.x), int(l.b.y), k % 4 == 0 ? kLinkCyan : kLink);
    }
    // packets travelling on some links
    for (size_t k = 0; k < all.size(); k += 2) {
        const Link& l = all[k];
        double t = 0.25 + 0.5 * rnd.upTo(100) / 100.0;
        int px = int(l.a.x + (l.b.x - l.a.x) * t), py = int(l.a.y + (l.b.y - l.a.y) * t);
        links.pix.rect(px - 1, py - 1, 2, 2, k % 3 == 0 ? kPacketPink : kPacket);
    }
    for (const Node& n : nodes) {
        int y = T(0) + int(n.y), x = int(n.x);
        if (n.size == 2) {
            links.pix.circle(x, y, 6.5, kNodeGlow);
            links.pix.ring(x, y, 5, 5, 1, kNodeRing);
            links.pix.circle(x, y, 3, kNodeHub);
            links.pix.rect(x - 1, y - 1, 2, 2, kNodeCore);
        } else if (n.size == 1) {
            links.pix.circle(x, y, 4, kNodeGlow);
            links.pix.ring(x, y, 3, 3, 1, kNodeRing);
            links.pix.rect(x - 1, y - 1, 2, 2, kNodeCore);
        } else {
            links.pix.circle(x, y, 2.5, kNodeGlow);
            links.pix.rect(x - 1, y - 1, 2, 2, kNodeRing);
        }
    }
    links.foldOnto(tile);
    return tile;
}

// ============================================================== the animation

class ScrollClip : public engine::MovieClip {
public:
    ScrollClip(engine::ImageRef tile, int step)
        : MovieClip(tile->height * kDungeonBgScale / std::max(1, step) + 1), step_(std::max(1, step)),
          period_(tile->height * kDungeonBgScale) {
        mouseEnabled = false;
        mouseChildren = false;
        for (auto*& b : copies_) {
            auto bmp = std::make_shared<engine::Bitmap>(tile);
            bmp->scaleX = bmp->scaleY = kDungeonBgScale;
            bmp->x = kDungeonBgX;
            bmp->mouseEnabled = false;
            b = add(bmp);
        }
        showFrame(1);
    }

protected:
    void showFrame(int frame) override {
        MovieClip::showFrame(frame);
        int offset = ((frame - 1) * step_) % period_;
        copies_[0]->y = kDungeonBgY + offset;
        copies_[1]->y = kDungeonBgY + offset - period_;
    }

private:
    int step_, period_;
    engine::Bitmap* copies_[2] = {nullptr, nullptr};
};


// ============================================================== the effects

// A clip whose look is worked out from its frame number by `pose`.
class PosedClip : public engine::MovieClip {
public:
    PosedClip(int frames, bool playing) : MovieClip(frames) {
        mouseEnabled = false;
        mouseChildren = false;
        if (playing) play();
    }
    std::function<void(int)> pose;
    void start() { showFrame(currentFrame()); }

protected:
    void showFrame(int frame) override {
        MovieClip::showFrame(frame);
        if (pose) pose(frame);
    }
};

// How much of a look-1 effect shows on `frame`: it fades in over the first frames, out
// over the frames before its turn, and is gone from the turn to the end of the loop.
double envelope(int frame, int turn) {
    constexpr double kFade = 12;
    if (frame >= turn) return 0;
    return std::clamp(std::min(frame / kFade, (turn - frame) / kFade), 0.0, 1.0);
}

// A bitmap of `image` (or its cell `r`) centred on the holder's (x, y).
engine::Bitmap* centred(engine::DisplayObjectContainer& holder, const engine::ImageRef& image, engine::Rect r = {}) {
    auto b = r.empty() ? std::make_shared<engine::Bitmap>(image) : std::make_shared<engine::Bitmap>(image, r);
    b->mouseEnabled = false;
    auto* raw = holder.add(b);
    return raw;
}
void placeCentred(engine::Bitmap* b, double x, double y) {
    b->x = std::round(x - b->source().width / 2);
    b->y = std::round(y - b->source().height / 2);
}

// `src` turned by `degrees` about its centre on a canvas large enough for any turn.
Pix turned(const Pix& src, double degrees) {
    const int pad = int(std::ceil((std::hypot(src.width(), src.height()) - std::min(src.width(), src.height())) / 2)) + 1;
    return actor::rotated(src.padded(pad), degrees);
}

// An atlas of `src` at `count` turns around the full circle; cells in turn order.
struct TurnAtlas {
    engine::ImageRef image, shadow;  // the shadow: the same cells in black
    std::vector<engine::Rect> cells;
};
TurnAtlas turnAtlas(const Pix& src, int count) {
    AtlasBuilder b(1024, 2);
    for (int i = 0; i < count; ++i) b.add(turned(src, 360.0 * i / count).toImage(kDungeonBgScale));
    TurnAtlas t;
    t.image = b.build();
    t.cells = b.rects();
    auto dark = std::make_shared<engine::Image>(*t.image);
    for (uint32_t& c : dark->pixels) c &= 0xFF000000u;
    t.shadow = dark;
    return t;
}

constexpr uint32_t kDust = 0xFFA8DCD2;
constexpr uint32_t kDustCore = 0xFFE2F6EE;

// Look 1, effect 1: a cloud of dust motes caught in the fan's air, each wandering and
// twinkling on its own.
engine::MovieClipPtr dustMotes() {
    static const engine::ImageRef speck = [] {
        Pix p(1, 1, kDust);
        return share(p, kDungeonBgScale);
    }();
    static const engine::ImageRef sparkle = [] {
        Pix p(3, 3);
        p.pattern(0, 0, {".d.", "dcd", ".d."}, {{'d', kDust}, {'c', kDustCore}});
        return share(p, kDungeonBgScale);
    }();
    constexpr int frames = kDungeonEffectFrames[0], turn = kDungeonEffectTurnFrames[0];
    auto clip = std::make_shared<PosedClip>(frames, true);
    struct Mote {
        engine::Bitmap* bmp;
        double x, y, ax, ay, phase, twinkle;
    };
    auto motes = std::make_shared<std::vector<Mote>>();
    Scatter rnd(23);
    for (int i = 0; i < 18; ++i) {
        double a = rnd.upTo(360) * std::numbers::pi / 180, r = 12 + rnd.upTo(90);
        Mote m{centred(*clip, i % 4 == 0 ? sparkle : speck), std::cos(a) * r, std::sin(a) * r * 0.8,
               double(6 + rnd.upTo(14)), double(4 + rnd.upTo(10)), rnd.upTo(628) / 100.0, double(1 + rnd.upTo(3))};
        motes->push_back(m);
    }
    clip->pose = [motes](int f) {
        double t = 2 * std::numbers::pi * (f - 1) / frames, env = envelope(f, turn);
        for (const Mote& m : *motes) {
            placeCentred(m.bmp, m.x + m.ax * std::sin(t + m.phase), m.y + m.ay * std::cos(2 * t + m.phase));
            double tw = 0.5 + 0.5 * std::sin(t * m.twinkle * 3 + m.phase);
            m.bmp->alpha = env * (0.25 + 0.4 * tw);
        }
    };
    clip->start();
    return clip;
}

// A loose chip with its legs, for the floating chips: lit from above, lighter than the
// chips that stay on the board.
Pix looseChip(int w, int h) {
    Pix p(w + 2, h + 2);
    for (int i = 2; i < w; i += 2) {
        p.put(i, 0, 0xFF8896A0);
        p.put(i, h + 1, 0xFF6A7882);
    }
    p.rect(1, 1, w, h, 0xFF2B3744);
    p.rect(1, 1, w, 1, 0xFF485A6C);
    p.rect(1, h, w, 1, 0xFF1C252F);
    p.put(3, 3, 0xFF5A6E80);
    if (w > 8) p.rect(3, h / 2 + 1, w - 4, 1, 0xFF3E4E5E);
    return p;
}

// Look 1, effect 2: chips shaken loose, tumbling slowly up the case on the warm air.
engine::MovieClipPtr floatingChips() {
    static const std::vector<TurnAtlas> pieces = [] {
        Pix cap(7, 7);
        capacitor(cap, 3.5, 3.5, 3.5);
        return std::vector<TurnAtlas>{turnAtlas(looseChip(16, 10), 16), turnAtlas(looseChip(8, 5), 16),
                                      turnAtlas(cap, 8)};
    }();
    constexpr int frames = kDungeonEffectFrames[1], turn = kDungeonEffectTurnFrames[1];
    auto clip = std::make_shared<PosedClip>(frames, true);
    struct Piece {
        engine::Bitmap *shadow, *bmp;
        const TurnAtlas* atlas;
        double x, y, spin, phase;
    };
    auto list = std::make_shared<std::vector<Piece>>();
    const double place[3][4] = {{-20, 10, 1, 0}, {60, -50, -2, 1.7}, {-70, -60, 1, 3.1}};
    for (int i = 0; i < 3; ++i) {
        const TurnAtlas& a = pieces[size_t(i)];
        auto* shadow = centred(*clip, a.shadow, a.cells[0]);  // on the board below
        list->push_back({shadow, centred(*clip, a.image, a.cells[0]), &a, place[i][0], place[i][1], place[i][2],
                         place[i][3]});
    }
    clip->pose = [list](int f) {
        double t = 2 * std::numbers::pi * (f - 1) / frames, env = envelope(f, turn);
        for (const Piece& p : *list) {
            int n = int(p.atlas->cells.size());
            // whole turns per loop, so the tumble joins up when the clip comes round
            int cell = ((int(std::floor(p.spin * n * (f - 1) / double(frames))) % n) + n) % n;
            double x = p.x + 10 * std::sin(t + p.phase), y = p.y + 8 * std::sin(2 * t + p.phase);
            p.shadow->setImage(p.atlas->shadow, p.atlas->cells[size_t(cell)]);
            p.bmp->setImage(p.atlas->image, p.atlas->cells[size_t(cell)]);
            placeCentred(p.bmp, x, y);
            placeCentred(p.shadow, x + 12, y + 20);
            p.bmp->alpha = env * 0.8;
            p.shadow->alpha = env * 0.3;
        }
    };
    clip->start();
    return clip;
}

// Look 1, effect 3: a cluster of status LEDs blinking with the machine's work.
engine::MovieClipPtr ledCluster() {
    static const uint32_t colours[3] = {0xFF5FDC94, 0xFFF0B44C, 0xFFEE6A66};
    static const std::vector<engine::ImageRef> leds = [] {
        std::vector<engine::ImageRef> v;
        for (uint32_t c : colours) {
            Pix p(2, 1, c);
            p.put(0, 0, tintLight(c, 0.5));
            v.push_back(share(p, kDungeonBgScale));
        }
        return v;
    }();
    static const std::vector<engine::ImageRef> halos = [] {
        std::vector<engine::ImageRef> v;
        for (uint32_t c : colours) {
            Pix p(6, 5);
            p.ellipse(3, 2.5, 3, 2.5, withAlpha(c, 40));
            p.ellipse(3, 2.5, 2, 1.5, withAlpha(c, 80));
            v.push_back(share(p, kDungeonBgScale));
        }
        return v;
    }();
    static const engine::ImageRef off = [] {
        Pix p(2, 1, 0xFF26323C);
        return share(p, kDungeonBgScale);
    }();
    constexpr int frames = kDungeonEffectFrames[2], turn = kDungeonEffectTurnFrames[2];
    auto clip = std::make_shared<PosedClip>(frames, true);
    struct Led {
        engine::Bitmap *base, *halo, *lit;
        int rate, seed;
    };
    auto list = std::make_shared<std::vector<Led>>();
    Scatter rnd(5);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            int colour = row == 2 && col == 3 ? 2 : (row == 1 ? 1 : 0);
            double x = (col - 1.5) * 24 + (row % 2) * 6, y = (row - 1) * 20;
            Led l{centred(*clip, off), centred(*clip, halos[size_t(colour)]), centred(*clip, leds[size_t(colour)]),
                  2 + rnd.upTo(5), int(rnd.next() & 0xFFFF)};
            placeCentred(l.base, x, y);
            placeCentred(l.halo, x, y);
            placeCentred(l.lit, x, y);
            list->push_back(l);
        }
    clip->pose = [list](int f) {
        double env = envelope(f, turn);
        for (const Led& l : *list) {
            // each LED flickers at its own pace, like disk and network activity
            uint32_t h = uint32_t((f / l.rate) * 2654435761u) ^ uint32_t(l.seed * 40503u);
            bool on = ((h >> 7) % 5) < 3;
            l.base->alpha = env * 0.5;
            l.lit->alpha = on ? env * 0.85 : 0;
            l.halo->alpha = on ? env : 0;
        }
    };
    clip->start();
    return clip;
}

constexpr uint32_t kDataDim = 0xFF2C2366;
constexpr uint32_t kData = 0xFF41358C;
constexpr uint32_t kDataLit = 0xFF6A5CC0;
constexpr uint32_t kDataCyan = 0xFF3E7AA8;

// Look 2, effect 1: a drifting cloud of data, soft at its edge, full of ones and noughts.
engine::MovieClipPtr dataCloud() {
    static const engine::ImageRef image = [] {
        Pix shape(58, 36);
        shape.roundRect(2, 16, 54, 18, 8, kDataDim);
        shape.circle(17, 18, 11, kDataDim);
        shape.circle(33, 13, 13, kDataDim);
        shape.circle(47, 20, 9, kDataDim);
        Pix p(58, 36);
            // denser inside, dithered out toward the edge
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 58; ++x) {
                if (!shape.opaque(x, y)) continue;
                int depth = 0;
                for (int r = 1; r <= 4; ++r)
                    if (shape.opaque(x - r, y) && shape.opaque(x + r, y) && shape.opaque(x, y - r) && shape.opaque(x, y + r))
                        depth = r;
                if (depth * 4 > kBayer[y & 3][x & 3]) p.put(x, y, depth >= 3 ? kData : kDataDim);
            }
        Scatter rnd(31);
        for (int k = 0; k < 22; ++k) {
            int x = rnd.range(6, 50), y = rnd.range(6, 28);
            if (!shape.opaque(x, y) || !shape.opaque(x + 3, y + 5)) continue;
            silkGlyph(p, x, y, k % 3 ? '1' : '0', k % 5 == 0 ? kDataCyan : kDataLit);
        }
        return share(p, kDungeonBgScale);
    }();
    auto clip = std::make_shared<PosedClip>(1, false);
    auto* b = centred(*clip, image);
    placeCentred(b, 0, 0);
    b->alpha = 0.55;
    return clip;
}

// Look 2, effect 2: a giant glowing hyperlink node with a chain link in it, pulsing slowly.
engine::MovieClipPtr linkNode() {
    constexpr int kPulse = 48;
    static const std::array<engine::ImageRef, 2> looks = [] {
        std::array<engine::ImageRef, 2> a;
        for (int k = 0; k < 2; ++k) {
            Pix p(52, 52);
            double c = 26;
            p.circle(c, c, 25 - (1 - k), withAlpha(kDataDim, 90));
            p.circle(c, c, 21, withAlpha(kDataDim, 160));
            p.ring(c, c, 18, 18, 2, kData);
            p.circle(c, c, 16, 0xFF231B52);
            p.ring(c, c, 16 - 1, 15, 1, withAlpha(kDataLit, 150 + 60 * k));
            // the chain link: two rounded links at 45°
            Pix link(26, 26);
            link.roundRect(3, 8, 13, 8, 4, kDataLit);
            link.roundRect(5, 10, 9, 4, 2, 0);
            link.roundRect(10, 10, 13, 8, 4, kDataCyan);
            link.roundRect(12, 12, 9, 4, 2, 0);
            link.rect(10, 10, 4, 2, kDataLit);  // the first link passes over the second
            Pix turnedLink = actor::rotated(link, -45);
            p.blit(turnedLink, int(c - turnedLink.width() / 2.0), int(c - turnedLink.height() / 2.0));
            a[size_t(k)] = share(p, kDungeonBgScale);
        }
        return a;
    }();
    auto clip = std::make_shared<PosedClip>(kPulse, true);
    auto* b = centred(*clip, looks[0]);
    placeCentred(b, 0, 0);
    clip->pose = [b](int f) {
        b->setImage(looks[f > kPulse / 2 ? 1 : 0]);
        b->alpha = 0.5;
    };
    clip->start();
    return clip;
}

}  // namespace

engine::ImageRef dungeonTile(int look) {
    if (look == 2) {
        static const engine::ImageRef net = share(netTile(), 1);
        return net;
    }
    static const engine::ImageRef pc = share(pcTile(), 1);
    return pc;
}

engine::MovieClipPtr makeTileScroll(engine::ImageRef tile, int step) {
    return std::make_shared<ScrollClip>(std::move(tile), step);
}

engine::MovieClipPtr makeDungeonScroll(int look) { return makeTileScroll(dungeonTile(look), kDungeonScrollStep); }

engine::MovieClipPtr makeDungeonEffect(int look, int no) {
    if (look == 2) return no == 2 ? linkNode() : dataCloud();
    if (no == 2) return floatingChips();
    if (no == 3) return ledCluster();
    return dustMotes();
}

}  // namespace content::art
