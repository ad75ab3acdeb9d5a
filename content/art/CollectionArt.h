#pragma once
// The pictures of the mailbox, the diary and the encyclopedias, in the UI kit's style
// (two points per design pixel, ink outline): the computer owner's mail icon, the diary's
// notebook, the page arrows, the two banners, the burst behind a new ぴぶ, the review
// stars, and the dark silhouette of anything not met yet. The creatures, enemies, bosses
// and stage titles themselves come from their own files. Every picture is made once and
// cached (the same pointer on every call).
#include "engine/Image.h"

namespace content::art {

// The computer's owner as a mail sender: an old monitor with a smile, 54 points square
// (the size of a program icon at three points a pixel).
constexpr int kOwnerIconSize = 54;
engine::ImageRef ownerIconArt();

// A pink notebook with a ribbon and a ｗ sticker, kDiaryIconSize square.
constexpr int kDiaryIconSize = 56;
engine::ImageRef diaryIconArt();

// A page-turning arrow: a round pink tab with a white chevron pointing left or right,
// kPageArrowWidth × kPageArrowHeight at `scale` 2 (half that at scale 1).
constexpr int kPageArrowWidth = 56, kPageArrowHeight = 88;
engine::ImageRef pageArrowArt(bool left, int scale = 2);

// A banner's background, `width` × `height` points (even numbers): the lawn's banner is
// a strip of sky over grass, the maker's a pink band with gold stripes and twinkles.
// Room is left on the left for an icon (kBannerIconRoom points) and the rest for words.
enum class BannerLook { Lawn, Maker };
constexpr int kBannerIconRoom = 96;
engine::ImageRef bannerArt(BannerLook look, int width, int height);

// Soft golden rays round a point, `size` points square (a multiple of 6), for the
// moment a new ぴぶ arrives.
engine::ImageRef rayBurstArt(int size);

// Five gold stars in a row, kStarsWidth × kStarsHeight.
constexpr int kStarsWidth = 148, kStarsHeight = 28;
engine::ImageRef starsArt();

// `src` as a dark shape: its ink stays, every other opaque pixel takes `fill`, the
// see-through ones stay clear. Cached per picture and colour.
constexpr uint32_t kSilhouetteFill = 0xFF564A63;
engine::ImageRef silhouetteArt(const engine::ImageRef& src, uint32_t fill = kSilhouetteFill);

}  // namespace content::art
