#pragma once
// What the benchmark programs share: the frame budget, a mean of measured parts, and the
// headless canvas the render benchmarks draw through. It needs no benchmark library of its
// own (tools/stage_play uses it too).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/soft/SoftFrame.h"

namespace bench {

inline constexpr double kFrameMs = 1000.0 / 24;

// The mean time of the parts between begin() and end(), in milliseconds; with `counting`,
// that flag is up while a part runs (an allocation counter counts only then).
class Mean {
public:
    explicit Mean(std::atomic<bool>* counting = nullptr) : counting_(counting) {}
    void begin() {
        if (counting_) *counting_ = true;
        t0_ = std::chrono::steady_clock::now();
    }
    void end() {
        total_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_).count();
        if (counting_) *counting_ = false;
        ++n_;
    }
    double ms() const { return n_ ? total_ / n_ : 0; }

private:
    std::atomic<bool>* counting_;
    double total_ = 0;
    long n_ = 0;
    std::chrono::steady_clock::time_point t0_;
};

// A 640 × 960 frame of the headless runner's screenshots (our own software canvas).
template <class State>
std::unique_ptr<platform::soft::SoftFrame> headlessCanvas(State&) {
    return std::make_unique<platform::soft::SoftFrame>(engine::Rect{0, 0, 640, 960});
}

}  // namespace bench
