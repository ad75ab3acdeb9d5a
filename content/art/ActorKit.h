#pragma once
// Drawing helpers shared by the dungeon's actor pictures (enemies, bosses, bullets,
// effects): the virus look (angry glowing eyes, fangs, slime, glitch specks), shading by
// edges, the glow rim that keeps a picture readable on the dark battle backgrounds, the
// hurt flash and the near-death cracks. Everything works on design pixels (Pix).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "content/art/ArtCache.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"
#include "engine/Image.h"

namespace content::art::actor {

// The virus's own colours, the same on every program it infects.
constexpr uint32_t kVirus = 0xFFB44FE6;
constexpr uint32_t kVirusDark = 0xFF7230A8;
constexpr uint32_t kVirusLight = 0xFFE6A8FF;
constexpr uint32_t kEyeRed = 0xFFFF3B55;
constexpr uint32_t kEyeGlow = 0xFFFFE873;
constexpr uint32_t kMouthDark = 0xFF5A1030;
constexpr uint32_t kSweat = 0xFF9FE0FF;
constexpr uint32_t kSpark = 0xFFFFF27A;
// The rim laid round every enemy and boss: a warm, see-through glow.
constexpr uint32_t kEnemyRim = withAlpha(0xFFFF7FB0, 0x88);

// Pixels of colour `from` whose neighbour at (dx, dy) is clear become `to`: run with
// (1, 1) for a shaded lower-right edge, with (−1, −1) for a lit upper-left one. `depth`
// pixels deep.
void edgeTone(Pix& p, uint32_t from, uint32_t to, int dx, int dy, int depth = 1);
// A thick stroke from a to b whose half-width goes from wa to wb.
void stroke(Pix& p, engine::Point a, engine::Point b, double wa, double wb, uint32_t c);
// A copy turned by `degrees` about the canvas centre (nearest design pixel).
Pix rotated(const Pix& src, double degrees);
// A copy moved by (dx, dy) on a canvas of the same size.
Pix shifted(const Pix& src, int dx, int dy);

enum class EyeSize { Small, Medium, Large };
// Two angry eyes with glowing red pupils, their inner corners `gap` pixels apart around
// column `cx`, their top at row `y`. `look` moves the pupils sideways (−1, 0, 1).
void angryEyes(Pix& p, int cx, int y, int gap, EyeSize size, int look = 0);
// One big angry eye (a lens, a camera, a scanner) centred at (cx, cy).
void cyclopsEye(Pix& p, double cx, double cy, double r, int look = 0);
// A mouth of jagged teeth: ink frame, dark inside, white fangs from the top edge (and
// from the bottom edge when it is tall enough).
void fangs(Pix& p, int x, int y, int w, int h);
// A big mouth for the bosses and strong enemies: a dark maw with triangular teeth top
// and bottom and a tongue.
void jaws(Pix& p, int x, int y, int w, int h);
// A slime drip hanging from (x, y): a `len`-pixel stem ending in a round drop.
void drip(Pix& p, int x, int y, int len, uint32_t c = kVirus);
// A few glitch specks (1 × 1 and 2 × 1 virus pixels) on the body's plain pixels.
void glitch(Pix& p, uint32_t seed, int count);
// A tiny virus mark: a bug of 5 × 5 pixels with its top-left at (x, y).
void bugMark(Pix& p, int x, int y);

// Outlines `part` in ink and lays it over `dst`: pictures are built of such layers,
// back to front, so each part keeps its own outline where it overlaps another.
void layer(Pix& dst, Pix part);
// The glow rim round a finished (outlined) picture.
void finish(Pix& p, uint32_t rim = kEnemyRim);
// The hurt look: a white flash of the picture, flinched one pixel up and right.
Pix hurtFlash(const Pix& normal);
// The near-death look: cracks over the body, drops of sweat and sparks around it.
void nearDeath(Pix& p, uint32_t seed);

// The picture in stage points, shared.
engine::ImageRef share(const Pix& p, int scale);
// A clear 1 × 1 picture: what a frame with nothing to show returns.
engine::ImageRef emptyPicture();

// A draw-once cache: the first call for a key makes the picture, later calls return
// the same pointer (until the scene that showed it has gone).
using PictureCache = ArtCache<int>;

}  // namespace content::art::actor
