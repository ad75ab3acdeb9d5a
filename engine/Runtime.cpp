/*
 * Publishes the current Runtime through g_current, and builds and tears down its stage within that
 * time.
 */
#include "engine/Runtime.h"

#include <cassert>

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Installer::Installer(Runtime* r) {
    assert(!g_current && "one Runtime at a time");
    g_current = r;
}
Runtime::Installer::~Installer() { g_current = nullptr; }

// installer_ is the first member, so get() works while the others are built and until they are
// destroyed.
Runtime::Runtime(Clock& clock, uint64_t seed)
    : installer_(this), clock_(&clock), random_(seed), stage_(std::make_unique<Stage>()) {}

Runtime::~Runtime() {
    // Tear the display list down while the services are still there.
    stage_->root().removeChildren();
    stage_.reset();
}

bool Runtime::has() { return g_current != nullptr; }

Runtime& Runtime::get() {
    // Code that may run without a Runtime asks has() first, as MovieClip does.
    assert(g_current);
    return *g_current;
}

void Runtime::step() {
    if (stage_->frameRate() > 0) stage_->tick();
    else stage_->idle();
}

}  // namespace engine
