// A battle frame with every pool full: 300 enemy bullets, 50 creature bullets, 10 w
// bullets, 20 enemies and the boss firing its heaviest volley (the flowers of stage 7).
//
//   BM_BattleStep      the scene's frame step alone (scroll, w-key, field, background)
//   BM_BattleRender    drawing that frame through the software canvas, 640 × 960
//   BM_WholeStage      a whole stage of stage 1 at level 99, tick by tick, headless: the
//                      counter `x_real_time` is how many times faster than the game's
//                      own 24 frames a second it runs
//
// `budget` = mean time of the measured part / the 41.7 ms frame at 24 fps, in this run.
// `allocs_per_frame` counts every operator new inside the measured part.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/Runtime.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonPops.h"
#include "game/enemy/TekiMaker.h"
#include "game/dungeon/GameScene2.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"
#include "platform/sdl/SdlText.h"

#include "bench/BattleWorld.h"

namespace {

void BM_BattleStep(benchmark::State& state) {
    BattleWorld w(7);
    Mean mean;
    long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.fillPools();
        g_allocs = 0;
        state.ResumeTiming();
        mean.begin();
        w.scene->play_loop();
        mean.end();
        allocs += g_allocs;
    }
    state.counters["budget"] = mean.ms() / kFrameMs;
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["enemy_bullets"] = CharaField::TEKI_BULLET_MAX;
}
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMicrosecond);

void BM_BattleRender(benchmark::State& state) {
    auto canvas = bench::headlessCanvas(state);
    if (!canvas) return;
    BattleWorld w(7);
    platform::sdl::SdlText text;
    w.rt.setText(&text);
    Mean mean;
    for (auto _ : state) {
        state.PauseTiming();
        w.fillPools();
        w.frame();
        state.ResumeTiming();
        mean.begin();
        canvas->clear(0xFF000000);
        w.rt.stage().render(*canvas);
        mean.end();
    }
    state.counters["budget"] = mean.ms() / kFrameMs;
}
BENCHMARK(BM_BattleRender)->Unit(benchmark::kMillisecond);

void BM_WholeStage(benchmark::State& state) {
    long frames = 0;
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<BattleWorld>(1);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        // Until the clear popup (or two minutes of game time).
        int n = 0;
        while (!w->scene->clear_pop->visible && !w->scene->go_pop->visible && n < 24 * 120) {
            w->frame();
            ++n;
        }
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        frames += n;
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["x_real_time"] = (frames * kFrameMs) / ms;
}
BENCHMARK(BM_WholeStage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
