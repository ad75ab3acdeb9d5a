#include "content/art/Bosses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "content/art/ActorKit.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"
#include "content/art/ProgramShapes.h"

namespace content::art {
namespace pal = content::palette;
using namespace actor;
using namespace shapes;
using P = engine::Point;

namespace {

constexpr int B = kBossSize / kBossScale;  // 100 design pixels
constexpr uint32_t K = pal::kInk;

// 1: the recycle bin, crawling on six legs, its lid flung open over a throat of teeth,
// trash flying out.
Pix binBoss(bool alt) {
    using namespace bin;
    Pix out(B, B);
    Pix legs(B, B);
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            double y0 = 60 + i * 10, x0 = 50 + side * 22;
            double kx = 50 + side * (38 + i * 2), ky = y0 - 6 + ((i + int(alt)) % 2) * 5;
            stroke(legs, {x0, y0}, {kx, ky}, 2.2, 1.6, kRib);
            stroke(legs, {kx, ky}, {kx + side * 3, ky + 11}, 1.6, 0.8, kRib);
        }
    layer(out, legs);
    Pix body(B, B);
    body.polygon({{20, 38}, {80, 38}, {73, 92}, {27, 92}}, kBody);
    edgeTone(body, kBody, kShade, 1, 0, 6);
    edgeTone(body, kBody, tintLight(kBody, 0.6), -1, 0, 2);
    for (int x : {36, 45, 55, 64}) body.rect(x, 66, 2, 21, kRib);
    body.rect(22, 38, 56, 5, kLid);
    body.rect(22, 38, 56, 1, tintLight(kLid, 0.5));
    angryEyes(body, 50, 47, 6, EyeSize::Large, alt ? 1 : 0);
    layer(out, body);
    // the throat, rimmed with teeth
    Pix mouth(B, B);
    mouth.ellipse(50, 38, 29, alt ? 9 : 7, kMouthDark);
    for (int x = 23; x <= 75; x += 5) mouth.polygon({{double(x), 41}, {x + 4.0, 41}, {x + 2.0, 35}}, pal::kWhite);
    layer(out, mouth);
    // the lid on its hinge at the right, swung up, teeth along its rim
    Pix lid(B, B);
    lid.roundRect(18, 30, 64, 7, 2, kLid);
    lid.rect(20, 30, 60, 2, tintLight(kLid, 0.5));
    lid.rect(42, 23, 16, 7, kLid);
    lid.rect(45, 25, 10, 3, 0);
    for (int x = 21; x < 80; x += 6) lid.polygon({{double(x), 37}, {x + 4.0, 37}, {x + 2.0, 41}}, pal::kWhite);
    layer(out, shifted(rotated(lid, alt ? -40 : -26), 12, -14));
    // trash thrown out: paper balls, a can, a fish bone
    Pix junk(B, B);
    const int o = alt ? 5 : 0;
    junk.circle(16 + o, 22 - o, 5, kPaper);
    junk.line(13 + o, 21 - o, 18 + o, 19 - o, kCrease);
    junk.circle(84 - o, 12 + o, 4, kPaper);
    junk.roundRect(8, 48 - o, 7, 10, 1, pal::kRed);
    junk.rect(8, 51 - o, 7, 2, pal::kWhite);
    layer(out, junk);
    Pix bone(B, B);
    bone.rect(70 + o, 22, 14, 1, pal::kWhite);
    for (int i = 0; i < 3; ++i) bone.rect(73 + o + i * 4, 19, 1, 7, pal::kWhite);
    bone.polygon({{84.0 + o, 22}, {89.0 + o, 18}, {89.0 + o, 26}}, pal::kWhite);
    layer(out, bone);
    for (auto [x, len] : {std::pair{26, 9}, {40, 14}, {61, 11}, {72, 7}}) drip(out, x, 43, len);
    glitch(out, 1001, 30);
    bugMark(out, 30, 70);
    return out;
}

// 2: the mine, bursting out of the board it was buried in, a flag stuck in its head.
Pix mineBoss(bool alt) {
    using namespace mine;
    Pix out(B, B);
    // the board behind: a ring of raised cells, a few opened with their numbers
    Pix board(B, B);
    const uint32_t nums[3] = {kNumber, 0xFF2E9A3C, pal::kRed};
    Scatter s(2002);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            int x = 5 + c * 15, y = 10 + r * 15;
            double dx = x + 7 - 50, dy = y + 7 - 52;
            if (dx * dx + dy * dy < 24 * 24 || dx * dx + dy * dy > 48 * 48) continue;
            bool open = s.upTo(3) == 0;
            board.rect(x, y, 14, 14, open ? kCellDark : kCell);
            if (!open) {
                board.rect(x, y, 14, 2, pal::kWhite);
                board.rect(x, y, 2, 14, pal::kWhite);
                board.rect(x, y + 12, 14, 2, kCellDark);
                board.rect(x + 12, y, 2, 14, kCellDark);
            } else {
                board.rect(x + 1, y + 1, 12, 12, tintLight(kCellDark, 0.4));
                static const std::vector<std::string_view> digits[3] = {
                    {".n.", "nn.", ".n.", ".n.", "nnn"}, {"nn.", "..n", ".n.", "n..", "nnn"}, {"nn.", "..n", ".n.", "..n", "nn."}};
                const int d = s.upTo(3);
                board.pattern(x + 5, y + 4, digits[d], {{'n', nums[d]}});
            }
        }
    layer(out, board);
    mineBody(out, 50, 54, 25, 44, 36, alt ? 22.5 : 0);
    // red-hot seams
    for (auto [a, b] : {std::pair{P{33, 44}, P{40, 52}}, {P{62, 70}, P{70, 62}}, {P{60, 36}, P{64, 44}}}) {
        out.line(int(a.x), int(a.y), int(b.x), int(b.y), kEyeRed);
        out.line(int(a.x) + 1, int(a.y), int(b.x) + 1, int(b.y), 0xFFFF9A3C);
    }
    angryEyes(out, 50, 42, 6, EyeSize::Large, alt ? -1 : 0);
    jaws(out, 34, 60, 32, alt ? 11 : 9);
    // the flag stuck in its head
    Pix flag(B, B);
    flag.rect(57, 8, 2, 22, K);
    if (alt) flag.polygon({{59, 8}, {74, 10}, {70, 14}, {74, 19}, {59, 19}}, pal::kRed);
    else flag.polygon({{59, 8}, {75, 13.5}, {59, 19}}, pal::kRed);
    layer(out, flag);
    glitch(out, 1002, 24);
    return out;
}

// 3: the spreadsheet window come alive: the chart for a crown, a grid for a face,
// arms of stacked cells ending in fill handles.
Pix axcelBoss(bool alt) {
    using namespace axcel;
    Pix out(B, B);
    Pix arms(B, B);
    for (int side : {-1, 1}) {
        for (int i = 0; i < 4; ++i) {
            int x = 50 + side * (40 + i * 2) - 4, y = (alt ? 40 - i * 7 : 52 + i * 7);
            arms.rect(x, y, 9, 7, i % 2 ? pal::kWhite : kRule);
        }
        int hx = 50 + side * 48 - 3, hy = alt ? 14 : 80;
        arms.rect(hx, hy, 7, 7, kGreen);
        arms.rect(hx + 2, hy + 2, 3, 3, pal::kWhite);
    }
    layer(out, arms);
    Pix bars(B, B);
    const int hs[5] = {alt ? 12 : 18, alt ? 22 : 10, alt ? 8 : 24, alt ? 18 : 14, alt ? 26 : 8};
    const uint32_t cs[5] = {kGreen, pal::kYellow, pal::kRed, pal::kBlue, kGreen};
    for (int i = 0; i < 5; ++i) bars.rect(25 + i * 10, 22 - hs[i], 8, hs[i] + 4, cs[i]);
    layer(out, bars);
    Pix w(B, B);
    w.roundRect(12, 20, 76, 70, 5, kDark);
    edgeTone(w, kDark, shade(kDark, 0.35), 1, 1, 3);
    edgeTone(w, kDark, kGreen, -1, -1, 1);
    // the X badge
    w.rect(16, 24, 16, 13, kGreen);
    xMark(w, 19, 25, 11, pal::kWhite);
    xMark(w, 20, 25, 10, pal::kWhite);
    // the sheet
    w.rect(18, 40, 64, 44, pal::kWhite);
    for (int y = 47; y < 84; y += 7) w.rect(18, y, 64, 1, kRule);
    for (int x = 30; x < 82; x += 13) w.rect(x, 40, 1, 44, kRule);
    w.rect(18, 40, 64, 3, 0xFFE3F4EA);
    // error cells
    for (auto [x, y] : {std::pair{69, 75}, {19, 75}}) {
        w.rect(x + 1, y + 2, 11, 5, 0xFFFFD6D6);
        w.pattern(x + 3, y + 2, {".#.#.##", "#####.#", ".#.#.#.", "#####..", ".#.#..#"}, {{'#', pal::kRed}});
    }
    // title-bar lettering
    for (int x = 36; x < 80; x += 6) w.rect(x, 28, 4, 2, kRule);
    angryEyes(w, 50, 44, 8, EyeSize::Large, alt ? 1 : 0);
    layer(out, w);
    // the two glaring eyes sit in selected cells
    for (int side : {-1, 1}) {
        Pix sel(B, B);
        int x = side < 0 ? 26 : 53;
        sel.rect(x - 1, 43, 23, 13, kGreen);
        sel.rect(x + 1, 45, 19, 9, 0);
        out.blit(sel, 0, 0);
    }
    jaws(out, 30, 64, 40, alt ? 13 : 10);
    glitch(out, 1003, 26);
    bugMark(out, 80, 12);
    return out;
}

// 4: the music player: its orange disc a roaring speaker, the beamed notes its horns,
// sound waves pulsing from both sides.
Pix musicBoss(bool alt) {
    using namespace music;
    Pix out(B, B);
    // the sound waves
    Pix waves(B, B);
    const double r0 = alt ? 44 : 40;
    for (int i = 0; i < 3; ++i) waves.ring(50, 56, r0 + i * 5, r0 + i * 5, 1.6, i == 1 ? kOrangeLight : pal::kWhite);
    for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x) {
            double dx = x + 0.5 - 50, dy = y + 0.5 - 56;
            if (std::abs(dy) > std::abs(dx) * 0.9) waves.put(x, y, 0);
        }
    layer(out, waves);
    Pix disc(B, B);
    disc.circle(50, 56, 36, kOrange);
    disc.ring(50, 56, 36, 36, 3, kOrangeLight);
    edgeTone(disc, kOrange, kOrangeDark, 1, 1, 4);
    // the speaker grille for a mouth
    disc.ellipse(50, 74, 20, alt ? 12 : 9, K);
    disc.ellipse(50, 74, 18, alt ? 10 : 7, kMouthDark);
    for (int y = 67; y < 84; y += 3) disc.rect(32, y, 36, 1, 0xFF8A2A1A);
    for (int x = 35; x <= 65; x += 5) disc.polygon({{double(x), 65}, {x + 4.0, 65}, {x + 2.0, 70}}, pal::kWhite);
    angryEyes(disc, 50, 42, 4, EyeSize::Large, alt ? -1 : 0);
    layer(out, disc);
    // the beamed notes of the icon, in front
    beamedNotes(out, {22, 76, 6, 4, 8, 10, 34, 40, 10, 7}, alt ? 4 : 0);
    glitch(out, 1004, 26);
    bugMark(out, 60, 88);
    return out;
}

// 5: the antivirus's shield knight: a great winged shield, its check mark turned into
// a snarl, horns, rivets and a quarantine chain.
Pix shieldBoss(bool alt) {
    Pix out(B, B);
    Pix wings(B, B);
    for (int side : {-1, 1}) {
        double x0 = 50 + side * 24, tip = 50 + side * 48;
        double up = alt ? 4 : 18;
        wings.polygon({{x0, 30}, {tip, up}, {tip - side * 3, up + 20}, {tip + side * 1, up + 34},
                       {50.0 + side * 34, 58}, {x0, 64}},
                      kVirusDark);
        stroke(wings, {x0, 34}, {tip - side * 2, up + 3}, 1.2, 0.6, kVirus);
        stroke(wings, {x0, 46}, {tip - side * 2, up + 22}, 1.2, 0.6, kVirus);
    }
    layer(out, wings);
    Pix horns(B, B);
    horns.polygon({{24, 22}, {16, 2}, {34, 16}}, kVirusLight);
    horns.polygon({{76, 22}, {84, 2}, {66, 16}}, kVirusLight);
    layer(out, horns);
    Pix s(B, B);
    s.polygon(shieldShape(20, 14, 60, 80), pal::kYellow);
    edgeTone(s, pal::kYellow, pal::kGoldDark, 1, 0, 7);
    edgeTone(s, pal::kYellow, pal::kGoldPale, -1, -1, 2);
    // an inner rim and rivets
    Pix inner(B, B);
    inner.polygon(shieldShape(26, 19, 48, 68), 1);
    for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x)
            if (s.opaque(x, y) && !inner.opaque(x, y) && inner.opaque(x + 2, y + 2) == false &&
                (inner.opaque(x + 1, y) || inner.opaque(x - 1, y) || inner.opaque(x, y + 1)))
                s.put(x, y, pal::kGoldDark);
    for (int x = 25; x <= 75; x += 10) s.rect(x, 16, 2, 2, pal::kWhite);
    angryEyes(s, 50, 26, 8, EyeSize::Large, alt ? 1 : 0);
    // the check mark bent into a snarl
    const int open = alt ? 3 : 0;
    s.polygon({{28, 52}, {36, 52}, {50, 66}, {64, 52}, {72, 52}, {50, 76.0 + open}}, K);
    s.polygon({{32, 54}, {35, 54}, {50, 69}, {65, 54}, {68, 54}, {50, 73.0 + open}}, kMouthDark);
    for (int i = 0; i < 5; ++i) {
        int x = 36 + i * 3;
        s.polygon({{double(x), 55.0 + i * 3}, {x + 2.0, 57.0 + i * 3}, {x + 1.0, 60.0 + i * 3}}, pal::kWhite);
        s.polygon({{100.0 - x, 55.0 + i * 3}, {98.0 - x, 57.0 + i * 3}, {99.0 - x, 60.0 + i * 3}}, pal::kWhite);
    }
    layer(out, s);
    // a broken quarantine chain hanging from its point
    Pix chain(B, B);
    for (int i = 0; i < 3; ++i) chain.ring(50, 90 + i * 4, 2, 2.5, 1, pal::kGrey);
    layer(out, chain);
    glitch(out, 1005, 26);
    return out;
}

// 6: the network's bird grown huge: a crest like blades, hashtag on its breast, talons
// out, little angry posts flying round it.
Pix birdBoss(bool alt) {
    using namespace bird;
    Pix out(B, B);
    Pix crest(B, B);
    crest.polygon({{64, 24}, {58, 4}, {68, 16}, {74, 2}, {76, 16}, {86, 8}, {82, 26}}, kBlueDark);
    layer(out, crest);
    Pix tail(B, B);
    tail.polygon({{34, 70}, {4, 88}, {16, 76}, {2, 74}, {20, 66}, {36, 60}}, kBlueDark);
    layer(out, tail);
    Pix body(B, B);
    body.ellipse(52, 60, 30, 21, kBlue);
    body.circle(73, 36, 15, kBlue);
    body.polygon({{60, 30}, {84, 40}, {80, 58}, {56, 52}}, kBlue);
    body.ellipse(64, 62, 15, 11, pal::kWhite);
    edgeTone(body, kBlue, kBlueDark, 1, 1, 4);
    edgeTone(body, kBlue, tintLight(kBlue, 0.35), -1, -1, 2);
    layer(out, body);
    Pix wing(B, B);
    if (alt)
        wing.polygon({{58, 52}, {40, 50}, {18, 56}, {6, 70}, {18, 68}, {10, 80}, {26, 74}, {22, 86}, {40, 74}, {58, 64}},
                     kWing);
    else
        wing.polygon({{58, 54}, {42, 56}, {28, 46}, {14, 28}, {6, 8}, {20, 18}, {22, 10}, {32, 24}, {36, 16},
                      {44, 32}, {50, 28}, {58, 42}},
                     kWing);
    edgeTone(wing, kWing, kWingShade, 1, 1, 2);
    layer(out, wing);
    // the glare
    out.pattern(64, 26, {"KK.........", ".KKKK......", "...KKKKKKKK", "..KwwwwrryK", "..KwwwryyrK",
                         "..KwwwrrrrK", "...KKKKKKK."},
                {{'K', K}, {'w', pal::kWhite}, {'r', kEyeRed}, {'y', kEyeGlow}});
    // an open beak full of teeth
    Pix beak(B, B);
    beak.polygon({{84, 32}, {99, 38}, {86, 41}}, pal::kOrange);
    beak.polygon({{84, 43}, {96, 43}, {86, 49}}, pal::kGoldDark);
    layer(out, beak);
    out.pattern(86, 41, {"w.w.w.", "......", ".w.w.."}, {{'w', pal::kWhite}});
    // the hashtag
    out.pattern(59, 57, {"..##..##..", "..##..##..", "##########", "##########", "..##..##..",
                         "..##..##..", "##########", "##########", "..##..##..", "..##..##.."},
                {{'#', kBlueDark}});
    Pix feet(B, B);
    for (int fx : {40, 58}) {
        feet.rect(fx, 80, 3, 8, pal::kOrange);
        feet.polygon({{fx - 4.0, 88}, {fx + 7.0, 88}, {fx + 8.0, 93}, {fx - 5.0, 93}}, pal::kOrange);
        for (int t = 0; t < 3; ++t) feet.rect(fx - 4 + t * 5, 93, 2, 3, pal::kWhite);
    }
    layer(out, feet);
    // little posts fluttering round it
    Pix posts(B, B);
    const int o = alt ? 4 : 0;
    bubble(posts, 2, 70 - o, 16, 10, false);
    bubble(posts, 80, 66 + o, 16, 10, true);
    layer(out, posts);
    out.pattern(5, 73 - o, {"K.K.K.KK", "........", "KK.K.K.."}, {{'K', kBlueDark}});
    out.pattern(83, 69 + o, {"K.KK.K.K", "........", "KK.K...."}, {{'K', kBlueDark}});
    glitch(out, 1006, 24);
    bugMark(out, 20, 44);
    return out;
}

// 7: the dating app's heart: cracked in two, honey pouring over it, horned and winged,
// run through by its own arrow.
Pix heartBoss(bool alt) {
    Pix out(B, B);
    batWings(out, 50, 40, 48, !alt);
    Pix horns(B, B);
    horns.polygon({{24, 22}, {17, 4}, {36, 16}}, kVirusLight);
    horns.polygon({{76, 22}, {83, 4}, {64, 16}}, kVirusLight);
    layer(out, horns);
    // the arrow behind the heart (shaft) and its head in front
    Pix shaft(B, B);
    stroke(shaft, {6, 78}, {94, 30}, 1.2, 1.2, pal::kGoldDark);
    shaft.polygon({{2, 76}, {8, 86}, {12, 76}, {8, 70}}, pal::kWhite);
    layer(out, shaft);
    Pix h = heartShape(B, 50, 16, 32, pal::kPink);
    edgeTone(h, pal::kPink, pal::kPinkDark, 1, 1, 6);
    edgeTone(h, pal::kPink, pal::kPinkPale, -1, -1, 2);
    honeyTop(h, 14, {8, 10, 14, 18, 12, 9, 8, 12, 20, 24, 16, 10, 9, 13, 17, 11});
    Pix left(B, B), right(B, B);
    for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x) {
            uint32_t c = h.get(x, y);
            if (!c) continue;
            int edge = 50 + ((y / 5) % 2 == 0 ? -3 : 3);
            (x < edge ? left : right).put(x, y, c);
        }
    angryEyes(left, 44, 38, 2, EyeSize::Large, alt ? 1 : 0);
    angryEyes(right, 56, 38, 2, EyeSize::Large, alt ? 1 : 0);
    jaws(left, 26, 56, 22, alt ? 10 : 8);
    jaws(right, 52, 56, 22, alt ? 10 : 8);
    const int split = alt ? 3 : 1;
    layer(out, shifted(left, -split, 0));
    layer(out, shifted(right, split, 0));
    Pix head(B, B);
    head.polygon({{94, 30}, {84, 28}, {88, 34}}, pal::kGoldDark);
    Pix tip = heartShape(B, 93, 22, 5, pal::kRed);
    head.blit(tip, 0, 0);
    layer(out, head);
    glitch(out, 1007, 26);
    return out;
}

// 8: the video site's set: antennae become horns, its screen a snarling face, comments
// streaming across it and off into the field, static at its edges.
Pix tvBoss(bool alt) {
    using namespace tv;
    Pix out(B, B);
    tvSet(out, 10, 28, 80, 58, 18, true);
    // static in the corners of the screen
    Scatter s(alt ? 2008 : 1008);
    for (int i = 0; i < 90; ++i) {
        int x = 14 + s.upTo(72), y = 32 + s.upTo(50);
        double dx = (x - 50) / 36.0, dy = (y - 57) / 25.0;
        if (dx * dx + dy * dy > 0.7) out.put(x, y, i % 3 ? kStatic : pal::kWhite);
    }
    angryEyes(out, 50, 38, 8, EyeSize::Large, alt ? 1 : 0);
    jaws(out, 30, 60, 40, alt ? 15 : 11);
    // the play mark on its forehead
    out.polygon({{47, 32}, {47, 38}, {53, 35}}, pal::kRed);
    // comments flying left, past the edges
    Pix c(B, B);
    const int o = alt ? 8 : 0;
    struct Bar { int x, y, w; uint32_t col; };
    for (Bar b : {Bar{2 + o, 34, 22, pal::kRed}, Bar{64 - o, 52, 34, pal::kWhite}, Bar{0 + o, 74, 18, kComment},
                  Bar{70 - o, 80, 26, pal::kWhite}, Bar{54 + o, 30, 20, kComment}}) {
        c.rect(b.x, b.y, b.w, 4, b.col);
        for (int x = b.x + 2; x < b.x + b.w - 2; x += 3) c.rect(x, b.y + 1, 2, 2, shade(b.col, 0.35));
    }
    layer(out, c);
    glitch(out, 1008, 24);
    bugMark(out, 80, 90);
    return out;
}

// 9: the message board: a great bubble with the board's name on its brow, a roaring
// mouth, replies and flames flying round it.
Pix boardBoss(bool alt) {
    using namespace board;
    Pix out(B, B);
    Pix fire(B, B);
    const double f = alt ? 4 : 0;
    fire.polygon({{14, 30}, {16, 12 + f}, {24, 20}, {30, 4 + f}, {38, 16}, {46, 2 - f / 2}, {54, 14}, {62, 4 + f},
                  {70, 18}, {78, 8 - f}, {86, 26}, {86, 34}},
                 kFlame);
    fire.polygon({{22, 32}, {26, 20}, {32, 24}, {44, 10 + f}, {52, 22}, {64, 14}, {76, 30}}, kFlameCore);
    layer(out, fire);
    Pix b(B, B);
    bubble(b, 10, 22, 80, 58, true);
    b.rect(13, 25, 74, 2, pal::kWhite);
    // the name, twice the size of the icon's
    Pix name(B, B);
    boardName(name, 0, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x)
            if (name.opaque(x, y)) b.rect(37 + x * 2, 29 + y * 2, 2, 2, kRed3);
    angryEyes(b, 50, 42, 8, EyeSize::Large, alt ? -1 : 0);
    jaws(b, 26, 58, 48, alt ? 16 : 12);
    layer(out, b);
    // replies: little bubbles marked ">>"
    Pix replies(B, B);
    const int o = alt ? 5 : 0;
    bubble(replies, 0, 80 - o, 22, 12, false);
    bubble(replies, 76, 84 + o / 2, 22, 10, true);
    bubble(replies, 82, 40 - o, 16, 10, true);
    layer(out, replies);
    const std::vector<std::pair<char, uint32_t>> red = {{'#', kRed3}};
    out.pattern(4, 83 - o, {"#.#..##.#", ".#.#..#.#", "#.#..###."}, red);
    out.pattern(80, 87 + o / 2, {"#.#..#.##", ".#.#.#..#", "#.#..#.##"}, red);
    out.pattern(86, 43 - o, {"#.#..", ".#.#.", "#.#.."}, red);
    glitch(out, 1009, 24);
    bugMark(out, 14, 64);
    return out;
}

// 10: the map on its feet, folded into wings, its pin driven in like a horn, a compass
// rose for a badge and a route that leads nowhere good.
Pix mapBoss(bool alt) {
    using namespace map;
    Pix out(B, B);
    mapPanels(out, 50, 58, 34, 54, alt ? 12 : 3, 1010);
    // the compass rose on the left wing
    Pix rose(B, B);
    rose.polygon({{17, 42}, {19, 48}, {25, 50}, {19, 52}, {17, 58}, {15, 52}, {9, 50}, {15, 48}}, pal::kWhite);
    rose.polygon({{17, 42}, {19, 48}, {15, 48}}, pal::kRed);
    layer(out, shifted(rose, 0, alt ? -10 : -2));
    // the route, dotted, from the right wing down off the map
    for (int i = 0; i < 9; ++i) out.rect(72 + i * 2, 46 + (i % 3) * 2 + i, 2, 2, kRoute);
    Pix pin(B, B);
    pinShape(pin, 50, 16, 13, 12);
    pin.circle(50, 16, 4, pal::kWhite);
    layer(out, alt ? rotated(pin, 8) : pin);
    cyclopsEye(out, 50, 16, 3.5, alt ? 1 : 0);
    angryEyes(out, 50, 42, 4, EyeSize::Large, alt ? 1 : 0);
    jaws(out, 34, 62, 32, alt ? 14 : 11);
    // stubby legs
    Pix legs(B, B);
    legs.rect(38, 85, 6, 8, kLandFoldLine);
    legs.rect(56, 85, 6, 8, kLandFoldLine);
    legs.rect(35, 92, 10, 3, kLandFoldLine);
    legs.rect(55, 92, 10, 3, kLandFoldLine);
    Pix front(B, B);
    layer(front, legs);
    front.blit(out, 0, 0);
    out = front;
    glitch(out, 1011, 24);
    bugMark(out, 70, 70);
    return out;
}

using Draw = Pix (*)(bool);
constexpr std::array<Draw, kBossStages> kDraw = {binBoss,    mineBoss, axcelBoss, musicBoss, shieldBoss,
                                                 birdBoss,   heartBoss, tvBoss,   boardBoss, mapBoss};

}  // namespace

engine::ImageRef bossArt(int stage, BossLook look) {
    static PictureCache cache;
    stage = std::clamp(stage, 1, kBossStages);
    const int l = std::clamp(int(look), 0, 2);
    return cache.get(stage * 3 + l, [&] {
        Pix p = kDraw[size_t(stage - 1)](look == BossLook::Alt);
        if (look == BossLook::NearDeath) nearDeath(p, uint32_t(stage) * 7919u);
        finish(p);
        return share(p, kBossScale);
    });
}

}  // namespace content::art
