#pragma once
// The infected programs' shapes, drawn at any size: an enemy and its stage's boss are
// the same program, so both are built from these. Coordinates are design pixels on the
// canvas passed in; each part is outlined in ink as it is laid down.
#include <cstdint>
#include <vector>

#include "content/art/ProgramColours.h"
#include "content/art/Pixels.h"

namespace content::art::shapes {

// 2: a mine, centre (cx, cy), radius r, eight spikes (the straight ones `spike` long,
// the diagonal ones `diag`), turned by `turnDeg`.
void mineBody(Pix& p, double cx, double cy, double r, double spike, double diag, double turnDeg);
// 3: the spreadsheet's X, `size` pixels square, top-left at (x, y), one pixel thick.
void xMark(Pix& p, int x, int y, int size, uint32_t c);
// 4: a note head (an ellipse tilted by `tilt` degrees) on a canvas of its own.
Pix noteHead(int w, int h, double rx, double ry, double tilt, uint32_t c);
// 4: the player's icon, two notes under one beam, in white: stems `stemW` wide at
// columns leftX and rightX, the beam `beamThick` thick from row beamTop at the right,
// `rise` rows lower at the left; the left note `bob` rows lower again.
struct BeamedNotes {
    int leftX, rightX, stemW, beamTop, rise, beamThick, leftLen, rightLen;
    double headRx, headRy;
};
void beamedNotes(Pix& out, const BeamedNotes& n, int bob);
// 5: the outline of a shield in the box (x, y, w, h): a flat top and a point below.
std::vector<engine::Point> shieldShape(double x, double y, double w, double h);
// 6: the network's bird as its icon draws it (head up right, wing up left), `scale`
// design pixels per icon pixel, top-left of the icon at (ox, oy): a blue body, a pale
// wing, a white breast, an orange beak. `wingUp` false lowers the wing.
void iconBird(Pix& out, int ox, int oy, int scale, bool wingUp);
// 6: one fierce eye and brow on the bird's head (its face looks right).
void birdGlare(Pix& out, int x, int y, bool big);
// 7: a heart on its own canvas of `w` square: centre column cx, top row `top`, lobes of
// `size` pixels.
Pix heartShape(int w, double cx, double top, double size, uint32_t c);
// 7: honey poured over a pink heart: everything above row fromY + dripTo[x mod n] turns gold.
void honeyTop(Pix& h, int fromY, const std::vector<int>& dripTo);
// Bat wings of the virus either side of (cx, cy), `span` pixels each way, up or down.
void batWings(Pix& out, double cx, double cy, double span, bool up);
// 8: a television with its screen, box (x, y, tw, th), antennae `antenna` long (bent
// into virus horns when `horns`) and two stubby legs.
void tvSet(Pix& out, int x, int y, int tw, int th, int antenna, bool horns);
// 9: a cream speech bubble with its tail on the left or right below (not outlined).
void bubble(Pix& p, int x, int y, int w, int h, bool tailLeft);
// 9: the board's name in red, 13 × 5 pixels from (x, y).
void boardName(Pix& p, int x, int y);
// 10: a map pin: head of radius r at (cx, cy), its point `len` below the head (not outlined).
void pinShape(Pix& p, double cx, double cy, double r, double len);
// 10: a map folded in three, middle panel pw × ph centred (cx, cy), the side panels
// folded up by `wingLift` pixels, with a river and roads.
void mapPanels(Pix& p, double cx, double cy, double pw, double ph, double wingLift, uint32_t seed);

}  // namespace content::art::shapes
