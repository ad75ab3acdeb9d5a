#pragma once
// The colours of the ten infected programs, taken from their start-menu icons so an
// enemy, a boss and a bullet of one stage read as the same program.
#include <cstdint>

namespace content::art {

namespace bin {  // 1 ごみ箱
constexpr uint32_t kInkBlue = 0xFF5A6B8C;
constexpr uint32_t kLid = 0xFF9FB3D9;
constexpr uint32_t kBody = 0xFFC9D6EE;
constexpr uint32_t kRib = 0xFF8A9CC2;
constexpr uint32_t kShade = 0xFF9AAACC;
constexpr uint32_t kPaper = 0xFFF6F2E6;
constexpr uint32_t kPaperShade = 0xFFD2CAB6;
constexpr uint32_t kCrease = 0xFFB3AA96;
}  // namespace bin

namespace mine {  // 2 マインスイープ
constexpr uint32_t kCell = 0xFFC4C4CC;
constexpr uint32_t kCellDark = 0xFF8C8C99;
constexpr uint32_t kMine = 0xFF3A3248;
constexpr uint32_t kMineLight = 0xFF6E6488;
constexpr uint32_t kSpike = 0xFF8A84A0;
constexpr uint32_t kNumber = 0xFF3A5BD9;
}  // namespace mine

namespace axcel {  // 3 Axcel
constexpr uint32_t kDark = 0xFF1F7A46;
constexpr uint32_t kGreen = 0xFF2E9A5C;
constexpr uint32_t kRule = 0xFF8FD1A8;
}  // namespace axcel

namespace music {  // 4 Music Player
constexpr uint32_t kOrange = 0xFFFF7A59;
constexpr uint32_t kOrangeLight = 0xFFFFB08F;
constexpr uint32_t kOrangeDark = 0xFFD4553F;
constexpr uint32_t kGroove = 0xFFC24A36;
constexpr uint32_t kShine = 0xFFFFD2BF;
constexpr uint32_t kNoteShade = 0xFFFFD9CC;
}  // namespace music

namespace shieldc {  // 5 Norson AntiVirus
constexpr uint32_t kGlass = 0xFFBFE8FF;
}  // namespace shieldc

namespace bird {  // 6 T  itter
constexpr uint32_t kBlue = 0xFF4FB3F0;
constexpr uint32_t kBlueDark = 0xFF2F86C8;
constexpr uint32_t kWing = 0xFFE3F4FF;
constexpr uint32_t kWingShade = 0xFFB6DDF7;
constexpr uint32_t kEgg = 0xFFA9DCFA;
constexpr uint32_t kEggShade = 0xFF78BDE8;
}  // namespace bird

namespace honey {  // 7 Honey Story
constexpr uint32_t kLetter = 0xFFFFF4F4;
constexpr uint32_t kLetterShade = 0xFFF2CCD6;
constexpr uint32_t kLetterLine = 0xFFD9A3B3;
}  // namespace honey

namespace tv {  // 8 Niya Video
constexpr uint32_t kFrame = 0xFF8C86A0;
constexpr uint32_t kFrameDark = 0xFF5E5A6E;
constexpr uint32_t kScreen = 0xFFD7F4FF;
constexpr uint32_t kScreenShade = 0xFFA9DDF2;
constexpr uint32_t kStatic = 0xFF9AA3B8;
constexpr uint32_t kComment = 0xFFFFD65C;
}  // namespace tv

namespace board {  // 9 3ch
constexpr uint32_t kPaperC = 0xFFF2E6C9;
constexpr uint32_t kPaperShade = 0xFFD9C79E;
constexpr uint32_t kRed3 = 0xFFB23A48;
constexpr uint32_t kFlame = 0xFFFF7A2E;
constexpr uint32_t kFlameCore = 0xFFFFD65C;
}  // namespace board

namespace map {  // 10 Doodle Map
constexpr uint32_t kLand = 0xFFB5E58C;
constexpr uint32_t kLandFold = 0xFF97D06E;
constexpr uint32_t kLandFoldLine = 0xFF5E9A45;
constexpr uint32_t kRiver = 0xFF9ED8F5;
constexpr uint32_t kRoad = 0xFFFFEFC9;
constexpr uint32_t kRoute = 0xFF4F8FE8;
constexpr uint32_t kPinDark = 0xFFB83A3A;
constexpr uint32_t kPinLight = 0xFFFF9A8A;
}  // namespace map

}  // namespace content::art
