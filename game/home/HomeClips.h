#pragma once
// The home scene's own clips, as the editor would have laid them out: the wallpaper, the
// lawn, the w-key, the taskbar buttons, the desktop icons, the touch marker, the loading
// sign and the way into the dungeon. The home is a computer's desktop: a lawn window on
// a wallpaper, icons at the top, a taskbar along the bottom. The pictures come from
// content/art (2 points per design pixel); each factory makes a fresh clip carrying the
// instance names the scene uses.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/DisplayObject.h"
#include "engine/Image.h"
#include "engine/MovieClip.h"
#include "engine/Shape.h"
#include "game/ui/PopupKit.h"

namespace homeclips {

constexpr int kPx = 2;  // points per design pixel

// Where the scene's own controls sit on the 640 × 960 stage (before the display shifts).
// The bottom ones stand above the footer banner's band (kFooterBandTop, 860): the
// taskbar on the band, the w-key and the fever panel on the lawn's lower rim.
namespace layout {
constexpr double kIconY = 10;                  // desktop icons along the top right, 70 apart
constexpr double kMailX = 428, kZukanX = 498, kOsusumeX = 568;
constexpr double kIconW = 70;
constexpr double kWkeyX = 150, kWkeyY = 712;   // the w-key (164 × 144), in front of the taskbar, right of start
constexpr double kFeverX = 410, kFeverY = 712; // the fever panel (220 × 84), over the taskbar's tray
constexpr double kTaskbarY = 804;              // the taskbar's top edge (56 high, down to the band)
constexpr double kStartX = 8, kStartY = 807;   // the start button at the taskbar's left
constexpr double kSoundX = 446, kSoundY = 807; // the sound button in the tray, left of the clock
}  // namespace layout

// A touch area that draws nothing (the UI kit's).
using HitArea = uikit::HitArea;

// The wallpaper clip: frame n shows wallpaper n over the visible rectangle.
std::shared_ptr<engine::MovieClip> makeKabegami(double x, double y, int w, int h);
// The lawn window under the grass field (its grass covers 50 … 590 × 150 … 710).
std::shared_ptr<engine::DisplayObject> makeLawn();

// The w-key: frame 1 normal, frame 2 fever; its child `_in` shows the cap released
// (frame 1) or pressed (frame 2), in the look of the key's frame.
class WKey : public engine::MovieClip {
public:
    WKey();
    engine::MovieClip* in() const { return in_; }

protected:
    void showFrame(int frame) override;

private:
    engine::MovieClip* in_ = nullptr;
};

// Taskbar start button (frame 2: highlighted), the tray's sound button (frame 1 on,
// frame 2 muted), and the three desktop icons with their labels.
std::shared_ptr<engine::MovieClip> makeStartBtn();
std::shared_ptr<engine::MovieClip> makeSoundBtn();
std::shared_ptr<engine::MovieClip> makeMailIcon();
std::shared_ptr<engine::MovieClip> makeZukanIcon();
std::shared_ptr<engine::MovieClip> makeOsusumeIcon();

// The marker that follows the finger: a soft ring centred on the touch, shown while a
// finger is down, and for a moment after a move or a lift, then fading out. Takes no
// touches. Frame 1 is hidden; frame 2 is held while the finger is down; the frames
// after it fade the marker out.
class TouchMarker : public engine::MovieClip {
public:
    static constexpr int kLingerFrames = 6;   // shown after the last move or the lift
    static constexpr int kFadeFrames = 6;
    TouchMarker();
    void fingerDown(engine::Point at);
    void fingerMove(engine::Point at);
    void fingerUp();
    bool held() const { return held_; }

protected:
    void showFrame(int frame) override;

private:
    bool held_ = false;
};

// The loading sign over the visible rectangle: a looping spinner.
std::shared_ptr<engine::MovieClip> makeLoading(double x, double y, int w, int h);

// The way into the dungeon, over the visible rectangle: stopped on frame 1 (hidden);
// played from frame 2 the chosen creature (`charaNo`) hops, the screen closes in around
// it, it dives into a portal and the screen whites out; on frame FRAME_GO it runs `onGo`
// (the scene's gotoGame2). While it plays it takes every touch: nothing under it reacts
// until the scene changes.
class DanTimer : public engine::MovieClip {
public:
    static constexpr int FRAME_GO = 61;
    DanTimer(double x, double y, int w, int h);
    std::function<void()> onGo;
    int charaNo = 0;  // the creature that dives in (set before playing)

protected:
    void showFrame(int frame) override;

private:
    double vx_, vy_;
    int vw_, vh_;
    engine::Shape* dim_ = nullptr;
    engine::Shape* outside_ = nullptr;
    engine::Bitmap* iris_ = nullptr;
    engine::Sprite* portal_ = nullptr;
    std::vector<engine::Bitmap*> rings_;
    engine::Sprite* chara_ = nullptr;
    engine::Bitmap* charaPic_ = nullptr;
    engine::Sprite* spark_ = nullptr;
    engine::Shape* white_ = nullptr;
};

}  // namespace homeclips
