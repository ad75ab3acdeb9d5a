#pragma once
// What the scenes' panels and popups share: the popup base (its scene, its close
// control, shown / hidden), touch wiring, and the pieces they are drawn with: windows,
// buttons, tiles, marks and the icons of the ten programs. Every picture is made once
// and cached; building a popup twice reuses the same images.
//
// Frames, panels and buttons come from the game's UI kit (content/art/Ui.h), so the
// menus look like every other dialog; what is drawn here is theirs alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/MovieClip.h"
#include "engine/Shape.h"
#include "engine/TextField.h"
#include "content/art/Pibu.h"
#include "content/art/Ui.h"

namespace uikit {

// ---- the popup base ----

// A popup of a scene. `_set` hands it the scene once; each showing is `_open`
// (arguments of its own) … `_close()`; `_remove()` is `_close()`. Handlers are wired in
// `_open` and unwired in `_close`, so a hidden popup reacts to nothing.
class Pop : public engine::MovieClip {
public:
    explicit Pop(int frames = 1);

    // The popup's close button, or nullptr if it has none.
    engine::DisplayObject* close_btn = nullptr;

    virtual void _close() = 0;
    void _remove() { _close(); }

    // The control whose touch closes the popup (the close button, or a backdrop for the
    // popups without one), or nullptr: the scene's Escape key presses it.
    virtual engine::DisplayObject* closeControl() const { return close_btn; }
    // Touches the close control as a finger would (its touch-down handler). False when
    // there is no close control or it is not wired (the popup is closed).
    bool pressClose();
};

// The popup base bound to its scene's class (`parentMC` is the owning scene).
template <class Owner>
class PopOf : public Pop {
public:
    using Pop::Pop;
    Owner* parentMC = nullptr;
    virtual void _set(Owner* scene) { parentMC = scene; }
};

// A touch area that draws nothing: its rectangle (local space) takes the touches.
class HitArea : public engine::DisplayObject {
public:
    explicit HitArea(engine::Rect r) : rect_(r) {}
    engine::Rect contentBounds() const override { return rect_; }
    void setRect(engine::Rect r) { rect_ = r; }

private:
    engine::Rect rect_;
};

// Opening moves a popup to (0, 0) and calls its _open; closing parks it at x = 5000 and
// calls its _close. Both are noted in the event log under the popup's class name, when
// one is given (the manga player notes its own).
constexpr double kParkX = 5000;

// The top of a window `h` points high, centred in the room the footer banner leaves (the
// stage's 0 … kFooterBandTop: on every screen the middle of what shows above the band),
// but at least kWindowMargin below the stage's top.
constexpr double kWindowMargin = 14;
double windowTop(double h);
void notePopup(const char* name, bool open);
template <class P, class... Args>
void openPop(P* pop, const char* name, Args... args) {
    pop->x = 0;
    pop->y = 0;
    pop->_open(args...);
    notePopup(name, true);
}
template <class P>
void closePop(P* pop, const char* name) {
    pop->x = kParkX;
    pop->_close();
    notePopup(name, false);
}

// ---- touches ----

void onDown(engine::DisplayObject* o, std::function<void()> fn);
void onOver(engine::DisplayObject* o, std::function<void()> fn);
// Removes the touch-down and roll-over handlers.
void unwire(engine::DisplayObject* o);
// True when a finger on the middle of `o` would touch it (or a part of it): it is shown
// and nothing over it takes the touch (an open popup's dim layer does). A key that stands
// in for an on-screen control acts only then.
bool fingerReaches(engine::DisplayObject* o);

// ---- text ----

constexpr uint32_t kTextDark = 0xFF333333;   // unselected tile names
constexpr uint32_t kTextLight = 0xFFFFFFFF;  // selected tile names

engine::TextStyle style(double size, uint32_t color, engine::TextAlign align = engine::TextAlign::Left,
                        bool bold = false);
// A text box added to `parent` at (x, y). A box width of 0 fits the text.
engine::TextField* addText(engine::DisplayObjectContainer& parent, const std::string& name, const std::string& text,
                           const engine::TextStyle& st, double x, double y, double boxW = 0, double boxH = 0,
                           bool wrap = false);

// ---- pictures (cached) ----

// A padlock (32 × 40).
engine::ImageRef lockArt();
// A four-pointed twinkle `size` points across in `color`.
engine::ImageRef sparkleArt(int size, uint32_t color);
// The icon of stage `no`'s program (1 … 10), of the wallpapers (11) or of the sibling app
// (kVuskIcon): 16 × 16 design pixels and an ink outline, at `scale` points a pixel.
engine::ImageRef appIcon(int no, int scale);
constexpr int kWallpaperIcon = 11;
constexpr int kVuskIcon = 12;
constexpr int kAppIconDesign = 16;
// A picture of the whole screen's w-key (the key cap with "ｗ"), `scale` points a pixel.
engine::ImageRef wKeyArt(int scale);

// Creature `no` (0 … 9) without its ground shadow, each design pixel `scale` points
// (kPibuDesign × scale square). Its feet stand on design row kPibuFeet, the middle of its
// body on row kPibuMiddle, centred at column kPibuDesign / 2.
engine::ImageRef pibuPicture(int no, content::art::PibuLook look, int frame, int scale);
constexpr int kPibuFeet = 25;
constexpr int kPibuMiddle = 16;

std::shared_ptr<engine::Bitmap> bitmap(engine::ImageRef img, double x = 0, double y = 0);

// ---- building blocks ----

// An invisible rectangle that takes touches (a hit area drawn in the editor).
std::shared_ptr<engine::DisplayObject> hitArea(double w, double h, double x = 0, double y = 0);
// A dim layer over the whole visible screen, whatever the display offsets; it takes
// touches so nothing under it reacts.
std::shared_ptr<engine::Shape> dimLayer(uint32_t color = 0x99201A2A);

// A dialog: the kit's frame `w` × `h` (or `frame`, a picture of that size laid out as
// the kit's) with a white title in its band and, when `closeBtn` is given, the round ×
// button (named close_btn) on its corner, handed back through it.
std::shared_ptr<engine::Sprite> dialog(const std::string& name, int w, int h, const std::string& title,
                                       engine::MovieClip** closeBtn, engine::ImageRef frame = nullptr);
// The kit's panel as a bitmap that takes touches (so they do not fall through).
std::shared_ptr<engine::Bitmap> panel(int w, int h, content::art::UiColor color, double x = 0, double y = 0);
// A button clip: the kit's button with a centred label; its children take no touches of
// their own.
std::shared_ptr<engine::MovieClip> button(const std::string& name, int w, int h, content::art::UiColor color,
                                          const std::string& label, double labelSize);

// A tile background: frame 1 unselected (paper), frame 2 selected (sky).
std::shared_ptr<engine::MovieClip> tileHaikei(int w, int h);

// A clip that shows one child per frame (frame i shows pictures[i - 1]).
std::shared_ptr<engine::MovieClip> framePictures(const std::vector<engine::ImageRef>& pictures, double x = 0,
                                                 double y = 0);

// A two-frame check box: frame 1 ticked, frame 2 empty.
std::shared_ptr<engine::MovieClip> checkBox();

}  // namespace uikit
