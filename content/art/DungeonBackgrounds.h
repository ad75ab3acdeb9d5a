#pragma once
// The dungeon's two backdrops, in the lawn's chunky pixel style (4 points per design
// pixel). Both stay darker and calmer than the actors, so bullets and enemies read on top.
// - Look 1 (stages 1–5): inside an old PC. A dark teal circuit board with traces, chips,
//   capacitors and slots; effects: drifting dust motes, floating chips, a blinking LED
//   cluster.
// - Look 2 (stages 6–10): the network. A deep violet night of glowing links, nodes,
//   packets and faint page windows; effects: a drifting cloud of data, a giant glowing
//   hyperlink node.
//
// A backdrop is one tall seamless tile that moves down kDungeonScrollStep points a frame,
// drawn as two bitmaps; on every frame it covers the largest visible area, x −40 … 680 and
// y −100 … 1060 of the 640 × 960 stage. Every picture is made once and cached.
#include <array>

#include "engine/Image.h"
#include "engine/MovieClip.h"

namespace content::art {

constexpr int kDungeonLooks = 2;          // look 1: the old PC, look 2: the network
constexpr int kDungeonBgX = -40;          // stage points: left edge of the tile
constexpr int kDungeonBgY = -100;         // top of the area the backdrop covers
constexpr int kDungeonBgWidth = 720;
constexpr int kDungeonBgCover = 1160;     // height of the area the backdrop covers
constexpr int kDungeonBgScale = 4;        // points per design pixel
constexpr int kDungeonTileHeight = 1920;  // points: one period of the tile
constexpr int kDungeonScrollStep = 4;     // points the backdrop moves down per frame
// Frames of a backdrop animation. Frame f shows the tile moved down (f − 1) steps; the
// last frame looks exactly like the first, so frames 1 … N − 1 loop without a seam.
constexpr int kDungeonScrollFrames = kDungeonTileHeight / kDungeonScrollStep + 1;

// The tile of look 1 or 2 (any other number is look 1), one pixel per design pixel:
// 180 × 480, drawn at kDungeonBgScale.
engine::ImageRef dungeonTile(int look);

// A tile that repeats downward, scrolling: a stopped clip whose frame f shows `tile` at
// kDungeonBgScale, left edge on kDungeonBgX, moved down (f − 1) × `step` points from
// kDungeonBgY, as two bitmaps. It has (tile height / step) + 1 frames, the last one the
// first again. A tile kDungeonBgCover points tall or more covers the largest view.
engine::MovieClipPtr makeTileScroll(engine::ImageRef tile, int step);
// The backdrop animation of a look: makeTileScroll(dungeonTile(look), kDungeonScrollStep),
// kDungeonScrollFrames frames, placed in stage points for a clip standing at (0, 0).
engine::MovieClipPtr makeDungeonScroll(int look);

// The effects: three in look 1, two in look 2. An effect is drawn centred on its
// position, at most 240 points across, translucent.
constexpr int dungeonEffectCount(int look) { return look == 2 ? 2 : 3; }
// Look 1's effects are playing clips of these lengths. Each fades out before its turn
// frame and is gone on it, so whatever moves it there is never seen jumping; it fades
// back in from frame 1.
constexpr std::array<int, 3> kDungeonEffectFrames = {144, 196, 108};
constexpr std::array<int, 3> kDungeonEffectTurnFrames = {137, 190, 100};
// Effect `no` (1 … dungeonEffectCount(look)) of a look. Look 2's effects never jump:
// the data cloud is one still frame, the hyperlink node a gently pulsing playing clip.
engine::MovieClipPtr makeDungeonEffect(int look, int no);

}  // namespace content::art
