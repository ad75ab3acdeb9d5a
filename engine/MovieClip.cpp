#include "engine/MovieClip.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/Stage.h"

namespace engine {

MovieClip::MovieClip(int totalFrames) : totalFrames_(std::max(1, totalFrames)) {}

void MovieClip::setTotalFrames(int n) {
    totalFrames_ = std::max(1, n);
    if (currentFrame_ > totalFrames_) currentFrame_ = totalFrames_;
}

void MovieClip::enter(int frame) {
    frame = std::clamp(frame, 1, totalFrames_);
    // Sent to a frame during the advance pass (even the one it stands on): not advanced
    // again in that pass, wherever it comes in the display order.
    if (Runtime::has()) jumpedInPass_ = Runtime::get().stage().currentAdvancePass();
    if (frame == currentFrame_) return;
    currentFrame_ = frame;
    showFrame(frame);
    if (static_cast<size_t>(frame) < scripts_.size() && scripts_[frame]) {
        auto script = scripts_[frame];  // the script may replace itself
        script();
    }
}

void MovieClip::gotoAndPlay(int frame) {
    playing_ = true;
    enter(frame);
}

void MovieClip::gotoAndStop(int frame) {
    playing_ = false;
    enter(frame);
}

void MovieClip::nextFrame() {
    playing_ = false;
    if (currentFrame_ < totalFrames_) enter(currentFrame_ + 1);
}

void MovieClip::prevFrame() {
    playing_ = false;
    if (currentFrame_ > 1) enter(currentFrame_ - 1);
}

void MovieClip::addFrameScript(int frame, std::function<void()> script) {
    if (frame < 1) return;
    if (scripts_.size() <= static_cast<size_t>(frame)) scripts_.resize(frame + 1);
    scripts_[frame] = std::move(script);
}

void MovieClip::showOnFrames(DisplayObject* child, int from, int to) {
    if (!child) return;
    layers_.push_back({child->weak_from_this(), from, to});
    child->visible = currentFrame_ >= from && currentFrame_ <= to;
}

void MovieClip::showFrame(int frame) {
    for (auto& l : layers_)  // a layer whose object is gone is skipped
        if (auto child = l.child.lock()) child->visible = frame >= l.from && frame <= l.to;
}

void MovieClip::advance(uint64_t pass) {
    if (!playing_ || totalFrames_ <= 1 || jumpedInPass_ == pass) return;
    int next = currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1;
    enter(next);
    jumpedInPass_ = pass;
}

}  // namespace engine
