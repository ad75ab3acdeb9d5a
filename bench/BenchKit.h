#pragma once
// What the benchmark programs share: the frame budget, a mean of measured parts, and the
// headless canvas the render benchmarks draw through. It needs no benchmark library of its
// own (tools/stage_play uses it too).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/SdlCanvas.h"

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

// A 640 × 960 headless canvas that asks for no display; null, with the benchmark (a
// benchmark::State) marked skipped for SDL's reason, when it cannot be made.
template <class State>
std::unique_ptr<platform::sdl::SdlCanvas> headlessCanvas(State& state) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string err;
    auto canvas = platform::sdl::SdlCanvas::headless({0, 0, 640, 960}, err);
    if (!canvas) state.SkipWithError(err.c_str());
    return canvas;
}

}  // namespace bench
