#include "engine/MovieClip.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/Stage.h"

namespace engine {

namespace {
// Frame scripts now running, innermost first, so that one which replaces or removes
// itself (or its clip) while it runs is noticed.
struct RunningScript;
RunningScript* g_running = nullptr;
struct RunningScript {
    RunningScript(const MovieClip* c, int f) : clip(c), frame(f), outer(g_running) { g_running = this; }
    ~RunningScript() { g_running = outer; }
    const MovieClip* clip;
    int frame;
    bool replaced = false;
    RunningScript* outer;
};
}  // namespace

MovieClip::MovieClip(int totalFrames) : totalFrames_(std::max(1, totalFrames)) {
    clip_ = this;
    clipsWithin_ = 1;
}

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
        // Moved out while it runs, not copied (a copy may allocate, every time the frame
        // comes round); it goes back unless it replaced or removed itself, or its clip died.
        std::function<void()> script = std::move(scripts_[frame]);
        scripts_[frame] = nullptr;
        std::weak_ptr<DisplayObject> self = weak_from_this();
        const bool owned = !self.expired();
        bool replaced;
        {
            RunningScript run(this, frame);
            script();
            replaced = run.replaced;
        }
        if (owned && self.expired()) return;
        if (!replaced && static_cast<size_t>(frame) < scripts_.size()) scripts_[frame] = std::move(script);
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
    for (RunningScript* r = g_running; r; r = r->outer)
        if (r->clip == this && r->frame == frame) r->replaced = true;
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
