#pragma once
// The process-wide services of the runtime: clock, stage, lifecycle events, timers, the
// one seeded random generator, the event log and the text rasterizer. Exactly one
// Runtime is installed at a time (the app makes one at start; each test makes its own).
#include <cstdint>
#include <memory>

#include "engine/Clock.h"
#include "engine/EventLog.h"
#include "engine/Lifecycle.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "engine/Timer.h"

namespace engine {

class Runtime {
public:
    explicit Runtime(Clock& clock, uint64_t seed = 1);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static bool has();
    static Runtime& get();

    Clock& clock() { return *clock_; }
    Stage& stage() { return *stage_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    TimerQueue& timers() { return timers_; }
    Random& random() { return random_; }
    EventLog& events() { return events_; }
    TextRasterizer* text() { return text_; }
    void setText(TextRasterizer* text) { text_ = text; }

    // Steps 1–4 of a tick when the frame rate is above 0, else steps 1–2.
    void step();

private:
    struct Installer {
        explicit Installer(Runtime* r);
        ~Installer();
    } installer_;
    Clock* clock_;
    TimerQueue timers_;
    Lifecycle lifecycle_;
    Random random_;
    EventLog events_;
    TextRasterizer* text_ = nullptr;
    std::unique_ptr<Stage> stage_;  // last: display objects may own timers and tokens
};

}  // namespace engine
