/*
 * Plays a reusable burst, from `_set` to the script on END_FRAME that calls `_delete`.
 */
#include "game/dungeon/DelEff.h"

DelEff::DelEff(FrameArt frameArt, int haikeiNo)
    : engine::MovieClip(END_FRAME), frameArt_(frameArt), haikeiNo_(haikeiNo) {
    visible = false;
    mouseEnabled = false;
    mouseChildren = false;
    auto pic = std::make_shared<engine::Bitmap>();
    picture_ = pic.get();
    addChild(pic);
    addFrameScript(END_FRAME, [this] { _delete(); });
    showFrame(1);
}

void DelEff::showFrame(int frame) {
    engine::ImageRef img = frameArt_(haikeiNo_, frame);
    picture_->setImage(img);
    picture_->x = -img->pointWidth() / 2.0;
    picture_->y = -img->pointHeight() / 2.0;
}

// Leaves the position alone: `_delete` parked the effect at x = 5000, so the caller has to place
// it for each use.
void DelEff::_set() {
    stat = 1;
    visible = true;
    gotoAndPlay(2);
}

void DelEff::_delete() {
    stat = 0;
    visible = false;
    x = 5000;
    stop();
}
