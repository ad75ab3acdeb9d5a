#pragma once
// The dungeon's heads-up display and popups, in the style of the home and the title
// (two points per design pixel, ink outline) but made to read over the dark battle:
// the score board band and its HP bar, the boss gauge, the scroll track and its slider,
// the pause button, the battle w-key with its glow and countdown gauge, the key icon,
// the warning's stripes and lettering, the target marker, the ten stage titles, the
// three start pages, the popup frames, the ad frame and the new-record badge.
//
// Every picture is made once and cached (the same pointer on every call). Where a
// picture is placed relative to its holder, the offset is given here beside it; words
// that change are the caller's TextFields.
#include <cstdint>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace content::art {

// ---- the score board ----

// The band along the top: kBoardArtWidth wide so it runs past the sides of the widest
// screen; place it at x = kBoardArtX in the board. It carries the "HP" label and the
// HP bar's slot; the bar itself (hpBarArt) goes at kHpBarX, kHpBarY.
constexpr int kBoardArtWidth = 760, kBoardArtX = -60;
constexpr int kBoardHeight = 76;
constexpr double kHpBarX = 48, kHpBarY = 46;
constexpr int kHpBarWidth = 220, kHpBarHeight = 16;
// Where the score column begins (a dotted rule divides it from the HP).
constexpr double kBoardScoreX = 404;
engine::ImageRef boardArt();
// The HP bar, kHpBarWidth × kHpBarHeight: green, or red when `low`.
engine::ImageRef hpBarArt(bool low);

// ---- the boss gauge ----

// The bar, 500 × 20: the virus's purple, or red and striped near death. Its frame (a
// dark slot with a "BOSS" tag over its left end) goes at kBossFrameX, kBossFrameY
// relative to the bar's top-left.
constexpr int kBossBarWidth = 500, kBossBarHeight = 20;
constexpr double kBossFrameX = -6, kBossFrameY = -32;
engine::ImageRef bossBarArt(bool nearDeath);
engine::ImageRef bossFrameArt();

// ---- the scroll bar ----

// The track runs from y = 0 (the boss) to y = 525 (the start) along x = 0 with the
// boss's badge above its top; place it at kScrollArtX, kScrollArtY. The slider is drawn
// centred on its own origin.
constexpr double kScrollArtX = -16, kScrollArtY = -36;
engine::ImageRef scrollTrackArt();
engine::ImageRef scrollSliderArt();

// ---- the pause button (kPauseSize square) ----
constexpr int kPauseSize = 64;
engine::ImageRef pauseButtonArt();

// ---- the w-key ----

// The cap (up or pressed), kWKeyCapWidth × kWKeyCapHeight, drawn so its centre is the
// key's origin: place it at (−width / 2, −height / 2).
constexpr int kWKeyCapWidth = 104, kWKeyCapHeight = 92;
engine::ImageRef wKeyCapArt(bool pressed);
// The ready glow round the cap, centred the same way: kWKeyGlowFrames frames of a pulse.
constexpr int kWKeyGlowFrames = 16;
engine::ImageRef wKeyGlowArt(int frame);  // 1 … kWKeyGlowFrames, wrapped
// The countdown gauge under the cap: its frame at kWGaugeX, kWGaugeY from the key's
// centre, the bar (kWGaugeBarWidth at full) at kWGaugeBarX, kWGaugeBarY inside it.
constexpr double kWGaugeX = -50, kWGaugeY = 50;
constexpr double kWGaugeBarX = 5, kWGaugeBarY = 4;
constexpr int kWGaugeBarWidth = 90;
engine::ImageRef wGaugeFrameArt();
engine::ImageRef wGaugeBarArt();

// ---- small pieces ----

// A gold key, 32 × 18 (the key-stock sign's).
engine::ImageRef keyIconArt();

// ---- the warning ----

// The hazard stripes above and below the banner, kWarningArtWidth × kWarningStripeHeight,
// scrolling sideways over kWarningFrames frames; place them at x = kWarningArtX.
constexpr int kWarningFrames = 12;
constexpr int kWarningArtWidth = 760, kWarningArtX = -60;
constexpr int kWarningStripeHeight = 16;
engine::ImageRef warningStripeArt(int frame);  // 1 … kWarningFrames, wrapped
// "WARNING" between two hazard signs, tightly cropped; `bright` for the flash's lit half.
engine::ImageRef warningLetteringArt(bool bright);
// The banner's fill between the stripes (lit and dim).
constexpr uint32_t kWarningFillBright = 0xD8A01E3C;
constexpr uint32_t kWarningFillDim = 0xC0601430;

// ---- the target marker ----

// Four red corner brackets round a small sight, breathing in and out; centred on its
// origin (place it at −width / 2, −height / 2), 128 points square.
constexpr int kMarkerFrames = 8;
engine::ImageRef markerArt(int frame);  // 1 … kMarkerFrames, wrapped

// The loading cover's colour (the cover shows the title's hopping creature on it).
constexpr uint32_t kLoadingCoverColor = 0xFF1E1A2E;

// ---- stage titles ----

// Stage `stage`'s title (1 … 10, clamped): the program's name lettered in its colours.
engine::ImageRef stageTitleArt(int stage);

// ---- the start pages ----

// Page `page` (1 … 3, clamped): three little battle scenes side by side, each
// kStartSceneWidth wide, the first at x = 0 and each next one kStartSceneStep further;
// arrows in the gaps where the scenes are steps of one story. The scenes star creature
// `chara` (0 … 9, clamped), the one going into battle.
constexpr int kStartPageWidth = 464, kStartPageHeight = 152;
constexpr int kStartSceneWidth = 144, kStartSceneStep = 160;
engine::ImageRef startPageArt(int page, int chara = 0);

// ---- popups ----

enum class PopTone { Pause, GameOver, Clear };
// The UI kit's dialog frame with its title band in the popup's tone; kit sizes.
engine::ImageRef popupFrameArt(int width, int height, PopTone tone);
// The colour to outline the white title with on that band.
uint32_t popupToneInk(PopTone tone);
// The place the big ad will take: a quiet dashed frame, kAdWidth × kAdHeight.
constexpr int kAdWidth = 600, kAdHeight = 500;
engine::ImageRef adFrameArt();
// The new-record badge: a yellow burst, kNewRecordWidth × kNewRecordHeight; its words
// go on it (kNewRecordText is the box for them).
constexpr int kNewRecordWidth = 184, kNewRecordHeight = 72;
constexpr engine::Rect kNewRecordText{14, 16, 156, 40};
engine::ImageRef newRecordArt();

}  // namespace content::art
