/*
 * Shows points as a picture of digits and animates it by applying a pose per frame to the inner
 * sprite, while the outer clip keeps the position.
 */
#include "game/home/Tensuu.h"

#include "content/art/Kusa.h"

namespace art = content::art;

// Non-digits are skipped, so "-5" draws 5 and an empty string 0. The limit stops the value at six
// digits: "1234567" draws 123456, though text() still returns the full string.
void TensuuText::setText(const std::string& digits) {
    text_ = digits;
    int value = 0;
    for (char c : digits)
        if (c >= '0' && c <= '9' && value < 100000) value = value * 10 + (c - '0');
    setImage(art::tensuuImage(value));
    x = -image()->width / 2.0;
    y = -image()->height / 2.0;
}

Tensuu::Tensuu() : engine::MovieClip(art::kTensuuFrames) {
    name = "tensuu";
    mouseEnabled = false;
    mouseChildren = false;
    auto in = std::make_shared<engine::Sprite>();
    in->name = "_in";
    auto text = std::make_shared<TensuuText>();
    text->name = "tensuu_text";
    tensuu_text = in->add(text);
    _in = add(in);
    addFrameScript(FRAME_FREE, [this] { _delete(); });
    // Needs `_in`, which showFrame uses unchecked.
    showFrame(1);
    visible = false;
    x = 5000;
}

void Tensuu::_set(int points) {
    stat = 1;
    tensuu = points;
    tensuu_text->setText(std::to_string(points));
    visible = true;
    gotoAndPlay(2);
}

void Tensuu::_delete() {
    stat = 0;
    visible = false;
    x = 5000;
    gotoAndStop(1);
}

void Tensuu::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    art::TensuuPose pose = art::tensuuPose(frame);
    _in->visible = pose.visible;
    _in->y = pose.dy;
    _in->alpha = pose.alpha;
    _in->scaleX = _in->scaleY = pose.scale;
}
