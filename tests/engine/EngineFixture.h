#pragma once
// A runtime of its own on the stepped clock, and small helpers to build display lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/MovieClip.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"

struct EngineTest : ::testing::Test {
    static constexpr int64_t kEpoch = 1'750'000'000'000;
    engine::SteppedClock clock{kEpoch};
    engine::Runtime rt{clock, 42};

    engine::Stage& stage() { return rt.stage(); }
    engine::Sprite& root() { return rt.stage().root(); }
    // One frame: 1000/24 ms pass, then one step of the runtime.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.stepFrame();
            rt.step();
        }
    }
};

// A filled rectangle with an instance name.
inline std::shared_ptr<engine::Shape> box(std::string name, double x, double y, double w, double h) {
    auto s = engine::Shape::rect(w, h, 0xFF808080u);
    s->name = std::move(name);
    s->x = x;
    s->y = y;
    return s;
}

// A clip whose every frame script appends "name:frame" to `log`.
inline std::shared_ptr<engine::MovieClip> loggingClip(std::string name, int frames, std::vector<std::string>& log) {
    auto mc = std::make_shared<engine::MovieClip>(frames);
    mc->name = name;
    for (int f = 1; f <= frames; ++f)
        mc->addFrameScript(f, [&log, name, f] { log.push_back(name + ":" + std::to_string(f)); });
    return mc;
}
