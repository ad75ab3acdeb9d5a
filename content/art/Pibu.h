#pragma once
// The ten ぴぶ (ぴぶ１号 … ぴぶ１０号, numbers 0..9): round soft creatures of one family,
// each with its own colour and one feature. Every picture is made once and cached; the
// same call returns the same image pointer.
//
// Lawn sprites: one atlas holds every creature × look × frame. A cell is kPibuCellSize
// points square (28 design pixels at 2 points each). The art faces left; mirror the
// holder (scaleX = -1) to face right: the anchor lies on the cell's vertical centre line,
// so mirroring about the creature's position keeps the body in place.
//
// Placing a cell: put a Bitmap of the cell at (-anchor.x, -anchor.y) inside the creature,
// so the creature's (x, y) is the middle of the body. The hit box is given in that same
// space (centred on the creature's position).
#include "engine/Geometry.h"
#include "engine/Image.h"

namespace content::art {

enum class PibuLook {
    Normal = 0,       // calm, gentle bounce
    Eating = 1,       // mouth open / chewing
    Tapped = 2,       // surprised, hops
    TappedAgain = 3,  // laughing, shakes
};

constexpr int kPibuCount = 10;
constexpr int kPibuLooks = 4;
constexpr int kPibuFrames = 2;      // every look has two frames (frame 0, frame 1)
constexpr int kPibuDesign = 28;     // design pixels per side of a cell
constexpr int kPibuScale = 2;       // points per design pixel on the lawn
constexpr int kPibuCellSize = kPibuDesign * kPibuScale;  // 56 points
constexpr int kPibuLargeScale = 8;  // points per design pixel of the large picture
constexpr int kPibuLargeSize = kPibuDesign * kPibuLargeScale;  // 224 points
constexpr int kPibuIconSize = 28;   // points: the menu icon (the whole creature, 1 point per design pixel)

// The atlas of every lawn cell (one texture for all creatures).
engine::ImageRef pibuAtlas();
// The cell of creature `no` (0..9), `look`, `frame` (taken modulo kPibuFrames) in the atlas.
// Out-of-range numbers are clamped.
engine::Rect pibuCell(int no, PibuLook look, int frame);
// Point of the cell (in points, from its top-left) that sits on the creature's position:
// the middle of the body. The same for every creature, look and frame.
engine::Point pibuAnchor();
// The body's hit box in the creature's space (relative to the anchor, centred on 0, 0):
// use its width and height for the field's hit test.
engine::Rect pibuHitBox(int no);
// The same box in cell coordinates (from the cell's top-left).
engine::Rect pibuHitBoxInCell(int no);

// The large picture (kPibuLargeSize square, anchor at pibuAnchor() × kPibuLargeScale /
// kPibuScale): the title picture and story pages. Cached per creature, look and frame.
engine::ImageRef pibuLarge(int no, PibuLook look = PibuLook::Normal, int frame = 0);
// A tiny icon for menus: the calm creature at one point per design pixel, no shadow.
engine::ImageRef pibuIcon(int no);

class Pix;
// Draws one creature at design resolution (kPibuDesign square, outlined), for composing
// larger pictures (title, story pages) with the toolkit.
Pix pibuPix(int no, PibuLook look, int frame);

}  // namespace content::art
