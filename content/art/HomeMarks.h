#pragma once
// Small marks of the home screen: the touch marker under the finger and the loading
// sign's dots and label. Design pixels (shown at 2 points a pixel), cached.
#include "engine/Image.h"

namespace content::art {

// The touch marker: a soft white ring with a light centre, kTouchMarkerSize design
// pixels square; its middle goes on the finger.
constexpr int kTouchMarkerSize = 22;
engine::ImageRef touchMarkerArt();

// One dot of the loading sign's spinner, and the word "LOADING".
engine::ImageRef loadingDotArt();
engine::ImageRef loadingLabelArt();

}  // namespace content::art
