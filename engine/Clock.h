#pragma once
// Time sources. The app clock counts milliseconds since start (like a frame timer);
// the wall clock gives milliseconds since 1970. The real clock reads the system; the
// stepped clock advances exactly 1000/24 ms per frame and can be jumped.
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t appMs() const = 0;
    virtual int64_t wallMs() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    int64_t appMs() const override;
    int64_t wallMs() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

class SteppedClock final : public Clock {
public:
    static constexpr int kFramesPerSecond = 24;
    explicit SteppedClock(int64_t epochWallMs = 0) : epochWallMs_(epochWallMs) {}
    int64_t appMs() const override { return elapsed24_ / kFramesPerSecond; }
    int64_t wallMs() const override { return epochWallMs_ + elapsed24_ / kFramesPerSecond; }
    // One frame: exactly 1000/24 ms, kept exact in 1/24 ms units.
    void stepFrame() { elapsed24_ += 1000; }
    // Jump both clocks.
    void advanceMs(int64_t ms) { elapsed24_ += ms * kFramesPerSecond; }

private:
    int64_t epochWallMs_;
    int64_t elapsed24_ = 0;  // elapsed time in units of 1/24 ms
};

}  // namespace engine
