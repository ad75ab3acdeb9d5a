#pragma once
// The home's taskbar buttons and the w-key above them, in design pixels (the home shows
// them at 2 points a pixel), each face with its ink outline; cached.
#include "engine/Image.h"

namespace content::art {

// The start button: "ｗ スタート" on pink; highlighted, on yellow with two twinkles.
engine::ImageRef startButtonArt(bool highlighted);
// The tray's sound button: a speaker with sound waves, or a red × when muted.
engine::ImageRef soundButtonArt(bool muted);

// The w-key's cap, kWKeyCapWidth × kWKeyCapHeight design pixels plus its outline:
// cream with a green "ｗ", golden with a pink one and sparkles in a fever; pressed, the
// face sits lower on its side.
constexpr int kWKeyCapWidth = 80, kWKeyCapHeight = 70;
engine::ImageRef wKeyCapArt(bool fever, bool pressed);

}  // namespace content::art
