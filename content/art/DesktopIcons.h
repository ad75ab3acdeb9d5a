#pragma once
// The desktop icons of the home: mail, the encyclopedias and the recommended apps.
// Each is kDesktopIconSize design pixels square with an ink outline, cached.
#include "engine/Image.h"

namespace content::art {

constexpr int kDesktopIconSize = 28;

// An envelope with a heart seal.
engine::ImageRef mailIconArt();
// A blue book with a ぴぶ on its cover.
engine::ImageRef zukanIconArt();
// A present with a bow and a twinkle.
engine::ImageRef osusumeIconArt();

}  // namespace content::art
