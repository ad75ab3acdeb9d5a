#pragma once
// The short movie before a battle in the network: the chosen ぴぶ flies up through the old
// PC, dives into its network port, races down the cable and bursts out into the night of
// the network, then flies off. Its last frames are the network backdrop exactly as the
// battle shows it at rest (makeDungeonScroll(2) on frame 1), so hiding the movie on its
// last frame cuts cleanly to the battle. While it shows, the movie itself is the target of
// every touch over it (its children take none), so taps do not reach what lies beneath.
#include "engine/MovieClip.h"

namespace content::art {

constexpr int kDungeonMovieFrames = 88;
// The dungeon movie: a MovieClip of 88 frames, stopped on frame 1, drawn over the visible
// rectangle (x, y, w, h) in stage points; its child named "chara" is a MovieClip of 10
// frames (frame n + 1 shows creature n). Played from frame 2 it shows the chosen ぴぶ
// diving from the old PC (stages 1-5 world) out into the network (stages 6-10 world):
// about 3.6 seconds, ending on a frame that cuts cleanly to the battle.
engine::MovieClipPtr makeDungeonMovie(double x, double y, int w, int h);

}  // namespace content::art
