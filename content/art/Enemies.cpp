#include "content/art/Enemies.h"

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

constexpr int N = kTekiSize / kTekiScale;        // 32 design pixels
constexpr int S = kTekiStrongSize / kTekiScale;  // 48
constexpr uint32_t K = pal::kInk;

// ---- stage 1: the recycle bin ----

// A bin on six bug legs, glaring from under its lid.
Pix binBug(bool alt) {
    using namespace bin;
    Pix out(N, N);
    Pix legs(N, N);
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            int y0 = 17 + i * 4, x0 = 16 + side * 6;
            int kx = 16 + side * 10, ky = y0 - 2 + ((i + int(alt)) % 2) * 2;
            legs.line(x0, y0, kx, ky, kRib);
            legs.line(kx, ky, kx + side, ky + 3, kRib);
        }
    layer(out, legs);
    Pix body(N, N);
    body.polygon({{9, 13}, {23, 13}, {21.5, 28}, {10.5, 28}}, kBody);
    edgeTone(body, kBody, kShade, 1, 0, 2);
    for (int x : {13, 16, 19}) body.rect(x, 21, 1, 5, kRib);
    angryEyes(body, 16, 14, 2, EyeSize::Small, alt ? 1 : 0);
    layer(out, body);
    if (alt) fangs(out, 10, 10, 12, 4);
    Pix lid(N, N);
    const int ly = alt ? 8 : 10;
    lid.roundRect(7, ly, 18, 3, 1, kLid);
    lid.rect(8, ly, 16, 1, tintLight(kLid, 0.5));
    lid.rect(13, ly - 3, 6, 3, kLid);
    lid.rect(14, ly - 2, 4, 1, 0);
    layer(out, lid);
    drip(out, 16, 14, 3);
    glitch(out, 11, 4);
    return out;
}

// Crumpled paper from the bin, come back cross.
Pix paperBall(bool alt) {
    using namespace bin;
    Pix out(N, N);
    Pix ball(N, N);
    std::vector<P> pts;
    const double turn = alt ? 0.4 : 0;
    for (int i = 0; i < 14; ++i) {
        double a = turn + i * 2 * std::numbers::pi / 14;
        double r = (i % 2 == 0 ? 11.5 : 9.6) + (i % 3 == 0 ? -0.8 : 0);
        pts.push_back({16 + std::cos(a) * r, 17 + std::sin(a) * r * 0.92});
    }
    ball.polygon(pts, kPaper);
    edgeTone(ball, kPaper, kPaperShade, 1, 1, 2);
    edgeTone(ball, kPaper, pal::kWhite, -1, -1, 1);
    // creases
    const int cx = alt ? 1 : 0;
    ball.line(7 + cx, 12, 11 + cx, 10, kCrease);
    ball.line(21 - cx, 23, 25 - cx, 19, kCrease);
    ball.line(9, 24, 12, 26, kCrease);
    ball.line(22, 9, 24, 12, kCrease);
    angryEyes(ball, 16, 12, 2, EyeSize::Small, alt ? -1 : 0);
    fangs(ball, 11, 19, 10, alt ? 5 : 4);
    layer(out, ball);
    glitch(out, 12, 6);
    bugMark(out, 22, 4);
    return out;
}

// The bin itself, lid flung up on its hinge, full of teeth and slime.
Pix binKing(bool alt) {
    using namespace bin;
    Pix out(S, S);
    Pix body(S, S);
    body.polygon({{11, 21}, {37, 21}, {34, 44}, {14, 44}}, kBody);
    edgeTone(body, kBody, kShade, 1, 0, 3);
    edgeTone(body, kBody, tintLight(kBody, 0.5), -1, 0, 1);
    for (int x : {18, 24, 30}) body.rect(x, 31, 1, 10, kRib);
    angryEyes(body, 24, 24, 3, EyeSize::Medium, alt ? 1 : 0);
    layer(out, body);
    // the open top: a dark throat lined with teeth
    Pix mouth(S, S);
    mouth.ellipse(24, 20.5, 13, alt ? 4.5 : 3.5, kMouthDark);
    for (int x = 13; x <= 35; x += 3) mouth.polygon({{double(x), 22}, {x + 2.0, 22}, {x + 1.0, 19}}, pal::kWhite);
    layer(out, mouth);
    // something thrown away peeks out: a paper ball
    Pix junk(S, S);
    junk.circle(17, 16.5, 3, kPaper);
    junk.line(15, 16, 18, 15, kCrease);
    layer(out, junk);
    // the lid, hinged at the right, swung up
    Pix lid(S, S);
    lid.roundRect(10, 15, 28, 4, 1, kLid);
    lid.rect(11, 15, 26, 1, tintLight(kLid, 0.5));
    lid.rect(20, 11, 8, 4, kLid);
    lid.rect(22, 12, 4, 2, 0);
    for (int x = 12; x < 37; x += 4) lid.put(x, 18, pal::kWhite);
    Pix turned = rotated(lid, alt ? -42 : -28);
    layer(out, shifted(turned, 6, -6));
    for (auto [x, len] : {std::pair{13, 5}, {21, 8}, {33, 6}}) drip(out, x, 24, len);
    glitch(out, 13, 8);
    bugMark(out, 36, 33);
    return out;
}

// ---- stage 2: the mine game ----

Pix grinMine(bool alt) {
    Pix out(N, N);
    mineBody(out, 16, 16.5, 8.5, 14, 11, alt ? 22.5 : 0);
    angryEyes(out, 16, 12, 2, EyeSize::Small);
    fangs(out, 12, 19, 8, 3);
    return out;
}

// A raised cell of the board with its red flag, and a temper.
Pix flagTile(bool alt) {
    using namespace mine;
    Pix out(N, N);
    Pix flag(N, N);
    flag.rect(17, 2, 1, 10, K);
    if (alt) flag.polygon({{18, 2}, {25, 3}, {23, 5}, {25, 7}, {18, 7}}, pal::kRed);
    else flag.polygon({{18, 2}, {25, 4.5}, {18, 7}}, pal::kRed);
    layer(out, flag);
    Pix tile(N, N);
    tile.rect(5, 10, 22, 19, kCell);
    tile.rect(5, 10, 22, 2, pal::kWhite);
    tile.rect(5, 10, 2, 19, pal::kWhite);
    tile.rect(5, 27, 22, 2, kCellDark);
    tile.rect(25, 10, 2, 19, kCellDark);
    angryEyes(tile, 16, 13, 2, EyeSize::Small, alt ? -1 : 0);
    fangs(tile, 11, 20, 11, 4);
    // the number it shows instead of a cheek: a blue 3
    tile.pattern(7, 21, {"bbb", "..b", ".bb", "..b", "bbb"}, {{'b', kNumber}});
    layer(out, tile);
    glitch(out, 21, 4);
    return out;
}

// A big mine breaking out of its cell, glowing red through its cracks.
Pix bigMine(bool alt) {
    using namespace mine;
    Pix out(S, S);
    // shards of the broken cell
    Pix shards(S, S);
    for (auto [x, y] : {std::pair{4, 6}, {38, 4}, {3, 37}, {40, 39}}) {
        shards.rect(x, y, 5, 5, kCell);
        shards.rect(x, y, 5, 1, pal::kWhite);
        shards.rect(x + 4, y, 1, 5, kCellDark);
    }
    layer(out, alt ? shifted(shards, 1, 1) : shards);
    mineBody(out, 24, 25, 12.5, 21, 17, alt ? 22.5 : 0);
    // the glowing seams
    out.line(16, 19, 19, 22, kEyeRed);
    out.line(30, 33, 33, 30, kEyeRed);
    out.line(29, 17, 31, 20, 0xFFFF9A3C);
    angryEyes(out, 24, 18, 3, EyeSize::Medium);
    jaws(out, 16, 28, 16, alt ? 7 : 6);
    return out;
}

// ---- stage 3: the spreadsheet ----

// The program's icon grown a scowl: the X panel and the sheet under two glaring eyes.
Pix xCube(bool alt) {
    using namespace axcel;
    Pix out(N, N);
    Pix b(N, N);
    b.roundRect(4, 5, 24, 23, 3, kDark);
    edgeTone(b, kDark, shade(kDark, 0.3), 1, 1, 1);
    // the sheet on the right, the X panel on the left
    b.rect(15, 14, 11, 11, pal::kWhite);
    for (int y = 17; y < 25; y += 3) b.rect(15, y, 11, 1, kRule);
    b.rect(20, 14, 1, 11, kRule);
    b.rect(6, 13, 11, 13, kGreen);
    xMark(b, 8 + int(alt), 15, 7, pal::kWhite);
    xMark(b, 9 + int(alt), 15, 6, pal::kWhite);
    angryEyes(b, 16, 6, 3, EyeSize::Small, alt ? 1 : 0);
    layer(out, b);
    // a row of teeth where the sheet's bottom should be
    fangs(out, 15, 23, 11, 4);
    glitch(out, 31, 5);
    return out;
}

// The selected cell, its green frame and fill handle, shouting an error.
Pix errorCell(bool alt) {
    using namespace axcel;
    Pix out(N, N);
    Pix cell(N, N);
    const int w = alt ? 24 : 22, h = alt ? 17 : 18;
    const int x0 = 16 - w / 2, y0 = 7;
    cell.rect(x0, y0, w, h, kGreen);
    cell.rect(x0 + 2, y0 + 2, w - 4, h - 4, pal::kWhite);
    angryEyes(cell, 13, y0 + 3, 2, EyeSize::Small);
    // "#!" in red on the right
    cell.pattern(x0 + w - 8, y0 + 4, {".#.#.r",
                                      "#####r",
                                      ".#.#.r",
                                      "#####.",
                                      ".#.#.r"},
                 {{'#', pal::kRed}, {'r', pal::kRed}});
    fangs(cell, x0 + 4, y0 + h - 7, 12, 4);
    // the fill handle
    cell.rect(x0 + w - 3, y0 + h - 3, 5, 5, pal::kWhite);
    cell.rect(x0 + w - 2, y0 + h - 2, 3, 3, kGreen);
    layer(out, cell);
    glitch(out, 32, 3);
    return out;
}

// The whole workbook on the march: a chart for a crown, teeth of cells.
Pix axcelGolem(bool alt) {
    using namespace axcel;
    Pix out(S, S);
    Pix bars(S, S);
    const int hs[3] = {alt ? 12 : 9, alt ? 8 : 14, alt ? 15 : 7};
    const uint32_t cs[3] = {kGreen, pal::kYellow, pal::kRed};
    for (int i = 0; i < 3; ++i) bars.rect(14 + i * 7, 15 - hs[i], 5, hs[i] + 2, cs[i]);
    layer(out, bars);
    Pix b(S, S);
    b.roundRect(6, 14, 36, 30, 4, kDark);
    edgeTone(b, kDark, shade(kDark, 0.3), 1, 1, 2);
    edgeTone(b, kDark, kGreen, -1, -1, 1);
    b.rect(9, 26, 15, 15, kGreen);
    xMark(b, 11, 28, 11, pal::kWhite);
    xMark(b, 12, 28, 10, pal::kWhite);
    xMark(b, 11, 29, 11, pal::kWhite);
    b.rect(25, 26, 14, 15, pal::kWhite);
    for (int y = 30; y < 41; y += 4) b.rect(25, y, 14, 1, kRule);
    b.rect(31, 26, 1, 15, kRule);
    angryEyes(b, 24, 16, 4, EyeSize::Medium, alt ? -1 : 0);
    layer(out, b);
    jaws(out, 25, 35, 14, alt ? 7 : 6);
    glitch(out, 33, 9);
    bugMark(out, 4, 8);
    return out;
}

// ---- stage 4: the music player ----

// A runaway note, its head a cross face.
Pix angryNote(bool alt) {
    using namespace music;
    Pix out(N, N);
    Pix note(N, N);
    Pix head = noteHead(N, N, 8, 6, -20, pal::kWhite);
    note.blit(head, -3, 6);
    note.rect(19, 4, 2, 18, pal::kWhite);
    if (alt) note.polygon({{21, 4}, {27, 9}, {27, 15}, {24, 11}, {21, 10}}, pal::kWhite);
    else note.polygon({{21, 4}, {26, 7}, {28, 13}, {25, 10}, {21, 9}}, pal::kWhite);
    edgeTone(note, pal::kWhite, kNoteShade, 1, 1, 1);
    angryEyes(note, 13, 17, 1, EyeSize::Small, alt ? 1 : 0);
    note.rect(10, 24, 6, 1, K);
    note.put(9, 23, K);
    note.put(16, 23, K);
    layer(out, alt ? rotated(note, -8) : note);
    glitch(out, 41, 3);
    return out;
}

// A record spinning in a rage; its shine goes round.
Pix angryDisc(bool alt) {
    using namespace music;
    Pix out(N, N);
    const double cx = 15, cy = 18;
    Pix d(N, N);
    d.circle(cx, cy, 11.5, kOrange);
    d.ring(cx, cy, 9.5, 9.5, 1, kGroove);
    d.ring(cx, cy, 7, 7, 1, kGroove);
    d.circle(cx, cy, 4.5, kOrangeLight);
    edgeTone(d, kOrange, kOrangeDark, 1, 1, 2);
    // the shine, a wedge that has turned a little in the second pose
    const double a0 = alt ? 0.9 : -0.5;
    for (int i = 0; i < 3; ++i) {
        double a = a0 + i * 0.12;
        d.line(int(cx + std::cos(a) * 6), int(cy + std::sin(a) * 6), int(cx + std::cos(a) * 10.5),
               int(cy + std::sin(a) * 10.5), kShine);
    }
    d.circle(cx, cy, 2.5, K);
    d.circle(cx, cy, 1.2, kMouthDark);
    angryEyes(d, int(cx), 10, 6, EyeSize::Small);
    fangs(d, int(cx) - 5, 21, 10, 4);
    layer(out, d);
    // the note it plays, leaping off its rim
    Pix note(N, N);
    const int lift = alt ? 2 : 0;
    note.blit(noteHead(10, 8, 3, 2.2, -20, pal::kWhite), 19, 8 - lift);
    note.rect(26, 2 - lift, 1, 10, pal::kWhite);
    note.polygon({{27, 2.0 - lift}, {30, 4.0 - lift}, {30.5, 8.0 - lift}, {29, 6.0 - lift}, {27, 5.0 - lift}}, pal::kWhite);
    layer(out, note);
    glitch(out, 42, 5);
    return out;
}

// The player's icon itself: two beamed notes on the orange disc, the disc glaring.
Pix twinNotes(bool alt) {
    using namespace music;
    Pix out(S, S);
    Pix disc(S, S);
    disc.circle(24, 23, 19, kOrange);
    disc.ring(24, 23, 19, 19, 1.5, kOrangeLight);
    edgeTone(disc, kOrange, kOrangeDark, 1, 1, 2);
    angryEyes(disc, 28, 15, 3, EyeSize::Medium, alt ? 1 : 0);
    jaws(disc, 22, 26, 12, alt ? 7 : 6);
    layer(out, disc);
    beamedNotes(out, {15, 37, 3, 5, 4, 5, 26, 27, 6.5, 4.5}, alt ? 2 : 0);
    glitch(out, 43, 8);
    bugMark(out, 5, 4);
    return out;
}

// ---- stage 5: the antivirus ----

// The antivirus's shield turned: its check mark bent into a snarl, horns on top.
Pix hornShield(bool alt) {
    using namespace shieldc;
    Pix out(N, N);
    Pix horns(N, N);
    horns.polygon({{7, 9}, {5, 2}, {11, 7}}, kVirus);
    horns.polygon({{25, 9}, {27, 2}, {21, 7}}, kVirus);
    layer(out, horns);
    Pix s(N, N);
    s.polygon(shieldShape(5, 6, 22, 24), pal::kYellow);
    edgeTone(s, pal::kYellow, pal::kGoldDark, 1, 0, 2);
    edgeTone(s, pal::kYellow, pal::kGoldPale, -1, -1, 1);
    angryEyes(s, 16, 9, 2, EyeSize::Small, alt ? -1 : 0);
    // the check mark, upside down: a snarl
    s.pattern(9, 17, {"KK........KK",
                      ".KK......KK.",
                      "..KwK..KwK..",
                      "...KKKKKK...",
                      "....KKKK...."},
              {{'K', K}, {'w', pal::kWhite}});
    layer(out, alt ? rotated(s, -8) : s);
    glitch(out, 51, 4);
    return out;
}

// The scanner's magnifying glass, one bloodshot eye in the lens.
Pix scanLens(bool alt) {
    using namespace shieldc;
    Pix out(N, N);
    Pix h(N, N);
    stroke(h, {19, 19}, {27, 27}, 1.6, 2.2, pal::kGoldDark);
    h.rect(25, 25, 2, 2, pal::kGold);
    layer(out, h);
    Pix lens(N, N);
    lens.circle(13, 13, 10, pal::kGold);
    lens.circle(13, 13, 7.5, kGlass);
    edgeTone(lens, pal::kGold, pal::kGoldDark, 1, 1, 1);
    layer(out, lens);
    cyclopsEye(out, 13, 13.5, 5, alt ? 1 : -1);
    // veins
    out.put(8, 15, pal::kRed);
    out.put(18, 12, pal::kRed);
    glitch(out, 52, 2);
    return out;
}

// The great shield of the antivirus: spiked, winged, a red X where its check was.
Pix guardShield(bool alt) {
    using namespace shieldc;
    Pix out(S, S);
    Pix wings(S, S);
    for (int side : {-1, 1}) {
        double x0 = 24 + side * 12, tip = 24 + side * 23;
        double up = alt ? 2 : 8;
        wings.polygon({{x0, 16}, {tip, up}, {tip - side * 2, 20}, {tip, 26}, {x0, 28}}, kVirusDark);
        wings.line(int(x0), 18, int(tip - side * 2), int(up + 4), kVirus);
    }
    layer(out, wings);
    Pix s(S, S);
    s.polygon(shieldShape(10, 8, 28, 34), pal::kYellow);
    edgeTone(s, pal::kYellow, pal::kGoldDark, 1, 0, 3);
    edgeTone(s, pal::kYellow, pal::kGoldPale, -1, -1, 1);
    // studs round the rim
    for (int x = 13; x <= 35; x += 5) s.rect(x, 10, 2, 2, pal::kWhite);
    angryEyes(s, 24, 13, 3, EyeSize::Medium, alt ? 1 : 0);
    // the red X
    for (int i = 0; i < 10; ++i) {
        s.rect(19 + i, 23 + i, 2, 1, pal::kRed);
        s.rect(28 - i, 23 + i, 2, 1, pal::kRed);
    }
    fangs(s, 18, 34, 12, 4);
    layer(out, s);
    Pix spikes(S, S);
    for (int i = 0; i < 4; ++i) {
        spikes.polygon({{12.0 + i * 8, 8}, {16.0 + i * 8, 8}, {14.0 + i * 8, 3}}, kVirusLight);
    }
    layer(out, spikes);
    glitch(out, 53, 6);
    return out;
}

// ---- stage 6: the bird network ----

// The network's bird, flying to pick a fight.
Pix angryBird(bool alt) {
    Pix out(N, N);
    iconBird(out, 3, 6, 2, !alt);
    birdGlare(out, 20, 9, false);
    glitch(out, 61, 3);
    return out;
}

// A faceless default egg, hatching something nasty.
Pix crackEgg(bool alt) {
    using namespace bird;
    Pix out(N, N);
    Pix lower(N, N), upper(N, N);
    Pix egg(N, N);
    egg.ellipse(16, 21, 8.5, 9.5, kEgg);
    edgeTone(egg, kEgg, kEggShade, 1, 1, 2);
    edgeTone(egg, kEgg, pal::kWhite, -1, -1, 1);
    // split along a zigzag
    auto crackY = [](int x) { return 20 + ((x / 2) % 2 == 0 ? 0 : 1); };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            uint32_t c = egg.get(x, y);
            if (!c) continue;
            (y < crackY(x) ? upper : lower).put(x, y, c);
        }
    const int lift = alt ? 8 : 6;
    // what is inside: dark, with two eyes
    Pix inside(N, N);
    inside.ellipse(16, 18, 7.5, 4.5, kMouthDark);
    angryEyes(inside, 16, 21 - lift, 2, EyeSize::Small, alt ? 1 : 0);
    layer(out, inside);
    layer(out, lower);
    layer(out, shifted(upper, 0, -lift));
    glitch(out, 62, 4);
    return out;
}

// The great bird of the network: crest up, glaring, a hashtag on its breast.
Pix bigBird(bool alt) {
    using namespace bird;
    Pix out(S, S);
    Pix crest(S, S);
    crest.polygon({{31, 11}, {30, 2}, {34, 8}, {37, 1}, {37, 10}}, kBlueDark);
    layer(out, crest);
    iconBird(out, 5, 10, 3, !alt);
    birdGlare(out, 30, 13, true);
    out.pattern(26, 26, {".#.#.", "#####", ".#.#.", "#####", ".#.#."}, {{'#', kBlueDark}});
    // talons
    Pix feet(S, S);
    feet.pattern(18, 39, {"o.o..o.o", "o.o..o.o", ".o....o."}, {{'o', pal::kOrange}});
    out.blit(feet, 0, 0);
    glitch(out, 63, 7);
    bugMark(out, 4, 36);
    return out;
}

// ---- stage 7: the dating app ----

// A sweetheart gone sour: honey on top, bat wings, little fangs.
Pix honeyHeart(bool alt) {
    Pix out(N, N);
    batWings(out, 16, 13, 15, !alt);
    Pix h = heartShape(N, 16, 6, 10, pal::kPink);
    edgeTone(h, pal::kPink, pal::kPinkDark, 1, 1, 2);
    honeyTop(h, 6, {3, 5, 4, 2, 6, 3, 2, 4});
    angryEyes(h, 16, 11, 2, EyeSize::Small);
    fangs(h, 12, 18, 8, 3);
    layer(out, h);
    glitch(out, 71, 3);
    return out;
}

// A love letter that bites.
Pix loveLetter(bool alt) {
    using namespace honey;
    Pix out(N, N);
    if (alt) {
        Pix flap(N, N);
        flap.polygon({{4, 12}, {28, 12}, {16, 3}}, kLetterShade);
        layer(out, flap);
    }
    Pix e(N, N);
    e.rect(4, 11, 24, 16, kLetter);
    edgeTone(e, kLetter, kLetterShade, 1, 1, 1);
    if (alt) {
        fangs(e, 6, 12, 20, 5);
    } else {
        e.line(4, 11, 16, 20, kLetterLine);
        e.line(27, 11, 16, 20, kLetterLine);
    }
    angryEyes(e, 16, alt ? 18 : 12, 6, EyeSize::Small);
    layer(out, e);
    Pix seal = heartShape(N, 16, alt ? 22 : 18, 3, pal::kPink);
    layer(out, seal);
    glitch(out, 72, 3);
    return out;
}

// The app's heart, broken down the middle, horned and dripping honey.
Pix brokenHeart(bool alt) {
    Pix out(S, S);
    batWings(out, 24, 20, 23, alt);
    Pix horns(S, S);
    horns.polygon({{12, 12}, {9, 3}, {17, 9}}, kVirusLight);
    horns.polygon({{36, 12}, {39, 3}, {31, 9}}, kVirusLight);
    layer(out, horns);
    Pix h = heartShape(S, 24, 9, 16, pal::kPink);
    edgeTone(h, pal::kPink, pal::kPinkDark, 1, 1, 3);
    honeyTop(h, 8, {5, 7, 10, 6, 4, 8, 12, 7, 5, 9, 6, 4});
    // the crack down the middle
    const int split = alt ? 1 : 0;
    Pix left(S, S), right(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            uint32_t c = h.get(x, y);
            if (!c) continue;
            int edge = 24 + ((y / 3) % 2 == 0 ? -1 : 1);
            (x < edge ? left : right).put(x, y, c);
        }
    angryEyes(left, 21, 17, 2, EyeSize::Small);
    angryEyes(right, 27, 17, 2, EyeSize::Small);
    fangs(left, 13, 26, 10, 4);
    fangs(right, 26, 26, 10, 4);
    layer(out, shifted(left, -split, 0));
    layer(out, shifted(right, split, 0));
    glitch(out, 73, 6);
    return out;
}

// ---- stage 8: the video site ----

// A little set with a temper on its screen and a comment flying across it.
Pix angryTv(bool alt) {
    using namespace tv;
    Pix out(N, N);
    tvSet(out, 4, 10, 24, 18, 5, false);
    if (alt) {  // static
        Scatter s(81);
        for (int i = 0; i < 40; ++i) {
            int x = 7 + s.upTo(18);  // one draw a statement: every compiler draws x first
            int y = 13 + s.upTo(12);
            out.put(x, y, i % 2 ? kStatic : pal::kWhite);
        }
    }
    angryEyes(out, 16, 14, 3, EyeSize::Small, alt ? 1 : 0);
    fangs(out, 11, 21, 10, 4);
    out.rect(alt ? 8 : 17, 14, 7, 1, pal::kRed);
    glitch(out, 82, 3);
    return out;
}

// An old film camera with two reels and one glaring lens.
Pix reelCamera(bool alt) {
    using namespace tv;
    Pix out(N, N);
    Pix reels(N, N);
    for (int cx : {12, 22}) {
        reels.circle(cx, 8, 5, kFrame);
        reels.circle(cx, 8, 1.2, K);
        for (int i = 0; i < 3; ++i) {
            double a = (alt ? 0.5 : 0) + i * 2.094;
            reels.circle(cx + std::cos(a) * 2.8, 8 + std::sin(a) * 2.8, 1.0, kFrameDark);
        }
    }
    layer(out, reels);
    Pix body(N, N);
    body.roundRect(8, 13, 19, 12, 2, kFrameDark);
    edgeTone(body, kFrameDark, shade(kFrameDark, 0.3), 1, 1, 1);
    body.rect(24, 15, 2, 2, alt ? shade(pal::kRed, 0.5) : pal::kRed);  // the REC light
    layer(out, body);
    Pix lens(N, N);
    lens.rect(2, 14, 7, 10, kFrame);
    layer(out, lens);
    cyclopsEye(out, 5.5, 19, 3, alt ? 1 : -1);
    fangs(out, 12, 19, 10, 4);
    glitch(out, 83, 3);
    return out;
}

// The site's big set, antennae bent into horns, comments streaming off its screen.
Pix bigTv(bool alt) {
    using namespace tv;
    Pix out(S, S);
    tvSet(out, 6, 14, 36, 28, 8, true);
    angryEyes(out, 24, 19, 4, EyeSize::Medium, alt ? -1 : 0);
    jaws(out, 15, 30, 18, alt ? 8 : 6);
    // comments: red and white bars flying left across and off the screen
    Pix comments(S, S);
    const int o = alt ? 5 : 0;
    comments.rect(2 + o, 18, 9, 2, pal::kRed);
    comments.rect(30 - o, 37, 12, 2, pal::kWhite);
    comments.rect(34 + o / 2, 22, 10, 2, pal::kWhite);
    comments.rect(1 + o, 33, 7, 2, kComment);
    layer(out, comments);
    glitch(out, 84, 8);
    bugMark(out, 37, 4);
    return out;
}

// ---- stage 9: the message board ----

// An anonymous post with a short temper.
Pix angryPost(bool alt) {
    using namespace board;
    Pix out(N, N);
    Pix b(N, N);
    bubble(b, 4, 6, 24, 18, !alt);
    b.rect(6, 8, 20, 1, pal::kWhite);
    angryEyes(b, 16, 10, 3, EyeSize::Small, alt ? 1 : 0);
    fangs(b, 10, 17, 12, 4);
    layer(out, b);
    // ">>1" floating beside it
    out.pattern(alt ? 20 : 3, 1, {"#.#..#", ".#.#.#", "#.#..#"}, {{'#', kRed3}});
    glitch(out, 91, 3);
    return out;
}

// A post on fire: the thread has gone up in flames.
Pix flamePost(bool alt) {
    using namespace board;
    Pix out(N, N);
    Pix fire(N, N);
    const double f = alt ? 1.5 : 0;
    fire.polygon({{5, 16}, {6, 6 + f}, {9, 10}, {11, 2 + f}, {14, 8}, {17, 1 - f / 2}, {20, 8}, {23, 3 + f},
                  {24, 10}, {27, 6 - f}, {27, 16}},
                 kFlame);
    fire.polygon({{8, 16}, {10, 9}, {12, 12}, {16, 5 + f}, {19, 12}, {22, 8}, {24, 16}}, kFlameCore);
    layer(out, fire);
    Pix b(N, N);
    bubble(b, 4, 12, 24, 14, alt);
    angryEyes(b, 16, 14, 3, EyeSize::Small);
    fangs(b, 10, 20, 12, 4);
    layer(out, b);
    glitch(out, 92, 3);
    return out;
}

// The board itself: its name on the brow, a roaring mouth and replies flying round.
Pix bigBoard(bool alt) {
    using namespace board;
    Pix out(S, S);
    Pix replies(S, S);
    const int o = alt ? 2 : 0;
    bubble(replies, 1, 3 + o, 11, 7, false);
    bubble(replies, 37, 37 - o, 10, 6, true);
    layer(out, replies);
    out.pattern(3, 5 + o, {"#.#..", ".#.#.", "#.#.."}, {{'#', kRed3}});
    out.pattern(39, 39 - o, {"#.#..", ".#.#.", "#.#.."}, {{'#', kRed3}});
    Pix b(S, S);
    bubble(b, 7, 9, 34, 28, true);
    b.rect(9, 11, 30, 1, pal::kWhite);
    boardName(b, 17, 13);
    angryEyes(b, 24, 20, 4, EyeSize::Medium, alt ? 1 : 0);
    jaws(b, 14, 29, 20, alt ? 8 : 6);
    layer(out, b);
    glitch(out, 93, 7);
    bugMark(out, 40, 14);
    return out;
}

// ---- stage 10: the map ----

// The map's pin, hopping about with a grudge.
Pix angryPin(bool alt) {
    Pix out(N, N);
    Pix shadow(N, N);
    shadow.ellipse(16, 29, 5, 1.5, withAlpha(K, 0x70));
    out.blit(shadow, 0, 0);
    Pix pin(N, N);
    pinShape(pin, 16, 11, 9, 8);
    angryEyes(pin, 16, 6, 2, EyeSize::Small);
    fangs(pin, 12, 13, 8, 4);
    layer(out, alt ? rotated(pin, 12) : pin);
    glitch(out, 101, 3);
    return out;
}

// A folded map flapping its panels like wings.
Pix mapBat(bool alt) {
    Pix out(N, N);
    mapPanels(out, 16, 18, 10, 14, alt ? -3 : 5, 102);
    angryEyes(out, 16, 12, 1, EyeSize::Small);
    fangs(out, 12, 19, 8, 4);
    glitch(out, 103, 3);
    return out;
}

// The whole map on its feet, its pin driven in like a horn.
Pix bigMap(bool alt) {
    using namespace map;
    Pix out(S, S);
    mapPanels(out, 24, 27, 16, 24, alt ? 4 : 1, 104);
    Pix big(S, S);
    pinShape(big, 24, 9, 6.5, 6);
    layer(out, alt ? rotated(big, 10) : big);
    angryEyes(out, 24, 19, 2, EyeSize::Medium, alt ? 1 : 0);
    jaws(out, 17, 29, 14, alt ? 7 : 6);
    // the route: a dotted line that leads nowhere good
    for (int i = 0; i < 5; ++i) out.put(6 + i * 2, 36 + (i % 2), kRoute);
    glitch(out, 105, 7);
    bugMark(out, 38, 38);
    return out;
}

using Draw = Pix (*)(bool);
constexpr std::array<Draw, kTekiKinds> kDraw = {
    binBug,    paperBall,  binKing,     grinMine,   flagTile,   bigMine,  xCube,     errorCell, axcelGolem, angryNote,
    angryDisc, twinNotes,  hornShield,  scanLens,   guardShield, angryBird, crackEgg, bigBird,   honeyHeart, loveLetter,
    brokenHeart, angryTv,  reelCamera,  bigTv,      angryPost,  flamePost, bigBoard, angryPin,  mapBat,     bigMap,
};

}  // namespace

engine::ImageRef tekiArt(int kind, TekiLook look) {
    static PictureCache cache;
    kind = std::clamp(kind, 0, kTekiKinds - 1);
    const int l = std::clamp(int(look), 0, 2);
    return cache.get(kind * 3 + l, [&] {
        Pix p = kDraw[size_t(kind)](look == TekiLook::Alt);
        finish(p);
        if (look == TekiLook::Hurt) p = hurtFlash(p);
        return share(p, kTekiScale);
    });
}

}  // namespace content::art
