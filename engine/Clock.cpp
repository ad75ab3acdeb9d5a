/*
 * Reads the system afresh on each call: a monotonic clock for time since construction, the
 * adjustable calendar clock for wall time.
 */
#include "engine/Clock.h"

namespace engine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

int64_t RealClock::appMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

int64_t RealClock::wallMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace engine
