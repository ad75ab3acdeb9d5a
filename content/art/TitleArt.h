#pragma once
// The title screen's pictures, for the 640 × 960 stage. Every picture is made once and
// cached (the same pointer on every call). Words that are part of the art ("tovra",
// the tagline, the start prompt and the button labels) are drawn in; the caller adds no
// text.
//
// Suggested places (stage points, top-left of each picture) are in titleLayout(); the
// corner controls there are edge-anchored: shift them by stdX / stdY.
#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/MovieClip.h"

namespace content::art {

// The background covers the largest visible area (720 × 1160) with the 640 × 960 stage
// in its middle: place it at (kTitleBgX, kTitleBgY). Sky above, lawn below; both run on
// past every edge, so wider or taller screens show more of the same world.
constexpr int kTitleBgWidth = 720;
constexpr int kTitleBgHeight = 1160;
constexpr int kTitleBgX = -40;
constexpr int kTitleBgY = -100;
engine::ImageRef titleBackground();

// The logo "tovra" (its "o" is a ぴぶ), a sticker in five colours.
engine::ImageRef titleLogo();
// The tagline ribbon under the logo: "わらうと くさが はえる".
engine::ImageRef titleTagline();
// The start prompt "タップしてスタート" on a pink pill; blink it or bob it as you like.
engine::ImageRef titleStartPrompt();

// The loading indicator: a little ぴぶ hopping beside three dots, kTitleLoadingFrames
// frames of one atlas (play one frame every two ticks for a gentle hop).
constexpr int kTitleLoadingFrames = 8;
engine::ImageRef titleLoadingAtlas();
engine::Rect titleLoadingCell(int frame);

enum class TitleButton {
    SoundOn,     // speaker with waves (frame 1 of sound_btn)
    SoundMuted,  // speaker crossed out (frame 2 of sound_btn)
    Osusume,     // "おすすめ" with a star: recommended apps
    Privacy,     // "プライバシー" with a shield: the privacy page
    Line,        // a green chat bubble saying "LINE"
};
engine::ImageRef titleButton(TitleButton which);

struct TitleLayout {
    engine::Point logo, tagline, pibu, startPrompt, loading;
    engine::Point soundBtn, lineBtn, osusumeBtn, pBtn;
    engine::Rect startTap;  // the large start area: everything between the corner controls
};
const TitleLayout& titleLayout();

// Ready-made display objects built from the pictures above, placed by titleLayout():
// - the title picture: background ("haikei"), logo ("logo"), tagline ("tagline"), two
//   friends ("friends") and the big ぴぶ１号 ("pibu", a playing 2-frame bounce clip). The
//   whole picture takes no touches, so taps fall through to the start area beneath.
engine::SpritePtr makeTitlePicture();
// - the start prompt ("prompt"), gently blinking while it plays.
engine::MovieClipPtr makeStartPrompt();
// - the loading indicator, playing.
engine::MovieClipPtr makeLoading();
// - sound_btn: frame 1 sound on, frame 2 muted; stopped on frame 1.
engine::MovieClipPtr makeSoundButton();

}  // namespace content::art
