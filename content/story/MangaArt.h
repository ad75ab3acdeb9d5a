#pragma once
// The pictures of the manga, drawn in the game's pixel style: one page pixel is two
// stage points, the same size as a lawn creature's design pixel. Backgrounds fill a
// panel; characters and props are drawn at design scale 1 and enlarged by whole numbers.
// Everything is deterministic (no runtime randomness): the same page always looks the same.
#include <cstdint>
#include <string_view>

#include "content/art/Pixels.h"
#include "content/story/MangaScript.h"

namespace content::story {

using content::art::Pix;

constexpr int kPagePixel = 2;  // stage points per page pixel

// Fills `p` with background `bg` (see MangaScript.h for the kinds) in the given variant
// ("" is the usual look; "virus" the infected one; the lawn has day, dusk, night, fever).
void paintBackground(Pix& p, std::string_view bg, std::string_view variant, uint32_t seed);
// Panel effects over the background: speed lines, a flash, darkening.
void paintEffect(Pix& p, std::string_view fx, uint32_t seed);

// A character or prop at design scale 1.
struct ActorArt {
    Pix pix;
    int footX = 0, footY = 0;  // the point that sits on the actor's position
    // The head (where balloons point and marks sit), in the picture's pixels.
    int headX = 0, headY = 0;
    int faceX = 0, faceY = 0;  // the middle between the eyes
    int halfWidth = 0;         // half the body's width, for marks at its side
};
ActorArt actorArt(const Actor& a);

// Draws a mark (sweat, tear, vein, heart, note, sparkle, excl, quest, zzz, blush, steam,
// shine) for an actor drawn at `scale` with its art at (ox, oy) on the page.
void paintMark(Pix& p, std::string_view mark, const ActorArt& art, int ox, int oy, int scale);

// The desktop icon of program n (0 the lawn, 1 … 10 the programs), 14 × 14 with outline.
void paintProgramIcon(Pix& p, int n, int x, int y);

// A tiny 3 × 5 pixel font for labels inside the art (digits, capitals, a few signs).
// Returns the width drawn. Lower-case letters are drawn as capitals.
int pixText(Pix& p, int x, int y, std::string_view ascii, uint32_t colour, int scale = 1);
int pixTextWidth(std::string_view ascii, int scale = 1);

// ---- small helpers shared by the art files ----
// `src` enlarged k times.
Pix enlarged(const Pix& src, int k);
using content::art::Scatter;

}  // namespace content::story
