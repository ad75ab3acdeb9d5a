#pragma once
// The game's colours: one soft palette for every screen. Pixel art is outlined in `kInk`;
// each creature has a body colour from which its shading is derived.
#include <array>
#include <cstdint>

namespace content::palette {

constexpr uint32_t kInk = 0xFF3A2E39;         // outlines and dark text
constexpr uint32_t kInkSoft = 0xFF6B5A6E;     // inner lines, far outlines
constexpr uint32_t kPaper = 0xFFFFF8E7;       // panels
constexpr uint32_t kCream = 0xFFFFEFC9;
constexpr uint32_t kCreamDark = 0xFFEBD3A6;
constexpr uint32_t kGrass = 0xFF7CCB5A;       // the lawn
constexpr uint32_t kGrassDark = 0xFF4E9A3A;
constexpr uint32_t kGrassDeep = 0xFF3B7A35;
constexpr uint32_t kGrassLight = 0xFFB5E58C;
constexpr uint32_t kGrassPale = 0xFFDDF5B8;
constexpr uint32_t kSky = 0xFF9ED8F5;
constexpr uint32_t kSkyDeep = 0xFF5AA9E6;
constexpr uint32_t kSkyPale = 0xFFD4EEFB;
constexpr uint32_t kCloud = 0xFFFFFFFF;
constexpr uint32_t kCloudShade = 0xFFDCEAF7;
constexpr uint32_t kPink = 0xFFFF8FB1;        // accents, the main button
constexpr uint32_t kPinkDark = 0xFFD9577E;
constexpr uint32_t kPinkPale = 0xFFFFD0DE;
constexpr uint32_t kBlush = 0xFFFF9AAE;       // cheeks
constexpr uint32_t kMouth = 0xFFE5526B;       // inside an open mouth
constexpr uint32_t kTongue = 0xFFFF8C9C;
constexpr uint32_t kYellow = 0xFFFFD65C;
constexpr uint32_t kGold = 0xFFFFC23D;
constexpr uint32_t kGoldDark = 0xFFD98E1F;
constexpr uint32_t kGoldPale = 0xFFFFF1A8;
constexpr uint32_t kOrange = 0xFFFFA94D;
constexpr uint32_t kRed = 0xFFEF5A5A;
constexpr uint32_t kBlue = 0xFF4F8FE8;
constexpr uint32_t kBlueDark = 0xFF3763B8;
constexpr uint32_t kTear = 0xFF8FD3FF;
constexpr uint32_t kLine = 0xFF52C75A;        // the chat-friend button
constexpr uint32_t kLineDark = 0xFF2E9A3C;
constexpr uint32_t kGrey = 0xFFB9B4C2;
constexpr uint32_t kGreyDark = 0xFF8C8698;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kShadow = 0x55000000;

// Body colours of ぴぶ１号 … ぴぶ１０号 (index 0..9).
constexpr std::array<uint32_t, 10> kPibuBody = {
    0xFFFFA3C2,  // 1: pink, a sprout
    0xFF8FCDF5,  // 2: sky blue, an antenna
    0xFFFFDA63,  // 3: yellow, a little flag
    0xFFC2A8F5,  // 4: lavender, round glasses
    0xFF6FDCD2,  // 5: aqua, headphones
    0xFFFFA860,  // 6: orange, a horn
    0xFFF7F1E3,  // 7: cream, a blue crest
    0xFFF06A74,  // 8: strawberry, a bow
    0xFFA9ADBF,  // 9: grey, cat ears
    0xFFC08A63,  // 10: cocoa, a crown
};

}  // namespace content::palette
