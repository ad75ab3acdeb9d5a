// The manga's backgrounds: the lawn, the desktop and the inside of each program.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/Palette.h"
#include "content/story/MangaArt.h"

namespace content::story {
namespace pal = content::palette;
using content::art::mix;
using content::art::shade;
using content::art::tintLight;
using content::art::withAlpha;

namespace {

// 4 × 4 ordered dither: true when a pixel at (x, y) takes the second colour at ratio t.
bool dither(int x, int y, double t) {
    // The table holds each number from 0 to 15 once, so the share of second-colour pixels in a 4 ×
    // 4 block follows t. At t = 0 none pass, at t = 0.5 the test is 8 > m + 0.5 and the eight
    // entries 0 … 7 pass, and at t = 1 even 15 does. Masking with 3 repeats the block and also
    // keeps the index in range for negative coordinates.
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return t * 16 > m[y & 3][x & 3] + 0.5;
}

// A vertical gradient in `steps` flat bands, dithered where the bands meet.
void gradient(Pix& p, int y0, int y1, uint32_t top, uint32_t bottom, int steps = 5) {
    // Row y1 is not painted, and an empty span paints nothing. `steps` must be at least 2, because
    // the colours are divided by steps - 1; the callers here use 3 to 6.
    int h = std::max(1, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        // The whole part of t picks a pair of neighbouring colours and the fraction says how far
        // to dither from one to the other. With 5 steps over 100 rows, row 30 gives t = 1.2, so
        // band 1 and f = 0.2: the colours at 1/4 and 2/4 of the way, with 3 of 16 pixels taking
        // the second.
        double t = double(y - y0) / h * (steps - 1);
        // The cap keeps band + 1 at or below the last step, so the second colour is never mixed
        // past `bottom`.
        int band = std::min(steps - 2, int(t));
        double f = t - band;
        uint32_t a = mix(top, bottom, double(band) / (steps - 1));
        uint32_t b = mix(top, bottom, double(band + 1) / (steps - 1));
        for (int x = 0; x < p.width(); ++x) p.put(x, y, dither(x, y, f) ? b : a);
    }
}

// The cloud is built on its own canvas so that the recolouring of its lower part can't touch sky
// pixels that happen to have the same colour. All measures scale with `size`: at 4 the canvas is
// 24 × 16 and rows from 9 down (y > 8.8) become the shaded underside. (cx, cy) is the middle of
// that canvas, and the cloud may be cut by the panel's edge.
void cloud(Pix& p, int cx, int cy, int size, uint32_t body, uint32_t shadeColour) {
    Pix c(size * 5 + 4, size * 3 + 4);
    double s = size;
    c.ellipse(s * 1.4, s * 1.9, s * 1.2, s * 0.9, body);
    c.ellipse(s * 2.5, s * 1.4, s * 1.3, s * 1.2, body);
    c.ellipse(s * 3.6, s * 1.9, s * 1.1, s * 0.85, body);
    c.rect(int(s * 1.3), int(s * 1.9), int(s * 2.4), int(s * 0.9), body);
    c.recolorWhere(body, shadeColour, [&](int, int y) { return y > s * 2.2; });
    p.blit(c, cx - c.width() / 2, cy - c.height() / 2);
}

// A small "ｗ" of grass blades, as it grows on the lawn.
void tuft(Pix& p, int x, int y, uint32_t c, uint32_t light) {
    p.pattern(x, y, {"a...a...a", "ab.aba.ab", ".aba.aba.", "..a...a.."}, {{'a', c}, {'b', light}});
}

// Callers pick positions up to and including the width and height, and the arms reach one pixel
// further, so this counts on `put` ignoring points outside the picture.
void star(Pix& p, int x, int y, uint32_t c, bool big) {
    p.put(x, y, c);
    if (big) {
        p.put(x - 1, y, c);
        p.put(x + 1, y, c);
        p.put(x, y - 1, c);
        p.put(x, y + 1, c);
    }
}

// Paints from back to front: sky with stars or clouds, far hills, lawn, then specks, tufts and
// flowers. "low" and "high" only move the horizon and keep the day colours, as does a variant that
// isn't known here.
void lawn(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    // One generator feeds all the random choices below, so adding, removing or reordering a draw
    // changes everything that is placed after it for the same seed.
    Scatter r(seed);
    const bool night = v == "night", dusk = v == "dusk", fever = v == "fever";
    // For a panel 100 high the horizon is at row 75 for "low" and 55 otherwise. For "high" it is
    // above the panel, which skips the sky and lets the grass fill the picture.
    int horizon = v == "low" ? H * 3 / 4 : v == "high" ? -10 : H * 11 / 20;
    uint32_t skyTop = night ? 0xFF232B55 : dusk ? 0xFFF59A7A : fever ? 0xFFFFD97A : pal::kSkyDeep;
    uint32_t skyLow = night ? 0xFF4D4F8C : dusk ? 0xFFFFD7A0 : fever ? 0xFFFFF5C8 : pal::kSkyPale;
    if (horizon > 0) {
        // The sky goes four rows past the horizon because the edge of the lawn waves by up to two
        // rows; without them, unpainted pixels could show in the dips.
        gradient(p, 0, horizon + 4, skyTop, skyLow);
        if (night) {
            for (int i = 0; i < W * horizon / 350; ++i) {
                // Each draw has a statement of its own. C++ doesn't fix the order in which
                // function arguments are evaluated, so draws written inside the call could give
                // different pictures with different compilers. Both ends of a range can come up,
                // so one star in six is big.
                const bool big = r.range(0, 5) == 0;
                const int y = r.range(0, horizon - 4);
                const int x = r.range(0, W);
                star(p, x, y, 0xFFFFF3C0, big);
            }
            // The second disc, a little smaller and shifted right and up, is painted in the top
            // sky colour and covers part of the first, which leaves a crescent.
            int mx = W * 4 / 5, my = std::max(10, horizon / 3);
            p.circle(mx, my, 8, 0xFFFFF1B8);
            p.circle(mx + 4, my - 3, 7, skyTop);
        } else {
            for (int i = 0; i < 1 + W / 120; ++i) {
                const int size = r.range(3, 5);
                // The max keeps the upper bound above the lower one in a low panel: a horizon at
                // 20 would otherwise ask for a number between 8 and 4.
                const int y = r.range(8, std::max(9, horizon - 16));
                const int x = r.range(10, W - 10);
                cloud(p, x, y, size, dusk ? 0xFFFFE6D2 : pal::kCloud, dusk ? 0xFFF7BFA8 : pal::kCloudShade);
            }
        }
        if (fever)
            for (int i = 0; i < W / 20; ++i) {
                const int y = r.range(0, horizon);
                const int x = r.range(0, W);
                star(p, x, y, pal::kWhite, true);
            }
    }
    uint32_t grass = night ? shade(pal::kGrass, 0.45) : dusk ? mix(pal::kGrass, 0xFFE0A060, 0.25) : pal::kGrass;
    uint32_t grassDark = night ? shade(pal::kGrassDark, 0.45) : pal::kGrassDark;
    uint32_t grassLight = night ? shade(pal::kGrassLight, 0.4) : fever ? pal::kGoldPale : pal::kGrassLight;
    // Mixing the grass with nearly half of the low sky colour makes the hills look hazy and far
    // away.
    uint32_t hill = mix(grassLight, skyLow, 0.45);
    // far hills, then the lawn with a soft rise
    for (int x = 0; x < W; ++x) {
        // Two sine waves of different length give an uneven ridge, and the seed shifts the longer
        // one. Each column is filled down to the bottom, so wherever the lawn starts lower than
        // the ridge there is hill behind it and no gap.
        int hy = horizon - 3 - int(4 * std::sin(x * 0.045 + seed) + 3 * std::sin(x * 0.11));
        for (int y = std::max(0, hy); y < H; ++y) p.put(x, y, hill);
        // Painted after the hill in each column, so the lawn wins where the ridge dips below it.
        // The two topmost rows take the light colour and form a lit edge.
        int gy = horizon + int(2 * std::sin(x * 0.02 + seed * 0.7));
        for (int y = std::max(0, gy); y < H; ++y) p.put(x, y, y < gy + 2 ? grassLight : grass);
    }
    // A horizon above the panel counts as row 0 here. The numbers of details below follow the
    // grass area: 160 × 100 with the top at 55 has 7200 pixels of grass, hence 180 specks, 3 tufts
    // and 2 flowers.
    int top = std::max(0, horizon);
    for (int i = 0; i < W * (H - top) / 40; ++i) {
        // Starting three rows below the horizon keeps the specks on the lawn, also the upper pixel
        // of a dark blade at y - 1. One in three is a single light pixel.
        int x = r.range(0, W), y = r.range(top + 3, H);
        if (r.range(0, 2) == 0) {
            p.put(x, y, grassLight);
        } else {
            p.put(x, y, grassDark);
            p.put(x, y - 1, grassDark);
        }
    }
    for (int i = 0; i < W * (H - top) / 2200; ++i) {
        // A tuft is 9 wide and 4 high and is placed by its top left corner, so these bounds let it
        // touch the right and bottom edges without being cut.
        int x = r.range(0, W - 9), y = r.range(top + 6, H - 4);
        if (fever) tuft(p, x, y, pal::kGold, pal::kGoldPale);
        else tuft(p, x, y, grassDark, grassLight);
    }
    for (int i = 0; i < W * (H - top) / 3000; ++i) {
        int x = r.range(2, W - 3), y = r.range(top + 5, H - 2);
        uint32_t c = r.range(0, 1) ? pal::kPinkPale : pal::kYellow;
        p.put(x, y, c);
        p.put(x - 1, y, pal::kWhite);
        p.put(x + 1, y, pal::kWhite);
        p.put(x, y - 1, pal::kWhite);
        p.put(x, y + 1, pal::kWhite);
    }
}

// Paints the wallpaper first, then icons, then the window of the variant, and the taskbar last so
// that it lies over whatever reaches the bottom.
void desktop(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus", net = v == "net";
    uint32_t top = virus ? 0xFF6B4C8C : net ? 0xFF4A78C8 : 0xFF5FAFC4;
    uint32_t low = virus ? 0xFFB493C9 : net ? 0xFF9CC6F0 : 0xFFB8E3DF;
    gradient(p, 0, H, top, low, 6);
    // soft wallpaper hills
    for (int x = 0; x < W; ++x) {
        // The hills have no colour of their own: each pixel below the wave is lightened by 22 %,
        // so the gradient still shows through them.
        int hy = H * 2 / 3 - int(10 * std::sin(x * 0.02 + 1.0));
        for (int y = hy; y < H; ++y) p.put(x, y, mix(p.get(x, y), pal::kWhite, 0.22));
    }
    // icons in a column at the left
    int first = net ? 6 : 1;
    // Icons are 14 high and stand 22 apart, and the column ends before it gets near the taskbar.
    // With a height of 100 they sit at 6, 28 and 50; the next at 72 fails the test, 92 against 88.
    // The "net" variant shows programs 6 to 10 and the others 1 to 5, as far as they fit.
    int y = 6;
    for (int i = 0; i < 5 && y + 20 < H - 12; ++i, y += 22) paintProgramIcon(p, first + i, 6, y);
    if (v == "lawn" || v == "")
        paintProgramIcon(p, 0, std::min(W - 20, 30), 6);
    // a window with the lawn in it
    if (v == "lawn") {
        int wx = W / 3, wy = H / 6, ww = W / 2, wh = H / 2;
        p.rect(wx - 1, wy - 1, ww + 2, wh + 2, pal::kInk);
        p.rect(wx, wy, ww, 7, 0xFF8FB8E8);
        pixText(p, wx + 3, wy + 1, "LAWN", pal::kWhite);
        p.rect(wx + ww - 7, wy + 1, 5, 5, pal::kRed);
        Pix l(ww, wh - 7);
        // The lawn gets a picture of exactly the size below the title bar, so its horizon and its
        // amount of grass are worked out for the window and nothing spills over the frame.
        lawn(l, "", seed);
        p.blit(l, wx, wy + 7);
    }
    if (virus) {
        int wx = W / 2 - 40, wy = H / 4, ww = 80, wh = 34;
        p.rect(wx - 1, wy - 1, ww + 2, wh + 2, pal::kInk);
        p.rect(wx, wy, ww, wh, 0xFFF3EEF7);
        p.rect(wx, wy, ww, 7, 0xFF9A4FC8);
        pixText(p, wx + 3, wy + 1, "WARNING", pal::kWhite);
        p.polygon({{double(wx + 8), double(wy + 26)}, {double(wx + 15), double(wy + 12)}, {double(wx + 22), double(wy + 26)}}, pal::kYellow);
        pixText(p, wx + 14, wy + 18, "!", pal::kInk);
        pixText(p, wx + 28, wy + 14, "VIRUS", pal::kRed);
        pixText(p, wx + 28, wy + 21, "FOUND", pal::kRed);
        Scatter r(seed);
        // The coloured dashes come after the warning window, so they tear through it too. Their
        // number grows with the area, one for every 300 pixels.
        for (int i = 0; i < W * H / 300; ++i) {
            const uint32_t c = r.range(0, 1) ? 0xFFFF4FD8 : 0xFF4FFFE0;
            const int w = r.range(2, 8);
            const int y = r.range(0, H);
            const int x = r.range(0, W);
            p.rect(x, y, w, 1, c);
        }
    }
    // the taskbar
    p.rect(0, H - 9, W, 9, 0xFF3E4F7A);
    p.rect(0, H - 9, W, 1, 0xFF7E93C4);
    p.roundRect(2, H - 8, 18, 7, 2, pal::kPink);
    pixText(p, 5, H - 7, "GO", pal::kWhite);
    pixText(p, W - 22, H - 7, "12:34", pal::kWhite);
}

void bin(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    uint32_t top = virus ? 0xFF4A2D5E : 0xFF5E7390, low = virus ? 0xFF24142E : 0xFF323D52;
    gradient(p, 0, H, top, low, 5);
    // the mesh of the bin's wall
    uint32_t mesh = virus ? 0xFF6E4A86 : 0xFF7D92B0;
    // Pixels with x + y a multiple of ten form diagonals one way, and those with x - y a multiple
    // of ten the other way, which together make diamonds. Adding 1000, itself a multiple of ten,
    // doesn't move the pattern.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (((x + y) % 10 == 0) || ((x - y + 1000) % 10 == 0)) p.put(x, y, mesh);
    // light from the opening above
    for (int y = 0; y < H / 3; ++y)
        for (int x = 0; x < W; ++x) {
            // Scaled so that the light ends where the squares add up to 1: half an ellipse hanging
            // from the middle of the top edge, 45 % of the width to each side and a third of the
            // height down. Half of the pixels are lit at the top and fewer and fewer towards the
            // lower end.
            double dx = (x - W / 2.0) / (W * 0.45), dy = y / (H / 3.0);
            if (dx * dx + dy * dy < 1 && dither(x, y, 0.5 * (1 - dy))) p.put(x, y, mix(p.get(x, y), 0xFFFFFFFF, 0.35));
        }
    // the heap of crumpled paper and thrown-away files
    Scatter r(seed);
    int floor = H * 3 / 5;
    for (int i = 0; i < W / 6; ++i) {
        // The ranges go past the sides and the bottom so that the heap is cut by the panel's edge
        // and doesn't stop short of it. Later balls simply cover earlier ones.
        int x = r.range(-4, W + 4), y = r.range(floor, H + 6);
        int rad = r.range(4, 9);
        // Two spare pixels on each side of the ball leave room for its outline.
        Pix ball(rad * 2 + 4, rad * 2 + 4);
        uint32_t paper = r.range(0, 3) == 0 ? pal::kCream : pal::kPaper;
        if (virus) paper = mix(paper, 0xFFB58AD0, 0.35);
        ball.circle(rad + 2, rad + 2, rad, paper);
        for (int k = 0; k < 3; ++k) {
            int a = r.range(2, rad * 2), b = r.range(2, rad * 2);
            const int dy = r.range(1, 3);
            const int dx = r.range(-3, 3);
            ball.line(a, b, a + dx, b + dy, pal::kGrey);
        }
        // Drawn after the creases and on the ball's own canvas, so the line follows the ball and
        // not what lies behind it.
        ball.outline(pal::kInk);
        p.blit(ball, x - rad, y - rad);
    }
    for (int i = 0; i < W / 40; ++i) {
        int x = r.range(0, W - 14), y = r.range(floor - 6, H - 10);
        Pix f(14, 17);
        f.rect(1, 1, 12, 15, pal::kWhite);
        // Colour 0 has no opacity, so this cuts the corner off the sheet. The grey triangle after
        // it is the folded flap, and the outline comes last so that it follows the cut.
        f.polygon({{9, 1}, {13, 1}, {13, 5}}, 0);
        f.polygon({{9, 1}, {9, 5}, {13, 5}}, pal::kGrey);
        for (int k = 0; k < 3; ++k) f.rect(3, 7 + k * 3, 8, 1, pal::kGrey);
        f.outline(pal::kInk);
        p.blit(f, x, y);
    }
}

// Light edges at the top and left with dark ones at the bottom and right make a tile look raised.
// The dark edges are painted later and therefore own the corners they share with the light ones.
// An open field has just a thin dark line at the top and left, which also separates it from its
// neighbours.
void tile(Pix& p, int x, int y, int s, bool raised) {
    if (raised) {
        p.rect(x, y, s, s, 0xFFC6C6D0);
        p.rect(x, y, s, 2, 0xFFF1F1F6);
        p.rect(x, y, 2, s, 0xFFF1F1F6);
        p.rect(x, y + s - 2, s, 2, 0xFF7E7E8C);
        p.rect(x + s - 2, y, 2, s, 0xFF7E7E8C);
    } else {
        p.rect(x, y, s, s, 0xFFB4B4BE);
        p.rect(x, y, s, 1, 0xFF8E8E9A);
        p.rect(x, y, 1, s, 0xFF8E8E9A);
    }
}

void mineBall(Pix& p, int cx, int cy, int r, uint32_t body) {
    // The spikes reach r + 2 from the centre, so r must be at least 3 for them to fit. With r = 3
    // the canvas is 12 wide, the centre is at 6 and a spike ends at 11, the last pixel.
    Pix m(r * 4, r * 4);
    int c = r * 2;
    m.circle(c, c, r, body);
    for (int k = 0; k < 8; ++k) {
        double a = k * 3.14159265 / 4;
        m.line(c, c, c + int(std::lround(std::cos(a) * (r + 2))), c + int(std::lround(std::sin(a) * (r + 2))), body);
    }
    // The glint sits up and left of the centre; the max keeps it visible when r / 3 rounds to
    // nothing.
    m.rect(c - r / 2, c - r / 2, std::max(1, r / 3), std::max(1, r / 3), pal::kWhite);
    p.blit(m, cx - c, cy - c);
}

void mines(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    p.fill(0xFF9C9CA8);
    const int s = 16;
    Scatter r(seed);
    static const uint32_t numberColour[5] = {0, 0xFF2F5BD8, 0xFF2E9A3C, 0xFFE23B3B, 0xFF23307A};
    // Tiles are laid until one would start outside, so the last row and column may be cut by the
    // edge.
    for (int ty = 0; ty * s < H; ++ty)
        for (int tx = 0; tx * s < W; ++tx) {
            int x = tx * s, y = ty * s;
            // Of ten rolls, 0 to 2 open the field, 9 plants a flag on a closed one and the rest
            // leave it plain.
            int roll = r.range(0, 9);
            bool open = roll < 3;
            tile(p, x, y, s, !open);
            if (open) {
                int n = r.range(0, 5);
                // The draw goes from 0 to 5 and 4 and 5 become 0, so half of the open fields stay
                // empty and the others show 1, 2 or 3.
                if (n > 3) n = 0;
                // The extra draw happens only in the virus variant, because && stops early
                // otherwise. From the first open field on, the same seed therefore gives the two
                // variants different boards.
                if (virus && r.range(0, 2) == 0) {
                    p.rect(x + 1, y + 1, s - 1, s - 1, 0xFFE86A6A);
                    mineBall(p, x + s / 2, y + s / 2, 4, pal::kInk);
                } else if (n > 0) {
                    pixText(p, x + 4, y + 3, std::to_string(n), numberColour[n], 2);
                }
            } else if (roll == 9) {
                p.rect(x + 7, y + 4, 1, 9, pal::kInk);
                p.polygon({{double(x + 8), double(y + 3)}, {double(x + 8), double(y + 9)}, {double(x + 2), double(y + 6)}}, pal::kRed);
                p.rect(x + 4, y + 12, 7, 2, pal::kInk);
            }
        }
}

void sheet(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    p.fill(virus ? 0xFFFBEAF0 : pal::kWhite);
    const int cw = 32, ch = 11, hx = 14, hy = 10;
    uint32_t lineC = virus ? 0xFFE3B8C8 : 0xFFD3DAE0;
    uint32_t head = virus ? 0xFFE8C8D4 : 0xFFE4ECE4;
    // The grid lines, the labels and the cells below all step by cw and ch from (hx, hy). They
    // must keep the same steps, or the text drifts out of its cells.
    for (int x = hx; x < W; x += cw) p.rect(x, 0, 1, H, lineC);
    for (int y = hy; y < H; y += ch) p.rect(0, y, W, 1, lineC);
    p.rect(0, 0, W, hy, head);
    p.rect(0, 0, hx, H, head);
    p.rect(0, hy - 1, W, 1, 0xFFA8B8A8);
    p.rect(hx - 1, 0, 1, H, 0xFFA8B8A8);
    // The letters start again at A after column 26.
    for (int i = 0, x = hx; x < W; ++i, x += cw) pixText(p, x + cw / 2 - 1, 3, std::string(1, char('A' + i % 26)), pal::kInkSoft);
    for (int i = 1, y = hy; y < H; ++i, y += ch) pixText(p, 2, y + 3, std::to_string(i), pal::kInkSoft);
    Scatter r(seed);
    static const char* const normal[] = {"120", "3.14", "=A1", "42", "7", "SUM", "100", "0.5"};
    static const char* const bad[] = {"#VALUE!", "#REF!", "#DIV/0!", "#NAME?"};
    for (int row = 0, y = hy; y < H; ++row, y += ch)
        for (int col = 0, x = hx; x < W; ++col, x += cw) {
            // In both looks four rolls of ten fill a cell. With the virus three of those four show
            // an error on a pink ground, and only roll 3 still gives an ordinary entry.
            int roll = r.range(0, 9);
            if (virus && roll < 3) {
                p.rect(x + 1, y + 1, cw - 1, ch - 1, 0xFFFFD2DC);
                pixText(p, x + 2, y + 3, bad[r.range(0, 3)], pal::kRed);
            } else if (roll < 4) {
                std::string t = normal[r.range(0, 7)];
                // Values are set flush right like numbers in a sheet: the text's width is taken
                // off so that it ends two pixels before the next grid line.
                pixText(p, x + cw - 2 - pixTextWidth(t), y + 3, t, pal::kInk);
            }
        }
    // the selected cell
    int sx = hx + cw * std::min(2, std::max(0, (W - hx) / cw - 1)), sy = hy + ch * 2;
    // The selection is in the third row and at most in the third column, further left if the panel
    // is narrow: 160 wide gives column 2 counted from 0, and 90 wide gives (76 / 32) - 1 = 1. Its
    // four bars are two pixels thick and cover the grid lines around the cell.
    uint32_t sel = virus ? pal::kRed : 0xFF2E9A3C;
    p.rect(sx - 1, sy - 1, cw + 2, 2, sel);
    p.rect(sx - 1, sy + ch - 1, cw + 2, 2, sel);
    p.rect(sx - 1, sy - 1, 2, ch + 2, sel);
    p.rect(sx + cw - 1, sy - 1, 2, ch + 2, sel);
    if (virus) {
        // circular references: arrows going round and round
        for (int i = 0; i < 1 + W / 140; ++i) {
            // The max keeps each range in order in a small panel; a width of 60 would otherwise
            // ask for 40 … 30.
            int cx = r.range(40, std::max(41, W - 30)), cy = r.range(30, std::max(31, H - 20));
            p.ring(cx, cy, 14, 10, 2.5, pal::kRed);
            p.polygon({{double(cx + 10), double(cy - 14)}, {double(cx + 18), double(cy - 10)}, {double(cx + 10), double(cy - 4)}}, pal::kRed);
        }
    }
}

void note(Pix& p, int x, int y, uint32_t c) {
    p.pattern(x, y, {"...aaa", "...a.a", "...a.a", "...a..", ".aaa..", "aaaa..", ".aa..."}, {{'a', c}});
}

void music(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    gradient(p, 0, H, virus ? 0xFF3A0F2A : 0xFF241D4A, virus ? 0xFF6A1E40 : 0xFF4B3D8A, 5);
    Scatter r(seed);
    // The bars stand on this row, and the 14 rows below it are left for the progress bar.
    int base = H - 14;
    for (int x = 4, i = 0; x < W - 4; x += 8, ++i) {
        // Usually a sine wave gives 8 to 22, and a random 0 to 10 on top makes the neighbours
        // uneven. With the virus 14 and 16 alternate, and as both hold blocks at 0, 4, 8 and 12,
        // the row looks stuck at one level.
        int h = virus ? 14 + (i % 2) * 2 : int(8 + 14 * (0.5 + 0.5 * std::sin(i * 0.7 + seed)) + r.range(0, 10));
        // Keeps tall bars at least eight rows away from the top of a low panel.
        h = std::min(h, base - 8);
        for (int y = 0; y < h; y += 4) {
            // The colour depends on the height in the panel, not on the bar's own length, so equal
            // heights match across the bars. The factor 1.6 reaches full pink at about 62 % of the
            // tallest possible bar.
            double t = double(y) / std::max(1, base - 8);
            uint32_t c = virus ? (y > 10 ? pal::kRed : 0xFFFF8C8C) : mix(0xFF6FDCD2, pal::kPink, std::min(1.0, t * 1.6));
            p.rect(x, base - y - 3, 6, 3, c);
        }
    }
    for (int i = 0; i < 2 + W / 60; ++i) {
        const uint32_t c = r.range(0, 1) ? pal::kWhite : pal::kYellow;
        const int y = r.range(2, std::max(3, base - 40));
        const int x = r.range(0, W - 6);
        note(p, x, y, c);
    }
    // the progress bar and its knob
    p.rect(8, H - 7, W - 16, 2, 0xFF8A80C0);
    // The played part is knob - 8 wide and so ends at the knob. A panel 100 wide has a track of
    // 84: the knob is at 58, or at 24 with the virus.
    int knob = virus ? 8 + (W - 16) / 5 : 8 + (W - 16) * 3 / 5;
    p.rect(8, H - 7, knob - 8, 2, virus ? pal::kRed : pal::kPink);
    p.circle(knob, H - 6, 3, pal::kWhite);
    if (virus) {
        for (int i = 0; i < 1 + W / 100; ++i) {
            int cx = r.range(20, std::max(21, W - 20)), cy = r.range(16, std::max(17, base - 20));
            p.ring(cx, cy, 10, 10, 2, pal::kRed);
            // A digit is 3 × 5, so one to the left and two up centres it in the ring.
            pixText(p, cx - 1, cy - 2, "1", pal::kRed);
        }
    }
}

void hexGrid(Pix& p, int size, uint32_t c) {
    const int W = p.width(), H = p.height();
    double h = size * 1.732;
    // Rows and columns start at -1 so that cells cut by the top and left edges are drawn as well.
    for (int row = -1; row * h * 0.5 < H + size; ++row)
        for (int col = -1; col * size * 3 < W + size * 3; ++col) {
            // Odd rows move by one and a half sides to fit between their neighbours. In C++ -1 % 2
            // is -1, which still counts as true, so the row above the panel is shifted correctly.
            double cx = col * size * 3 + (row % 2 ? size * 1.5 : 0), cy = row * h * 0.5;
            std::vector<engine::Point> pts;
            // The seventh point repeats the first, which lets the line loop close the shape
            // without a special case.
            for (int k = 0; k <= 6; ++k) {
                double a = k * 3.14159265 / 3;
                pts.push_back({cx + size * std::cos(a), cy + size * std::sin(a)});
            }
            for (int k = 0; k < 6; ++k) p.line(int(pts[k].x), int(pts[k].y), int(pts[k + 1].x), int(pts[k + 1].y), c);
        }
}

// (cx, top) is the middle of the flat upper edge. The sides go straight down for 45 % of the
// height and then run together in a point.
void shieldShape(Pix& p, int cx, int top, int w, int h, uint32_t c) {
    std::vector<engine::Point> pts = {{double(cx - w / 2), double(top)},
                                      {double(cx + w / 2), double(top)},
                                      {double(cx + w / 2), double(top + h * 0.45)},
                                      {double(cx), double(top + h)},
                                      {double(cx - w / 2), double(top + h * 0.45)}};
    p.polygon(pts, c);
}

void shield(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    gradient(p, 0, H, virus ? 0xFF5A1420 : 0xFF183263, virus ? 0xFF8E2A30 : 0xFF2D5DA8, 5);
    hexGrid(p, 9, virus ? 0xFFA84050 : 0xFF3F74C4);
    shieldShape(p, W / 2, H / 8, std::min(W, H) * 2 / 3, std::min(W, H) * 3 / 4, withAlpha(pal::kWhite, 0x30));
    Pix glow(W, H);
    shieldShape(glow, W / 2, H / 8, std::min(W, H) * 2 / 3, std::min(W, H) * 3 / 4, virus ? 0xFFB04A58 : 0xFF4A86D8);
    p.blit(glow, 0, 0);
    int sy = H * 2 / 5;
    // The beam is seven rows thick and fades outwards: the middle row is solid, the next ones have
    // 12 of 16 pixels, then 8, and the outermost 4.
    for (int d = -3; d <= 3; ++d)
        for (int x = 0; x < W; ++x)
            if (dither(x, sy + d, 1.0 - std::abs(d) / 4.0))
                p.put(x, sy + d, virus ? 0xFFFF9A9A : 0xFF9AF6FF);
    pixText(p, 6, H - 10, virus ? "ERROR" : "SCAN", pal::kWhite);
    p.rect(30, H - 9, W - 40, 4, 0xFF10204A);
    // The filled part is three fifths of the track, or one fifth with the virus: 60 or 20 pixels
    // for a panel 140 wide.
    p.rect(30, H - 9, (W - 40) * (virus ? 1 : 3) / 5, 4, virus ? pal::kRed : 0xFF7CF0B0);
    if (virus) {
        Scatter r(seed);
        for (int i = 0; i < 1 + W / 80; ++i) {
            int x = r.range(8, std::max(9, W - 20)), y = r.range(6, std::max(7, H - 30));
            Pix t(16, 14);
            t.polygon({{8, 0}, {15.5, 13}, {0.5, 13}}, pal::kYellow);
            t.outline(pal::kInk);
            pixText(t, 7, 5, "!", pal::kInk);
            p.blit(t, x, y);
        }
    }
}

void timeline(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    p.fill(virus ? 0xFFEAD9E8 : 0xFFE3F2FC);
    Scatter r(seed);
    // The column never gets narrower than 60, which matters for panels under 75 wide. Below 60 cx
    // turns negative and the column is cut equally at both sides.
    int cw = std::max(60, W * 4 / 5), cx = (W - cw) / 2;
    for (int y = 4; y < H; y += 30) {
        int ch = 26;
        // About one card in three gets the sickly tint. The draw is skipped without the virus, so
        // the avatars that follow differ between the two looks for the same seed.
        uint32_t card = virus && r.range(0, 2) == 0 ? 0xFFF8ECEC : pal::kWhite;
        p.roundRect(cx, y, cw, ch, 2, 0xFFC5DDEB);
        p.roundRect(cx + 1, y + 1, cw - 2, ch - 2, 2, card);
        uint32_t av = pal::kPibuBody[size_t(r.range(0, 9))];
        p.circle(cx + 9, y + 9, 5, av);
        p.ring(cx + 9, y + 9, 5, 5, 1, pal::kInkSoft);
        int lw = cw - 28;
        p.rect(cx + 18, y + 5, std::min(lw, 24), 2, pal::kInkSoft);
        p.rect(cx + 18, y + 10, lw, 2, 0xFFC2C8D0);
        p.rect(cx + 18, y + 14, lw * 2 / 3, 2, 0xFFC2C8D0);
        // the heart and its count
        uint32_t heart = virus ? pal::kGrey : pal::kPink;
        p.pattern(cx + 18, y + 19, {"a.a", "aaa", ".a."}, {{'a', heart}});
        // A count is drawn only in the usual look; with the virus it is fixed at 0 and the
        // generator doesn't move.
        pixText(p, cx + 23, y + 19, virus ? "0" : std::to_string(r.range(1, 99)), virus ? pal::kGreyDark : pal::kPinkDark);
        if (virus && r.range(0, 2) == 0) {
            // a flame on a burning post
            int fx = cx + cw - 16;
            p.pattern(fx, y + 4, {"...a....", "..aa..a.", ".abaa.a.", ".abbaaa.", "aabbbbaa", "abbccbba", "abccccba", ".abccba."},
                      {{'a', pal::kRed}, {'b', pal::kOrange}, {'c', pal::kYellow}});
        }
    }
    p.rect(cx - 1, 0, 1, H, 0xFFC5DDEB);
    p.rect(cx + cw, 0, 1, H, 0xFFC5DDEB);
}

void heart(Pix& p, int x, int y, uint32_t c, bool broken = false) {
    p.pattern(x, y, {".aa.aa.", "aaaaaaa", "aaaaaaa", ".aaaaa.", "..aaa..", "...a..."}, {{'a', c}});
    // The crack runs down the fourth of the heart's seven columns, its middle, with gaps that let
    // the heart show through.
    if (broken) p.pattern(x + 3, y, {"b", ".", "b", "b", ".", "b"}, {{'b', 0xFF000000u | 0x2A1E2A}});
}

void honey(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    uint32_t base = virus ? 0xFFB58BC9 : 0xFFFFCB5C;
    p.fill(base);
    hexGrid(p, 8, virus ? 0xFF9A6AB4 : 0xFFF0A834);
    // honey dripping from the top
    Scatter r(seed);
    uint32_t drip = virus ? 0xFF7E4A9A : 0xFFE89A1C;
    p.rect(0, 0, W, 4, drip);
    // The step to the next drip is drawn anew each time, after the length of the current one, so
    // the drips are unevenly spaced.
    for (int x = 0; x < W; x += r.range(6, 14)) {
        int len = r.range(3, 12);
        // The strip is three wide and the drop is centred on it at x + 1.5.
        p.rect(x, 0, 3, len, drip);
        p.circle(x + 1.5, len, 2, drip);
    }
    for (int i = 0; i < 2 + W / 70; ++i) {
        const int y = r.range(10, std::max(11, H / 2));
        const int x = r.range(4, W - 10);
        heart(p, x, y, virus ? 0xFF6A4A7A : pal::kPink, virus);
    }
    // the story window and its two choices
    int by = H * 3 / 4, bh = H - by - 4;
    // The window is left out when it would be too flat, and its second line needs a little more
    // height. A panel 100 high leaves 21 rows and gets both lines; one 60 high leaves 11 and gets
    // just the first.
    if (bh > 10) {
        p.roundRect(6, by, W - 12, bh, 3, pal::kInk);
        p.roundRect(7, by + 1, W - 14, bh - 2, 3, virus ? 0xFFF0E6F4 : pal::kPaper);
        p.rect(14, by + 5, (W - 28) * 2 / 3, 2, 0xFFC9B8A8);
        if (bh > 14) p.rect(14, by + 10, (W - 28) / 2, 2, 0xFFC9B8A8);
        if (virus) pixText(p, W - 48, by + bh - 8, "BAD END", pal::kRed);
    }
    int cy = H * 2 / 5;
    // A choice is drawn only if it ends above the story window. At a height of 100 both fit, the
    // second ending at 64 against 75; at 60 the second would reach 48 against 45 and is dropped.
    for (int k = 0; k < 2 && cy + k * 14 + 10 < by; ++k) {
        int cwid = W / 2;
        p.roundRect(W / 4, cy + k * 14, cwid, 10, 3, pal::kInk);
        p.roundRect(W / 4 + 1, cy + k * 14 + 1, cwid - 2, 8, 3, virus ? 0xFF8E6AA8 : pal::kPinkPale);
        pixText(p, W / 4 + 5, cy + k * 14 + 3, k == 0 ? "A" : "B", virus ? pal::kWhite : pal::kPinkDark);
        p.rect(W / 4 + 12, cy + k * 14 + 4, cwid / 2, 2, virus ? 0xFFC8B0D8 : 0xFFFFA8C0);
    }
}

void video(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    p.fill(0xFF26232E);
    // The frame ends 14 rows above the bottom, which leaves space for the seek bar and the name
    // under it.
    int fx = 6, fy = 6, fw = W - 12, fh = H - 20;
    p.rect(fx, fy, fw, fh, 0xFF0E0D14);
    // what the video is about: a cat on a cushion, faintly
    Pix scene(fw, fh);
    // The cat is measured in fractions of the frame so that it keeps its place in any panel, and
    // its dark tones stay behind the bright comments.
    scene.ellipse(fw / 2.0, fh * 0.72, fw * 0.22, fh * 0.12, 0xFF3A3050);
    scene.ellipse(fw / 2.0, fh * 0.58, fw * 0.12, fh * 0.16, 0xFF4A4060);
    scene.polygon({{fw / 2.0 - fw * 0.1, fh * 0.48}, {fw / 2.0 - fw * 0.07, fh * 0.34}, {fw / 2.0 - fw * 0.02, fh * 0.46}}, 0xFF4A4060);
    scene.polygon({{fw / 2.0 + fw * 0.1, fh * 0.48}, {fw / 2.0 + fw * 0.07, fh * 0.34}, {fw / 2.0 + fw * 0.02, fh * 0.46}}, 0xFF4A4060);
    p.blit(scene, fx, fy);
    // flowing comments
    Scatter r(seed);
    static const char* const good[] = {"WWW", "8888", "KITA!", "WWWWW", "W", "GJ", "KAWAII"};
    static const char* const bad[] = {"???", "WWWWWWWW", "8888888", "!!!", "####"};
    int rows = fh / 8;
    // Twice as many comments per lane with the virus, so that they cover the picture and each
    // other.
    int count = virus ? rows * 4 : rows * 2;
    for (int i = 0; i < count; ++i) {
        const char* t = virus ? bad[r.range(0, 4)] : good[r.range(0, 6)];
        // Comments keep to lanes eight rows apart, as on a real player. They may start close to
        // the right edge and run out of the frame.
        int x = r.range(fx, fx + fw - 10), y = fy + 2 + r.range(0, std::max(0, rows - 1)) * 8;
        uint32_t c = virus ? (r.range(0, 2) ? pal::kRed : 0xFFFF7AD8) : (r.range(0, 4) == 0 ? pal::kYellow : pal::kWhite);
        // The dark copy, one pixel down and right, goes first and serves as a shadow that keeps
        // the text readable over other comments.
        pixText(p, x + 1, y + 1, t, pal::kInk);
        pixText(p, x, y, t, c);
    }
    if (!virus) {
        Pix play(16, 16);
        play.polygon({{3, 1}, {14, 8}, {3, 15}}, withAlpha(pal::kWhite, 0xA0));
        p.blit(play, fx + fw / 2 - 8, fy + fh / 2 - 8);
    } else {
        for (int i = 0; i < fw * fh / 40; ++i) {
            const uint32_t c = r.range(0, 1) ? 0xFF5A5A66 : 0xFFB0B0C0;
            const int y = fy + r.range(0, fh - 1);
            const int x = fx + r.range(0, fw - 1);
            p.put(x, y, c);
        }
    }
    // the seek bar
    p.rect(fx, H - 10, fw, 2, 0xFF55525E);
    p.rect(fx, H - 10, fw * 2 / 5, 2, virus ? 0xFF9A9A9A : 0xFFFF5A7A);
    p.circle(fx + fw * 2 / 5, H - 9, 2.5, pal::kWhite);
    pixText(p, fx, H - 6, "NIYA", 0xFF9A94AA);
}

void board(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    p.fill(virus ? 0xFF3A2E39 : 0xFFEFEDE6);
    Scatter r(seed);
    static const char* const faces[] = {"(^O^)", "(;_;)", ">>1", "(-_-)", "WWW", "GJ!", ">>2", "(*^^*)"};
    uint32_t text = virus ? 0xFF6E5A72 : 0xFFBDB8AE;
    int y = 4;
    // The first number is between 1 and 7 depending on the seed, so panels seem to show different
    // parts of a thread. y is the writing position for the whole loop; each post moves it by at
    // least 12, so the loop ends.
    for (int post = 1 + int(seed % 7); y < H - 6; ++post) {
        pixText(p, 4, y, std::to_string(post), virus ? pal::kGrey : 0xFF4A5AC8);
        // The name starts after the measured width of the number, so it moves aside when the
        // number gets a second digit.
        int nx = 6 + pixTextWidth(std::to_string(post));
        p.rect(nx, y + 1, 22, 3, virus ? 0xFF6EA86E : 0xFF2E8A3C);
        pixText(p, nx + 26, y, "ID:" + std::to_string(r.range(100, 999)), pal::kGreyDark);
        y += 8;
        int lines = r.range(1, 2);
        for (int k = 0; k < lines && y < H - 3; ++k, y += 5) {
            // One line in four is a real snippet; the others are plain bars that stand for text.
            if (r.range(0, 3) == 0) {
                const char* f = faces[r.range(0, 7)];
                pixText(p, 10, y, f, virus ? pal::kRed : (f[0] == '>' ? 0xFF4A5AC8 : pal::kInkSoft));
            } else {
                // The inner max keeps the range valid in narrow panels: with a width of 20 both
                // ends become 5.
                p.rect(10, y + 1, r.range(W / 4, std::max(W / 4, W - 20)), 2, text);
            }
        }
        if (virus && r.range(0, 1) == 0 && y < H - 6) {
            pixText(p, 10, y, "WWWWWWWWWWWWWWWWWWWW", pal::kRed);
            y += 6;
        }
        y += 4;
    }
}

void map(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    p.fill(virus ? 0xFFE8DCE8 : 0xFFF3EBD9);
    Scatter r(seed);
    // Layers go from the ground up: parks, river, houses, roads, the main road, the route and at
    // last the pins. Each may cover what was painted before.
    for (int i = 0; i < 2 + W * H / 6000; ++i) {
        const int h = r.range(10, 30);
        const int w = r.range(14, 40);
        const int y = r.range(-10, H);
        const int x = r.range(-10, W);
        p.roundRect(x, y, w, h, 4, virus ? 0xFFC8B8D8 : 0xFFC2E3A8);
    }
    // the river
    for (int x = 0; x < W; ++x) {
        // The river's middle swings ten rows around 70 % of the height, and the seed shifts the
        // wave. It is 11 rows thick, with a light dash on three of every six columns near its
        // upper bank.
        int cy = int(H * 0.7 + 10 * std::sin(x * 0.03 + seed));
        for (int d = -5; d <= 5; ++d) p.put(x, cy + d, (d == -2 && x % 6 < 3) ? 0xFFD4ECFA : 0xFF9ACBF0);
    }
    for (int i = 0; i < W * H / 900; ++i) {
        int bx = r.range(0, W), by = r.range(0, H);
        uint32_t b = p.get(bx, by);
        // A house is built only where its corner still shows the bare ground, which keeps it from
        // starting in a park, in the river or on another house. The two values must match the fill
        // colours above, or no houses appear. Just the corner is tested, so a house may still
        // reach over a neighbour.
        if (b == 0xFFF3EBD9 || b == 0xFFE8DCE8) {
            const int h = r.range(3, 6);
            const int w = r.range(4, 8);
            p.rect(bx, by, w, h, virus ? 0xFFD8C8D8 : 0xFFE2D8C4);
        }
    }
    // roads: a grid with a main road
    for (int x = 20 + int(seed % 17); x < W; x += 46) {
        // The darker strip is one pixel wider on each side and becomes the kerb of the white road.
        p.rect(x - 1, 0, 5, H, 0xFFC8C0B0);
        p.rect(x, 0, 3, H, pal::kWhite);
    }
    for (int y = 14 + int(seed % 11); y < H; y += 38) {
        p.rect(0, y - 1, W, 5, 0xFFC8C0B0);
        p.rect(0, y, W, 3, pal::kWhite);
    }
    int my = H / 3;
    // The main road comes after the grid and therefore runs unbroken over the crossings.
    p.rect(0, my - 1, W, 7, 0xFFD8A850);
    p.rect(0, my, W, 5, 0xFFFFDE85);
    // the route
    if (!virus) {
        int x0 = W / 6, x1 = W * 5 / 6;
        // Four of every six columns are painted, which gives a dashed line in the middle three of
        // the road's five rows.
        for (int x = x0; x < x1; ++x)
            if (x % 6 < 4) p.rect(x, my + 1, 1, 3, 0xFF3C78E8);
    } else {
        for (int k = 0; k < 3; ++k) {
            int cx = r.range(20, std::max(21, W - 20)), cy = r.range(20, std::max(21, H - 20));
            p.ring(cx, cy, 16 + k * 3, 10 + k * 2, 1.5, k % 2 ? pal::kRed : 0xFF3C78E8);
            pixText(p, cx - 1, cy - 2, "?", pal::kRed);
        }
    }
    for (int i = 0; i < 1 + W / 90; ++i) {
        int x = r.range(6, W - 10), y = r.range(6, H - 14);
        Pix pin(9, 13);
        // The disc and the triangle overlap and share a colour, so they merge into one drop shape
        // before the outline is traced around it.
        pin.circle(4.5, 4.5, 4, pal::kRed);
        pin.polygon({{1, 6}, {8, 6}, {4.5, 12.5}}, pal::kRed);
        pin.circle(4.5, 4.5, 1.5, pal::kWhite);
        pin.outline(pal::kInk);
        p.blit(pin, x, y);
    }
}

void net(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    const bool virus = v == "virus";
    gradient(p, 0, H, virus ? 0xFF2A1030 : 0xFF101636, virus ? 0xFF4A1A48 : 0xFF22306A, 5);
    Scatter r(seed);
    for (int i = 0; i < W * H / 250; ++i) {
        const int y = r.range(0, H);
        const int x = r.range(0, W);
        p.put(x, y, 0xFF3A4A80);
    }
    const uint32_t cols[3] = {virus ? 0xFFD04ACD : 0xFF4FD8E8, pal::kPink, virus ? 0xFF8A4AE8 : 0xFF7CF0B0};
    for (int i = 0; i < 4 + W / 30; ++i) {
        int x = r.range(0, W), y = r.range(0, H);
        uint32_t c = cols[r.range(0, 2)];
        // Each path has four straight pieces, and each starts where the last one ended. A piece
        // may turn back over the one before it or leave the panel, so this relies on `put` and
        // `rect` clipping.
        for (int seg = 0; seg < 4; ++seg) {
            int len = r.range(10, 50);
            int dir = r.range(0, 3);
            int dx = dir == 0 ? 1 : dir == 1 ? -1 : 0, dy = dir == 2 ? 1 : dir == 3 ? -1 : 0;
            for (int k = 0; k < len; ++k) {
                p.put(x, y, c);
                x += dx;
                y += dy;
            }
            // The small square marks the end of a piece and so also the joint to the next.
            p.rect(x - 1, y - 1, 3, 3, c);
        }
    }
    // little packets on their way, some carrying a "w"
    for (int i = 0; i < 2 + W / 40; ++i) {
        int x = r.range(0, W - 8), y = r.range(0, H - 8);
        p.rect(x, y, 7, 7, cols[r.range(0, 2)]);
        p.rect(x + 1, y + 1, 5, 5, pal::kWhite);
        pixText(p, x + 2, y + 1, "W", pal::kInk);
    }
    for (int i = 0; i < 1 + W / 100; ++i) {
        int x = r.range(10, W - 10), y = r.range(10, H - 10);
        p.circle(x, y, 6, cols[0]);
        p.circle(x, y, 4, pal::kWhite);
    }
}

void speedLines(Pix& p, std::string_view v, uint32_t seed, bool onTop) {
    const int W = p.width(), H = p.height();
    // With `onTop` the picture stays as it was given. paintEffect hands in an empty one and then
    // uses the drawn lines as a mask.
    if (!onTop) p.fill(pal::kPaper);
    Scatter r(seed);
    if (v == "h") {
        // The gap to the next line is drawn after each one, so the lines are 2 to 5 rows apart
        // without a regular beat.
        for (int y = 0; y < H; y += r.range(2, 5)) {
            int x0 = r.range(0, W / 2), len = r.range(W / 4, W);
            p.rect(x0, y, len, 1, pal::kInk);
        }
        return;
    }
    double cx = W / 2.0, cy = H / 2.0;
    double inner = std::min(W, H) * 0.32;
    // The full diagonal is longer than the way from the centre to any corner, so each ray runs
    // past the edge.
    double outer = std::hypot(W, H);
    for (int k = 0; k < 90; ++k) {
        // The rays are 4 degrees (0.07 radians) apart and each is turned by at most 0.06, so they
        // look irregular but never overtake one another.
        double a = k * 2 * 3.14159265 / 90 + r.range(0, 100) * 0.0006;
        // The middle stays free. In a panel of 160 × 100 the inner radius is 32, and the rays
        // begin between 32 and 51 from the centre.
        double start = inner + r.range(0, int(inner * 0.6));
        int x0 = int(cx + std::cos(a) * start), y0 = int(cy + std::sin(a) * start);
        int x1 = int(cx + std::cos(a) * outer), y1 = int(cy + std::sin(a) * outer);
        p.line(x0, y0, x1, y1, pal::kInk);
        if (k % 3 == 0) p.line(x0 + 1, y0, x1 + 1, y1, pal::kInk);
    }
}

void flash(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    uint32_t bg = v == "pink" ? pal::kPinkPale : v == "gold" ? pal::kGoldPale : 0xFFFFF6D8;
    uint32_t ray = v == "pink" ? pal::kPink : v == "gold" ? pal::kGold : pal::kYellow;
    p.fill(bg);
    double cx = W / 2.0, cy = H / 2.0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double a = std::atan2(y - cy, x - cx);
            // The full circle is mapped to 24 sectors of 15 degrees, and every second one becomes
            // a ray. seed % 3 shifts the numbering; a shift of 1 swaps rays and gaps, while 2
            // gives the same picture as 0.
            int sector = int(std::floor((a + 3.14159265) / (2 * 3.14159265) * 24 + seed % 3));
            if (sector % 2 == 0) p.put(x, y, mix(bg, ray, 0.45));
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Distances are measured in parts of the width and height, so the white centre is an
            // oval in the panel's proportions. It is solid up to 0.18 and dithered out to 0.26; at
            // 0.22 half of the pixels are white.
            double d = std::hypot((x - cx) / W, (y - cy) / H);
            if (d < 0.18 || (d < 0.26 && dither(x, y, (0.26 - d) / 0.08))) p.put(x, y, pal::kWhite);
        }
}

void dark(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    gradient(p, 0, H, 0xFF140E1C, v == "purple" ? 0xFF4A2060 : 0xFF2A1E38, 4);
    Scatter r(seed);
    for (int i = 0; i < W * H / 60; ++i) {
        const int y = r.range(0, H);
        const int x = r.range(0, W);
        p.put(x, y, 0xFF3C2A50);
    }
    for (int i = 0; i < 3 + H / 30; ++i) {
        // Streaks may begin up to 20 pixels left of the panel, so some of them enter cut off.
        int y = r.range(0, H), x = r.range(-20, W), len = r.range(10, 60);
        p.rect(x, y, len, 1, r.range(0, 1) ? 0xFF7A3FA8 : 0xFF3FA89A);
    }
}

void glitch(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    dark(p, v, seed);
    // The dark background has already used this seed; a different one keeps the blocks from
    // following the same numbers as its specks.
    Scatter r(seed + 7);
    static const uint32_t cols[] = {0xFFFF4FD8, 0xFF4FFFE0, 0xFF9A4FFF, 0xFF4FFF7A, 0xFFFFFFFF};
    for (int i = 0; i < 6 + W * H / 1500; ++i) {
        const uint32_t c = cols[r.range(0, 4)];
        const int h = r.range(1, 6);
        const int w = r.range(4, 40);
        const int y = r.range(0, H);
        const int x = r.range(-10, W);
        p.rect(x, y, w, h, c);
    }
    // Every third row is darkened last, so the scan lines also cross the coloured blocks.
    for (int y = 0; y < H; y += 3)
        for (int x = 0; x < W; ++x) p.put(x, y, mix(p.get(x, y), 0xFF000000, 0.25));
}

void sky(Pix& p, std::string_view v, uint32_t seed) {
    const int W = p.width(), H = p.height();
    bool night = v == "night";
    gradient(p, 0, H, night ? 0xFF232B55 : pal::kSkyDeep, night ? 0xFF4D4F8C : pal::kSkyPale, 5);
    Scatter r(seed);
    if (night) {
        for (int i = 0; i < W * H / 300; ++i) {
            const bool big = r.range(0, 5) == 0;
            const int y = r.range(0, H);
            const int x = r.range(0, W);
            star(p, x, y, 0xFFFFF3C0, big);
        }
    } else {
        for (int i = 0; i < 1 + W / 90; ++i) {
            const int size = r.range(3, 6);
            const int y = r.range(0, H);
            const int x = r.range(0, W);
            cloud(p, x, y, size, pal::kCloud, pal::kCloudShade);
        }
    }
}

void keyboard(Pix& p, std::string_view v, uint32_t seed) {
    (void)seed;
    const int W = p.width(), H = p.height();
    p.fill(0xFF3B3946);
    static const char* const rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL;", "ZXCVBNM,./"};
    const int k = 22, gap = 3;
    // the W key sits a little left of the middle, wherever the panel is cut
    int ox = W * 2 / 5 - (k + gap) - 5 - k / 2, oy = H / 2 - (k + gap) - k / 2;
    // The origin is worked back from the W key in row 1, column 1. Its left side is at ox + 25 + 5
    // = W * 2 / 5 - 11 and its top at oy + 25 = H / 2 - 11, so its middle is at two fifths of the
    // width and half the height. A change of the key size, the gap or the stagger must go into
    // both formulas.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 10; ++col) {
            int x = ox + col * (k + gap) + row * 5, y = oy + row * (k + gap);
            bool w = rows[row][col] == 'W';
            bool pressed = w && v == "down";
            // A pressed key moves its cap down by two while the dark base stays, so less of the
            // base shows under it.
            int dy = pressed ? 2 : 0;
            uint32_t cap = w ? (v == "fever" ? pal::kGold : pal::kPinkPale) : pal::kCream;
            p.roundRect(x, y + 2, k, k, 3, 0xFF1E1C26);
            p.roundRect(x, y + dy, k, k - 2, 3, shade(cap, 0.25));
            p.roundRect(x + 2, y + dy + 1, k - 4, k - 7, 2, cap);
            // The second element ends the text, since a string made from a char pointer is read up
            // to a zero.
            char c[2] = {rows[row][col], 0};
            pixText(p, x + 5, y + dy + 4, c, pal::kInk, 2);
        }
}

void room(Pix& p, std::string_view v, uint32_t seed) {
    (void)seed;
    const int W = p.width(), H = p.height();
    bool day = v == "day";
    gradient(p, 0, H, day ? 0xFFE7DCC8 : 0xFF2E3352, day ? 0xFFD8CBB2 : 0xFF3E4468, 3);
    // the window
    int wx = W / 10, wy = H / 8, ww = W / 4, wh = H / 3;
    p.rect(wx - 2, wy - 2, ww + 4, wh + 4, 0xFF8A6A4A);
    Pix sk(ww, wh);
    // The window and the screen below use fixed seeds, so the room looks the same in each panel it
    // appears in, whatever seed the panel has.
    sky(sk, day ? "" : "night", 3);
    p.blit(sk, wx, wy);
    p.rect(wx + ww / 2 - 1, wy, 2, wh, 0xFF8A6A4A);
    p.rect(wx, wy + wh / 2 - 1, ww, 2, 0xFF8A6A4A);
    // the desk, the monitor with the lawn on it, and a mug
    int dy = H * 3 / 4;
    p.rect(0, dy, W, H - dy, 0xFF9A7350);
    p.rect(0, dy, W, 2, 0xFFC09468);
    // The grain is spread by arithmetic instead of a generator. With 160 × 100 the line at y = 81
    // starts at 17 + 2997 % 80 = 54. The panel must be at least 2 wide, or the remainder would
    // divide by zero.
    for (int y = dy + 6; y < H; y += 7) p.rect(W / 9 + (y * 37) % (W / 2), y, W / 5, 1, 0xFF8A6446);
    int mw = W / 3, mh = H / 3, mx = W / 2, my = dy - mh - 8;
    // The stand is painted before the casing, which covers its upper part, and it reaches down to
    // the edge of the desk.
    p.rect(mx + mw / 2 - 4, dy - 9, 8, 9, 0xFF55545E);
    p.roundRect(mx - 3, my - 3, mw + 6, mh + 6, 2, 0xFF55545E);
    Pix screen(mw, mh);
    lawn(screen, "", 5);
    p.blit(screen, mx, my);
    // A quarter of the wall pixels within 20 of the screen, above the desk and outside the casing,
    // are tinted green. The area can stick out of the panel, so each point is checked before its
    // colour is read.
    if (!day) {
        // the screen lights the wall
        for (int y = my - 20; y < dy; ++y)
            for (int x = mx - 20; x < mx + mw + 20; ++x)
                if (p.inside(x, y) && (x < mx - 3 || x > mx + mw + 3 || y < my - 3) && dither(x, y, 0.25))
                    p.put(x, y, mix(p.get(x, y), 0xFFB5E58C, 0.3));
    }
    p.roundRect(mx - 24, dy - 12, 10, 12, 2, pal::kPink);
    p.rect(mx - 14, dy - 9, 3, 5, pal::kPink);
    if (v != "empty") {
        // the owner, seen from behind at the desk, laughing at the screen
        uint32_t body = day ? 0xFF5A6E9A : 0xFF262840, hair = day ? 0xFF3A3A50 : 0xFF15162A;
        uint32_t rim = day ? 0xFF8AA0C8 : 0xFF6FAF5A;
        int hr = std::max(5, H / 9), hx = mx + mw / 3;
        int shoulders = H - hr * 2;
        int hy = shoulders - hr * 3 / 2;
        // The figure gets a layer of its own as large as the panel, because the rim below is found
        // from its silhouette alone.
        Pix who(W, H);
        who.roundRect(hx - hr * 5 / 2, shoulders, hr * 5, H - shoulders + 4, hr, body);
        who.rect(hx - hr / 3, hy + hr / 2, hr * 2 / 3, shoulders - hy, body);
        who.circle(hx, hy, hr, hair);
        who.ellipse(hx, hy - hr * 0.3, hr * 1.1, hr * 0.85, hair);
        who.polygon({{hx - hr * 0.2, hy - hr * 1.1}, {hx + hr * 0.3, hy - hr * 1.5}, {hx + hr * 0.4, hy - hr * 0.9}}, hair);
        // A filled pixel with nothing above it is an upper edge and takes the light of the screen.
        // Recoloured pixels stay filled, so the rim remains one pixel thick.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (who.opaque(x, y) && !who.opaque(x, y - 1)) who.put(x, y, rim);
        p.blit(who, 0, 0);
    }
}

void cable(Pix& p, std::string_view v, uint32_t seed) {
    (void)v;
    const int W = p.width(), H = p.height();
    gradient(p, 0, H, 0xFFB9B4C2, 0xFF8C8698, 4);
    // the port in the back of the computer
    int px = W * 2 / 3, py = H / 2 - 12;
    p.rect(px - 4, py - 4, 32, 32, 0xFF6B6477);
    p.rect(px, py, 24, 20, 0xFF2A2430);
    p.rect(px + 8, py + 20, 8, 4, 0xFF2A2430);
    for (int i = 0; i < 6; ++i) p.rect(px + 3 + i * 3, py + 2, 2, 4, pal::kGold);
    // the cable coming to it
    int cy = py + 10;
    // The cable runs two pixels into the plug, which is painted later and hides the joint. The
    // plug's metal end stops at the edge of the plate around the port, so it is about to go in.
    p.rect(0, cy - 3, px - 30, 7, 0xFF3F7AD8);
    p.rect(0, cy - 3, px - 30, 2, 0xFF7FB0F0);
    p.roundRect(px - 32, cy - 9, 22, 18, 2, 0xFFDDE8F5);
    p.rect(px - 12, cy - 6, 8, 12, 0xFFB8D4F0);
    Scatter r(seed);
    for (int i = 0; i < 4; ++i) {
        int x = px - 8 + r.range(-12, 12), y = cy + r.range(-16, 16);
        star(p, x, y, pal::kWhite, true);
    }
}

}  // namespace

// ---- desktop icons (also an actor) ----

void paintProgramIcon(Pix& p, int n, int x, int y) {
    // Each icon is made on its own small canvas, so that the outline added at the end goes around
    // the icon and not around things already on the page.
    Pix ic(14, 14);
    switch (n) {
        case 0:  // the lawn
            ic.roundRect(0, 2, 14, 12, 2, pal::kGrass);
            ic.rect(0, 2, 14, 4, pal::kSky);
            ic.pattern(2, 8, {"a...a...a", ".a.a.a.a."}, {{'a', pal::kGrassDeep}});
            break;
        case 1:  // the bin
            ic.rect(2, 2, 10, 2, 0xFF9CB4CC);
            ic.polygon({{3, 4}, {11, 4}, {10, 14}, {4, 14}}, 0xFFC8D8E8);
            ic.rect(5, 6, 1, 6, 0xFF8CA4BC);
            ic.rect(8, 6, 1, 6, 0xFF8CA4BC);
            break;
        case 2:  // the mine game
            ic.rect(0, 0, 14, 14, 0xFFC6C6D0);
            mineBall(ic, 7, 7, 3, pal::kInk);
            break;
        case 3:  // the spreadsheet
            ic.rect(1, 1, 12, 13, pal::kWhite);
            ic.rect(1, 1, 12, 3, 0xFF3FA04A);
            for (int k = 0; k < 3; ++k) ic.rect(1, 6 + k * 3, 12, 1, 0xFFB8D8BC);
            ic.rect(6, 4, 1, 10, 0xFFB8D8BC);
            break;
        case 4:  // the music player
            ic.circle(7, 7, 6.5, 0xFF6FDCD2);
            note(ic, 4, 3, pal::kInk);
            break;
        case 5:  // the antivirus shield
            shieldShape(ic, 7, 1, 12, 13, pal::kYellow);
            ic.line(4, 7, 6, 9, pal::kInk);
            ic.line(6, 9, 10, 4, pal::kInk);
            break;
        case 6:  // the bird
            ic.circle(7, 8, 5.5, pal::kSkyDeep);
            ic.rect(11, 7, 3, 2, pal::kOrange);
            ic.put(8, 6, pal::kInk);
            break;
        case 7:  // the honey pot
            ic.ellipse(7, 9, 6, 4.5, 0xFFC47A3A);
            ic.rect(3, 2, 8, 3, 0xFFE89A1C);
            heart(ic, 4, 7, pal::kPink);
            break;
        case 8:  // the video site
            ic.roundRect(0, 3, 14, 10, 2, 0xFF5A5068);
            ic.polygon({{1, 4}, {3, 0}, {5, 4}}, 0xFF5A5068);
            ic.polygon({{9, 4}, {11, 0}, {13, 4}}, 0xFF5A5068);
            ic.polygon({{5, 5}, {10, 8}, {5, 11}}, pal::kWhite);
            break;
        case 9:  // the message board
            ic.rect(1, 1, 12, 10, 0xFFEFEDE6);
            ic.rect(1, 1, 12, 3, 0xFF2E8A3C);
            pixText(ic, 5, 5, "3", pal::kInk);
            ic.rect(3, 11, 2, 3, 0xFF8A6A4A);
            ic.rect(9, 11, 2, 3, 0xFF8A6A4A);
            break;
        case 10:  // the map
            ic.rect(0, 2, 14, 12, 0xFFF3EBD9);
            ic.rect(0, 8, 14, 2, 0xFF9ACBF0);
            ic.circle(7, 5, 3, pal::kRed);
            ic.polygon({{4.5, 6}, {9.5, 6}, {7, 10}}, pal::kRed);
            break;
        default:
            // An unknown number gives a plain grey square instead of an empty place.
            ic.rect(1, 1, 12, 12, pal::kGrey);
    }
    ic.outline(pal::kInk);
    p.blit(ic, x, y);
}

// The first matching name wins and ends the function. Each painter covers the whole picture, so
// what `p` held before doesn't matter.
void paintBackground(Pix& p, std::string_view bg, std::string_view v, uint32_t seed) {
    if (bg == "lawn") return lawn(p, v, seed);
    if (bg == "desktop") return desktop(p, v, seed);
    if (bg == "bin") return bin(p, v, seed);
    if (bg == "mines") return mines(p, v, seed);
    if (bg == "sheet") return sheet(p, v, seed);
    if (bg == "music") return music(p, v, seed);
    if (bg == "shield") return shield(p, v, seed);
    if (bg == "timeline") return timeline(p, v, seed);
    if (bg == "honey") return honey(p, v, seed);
    if (bg == "video") return video(p, v, seed);
    if (bg == "board") return board(p, v, seed);
    if (bg == "map") return map(p, v, seed);
    if (bg == "net") return net(p, v, seed);
    if (bg == "speed") return speedLines(p, v, seed, false);
    if (bg == "flash") return flash(p, v, seed);
    if (bg == "dark") return dark(p, v, seed);
    if (bg == "glitch") return glitch(p, v, seed);
    if (bg == "sky") return sky(p, v, seed);
    if (bg == "keyboard") return keyboard(p, v, seed);
    if (bg == "room") return room(p, v, seed);
    if (bg == "cable") return cable(p, v, seed);
    p.fill(pal::kPaper);  // "white" and anything unknown
}

void paintEffect(Pix& p, std::string_view fx, uint32_t seed) {
    const int W = p.width(), H = p.height();
    if (fx == "speed") {
        // The lines are drawn on an empty picture and serve only as a mask: their ink colour is
        // dropped, and the pixels under them are lightened by three quarters. That way the effect
        // also shows on dark backgrounds.
        Pix lines(W, H);
        speedLines(lines, "", seed, true);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (lines.opaque(x, y)) p.put(x, y, mix(p.get(x, y), pal::kWhite, 0.75));
    } else if (fx == "flash") {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The flash is strongest in the middle and gone before the corners. At the centre
                // 0.9 lightens 14 of 16 pixels, halfway along an edge (d = 0.5) 0.1 lightens 2,
                // and from about d = 0.56 none. The clamp keeps the ratio from going below zero.
                double d = std::hypot((x - W / 2.0) / W, (y - H / 2.0) / H);
                if (dither(x, y, std::clamp(0.9 - d * 1.6, 0.0, 1.0))) p.put(x, y, mix(p.get(x, y), pal::kWhite, 0.7));
            }
    } else if (fx == "dark") {
        // Half of each pixel's own colour remains, so the scene stays recognisable. A name that
        // matches none of the three effects leaves the picture unchanged.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) p.put(x, y, mix(p.get(x, y), 0xFF2A1E38, 0.5));
    }
}

}  // namespace content::story
