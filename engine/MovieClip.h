#pragma once
// A clip with a timeline of numbered frames (1 … totalFrames) and frame scripts.
//
// Exact rules:
// - A new clip stands on frame 1, stopped. Its frame 1 script has not run.
// - Each tick the stage advances every playing clip on the stage by one frame, depth
//   first in display order (a parent before its children). Advancing past the last
//   frame loops to frame 1. A clip of one frame does not advance.
// - Entering a frame shows it (showFrame) and then runs that frame's script, if any.
// - gotoAndPlay(f) / gotoAndStop(f) / nextFrame() / prevFrame() enter frame f at once,
//   inside the call (its script runs there), unless the clip is already on f (then
//   nothing runs). nextFrame and prevFrame also stop the clip, and do not wrap.
// - A clip sent to a frame while the stage is advancing clips (even to the frame it is
//   on) is not advanced again in that same pass; sent there from an input event, a
//   timer or an enter-frame handler, it is advanced in the next advance pass. So a clip
//   played from frame 2 by a tap reaches frame 61 on the 59th advance after the tap, in
//   the 59th tick counting the one that delivered the tap ("59 frames later").
// - Scripts may change the display list while clips advance. A container's children are
//   taken when its turn comes: a clip added during the pass to a container still to come
//   advances in that pass, one added to a container already passed (or to the one whose
//   children are running) first in the next. A clip taken off the stage before its turn
//   is not advanced, and a clip moved among its siblings is advanced once.
// - play() and stop() only change whether the clip advances; they run no script.
// - Frames are clamped into 1 … totalFrames.
// - Clips advance on their own timeline: stopping a scene's per-frame loop does not
//   stop them; only being off the stage or a frame rate of 0 does.
#include <functional>
#include <vector>

#include "engine/DisplayObject.h"

namespace engine {

class MovieClip : public Sprite {
public:
    explicit MovieClip(int totalFrames = 1);

    int totalFrames() const { return totalFrames_; }
    int currentFrame() const { return currentFrame_; }
    bool isPlaying() const { return playing_; }
    void setTotalFrames(int n);

    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);
    void nextFrame();
    void prevFrame();

    // The script runs each time the playhead enters `frame`. One script per frame;
    // adding another replaces it; nullptr removes it.
    void addFrameScript(int frame, std::function<void()> script);

    // Show only on frames from..to (inclusive): a layer of the timeline.
    void showOnFrames(DisplayObject* child, int from, int to);

    // Called by the stage: one timeline step. `pass` identifies the advance pass.
    void advance(uint64_t pass);

protected:
    // Called whenever the playhead enters a frame, before its script; subclasses
    // change their look here. The default applies the showOnFrames layers.
    virtual void showFrame(int frame);

private:
    void enter(int frame);
    int totalFrames_;
    int currentFrame_ = 1;
    bool playing_ = false;
    uint64_t jumpedInPass_ = 0;
    std::vector<std::function<void()>> scripts_;
    struct Layer {
        std::weak_ptr<DisplayObject> child;  // not kept alive by the timeline
        int from, to;
    };
    std::vector<Layer> layers_;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

}  // namespace engine
