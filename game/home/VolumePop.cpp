/*
 * Builds the sound switch and turns presses into ON or OFF. Two touch areas lie over the panel; a
 * touch-down on one, or a pressed pointer entering it, calls enter(), which moves the slider and
 * the ticks and then tells the scene. pressed_ links the popup's own Down and Up handlers with
 * those of the halves. _set() fits the panel to the screen, _open() wires the handlers and shows
 * the current setting, and _close() undoes the wiring.
 */
#include "game/home/VolumePop.h"

#include "content/art/Palette.h"
#include "content/art/Pixels.h"
#include "game/home/GameScene1.h"
#include "game/shell/Main.h"

namespace pal = content::palette;
using content::art::Pix;
using namespace uikit;

namespace {

// Where the panel stands: above the sound button at the bottom-right of the home field.
constexpr double kPanelX = 404, kPanelY = 500;  // its foot above the taskbar
constexpr int kPanelW = 228, kPanelH = 300;
constexpr double kTrackX = 34, kTrackY = 64;  // the slider's top position inside the panel
// Both sizes must stay even: knobArt() draws at half of them, 32 by 28, and doubles the result.
constexpr int kKnobW = 64, kKnobH = 56;

engine::ImageRef knobArt() {
    static engine::ImageRef img = [] {
        Pix p(kKnobW / 2, kKnobH / 2);
        p.roundRect(0, 0, p.width(), p.height(), 4, pal::kInk);
        p.roundRect(1, 1, p.width() - 2, p.height() - 2, 3, pal::kPinkDark);
        // Two pixels shorter than the dark face beneath it, so a dark strip stays visible along
        // the bottom edge.
        p.roundRect(1, 1, p.width() - 2, p.height() - 4, 3, pal::kPink);
        p.rect(3, 2, p.width() - 6, 1, pal::kPinkPale);
        for (int i = 0; i < 3; ++i) p.rect(9, 9 + i * 3, p.width() - 18, 1, pal::kPinkDark);  // grip
        return std::make_shared<engine::Image>(p.toImage(2));
    }();
    return img;
}

engine::ImageRef speakerArt(bool on) {
    // One slot per state, filled the first time that state is asked for and shared afterwards.
    static engine::ImageRef imgs[2];
    engine::ImageRef& img = imgs[on ? 1 : 0];
    if (!img) {
        Pix p(18, 14);
        p.pattern(0, 0, {"......#...........",
                         ".....##...........",
                         "....###...........",
                         "#######...........",
                         "#######...........",
                         "#######...........",
                         "#######...........",
                         "#######...........",
                         "#######...........",
                         "#######...........",
                         "#######...........",
                         "....###...........",
                         ".....##...........",
                         "......#..........."},
                  {{'#', pal::kInk}});
        // The speaker's body ends in column 6, so the waves or the cross start at column 9 and
        // leave two columns free. The waves are 9 wide and just fill the 18 columns.
        if (on) {
            p.pattern(9, 2, {"....#....", "..#..#...", "#...#.#..", ".#...#.#.", ".#...#.#.", ".#...#.#.",
                             "#...#.#..", "..#..#...", "....#...."},
                      {{'#', pal::kBlue}});
        } else {
            p.pattern(9, 3, {"#.....#", ".#...#.", "..#.#..", "...#...", "..#.#..", ".#...#.", "#.....#"},
                      {{'#', pal::kRed}});
        }
        img = std::make_shared<engine::Image>(p.toImage(2));
    }
    return img;
}

}  // namespace

VolumePop::VolumePop() {
    name = "volume_pop";
    auto dim = std::make_shared<engine::MovieClip>();
    dim->name = "haikei_mc";
    dim->addChild(dimLayer(0x55201A2A));
    haikei_mc = add(std::move(dim));

    auto panel = std::make_shared<engine::Sprite>();
    panel->name = "volume_mc";
    panel->x = kPanelX;
    panel->y = kPanelY;
    panel->addChild(uikit::panel(kPanelW, kPanelH, content::art::UiColor::Sky));  // takes touches: no closing
    engine::TextStyle head = style(22, pal::kWhite, engine::TextAlign::Center, true);
    head.outline = pal::kBlueDark;
    head.outlineWidth = 3;
    addText(*panel, "title", "サウンド", head, 0, 14, kPanelW, 32);

    // the track
    auto track = std::make_shared<engine::Shape>();
    // Covers the knob's whole travel less 6 at each end: the knob reaches from 64 to 64 + 115 + 56
    // = 235, the track from 70 to 229. At either end the knob therefore hides the track's tip.
    track->fillRect(kTrackX + kKnobW / 2.0 - 10, kTrackY + 6, 20, GAUGE_HEIGHT + kKnobH - 12, pal::kInk);
    track->fillRect(kTrackX + kKnobW / 2.0 - 6, kTrackY + 10, 12, GAUGE_HEIGHT + kKnobH - 20, pal::kGreyDark);
    panel->addChild(track);

    // labels and check boxes: ON beside the top of the track, OFF beside the bottom
    const double labelX = kTrackX + kKnobW + 16;
    // Lays out one end of the switch. OFF is placed GAUGE_HEIGHT below ON, so each label lines up
    // with the knob when it rests at that end.
    auto side = [&](bool on, double y, const char* label, uint32_t color, const char* boxName) {
        panel->addChild(bitmap(speakerArt(on), labelX, y + 2));
        addText(*panel, on ? "on_label" : "off_label", label, style(24, color, engine::TextAlign::Left, true),
                labelX + 44, y);
        auto box = checkBox();
        box->name = boxName;
        box->x = labelX + 44;
        box->y = y + 32;
        return panel->add(std::move(box));
    };
    onChBox_mc = side(true, kTrackY, "ON", pal::kBlueDark, "onChBox_mc");
    offChBox_mc = side(false, kTrackY + GAUGE_HEIGHT, "OFF", pal::kRed, "offChBox_mc");

    // the slider: its y is 0 (on) or 115 (off); the knob is drawn at the track's top
    auto sl = std::make_shared<engine::MovieClip>();
    sl->name = "slider";
    sl->mouseEnabled = false;
    sl->addChild(bitmap(knobArt(), kTrackX, kTrackY));
    slider = panel->add(std::move(sl));

    addText(*panel, "hint", "スライドで切りかえ", style(15, pal::kInkSoft, engine::TextAlign::Center, true), 0,
            kPanelH - 48, kPanelW - 4, 24);
    volume_mc = add(std::move(panel));

    // The two halves of the switch, over the panel: the top half is ON, the bottom OFF.
    const double halfH = (GAUGE_HEIGHT + kKnobH) / 2.0 + 10;
    // The areas are children of the popup, not of the panel, so the panel's position is added.
    // Each is (115 + 56) / 2 + 10 = 95.5 high: ON covers 554 to 649.5 and OFF 649.5 to 745. They
    // meet without a gap, so a sliding finger passes straight from one to the other.
    auto on = hitArea(kPanelW - 16, halfH, kPanelX + 8, kPanelY + kTrackY - 10);
    on->name = "on_tap";
    on_tap = add(std::move(on));
    auto off = hitArea(kPanelW - 16, halfH, kPanelX + 8, kPanelY + kTrackY - 10 + halfH);
    off->name = "off_tap";
    off_tap = add(std::move(off));
}

void VolumePop::_set(GameScene1* scene) {
    HomePop::_set(scene);
    // The panel and its switch stick to the bottom-right corner of the screen.
    if (!scene) return;
    // All three move by the same offset, or the touch areas would no longer lie over the drawn
    // switch. The offset is subtracted from the current position, so a second call would shift
    // them again. The cast gives the braced list a single element type.
    for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(volume_mc), on_tap, off_tap}) {
        o->x -= scene->stdX;
        o->y -= scene->stdY;
    }
}

// Changes the picture alone; telling the scene is left to enter().
void VolumePop::showOn() {
    slider->y = 0;
    onChBox_mc->gotoAndStop(1);
    offChBox_mc->gotoAndStop(2);
}

void VolumePop::showOff() {
    slider->y = GAUGE_HEIGHT;
    onChBox_mc->gotoAndStop(2);
    offChBox_mc->gotoAndStop(1);
}

// Does not check the current state: touching the half already chosen reports the same value to the
// scene again.
void VolumePop::enter(bool on) {
    if (on) showOn();
    else showOff();
    if (parentMC) parentMC->_soundON(on ? 1 : 0);
}

void VolumePop::_open() {
    visible = true;
    // A pointer moving over the halves switches nothing until a Down has been seen.
    pressed_ = false;
    onDown(haikei_mc, [this] {
        if (parentMC) parentMC->closeVolumePop();
    });
    // The pointer's state, seen by the popup, which covers the whole screen. A touch-down
    // reaches the halves before the popup (they are under the finger).
    on(engine::PointerType::Down, [this](engine::PointerEvent&) { pressed_ = true; });
    on(engine::PointerType::Up, [this](engine::PointerEvent&) { pressed_ = false; });
    for (bool isOn : {true, false}) {
        engine::DisplayObject* half = isOn ? on_tap : off_tap;
        onOver(half, [this, isOn] {
            if (pressed_) enter(isOn);
        });
        // Calls enter() without asking pressed_: the half hears the touch-down before the popup
        // has set the flag.
        half->on(engine::PointerType::Down, [this, isOn](engine::PointerEvent&) { enter(isOn); });
    }
    // Uses showOff() and showOn() rather than enter(), so opening the popup reports no change to
    // the scene. Without a Main the switch shows ON.
    Main* m = Main::getInstance();
    if (m && m->soundNg == 1) showOff();
    else showOn();
}

void VolumePop::_close() {
    visible = false;
    // A finger may still be down here, and its Up goes unheard once the handlers are removed.
    pressed_ = false;
    unwire(haikei_mc);
    unwire(on_tap);
    unwire(off_tap);
    off(engine::PointerType::Down);
    off(engine::PointerType::Up);
}
