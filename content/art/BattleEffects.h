#pragma once
// The battle's animated pictures: the key item and the death effects. Frames are
// numbered from 1, like the clips that show them; every frame is drawn centred on the
// actor's point and made once. A frame with nothing to show is a 1 × 1 clear picture,
// never null.
#include "engine/Image.h"

namespace content::art {

// The key item: a glowing key with a "w" on its bow, bobbing and sparkling, about 90
// points; frames 1 … 46 loop (others are wrapped into that range).
constexpr int kKeyItemFrames = 46;
engine::ImageRef keyItemFrame(int frame);

// Death effects rest on frame 1 (empty) and play frames 2 … 25: 24 frames of a burst
// about 160 points across, fading out toward frame 25.
constexpr int kDelEffFrames = 25;
engine::ImageRef tekiDelEffFrame(int frame);
// The creature's own: background 1 (the old computer) and 2 (the network) differ in
// colour and style; other numbers show background 1's.
engine::ImageRef pibuDelEffFrame(int haikeiNo, int frame);

}  // namespace content::art
