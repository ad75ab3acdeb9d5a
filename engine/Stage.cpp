#include "engine/Stage.h"

#include <algorithm>

#include "engine/MovieClip.h"
#include "engine/Runtime.h"

namespace engine {

bool DisplayObject::onStage() const { return Runtime::has() && root() == Runtime::get().stage().rootPtr(); }

Stage::Stage() : root_(std::make_shared<Sprite>()) {
    root_->name = "stage";
    advanceSnapshot_.reserve(256);
    keptUntilPassEnds_.reserve(64);
    queue_.reserve(64);
    delivering_.reserve(64);
}

Stage::~Stage() = default;

// ---- queueing ----

void Stage::pointerDown(double x, double y, int tag) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::Down, x, y, {}, false, tag, {}});
}
void Stage::pointerUp(double x, double y, int tag) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::Up, x, y, {}, false, tag, {}});
}
void Stage::pointerMove(double x, double y, int tag) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::Move, x, y, {}, false, tag, {}});
}
void Stage::keyDown(const std::string& name, bool repeat, int tag) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::KeyDown, 0, 0, name, repeat, tag, {}});
}
void Stage::keyUp(const std::string& name, int tag) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::KeyUp, 0, 0, name, false, tag, {}});
}
void Stage::post(std::function<void()> fn) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::Call, 0, 0, {}, false, 0, std::move(fn)});
}

ListenerToken Stage::addEventSource(std::function<void()> poll) {
    ListenerToken t = makeToken();
    sources_.push_back(std::make_shared<Handler>(Handler{t, std::move(poll)}));
    return t;
}

ListenerToken Stage::addEnterFrame(std::function<void()> handler) {
    ListenerToken t = makeToken();
    enterFrame_.push_back(std::make_shared<Handler>(Handler{t, std::move(handler)}));
    return t;
}

ListenerToken Stage::addFrameEnd(std::function<void()> handler) {
    ListenerToken t = makeToken();
    frameEnd_.push_back(std::make_shared<Handler>(Handler{t, std::move(handler)}));
    return t;
}

ListenerToken Stage::addKeyHandler(std::function<void(const KeyEvent&)> handler) {
    ListenerToken t = makeToken();
    keyHandlers_.push_back(std::make_shared<KeyHandler>(KeyHandler{t, std::move(handler)}));
    return t;
}

// Runs every live handler registered before the call, in registration order (handlers
// added meanwhile wait for the next call), then forgets those whose token was dropped.
template <class V, class... Args>
static void runHandlers(V& v, const Args&... args) {
    for (size_t i = 0, n = v.size(); i < n && i < v.size(); ++i) {
        auto h = v[i];  // keeps the handler alive while it runs
        if (!h->token.expired()) h->fn(args...);
    }
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& h) { return h->token.expired(); }), v.end());
}

// ---- the tick ----

void Stage::deliverEvents() {
    runHandlers(sources_);
    {
        std::lock_guard lock(queueMutex_);
        if (queue_.empty()) return;
        std::swap(queue_, delivering_);
    }
    for (auto& q : delivering_) {
        if (q.tag != 0 && inputWatcher_ && q.kind != Kind::Call) {
            using D = DeliveredInput::Kind;
            const D kind = q.kind == Kind::Down ? D::Down
                           : q.kind == Kind::Up ? D::Up
                           : q.kind == Kind::Move ? D::Move
                           : q.kind == Kind::KeyDown ? D::KeyDown
                                                     : D::KeyUp;
            inputWatcher_(DeliveredInput{kind, q.x, q.y, q.key, q.repeat, q.tag});
        }
        switch (q.kind) {
            case Kind::Down:
            case Kind::Up:
            case Kind::Move: handlePointer(q.kind, q.x, q.y); break;
            case Kind::KeyDown:
            case Kind::KeyUp: {
                KeyEvent e{q.key, q.kind == Kind::KeyDown, q.repeat};
                runHandlers(keyHandlers_, e);
                break;
            }
            case Kind::Call:
                if (q.fn) q.fn();
                break;
        }
    }
    delivering_.clear();
}

void Stage::fireTimers() {
    if (Runtime::has()) Runtime::get().timers().fire(static_cast<double>(Runtime::get().clock().appMs()));
}

// o is on the stage when its turn comes (the root, or a child its parent's loop found there).
// Leaves that are not clips (most of a scene: shapes, pictures, texts) are passed over.
void Stage::advanceTree(DisplayObject* o) {
    uint64_t seen = DisplayObjectContainer::treeChanges_;  // a count at which o was on the stage
    if (MovieClip* mc = o->clip_) mc->advance(pass_);
    DisplayObjectContainer* c = o->container_;
    if (!c || c->children_.empty()) return;
    // The children as they were when the container's turn came, in a buffer shared by the
    // whole pass (no allocation once it has grown). Scripts may add, remove or reorder
    // children meanwhile: each child of the snapshot is advanced once, unless it has left
    // this container or the container has left the stage. Nothing in the snapshot is freed
    // before the pass ends (keptUntilPassEnds_), and the container's way to the root is
    // walked again only after the tree has changed.
    size_t base = advanceSnapshot_.size();
    for (const auto& k : c->children_) advanceSnapshot_.push_back(k.get());
    size_t end = advanceSnapshot_.size();
    for (size_t i = base; i < end; ++i) {
        DisplayObject* child = advanceSnapshot_[i];
        if (seen != DisplayObjectContainer::treeChanges_) {
            if (c->root() != root_.get()) break;  // off the stage: nothing runs until the loop ends
            seen = DisplayObjectContainer::treeChanges_;
        }
        if (child->parent_ == c && (child->clip_ || (child->container_ && !child->container_->children_.empty())))
            advanceTree(child);
    }
    advanceSnapshot_.resize(base);
}

void Stage::advanceClips() {
    struct Pass {
        Stage& s;
        std::vector<DisplayObjectPtr>* outer = DisplayObjectContainer::keptUntilPassEnds_;
        bool wasAdvancing = s.advancing_;
        explicit Pass(Stage& st) : s(st) {
            ++s.pass_;
            s.advancing_ = true;
            DisplayObjectContainer::keptUntilPassEnds_ = &s.keptUntilPassEnds_;
        }
        ~Pass() {
            s.advancing_ = wasAdvancing;
            DisplayObjectContainer::keptUntilPassEnds_ = outer;
            if (outer == &s.keptUntilPassEnds_) return;  // a pass inside a pass: the outer one still needs them
            // What left a container during the pass goes now, in the order it left.
            for (auto& p : s.keptUntilPassEnds_) p.reset();
            s.keptUntilPassEnds_.clear();
        }
    } pass(*this);
    advanceTree(root_.get());
}

void Stage::runEnterFrame() { runHandlers(enterFrame_); }

void Stage::tick() {
    inFrame_ = true;
    deliverEvents();
    fireTimers();
    advanceClips();
    runEnterFrame();
    inFrame_ = false;
    runHandlers(frameEnd_);
    ++ticks_;
}

void Stage::idle() {
    inFrame_ = true;
    deliverEvents();
    fireTimers();
    inFrame_ = false;
    runHandlers(frameEnd_);
}

void Stage::render(Canvas& canvas) { root_->draw(canvas, root_->localMatrix(), static_cast<float>(root_->alpha)); }

// ---- pointer dispatch ----

namespace {
// The target under a stage point in o's subtree, or nullptr. An object that takes no
// pointer input is not hit at all: the search goes on to whatever lies beneath it.
DisplayObject* findTarget(DisplayObject* o, Point world, const Matrix& toWorld) {
    if (!o->visible) return nullptr;
    DisplayObjectContainer* c = o->asContainer();
    if (c && !c->mouseChildren) {
        // The container answers for all its descendants, or lets them all fall through.
        return o->mouseEnabled && o->hitTestPoint(world.x, world.y) ? o : nullptr;
    }
    if (c) {
        const auto& kids = c->children();
        for (size_t i = kids.size(); i-- > 0;) {
            DisplayObject* ch = kids[i].get();
            if (DisplayObject* t = findTarget(ch, world, toWorld * ch->localMatrix())) return t;
        }
    }
    if (!o->mouseEnabled) return nullptr;
    return o->hitLocal(toWorld.inverted().apply(world)) ? o : nullptr;
}
}  // namespace

DisplayObject* Stage::hitTarget(double x, double y) {
    DisplayObject* t = findTarget(root_.get(), {x, y}, root_->localMatrix());
    return t == root_.get() ? nullptr : t;
}

size_t Stage::collectChain(DisplayObject* target, std::array<DisplayObjectPtr, kMaxDepth>& chain) {
    size_t n = 0;
    for (DisplayObject* o = target; o && n < kMaxDepth; o = o->parent()) {
        DisplayObjectPtr p = o->weak_from_this().lock();
        if (!p) break;
        chain[n++] = std::move(p);
    }
    return n;
}

void Stage::dispatchBubbling(DisplayObject* target, PointerType type, double x, double y) {
    if (!target) return;
    std::array<DisplayObjectPtr, kMaxDepth> chain;
    size_t n = collectChain(target, chain);
    PointerEvent e{type, x, y, target, nullptr, false};
    for (size_t i = 0; i < n && !e.propagationStopped; ++i) chain[i]->dispatchPointer(e);
}

void Stage::updateOver(DisplayObject* target, double x, double y) {
    // New chain, from the target up.
    std::array<DisplayObjectPtr, kMaxDepth> now;
    size_t n = collectChain(target, now);
    auto inNow = [&](DisplayObject* o) {
        for (size_t i = 0; i < n; ++i) if (now[i].get() == o) return true;
        return false;
    };
    // Out: objects left, deepest first.
    for (size_t i = 0; i < overDepth_; ++i) {
        DisplayObjectPtr old = overChain_[i].lock();
        if (old && !inNow(old.get())) {
            PointerEvent e{PointerType::Out, x, y, old.get(), nullptr, false};
            old->dispatchPointer(e);
        }
    }
    // Over: objects entered, outermost first.
    for (size_t i = n; i-- > 0;) {
        bool was = false;
        for (size_t j = 0; j < overDepth_; ++j)
            if (overChain_[j].lock() == now[i]) { was = true; break; }
        if (!was) {
            PointerEvent e{PointerType::Over, x, y, now[i].get(), nullptr, false};
            now[i]->dispatchPointer(e);
        }
    }
    for (size_t i = 0; i < n; ++i) overChain_[i] = now[i];
    for (size_t i = n; i < overDepth_; ++i) overChain_[i].reset();
    overDepth_ = n;
}

void Stage::handlePointer(Kind kind, double x, double y) {
    DisplayObject* target = hitTarget(x, y);
    updateOver(target, x, y);
    switch (kind) {
        case Kind::Down:
            downTarget_ = target ? target->weak_from_this() : std::weak_ptr<DisplayObject>{};
            dispatchBubbling(target, PointerType::Down, x, y);
            break;
        case Kind::Move: dispatchBubbling(target, PointerType::Move, x, y); break;
        case Kind::Up: {
            DisplayObjectPtr down = downTarget_.lock();
            downTarget_.reset();
            dispatchBubbling(target, PointerType::Up, x, y);
            if (!down || !target) break;
            // The tap goes to the deepest common ancestor of the down and up targets,
            // if both are still on the stage.
            target = hitTarget(x, y);
            if (!target || !down->onStage()) break;
            for (DisplayObject* a = target; a; a = a->parent()) {
                DisplayObjectContainer* ac = a->asContainer();
                if (a == down.get() || (ac && ac->contains(down.get()))) {
                    if (a != root_.get()) dispatchBubbling(a, PointerType::Tap, x, y);
                    break;
                }
            }
            break;
        }
        default: break;
    }
}

}  // namespace engine
