#pragma once
// The stage: the display root, the frame tick and input dispatch.
//
// One tick, in this order:
//   1. deliver queued platform events and pointer/keyboard input, in arrival order;
//   2. fire due timers;
//   3. advance every playing MovieClip on the stage by one frame (MovieClip.h);
//   4. run the enter-frame handlers in registration order;
//   5. render (the caller draws with render()).
// With a frame rate of 0 the loop runs only steps 1 and 2 (idle()), so events and
// timers still arrive and the app can wake up. After the last step of tick() and idle()
// the frame-end handlers run (the save store writes what the frame asked it to there).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Listener.h"
#include "engine/Pointer.h"

namespace engine {

class Stage {
public:
    Stage();
    ~Stage();

    Sprite& root() { return *root_; }
    const DisplayObject* rootPtr() const { return root_.get(); }

    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps < 0 ? 0 : fps; }

    // ---- input and platform events (any thread may post; delivered in step 1) ----
    // Input travels without a heap allocation once the queue has grown (a key's name is
    // short). `tag`: what the sender wants to see of its own event as it is delivered
    // (the input watcher), 0 for nothing.
    void pointerDown(double x, double y, int tag = 0);
    void pointerUp(double x, double y, int tag = 0);
    void pointerMove(double x, double y, int tag = 0);
    void keyDown(const std::string& name, bool repeat = false, int tag = 0);
    void keyUp(const std::string& name, int tag = 0);
    void post(std::function<void()> fn);
    // An input event as the stage delivers it, before anything on the stage sees it.
    struct DeliveredInput {
        enum class Kind { Down, Up, Move, KeyDown, KeyUp } kind;
        double x, y;
        const std::string& key;
        bool repeat;
        int tag;
    };
    // Called with every tagged input event as it is delivered (the battle tools note or
    // check their events there, in the order the stage receives them). One watcher.
    void setInputWatcher(std::function<void(const DeliveredInput&)> watcher) { inputWatcher_ = std::move(watcher); }
    // A source is polled at the start of every step 1 (audio completions, HTTP answers).
    ListenerToken addEventSource(std::function<void()> poll);

    ListenerToken addEnterFrame(std::function<void()> handler);
    // Runs after everything else of each tick() and idle(), in registration order.
    ListenerToken addFrameEnd(std::function<void()> handler);
    ListenerToken addKeyHandler(std::function<void(const KeyEvent&)> handler);

    // ---- the tick ----
    void tick();   // steps 1 to 4
    void idle();   // steps 1 and 2 only (frame rate 0)
    void render(Canvas& canvas);
    uint64_t ticks() const { return ticks_; }
    // True while tick() or idle() runs its steps (the frame-end handlers run after).
    bool inFrame() const { return inFrame_; }
    // The id of the advance pass in progress (step 3), or 0 outside it.
    uint64_t currentAdvancePass() const { return advancing_ ? pass_ : 0; }

    // The target a pointer event at this stage point would reach (nullptr: none).
    DisplayObject* hitTarget(double x, double y);

    // Phases, public for tests.
    void deliverEvents();
    void fireTimers();
    void advanceClips();
    void runEnterFrame();

private:
    enum class Kind { Down, Up, Move, KeyDown, KeyUp, Call };
    struct Queued {
        Kind kind;
        double x = 0, y = 0;
        std::string key;
        bool repeat = false;
        int tag = 0;
        std::function<void()> fn;
    };
    struct Handler {
        std::weak_ptr<void> token;
        std::function<void()> fn;
    };
    struct KeyHandler {
        std::weak_ptr<void> token;
        std::function<void(const KeyEvent&)> fn;
    };
    static constexpr size_t kMaxDepth = 64;
    using Chain = std::array<std::weak_ptr<DisplayObject>, kMaxDepth>;

    void handlePointer(Kind kind, double x, double y);
    // The target and its ancestors, kept alive while handlers run (deepest first).
    static size_t collectChain(DisplayObject* target, std::array<DisplayObjectPtr, kMaxDepth>& chain);
    void dispatchBubbling(DisplayObject* target, PointerType type, double x, double y);
    void updateOver(DisplayObject* target, double x, double y);
    void advanceTree(DisplayObject* o);

    std::shared_ptr<Sprite> root_;
    double frameRate_ = 24;
    uint64_t ticks_ = 0;
    uint64_t pass_ = 0;
    bool advancing_ = false;
    bool inFrame_ = false;
    std::vector<DisplayObject*> advanceSnapshot_;     // the advance pass's child snapshots
    std::vector<DisplayObjectPtr> keptUntilPassEnds_;  // what left a container during the pass

    std::mutex queueMutex_;
    // Two buffers that change places at each delivery, so neither gives its memory back.
    std::vector<Queued> queue_;
    std::vector<Queued> delivering_;
    std::function<void(const DeliveredInput&)> inputWatcher_;
    std::vector<std::shared_ptr<Handler>> sources_;
    std::vector<std::shared_ptr<Handler>> enterFrame_;
    std::vector<std::shared_ptr<Handler>> frameEnd_;
    std::vector<std::shared_ptr<KeyHandler>> keyHandlers_;

    std::weak_ptr<DisplayObject> downTarget_;
    Chain overChain_;
    size_t overDepth_ = 0;
};

}  // namespace engine
