#pragma once
// The game's colours: one soft palette for every screen.
#include <cstdint>

namespace content::palette {

constexpr uint32_t kInk = 0xFF3A2E39;         // outlines and dark text
constexpr uint32_t kPaper = 0xFFFFF8E7;       // panels
constexpr uint32_t kCream = 0xFFFFEFC9;
constexpr uint32_t kGrass = 0xFF7CCB5A;       // the lawn
constexpr uint32_t kGrassDark = 0xFF4E9A3A;
constexpr uint32_t kGrassLight = 0xFFB5E58C;
constexpr uint32_t kSky = 0xFF9ED8F5;
constexpr uint32_t kSkyDeep = 0xFF5AA9E6;
constexpr uint32_t kPink = 0xFFFF8FB1;        // accents, the main button
constexpr uint32_t kPinkDark = 0xFFD9577E;
constexpr uint32_t kYellow = 0xFFFFD65C;
constexpr uint32_t kOrange = 0xFFFFA94D;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kShadow = 0x55000000;

}  // namespace content::palette
