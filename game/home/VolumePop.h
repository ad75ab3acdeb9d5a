#pragma once
// The sound switch: a slider between ON (top) and OFF (bottom) with a check box beside
// each. The two halves of the switch react when a finger enters them (not on a tap), so
// sliding a finger from one half to the other flips the sound. A finger is always down
// while it moves; a desktop mouse is not: the halves react to the pointer entering them
// only while it is pressed (a finger put down on a half counts as entering it), so a
// mouse merely passing over OFF does not mute. Touching the backdrop closes it.
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class VolumePop : public uikit::HomePop {
public:
    static constexpr int GAUGE_HEIGHT = 115;  // the slider's travel: 0 sound on, 115 off

    VolumePop();

    engine::MovieClip* haikei_mc = nullptr;
    engine::Sprite* volume_mc = nullptr;      // the panel: slider, onChBox_mc, offChBox_mc
    engine::MovieClip* slider = nullptr;
    engine::MovieClip* onChBox_mc = nullptr;  // frame 1 ticked, frame 2 empty
    engine::MovieClip* offChBox_mc = nullptr;
    engine::DisplayObject* on_tap = nullptr;
    engine::DisplayObject* off_tap = nullptr;

    void _set(GameScene1* scene) override;
    void _open();
    void _close() override;
    engine::DisplayObject* closeControl() const override { return haikei_mc; }

private:
    void showOn();
    void showOff();
    void enter(bool on);
    bool pressed_ = false;  // a finger or the mouse button is down on the popup
};
