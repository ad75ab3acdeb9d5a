// The manga's cast beyond the ぴぶ: the ten programs (kind, infected and sheepish), the
// virus, the w-key, the "ｗ" tufts, the owner's finger, the cursor and the old computer;
// the marks around a character's head; the tiny label font.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "content/art/Palette.h"
#include "content/art/Kusa.h"
#include "content/art/Pibu.h"
#include "content/story/MangaArt.h"

namespace content::story {
namespace pal = content::palette;
using content::art::mix;
using content::art::shade;
using content::art::withAlpha;

// ---- helpers ----

Pix enlarged(const Pix& src, int k) {
    // A factor of 1 or less gives back the picture unchanged, so callers can pass their scale
    // straight in.
    if (k <= 1) return src;
    Pix out(src.width() * k, src.height() * k);
    // Each target pixel reads the source pixel at its own position divided by k, rounded down.
    // With k = 3, target columns 0 to 2 all read source column 0 and columns 3 to 5 read column 1,
    // so every source pixel becomes a hard-edged 3 by 3 block.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.put(x, y, src.get(x / k, y / k));
    return out;
}

// ---- the label font ----

namespace {

// One character as five text rows in which '#' is a lit pixel. The rows of a glyph must all be
// equally long, because the width is measured on the first row and then used to index the other
// four.
struct Glyph {
    char c;
    const char* rows[5];
};

// Widths run from one column ('!') to five ('M' and 'W'), so text must be measured glyph by glyph.
// Letters exist only as capitals; glyph() folds small letters before it searches here. A blank is
// an ordinary entry, two unlit columns wide.
const Glyph kGlyphs[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#", "##", ".#", ".#", ".#"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}}, {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'!', {"#", "#", "#", ".", "#"}},           {'?', {"##.", "..#", ".#.", "...", ".#."}},
    {'#', {"#.#", "###", "#.#", "###", "#.#"}}, {'%', {"#.#", "..#", ".#.", "#..", "#.#"}},
    {'.', {".", ".", ".", ".", "#"}},           {',', {".", ".", ".", "#", "#"}},
    {':', {".", "#", ".", "#", "."}},           {';', {".", "#", ".", "#", "#"}},
    {'/', {"..#", "..#", ".#.", "#..", "#.."}}, {'-', {"...", "...", "###", "...", "..."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}}, {'=', {"...", "###", "...", "###", "..."}},
    {'(', {".#", "#.", "#.", "#.", ".#"}},      {')', {"#.", ".#", ".#", ".#", "#."}},
    {'^', {".#.", "#.#", "...", "...", "..."}}, {'_', {"...", "...", "...", "...", "###"}},
    {'>', {"#..", ".#.", "..#", ".#.", "#.."}}, {'<', {"..#", ".#.", "#..", ".#.", "..#"}},
    {'*', {"...", "#.#", ".#.", "#.#", "..."}}, {'\'', {"#", "#", ".", ".", "."}},
    {' ', {"..", "..", "..", "..", ".."}},
};

// Searches the table from the front and returns null for a character that has no picture. Both
// text functions skip such a character completely, so it takes up no room either.
const Glyph* glyph(char c) {
    // Only ASCII small letters are folded, for example 'w' to 'W'. The bytes of a multi-byte
    // character match no entry.
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

int glyphWidth(const Glyph& g) { return int(std::string_view(g.rows[0]).size()); }

}  // namespace

// Draws the text with its top left corner at (x, y) and returns the width it covered in pixels.
// Every glyph moves the pen by its own width plus one empty column, both multiplied by the scale.
int pixText(Pix& p, int x, int y, std::string_view s, uint32_t colour, int scale) {
    int cx = x;
    for (char c : s) {
        const Glyph* g = glyph(c);
        if (!g) continue;
        int w = glyphWidth(*g);
        for (int r = 0; r < 5; ++r)
            for (int i = 0; i < w; ++i)
                if (g->rows[r][i] == '#') p.rect(cx + i * scale, y + r * scale, scale, scale, colour);
        cx += (w + 1) * scale;
    }
    // The gap after the last glyph is not part of the width. At scale 1 "OK" moves the pen 4 + 4 =
    // 8 pixels and returns 7. If nothing was drawn the pen never moved, and the result is 0
    // instead of a negative number.
    return cx - x - (cx > x ? scale : 0);
}

// Measures what pixText would return, without drawing. The two must keep the same spacing and the
// same skipping of unknown characters, or text placed by this width will sit off its mark.
int pixTextWidth(std::string_view s, int scale) {
    int w = 0;
    for (char c : s)
        if (const Glyph* g = glyph(c)) w += (glyphWidth(*g) + 1) * scale;
    return w > 0 ? w - scale : 0;
}

// ---- faces ----

namespace {

// A picture drawn once per key and kept for every later call (each call site keeps its
// own pictures; map entries never move, so the reference stays good).
template <class V, class Make>
const V& drawnOnce(int key, Make make) {
    // The lock is held while make() draws, so two threads cannot draw the same key twice. A make()
    // that came back to this same instantiation would lock up, since std::mutex is not recursive.
    static std::mutex m;
    static std::map<int, V> cache;
    std::lock_guard lock(m);
    auto it = cache.find(key);
    // The picture is made only when the key is missing, and nothing ever removes an entry. The key
    // must therefore cover everything make() depends on; otherwise a later call gets the picture
    // of a different state.
    if (it == cache.end()) it = cache.emplace(key, make()).first;
    return it->second;
}

// The values 0 to 2 are part of the picture key in actorArt, which multiplies the program number
// by 3. A fourth mood needs a larger factor there.
enum class Mood { Normal, Virus, Sorry };

// Only two looks change a program's face; any other text, including an empty one, gives the normal
// mood.
Mood moodOf(const std::string& look) {
    if (look == "virus") return Mood::Virus;
    if (look == "sorry") return Mood::Sorry;
    return Mood::Normal;
}

// Eyes and mouth around (cx, cy), the middle between the eyes; `gap` is the distance
// between the eyes' inner edges; `light` draws white eyes for a dark body.
void face(Pix& p, int cx, int cy, Mood mood, int gap, bool light = false) {
    const uint32_t K = light ? pal::kWhite : pal::kInk;
    // lx and rx are the left columns of two eyes that are each two pixels wide. With cx = 20 and
    // gap = 5, the eyes cover columns 16–17 and 23–24 and leave the five columns 18–22 between
    // them.
    int lx = cx - gap / 2 - 2, rx = cx + (gap + 1) / 2;
    switch (mood) {
        case Mood::Normal:
            if (light) {
                // The white blocks are one column and one row larger than the pupils drawn over
                // them. The white stays visible above each pupil and on its outer side, which
                // keeps the eyes readable on a dark body.
                p.rect(lx - 1, cy - 2, 3, 4, pal::kWhite);
                p.rect(rx, cy - 2, 3, 4, pal::kWhite);
                p.rect(lx, cy - 1, 2, 3, pal::kInk);
                p.rect(rx, cy - 1, 2, 3, pal::kInk);
            } else {
                p.rect(lx, cy - 1, 2, 3, pal::kInk);
                p.rect(rx, cy - 1, 2, 3, pal::kInk);
                p.put(lx, cy - 1, pal::kWhite);
                p.put(rx, cy - 1, pal::kWhite);
            }
            p.pattern(cx - 2, cy + 3, {"K...K", ".KKK."}, {{'K', K}});
            break;
        case Mood::Virus:
            // brows slanting in, glowing red eyes and a jagged grin with a fang
            p.line(lx - 2, cy - 4, lx + 2, cy - 2, K);
            p.line(rx + 3, cy - 4, rx - 1, cy - 2, K);
            // The dark sockets go down first, then the red middle row, then one pale pixel at each
            // inner corner. In another order the sockets would cover the glow.
            p.rect(lx - 1, cy - 1, 4, 3, K);
            p.rect(rx - 1, cy - 1, 4, 3, K);
            p.rect(lx, cy, 2, 1, pal::kRed);
            p.rect(rx, cy, 2, 1, pal::kRed);
            p.put(lx + 1, cy - 1, 0xFFFFC0C0);
            p.put(rx, cy - 1, 0xFFFFC0C0);
            p.pattern(cx - 4, cy + 3, {"KKKKKKKKK", "KwK.K.KwK", ".K.K.K.K."}, {{'K', K}, {'w', pal::kWhite}});
            break;
        case Mood::Sorry:
            // eyes shut tight, a wobbly smile and pink cheeks
            p.pattern(lx - 1, cy - 1, {"K..", ".KK", "K.."}, {{'K', K}});
            p.pattern(rx, cy - 1, {"..K", "KK.", "..K"}, {{'K', K}});
            p.pattern(cx - 3, cy + 3, {".K.K.K.", "K.K.K.K"}, {{'K', K}});
            p.rect(lx - 4, cy + 2, 3, 2, pal::kBlush);
            p.rect(rx + 3, cy + 2, 3, 2, pal::kBlush);
            break;
    }
}

// Glitchy pixels around an infected character.
void glitchAround(Pix& p, uint32_t seed) {
    Scatter r(seed);
    // The specks are collected on a layer of their own, so the opaque test below sees only the
    // character and never an earlier speck.
    Pix bits(p.width(), p.height());
    for (int i = 0; i < 10; ++i) {
        // The margin of 4 leaves room for the widest speck: in a picture 40 wide, x is at most 36
        // and a speck of three pixels ends at column 38.
        int x = r.range(0, p.width() - 4), y = r.range(0, p.height() - 4);
        // Only the first pixel of a speck is tested. A speck that would start on the character is
        // dropped and not tried again, so fewer than ten may appear.
        if (p.opaque(x, y)) continue;
        const uint32_t c = r.range(0, 1) ? 0xFFFF4FD8 : 0xFF4FFFE0;
        bits.rect(x, y, r.range(1, 3), 1, c);
    }
    p.blit(bits, 0, 0);
}

// Pulls a colour halfway towards purple, so an infected program keeps a trace of its own colour.
uint32_t infect(uint32_t c) { return mix(c, 0xFF6A3A8A, 0.5); }

// A finished program picture with the points that actorArt hands on, all in pixels of the 40 by 40
// picture. halfWidth is the distance from the middle to the side, and paintMark uses it to place
// marks beside the head.
struct ProgDraw {
    Pix pix;
    int faceX, faceY, headY, halfWidth;
};

// Each case paints the body and sets the face and head points; outline, face and infection effects
// follow after the switch for all programs alike. A new case must set faceX, faceY and headY,
// which otherwise stay 0, while halfWidth already starts at 13.
ProgDraw drawProg(int no, Mood mood) {
    const bool v = mood == Mood::Virus;
    auto col = [&](uint32_t c) { return v ? infect(c) : c; };
    Pix p(40, 40);
    ProgDraw d{};
    d.halfWidth = 13;
    switch (no) {
        case 1: {  // ごみ箱: a bin with a lid
            p.polygon({{7, 11}, {33, 11}, {30, 38}, {10, 38}}, col(0xFFC6D6EA));
            // Recolouring finds its pixels by their exact colour, so the colour searched for must
            // go through col() just as the fill did. With the plain colour, an infected bin would
            // get no shaded side.
            p.recolorWhere(col(0xFFC6D6EA), col(0xFFA2B6D2), [](int x, int) { return x > 26; });
            for (int x : {13, 18, 23, 28}) p.rect(x, 16, 1, 19, col(0xFF95AACA));
            // An infected bin lifts its lid by four rows, from row 7 to row 3, and shows teeth in
            // the opening. The head point moves up with the lid, from 4 to 0.
            if (v) {
                p.rect(5, 3, 30, 4, col(0xFF8FA8C8));
                p.rect(16, 0, 8, 3, col(0xFF8FA8C8));
                p.pattern(8, 8, {"w.w.w.w.w.w.w.w.w.w.w.w", ".w...w...w...w...w...w."}, {{'w', pal::kWhite}});
            } else {
                p.rect(5, 7, 30, 5, col(0xFF8FA8C8));
                p.rect(16, 4, 8, 3, col(0xFF8FA8C8));
                p.rect(6, 7, 28, 1, col(0xFFB8CCE4));
            }
            d.faceX = 20;
            d.faceY = 22;
            d.headY = v ? 0 : 4;
            break;
        }
        case 2: {  // マインスイープ: a round mine
            uint32_t body = v ? 0xFF2A1E30 : 0xFF4A4458;
            for (int k = 0; k < 8; ++k) {
                double a = k * 3.14159265 / 4;
                int len = v ? 16 : 14;
                // The spikes stand 45 degrees apart. For k = 1 and a length of 14, 14 × 0.707 =
                // 9.9 rounds to 10, which puts the tip at (30, 34); cutting off the fraction would
                // give 9.
                int x1 = 20 + int(std::lround(std::cos(a) * len)), y1 = 24 + int(std::lround(std::sin(a) * len));
                p.line(20, 24, x1, y1, body);
                p.line(21, 24, x1 + 1, y1, body);
                p.rect(x1 - 1, y1 - 1, 3, 3, body);
            }
            p.circle(20, 24, 11, body);
            p.rect(13, 16, 3, 3, 0xFFD8D4E0);
            p.put(13, 16, pal::kWhite);
            // The flag belongs only to the healthy mine. Its tip in row 2 sets the head point,
            // whereas the infected mine's head point is 8, where its longer top spike ends.
            if (!v) {
                p.rect(20, 2, 1, 9, pal::kInk);
                p.polygon({{21, 2}, {21, 7}, {27, 4.5}}, pal::kRed);
            }
            d.faceX = 20;
            d.faceY = 24;
            d.headY = v ? 8 : 2;
            break;
        }
        case 3: {  // Axcel: a sheet with a green band
            p.rect(8, 5, 24, 33, pal::kWhite);
            // The corner square from (26, 5) to (32, 11) is split along its diagonal: the upper
            // right half is painted with colour 0, the lower left half becomes the folded paper.
            p.polygon({{26, 5}, {32, 5}, {32, 11}}, 0);
            p.polygon({{26, 5}, {26, 11}, {32, 11}}, 0xFFCFE8D2);
            p.rect(8, 5, 18, 6, v ? pal::kRed : 0xFF3FA04A);
            pixText(p, 10, 5, v ? "#" : "X", pal::kWhite);
            for (int y = 14; y < 38; y += 6) p.rect(8, y, 24, 1, v ? 0xFFF0B8C8 : 0xFFBFE0C4);
            p.rect(16, 11, 1, 27, v ? 0xFFF0B8C8 : 0xFFBFE0C4);
            p.rect(24, 11, 1, 27, v ? 0xFFF0B8C8 : 0xFFBFE0C4);
            p.rect(9, 31, 22, 6, v ? 0xFFFFE0E6 : 0xFFEFF8F0);
            d.faceX = 20;
            d.faceY = 22;
            d.headY = 5;
            break;
        }
        case 4: {  // Music Player: a player with a screen and a wheel
            uint32_t body = col(0xFFB89AF0);
            p.roundRect(8, 5, 24, 33, 4, body);
            p.recolorWhere(body, col(0xFF9A7AD8), [](int x, int) { return x > 28; });
            p.roundRect(11, 8, 18, 13, 2, v ? 0xFFFFB0B8 : 0xFFE8FBF7);
            p.circle(20, 30, 5.5, col(0xFFEDE4FF));
            p.circle(20, 30, 2, body);
            p.line(32, 12, 36, 16, pal::kInk);
            p.line(36, 16, 36, 24, pal::kInk);
            p.rect(35, 24, 3, 3, pal::kWhite);
            d.faceX = 20;
            d.faceY = 14;
            d.headY = 5;
            break;
        }
        case 5: {  // Norson AntiVirus: a golden shield
            uint32_t body = v ? 0xFF8E8450 : 0xFFFFD65C;
            p.polygon({{6, 4}, {34, 4}, {34, 20}, {20, 38}, {6, 20}}, body);
            p.polygon({{9, 7}, {31, 7}, {31, 19}, {20, 34}, {9, 19}}, v ? 0xFFA89A5A : 0xFFFFE694);
            p.rect(6, 4, 28, 5, v ? 0xFF4A3A5A : 0xFF3A3A4A);
            // The band is five rows high, exactly the height of the font at its single scale.
            pixText(p, 15, 4, v ? "ERR" : "OK", v ? pal::kRed : pal::kYellow);
            if (v) {
                p.line(28, 9, 24, 18, pal::kInk);
                p.line(24, 18, 27, 24, pal::kInk);
            }
            d.faceX = 20;
            d.faceY = 17;
            d.headY = 4;
            break;
        }
        case 6: {  // T  itter: a round blue bird
            uint32_t body = v ? 0xFF3A3A78 : pal::kSkyDeep;
            p.polygon({{5, 24}, {10, 21}, {10, 28}}, body);
            p.circle(20, 23, 12, body);
            p.ellipse(21, 27, 7, 6, v ? 0xFF9A9AC8 : pal::kWhite);
            p.polygon({{31, 20}, {38, 23}, {31, 25}}, pal::kOrange);
            p.ellipse(14, 26, 5, 3.5, v ? 0xFF2A2A60 : pal::kBlueDark);
            p.rect(16, 35, 2, 3, pal::kOrange);
            p.rect(23, 35, 2, 3, pal::kOrange);
            if (v) {
                p.polygon({{14, 12}, {17, 4}, {19, 11}, {22, 3}, {24, 11}, {27, 6}, {27, 13}}, body);
                p.pattern(17, 0, {"..a..", ".aba.", "abcba"}, {{'a', pal::kRed}, {'b', pal::kOrange}, {'c', pal::kYellow}});
            } else {
                p.pattern(18, 8, {".a..a", "aa.aa", ".aaa."}, {{'a', body}});
            }
            d.faceX = 22;
            d.faceY = 20;
            d.headY = v ? 2 : 6;
            break;
        }
        case 7: {  // Honey Story: a honey pot with a heart
            uint32_t pot = col(0xFFD98E3A);
            p.ellipse(20, 26, 14, 12, pot);
            p.recolorWhere(pot, col(0xFFB8702A), [](int x, int y) { return x > 28 || y > 33; });
            p.rect(10, 11, 20, 5, col(0xFFE9A850));
            p.rect(12, 7, 16, 5, col(0xFFF5E6C8));
            p.rect(12, 11, 16, 1, col(0xFFC8342E));
            for (int x : {9, 28}) {
                int len = x == 9 ? 6 : 4;
                p.rect(x, 15, 3, len, v ? 0xFF9A5AC8 : 0xFFFFC23D);
                p.circle(x + 1.5, 15 + len, 1.6, v ? 0xFF9A5AC8 : 0xFFFFC23D);
            }
            p.rect(10, 14, 20, 2, v ? 0xFF9A5AC8 : 0xFFFFC23D);
            p.pattern(15, 29, {".aa.aa.", "aaaaaaa", ".aaaaa.", "..aaa..", "...a..."}, {{'a', v ? 0xFF5A3A6A : pal::kPink}});
            // Column 18 is the middle of the heart, which starts at column 15 and is seven wide,
            // so the broken line splits it in two.
            if (v) p.pattern(18, 29, {"b", ".", "b", "b", "."}, {{'b', pal::kInk}});
            d.faceX = 20;
            d.faceY = 22;
            d.headY = 7;
            break;
        }
        case 8: {  // Niya Video: a screen with cat ears
            uint32_t frame = col(0xFF6E6488);
            p.polygon({{7, 12}, {10, 2}, {16, 10}}, frame);
            p.polygon({{33, 12}, {30, 2}, {24, 10}}, frame);
            p.rect(10, 5, 3, 4, col(0xFFFFB0C8));
            p.rect(27, 5, 3, 4, col(0xFFFFB0C8));
            p.roundRect(4, 9, 32, 24, 3, frame);
            p.rect(7, 12, 26, 18, v ? 0xFF4A4A55 : 0xFFE4F0FF);
            if (v) {
                Scatter r(88);
                for (int i = 0; i < 60; ++i) {
                    // The three random draws are separate statements because C++ does not fix the
                    // order in which function arguments are evaluated. Written inside the put()
                    // call, the same generator could give different static on another compiler.
                    const uint32_t c = r.range(0, 1) ? 0xFF8A8A96 : 0xFFB8B8C4;
                    const int y = 12 + r.range(0, 17);
                    // The largest offsets, 25 and 17, end at column 32 and row 29, the last ones
                    // of the screen, so no static lands on the frame.
                    const int x = 7 + r.range(0, 25);
                    p.put(x, y, c);
                }
            }
            p.rect(17, 33, 6, 3, frame);
            p.rect(12, 36, 16, 2, frame);
            p.polygon({{29, 24}, {32, 26}, {29, 28}}, v ? pal::kRed : 0xFFFF5A7A);
            d.faceX = 20;
            d.faceY = 19;
            d.headY = 2;
            break;
        }
        case 9: {  // 3ch: a message board on legs
            p.rect(10, 30, 3, 8, 0xFF8A6A4A);
            p.rect(27, 30, 3, 8, 0xFF8A6A4A);
            p.rect(3, 6, 34, 26, 0xFFA87C52);
            p.rect(5, 8, 30, 22, v ? 0xFF2A2230 : 0xFFF5F2EA);
            p.rect(5, 8, 30, 6, v ? 0xFF6E2A3A : 0xFF2E8A3C);
            pixText(p, 14, 9, "3CH", pal::kWhite);
            if (v) {
                pixText(p, 6, 26, "WWWWWWW", pal::kRed);
            } else {
                p.rect(7, 26, 12, 1, pal::kGrey);
                p.rect(22, 26, 10, 1, pal::kGrey);
            }
            d.faceX = 20;
            d.faceY = 19;
            d.headY = 6;
            // The board is 34 pixels wide, more than the 26 that the default half width of 13
            // stands for, so marks have to move further out.
            d.halfWidth = 17;
            break;
        }
        case 10: {  // Doodle Map: a map pin
            uint32_t body = v ? 0xFF8A2A5A : pal::kRed;
            p.circle(20, 15, 12, body);
            p.polygon({{9, 19}, {31, 19}, {20, 38}}, body);
            p.recolorWhere(body, v ? 0xFF6A1A48 : 0xFFC8403E, [](int x, int y) { return x > 27 || y > 28; });
            p.rect(13, 7, 3, 2, v ? 0xFFC870A0 : 0xFFFF9A9A);
            d.faceX = 20;
            d.faceY = 15;
            d.headY = 3;
            break;
        }
        // An unknown number still gives a complete actor, a grey disc with a face and valid
        // points.
        default:
            p.circle(20, 24, 12, pal::kGrey);
            d.faceX = 20;
            d.faceY = 24;
            d.headY = 12;
    }
    // The outline follows the body's shape, so it comes before the face, which is then painted on
    // top with its own lines.
    p.outline(pal::kInk);
    // The mine is the one dark body and needs the light face. The bird's eyes stand closer
    // together, three columns apart instead of five, because its beak takes up the right side.
    face(p, d.faceX, d.faceY, mood, no == 6 ? 3 : 5, no == 2);
    if (v) {
        // an infected program glows, so it shows even in the dark
        p.outline(0xFFB45AE6);
        // This comes after both outlines, so that the opaque test also keeps specks from starting
        // on the glowing ring. The number in the seed gives each program its own scatter.
        glitchAround(p, uint32_t(no) * 31);
    }
    d.pix = std::move(p);
    return d;
}

const Pix& pibuPicture(int no, content::art::PibuLook look, int frame) {
    // The key stays unique while int(look) is 0 to 3 and frame is 0 or 1. For no = 2, look 1 and
    // frame 1 it is (8 + 1) × 2 + 1 = 19; a frame of 2 would run into the next look's pictures.
    return drawnOnce<Pix>((no * 4 + int(look)) * 2 + frame, [&] { return content::art::pibuPix(no, look, frame); });
}

// Draws the actors that are neither ぴぶ nor program, anew on every call. The brace lists give the
// picture, then foot, head and face as x and y, then the half width, so they depend on the order
// of the fields in ActorArt. An unhandled kind returns a default ActorArt.
ActorArt propArt(const Actor& a) {
    ActorArt art;
    switch (a.kind) {
        case ActorKind::Virus: {
            Pix p(20, 20);
            uint32_t body = 0xFF8A4AC8;
            for (int k = 0; k < 8; ++k) {
                // The extra 0.3 radians turn the whole ring of legs, so none of them points
                // straight up or sideways.
                double ang = k * 3.14159265 / 4 + 0.3;
                p.line(10, 11, 10 + int(std::lround(std::cos(ang) * 9)), 11 + int(std::lround(std::sin(ang) * 9)), body);
            }
            // The disc covers the inner part of the legs, which are 9 long; only what reaches
            // beyond its radius of 6.5 stays visible.
            p.circle(10, 11, 6.5, body);
            p.put(7, 7, 0xFFC8A0F0);
            p.outline(pal::kInk);
            p.line(6, 8, 8, 9, pal::kInk);
            p.line(14, 8, 12, 9, pal::kInk);
            p.rect(7, 10, 2, 2, pal::kRed);
            p.rect(12, 10, 2, 2, pal::kRed);
            p.pattern(8, 13, {"KKKKK", ".w.w."}, {{'K', pal::kInk}, {'w', pal::kWhite}});
            art = {std::move(p), 10, 19, 10, 2, 10, 10, 7};
            break;
        }
        case ActorKind::WKey: {
            bool down = a.look == "down";
            Pix p(26, 26);
            // Pushes the cap and its letter down by three rows while the base stays in place, so a
            // larger value means a lower key.
            int lift = down ? 3 : 0;
            p.roundRect(1, 5, 24, 20, 3, 0xFFB8AA90);
            p.roundRect(2, 1 + lift, 22, 19, 3, pal::kCreamDark);
            p.roundRect(4, 2 + lift, 18, 14, 2, pal::kCream);
            p.outline(pal::kInk);
            pixText(p, 8, 5 + lift, "W", pal::kInk);
            art = {std::move(p), 13, 25, 13, 1, 13, 10, 12};
            break;
        }
        case ActorKind::Kusa: {
            // the lawn's own tuft picture
            Pix p = content::art::kusaPix(a.look == "fever" ? 2 : 1);
            // The points are measured on the painted pixels, so they follow whichever tuft picture
            // was chosen and ignore its empty margin.
            engine::Rect b = p.opaqueBounds();
            // bottom() is the edge just below the last painted row, hence the minus one: a tuft
            // from row 4 with a height of 10 has its foot in row 13.
            int foot = int(b.bottom()) - 1, mid = int(b.x + b.width / 2);
            art = {std::move(p), mid, foot, mid, int(b.y), mid, int(b.y + b.height / 2), int(b.width / 2)};
            break;
        }
        case ActorKind::Finger: {
            Pix p(14, 44);
            uint32_t skin = 0xFFFFD3B0;
            p.rect(0, 0, 14, 12, 0xFF5A7AC8);  // the sleeve
            p.rect(0, 10, 14, 2, 0xFF3E5AA0);
            p.roundRect(2, 12, 10, 31, 4, skin);
            p.recolorWhere(skin, 0xFFF0B890, [](int x, int) { return x > 9; });
            p.roundRect(4, 34, 6, 7, 2, 0xFFFFEBE0);
            p.rect(3, 22, 7, 1, 0xFFE8A888);
            p.outline(pal::kInk);
            // The finger points down, so its foot is the fingertip at the lower end and its head
            // point lies at the top of the sleeve.
            art = {std::move(p), 7, 43, 7, 0, 7, 20, 6};
            break;
        }
        case ActorKind::Cursor: {
            Pix p(12, 18);
            p.pattern(1, 1,
                      {"a.........", "aa........", "aaa.......", "aaaa......", "aaaaa.....", "aaaaaa....", "aaaaaaa...",
                       "aaaaaaaa..", "aaaaa.....", "aa.aaa....", "a...aa....", "....aaa...", ".....aa..."},
                      {{'a', pal::kWhite}});
            p.outline(pal::kInk);
            // The foot point (1, 1) is the tip of the arrow and not its lower end, so the actor's
            // position is the spot being pointed at.
            art = {std::move(p), 1, 1, 6, 0, 4, 6, 5};
            break;
        }
        case ActorKind::Pc: {
            Pix p(50, 46);
            p.roundRect(4, 2, 42, 32, 3, 0xFFE8DEC6);
            // The shading has to run before the keyboard base is drawn. The base has the same
            // colour and lies below row 30, so a later pass would darken it completely.
            p.recolorWhere(0xFFE8DEC6, 0xFFCFC2A6, [](int x, int y) { return x > 42 || y > 30; });
            // The wallpaper is painted on a picture of its own and copied in at (9, 6), which
            // confines it to the screen and leaves five columns of case on either side.
            Pix screen(32, 22);
            paintBackground(screen, "lawn", "", 9);
            p.blit(screen, 9, 6);
            p.rect(20, 34, 10, 4, 0xFFCFC2A6);
            p.rect(2, 38, 46, 7, 0xFFE8DEC6);
            for (int x = 4; x < 46; x += 4) p.rect(x, 40, 3, 2, 0xFFB8AA90);
            p.rect(36, 29, 5, 2, pal::kLine);
            p.outline(pal::kInk);
            art = {std::move(p), 25, 45, 25, 2, 25, 16, 22};
            break;
        }
        case ActorKind::Icon: {
            Pix p(16, 16);
            paintProgramIcon(p, a.no, 1, 1);
            art = {std::move(p), 8, 15, 8, 1, 8, 8, 7};
            break;
        }
        default:
            break;
    }
    return art;
}

}  // namespace

// Turns an actor's kind, look and frame into a picture with its foot, head and face points. ぴぶ and
// program pictures come from the kept ones, everything else from propArt.
ActorArt actorArt(const Actor& a) {
    if (a.kind == ActorKind::Pibu) {
        using content::art::PibuLook;
        // "happy" is the chewing look's closed-eye frame; "sleep" closes the calm look's eyes
        PibuLook look = a.look == "eat" ? PibuLook::Eating : a.look == "happy" ? PibuLook::Eating
                      : a.look == "tap" ? PibuLook::Tapped : a.look == "laugh" ? PibuLook::TappedAgain
                      : PibuLook::Normal;
        // "happy" and "sleep" each need one particular frame, so they override the actor's own;
        // every other look follows a.frame.
        int frame = a.look == "happy" ? 1 : a.look == "sleep" ? 0 : a.frame;
        ActorArt art;
        // Actors count ぴぶ from 1, the pictures from 0. The kept picture is shared by later calls,
        // so the closed eyes below are drawn into art.pix and not into the kept one.
        art.pix = pibuPicture(a.no - 1, look, frame);
        if (a.look == "sleep" && a.no != 4) {
            // the calm look's eyes sit at columns 8–9 and 14–15, rows 13–15
            uint32_t body = art.pix.get(11, 14);
            for (int ex : {8, 14}) {
                // Paints over the open eye, then draws a lid four pixels wide through its middle
                // row: columns 7–10 and 13–16.
                art.pix.rect(ex, 13, 2, 3, body);
                art.pix.rect(ex - 1, 14, 4, 1, pal::kInk);
            }
        }
        art.footX = 14;
        // The foot stays in row 26 for every look, so a hop shows as height above the ground and
        // does not move the actor.
        art.footY = 26;
        // the body's top for the look (the first hop frame sits higher)
        int bodyTop = look == PibuLook::Tapped && frame == 0 ? 5 : 7;
        art.headX = 13;
        art.headY = bodyTop;
        art.faceX = 12;
        // With the usual top of 7 this gives row 13, where the open eyes begin. In the first hop
        // frame it gives 11, so marks on the face rise with the body.
        art.faceY = bodyTop + 6;
        art.halfWidth = 11;
        return art;
    }
    if (a.kind == ActorKind::Prog) {
        Mood mood = moodOf(a.look);
        // The key leaves room for three moods per number: program 7 when sorry is 7 × 3 + 2 = 23,
        // and program 8 when normal is 24. The frame is left out because drawProg does not use it.
        const ProgDraw& d = drawnOnce<ProgDraw>(a.no * 3 + int(mood), [&] { return drawProg(a.no, mood); });
        ActorArt art;
        art.pix = d.pix;
        art.footX = 20;
        art.footY = 39;
        art.headX = 20;
        art.headY = d.headY;
        art.faceX = d.faceX;
        art.faceY = d.faceY;
        art.halfWidth = d.halfWidth;
        return art;
    }
    return propArt(a);
}

// ---- marks ----

void paintMark(Pix& p, std::string_view mark, const ActorArt& art, int ox, int oy, int s) {
    // a mark stays inside the panel, even when its character stands at the edge
    auto put = [&](const Pix& m, int x, int y) {
        // Marks are drawn in the character's own small pixels. Both the mark and its position are
        // multiplied by s, so they fit a character enlarged by the same factor, with (ox, oy) as
        // its corner in the panel.
        Pix big = enlarged(m, s);
        // A mark of 9 pixels at s = 2 is 18 wide, so in a panel of 100 it starts at 82 at the
        // latest. The inner max keeps the upper limit from falling below 0 when the mark is wider
        // than the panel; std::clamp is undefined for such limits.
        int px = std::clamp(ox + x * s, 0, std::max(0, p.width() - big.width()));
        int py = std::clamp(oy + y * s, 0, std::max(0, p.height() - big.height()));
        p.blit(big, px, py);
    };
    // The marks are placed from these four values alone, apart from "shine", which also reads the
    // foot and the picture size. An unknown mark name matches no branch and draws nothing.
    const int fx = art.faceX, fy = art.faceY, hy = art.headY, hw = art.halfWidth;
    if (mark == "sweat") {
        Pix m(5, 7);
        m.pattern(1, 0, {".a.", ".a.", "aab", "aaa", ".a."}, {{'a', pal::kTear}, {'b', pal::kWhite}});
        m.outline(pal::kBlueDark);
        put(m, fx + hw - 2, fy - 6);
    } else if (mark == "tear") {
        Pix m(20, 10);
        m.pattern(1, 1, {"b.........b", "a.........a", "a.........a", "a.........a", ".a.......a."}, {{'a', pal::kTear}, {'b', pal::kWhite}});
        m.outline(pal::kBlueDark);
        // Both tears are one picture, so the clamp at a panel edge moves them together and keeps
        // their distance.
        put(m, fx - 6, fy + 1);
    } else if (mark == "vein") {
        Pix m(9, 9);
        m.pattern(1, 1, {".a...a.", "aa...aa", "...a...", "..a.a..", "...a...", "aa...aa", ".a...a."}, {{'a', pal::kRed}});
        put(m, fx + hw - 3, hy - 2);
    } else if (mark == "heart") {
        Pix m(9, 8);
        m.pattern(1, 1, {".aa.aa.", "aabaaaa", "aaaaaaa", ".aaaaa.", "..aaa..", "...a..."}, {{'a', pal::kPink}, {'b', pal::kWhite}});
        m.outline(pal::kPinkDark);
        put(m, fx + hw - 2, hy - 9);
    } else if (mark == "note") {
        Pix m(9, 10);
        m.pattern(1, 1, {"...aaa", "...a.a", "...a..", ".aaa..", "aaaa..", ".aa..."}, {{'a', pal::kYellow}});
        m.outline(pal::kInk);
        put(m, fx + hw - 1, hy - 10);
    } else if (mark == "sparkle") {
        Pix m(7, 7);
        m.pattern(0, 0, {"...a...", "...a...", "..aba..", "aabbbaa", "..aba..", "...a...", "...a..."}, {{'a', pal::kGold}, {'b', pal::kWhite}});
        // The three sparkles are placed one by one, so at a panel edge each is pushed inside on
        // its own.
        put(m, fx - hw - 6, hy - 2);
        put(m, fx + hw, hy + 6);
        put(m, fx + 2, hy - 10);
    } else if (mark == "excl") {
        Pix m(6, 10);
        m.pattern(1, 1, {"aa", "aa", "aa", "aa", "aa", "..", "aa"}, {{'a', pal::kYellow}});
        m.outline(pal::kInk);
        put(m, fx + hw - 1, hy - 11);
    } else if (mark == "quest") {
        Pix m(9, 11);
        m.pattern(1, 1, {".aaa.", "aa.aa", "...aa", "..aa.", "..a..", ".....", "..a.."}, {{'a', pal::kSkyDeep}});
        m.outline(pal::kInk);
        put(m, fx + hw - 1, hy - 12);
    } else if (mark == "zzz") {
        Pix m(16, 14);
        m.pattern(1, 1, {"aaaaa", "...a.", "..a..", ".a...", "aaaaa"}, {{'a', pal::kWhite}});
        m.pattern(8, 6, {"aaaa", "..a.", ".a..", "aaaa"}, {{'a', pal::kWhite}});
        m.outline(pal::kInkSoft);
        put(m, fx + hw - 2, hy - 10);
    } else if (mark == "blush") {
        Pix m(20, 3);
        // The alpha of 0xD0, about four fifths, makes the cheeks slightly see-through.
        m.rect(0, 0, 4, 2, withAlpha(pal::kBlush, 0xD0));
        m.rect(14, 0, 4, 2, withAlpha(pal::kBlush, 0xD0));
        put(m, fx - 8, fy + 3);
    } else if (mark == "steam") {
        Pix m(8, 6);
        m.circle(3, 3, 2.5, pal::kWhite);
        m.circle(5.5, 2, 2, pal::kWhite);
        m.outline(pal::kGrey);
        put(m, fx - hw - 5, hy - 4);
        put(m, fx + hw - 2, hy - 5);
    } else if (mark == "shine") {
        // The rays reach beyond the character, so the picture gets eight extra pixels on every
        // side.
        Pix m(art.pix.width() + 16, art.pix.height() + 16);
        // The 8 is the upper margin, which put() takes off again with its y of -8. With a head at
        // 4 and a foot at 39, the middle is 21, the ring is drawn around row 29 here and lands
        // around row 21 of the character.
        int cx = m.width() / 2, cy = (hy + art.footY) / 2 + 8;
        for (int k = 0; k < 12; ++k) {
            // Twelve rays stand 30 degrees apart. With a half width of 13 they run from radius 18
            // to 22, which leaves a gap between the body and the ring.
            double a = k * 3.14159265 / 6;
            int r0 = hw + 5, r1 = hw + 9;
            m.line(cx + int(std::cos(a) * r0), cy + int(std::sin(a) * r0), cx + int(std::cos(a) * r1), cy + int(std::sin(a) * r1), pal::kGold);
        }
        put(m, art.footX - cx, -8);
    }
}

}  // namespace content::story
