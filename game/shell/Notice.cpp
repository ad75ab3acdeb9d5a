/*
 * A fixed timeline drives the notice: show sets the text and plays from frame 2, showFrame derives
 * visibility and opacity from the frame number, and a script on the last frame parks it on hidden
 * frame 1.
 */
#include "game/shell/Notice.h"

#include "content/art/Palette.h"
#include "content/art/Ui.h"
#include "engine/Bitmap.h"

namespace {
constexpr int kWidth = 400, kHeight = 64;
constexpr double kAboveBottom = 200;  // clear of the taskbar and the w-key
}  // namespace

// Frame 1: hidden and stopped. Frames 2 … kShownFrames + 1 shown, then the fade; the
// last frame hides it again.
Notice::Notice(const engine::Rect& visible) : engine::MovieClip(2 + kShownFrames + kFadeFrames), visible_(visible) {
    name = "notice";
    mouseEnabled = false;
    mouseChildren = false;
    auto panel = std::make_shared<engine::Bitmap>(content::art::uiPanel(kWidth, kHeight, content::art::UiColor::Grey));
    panel_ = add(panel);
    engine::TextStyle st{22, content::palette::kInk, true, engine::TextAlign::Center};
    text_ = add(std::make_shared<engine::TextField>("", st, kWidth, kHeight));
    text_->y = (kHeight - 28) / 2.0;
    x = visible.x + (visible.width - kWidth) / 2;
    y = visible.bottom() - kAboveBottom - kHeight;
    addFrameScript(totalFrames(), [this] { gotoAndStop(1); });
    // The base constructor cannot reach this class's showFrame, so the hidden state is set here.
    showFrame(1);
}

void Notice::show(const std::string& text) {
    text_->setText(text);
    gotoAndPlay(2);
}

// Of the 62 frames, those up to 50 have alpha 1; frame 51 gives 11/12 and frame 61 gives 1/12.
void Notice::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    visible = frame >= 2 && frame < totalFrames();
    const int fading = frame - (2 + kShownFrames);
    alpha = fading <= 0 ? 1.0 : 1.0 - double(fading) / kFadeFrames;
}
