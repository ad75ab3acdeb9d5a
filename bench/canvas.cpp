// The software canvas's two heaviest frames, each set against the floor of any frame: one
// copy of a 640 × 960 RGBA frame (2.4 MB), timed in the same loop.
//
//   BM_CanvasHomePopup    the home (ten creatures, a full grid of tufts) with the wallpaper
//                         popup open over it: its dimming layer over the whole stage
//   BM_CanvasBattle       a battle frame with every pool full: 300 enemy bullets (most of
//                         them turned), 50 creature bullets, 10 w bullets, 20 enemies and
//                         the boss of stage 7
//   BM_CanvasFrameCopy    the floor alone: memcpy of one frame
//
// Each frame is drawn whole through the headless runner's frame (SoftFrame, as the browser's
// page). Every iteration times one frame copy and then one frame; the counters are
// `p50` and `p99` of the frames / the 41.7 ms frame at 24 fps, and `p50_x_copy`,
// `p99_x_copy` = the same over the median copy of that run.
//
// TOVRA_BENCH_FRAMES=n draws n frames a benchmark (300 unless told): under callgrind,
//   valgrind --tool=callgrind --toggle-collect='*drawFrame*' build/bench/bench_canvas
// counts the instructions of the frames alone (drawFrame runs once more per benchmark, to warm up).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BattleWorld.h"
#include "bench/BenchKit.h"
#include "bench/HomeWorld.h"
#include "platform/sdl/SdlText.h"
#include "platform/soft/SoftFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFramePixels = size_t(640) * 960;

[[gnu::noinline]] void drawFrame(platform::soft::SoftFrame& canvas, engine::Stage& stage) {
    canvas.clear(0xFF000000);
    stage.render(canvas);
}

[[gnu::noinline]] void copyFrame(uint32_t* to, const uint32_t* from) {
    std::memcpy(to, from, kFramePixels * 4);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Times `frames` frames of `stage` (made ready for each by `prepare`, untimed), each after
// one timed frame copy.
template <class Prepare>
void measure(benchmark::State& state, engine::Stage& stage, Prepare prepare) {
    platform::soft::SoftFrame canvas(engine::Rect{0, 0, 640, 960});
    std::vector<uint32_t> copy(kFramePixels);
    prepare();
    drawFrame(canvas, stage);
    std::vector<double> frame, floor;
    frame.reserve(state.max_iterations);
    floor.reserve(state.max_iterations);
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        auto t0 = Clock::now();
        copyFrame(copy.data(), canvas.pixels());
        auto t1 = Clock::now();
        drawFrame(canvas, stage);
        auto t2 = Clock::now();
        floor.push_back(ms(t1 - t0));
        frame.push_back(ms(t2 - t1));
    }
    const double copyMs = quantile(floor, 0.5);
    state.counters["p50"] = quantile(frame, 0.5) / bench::kFrameMs;
    state.counters["p99"] = quantile(frame, 0.99) / bench::kFrameMs;
    state.counters["p50_x_copy"] = copyMs > 0 ? quantile(frame, 0.5) / copyMs : 0;
    state.counters["p99_x_copy"] = copyMs > 0 ? quantile(frame, 0.99) / copyMs : 0;
}

void BM_CanvasHomePopup(benchmark::State& state) {
    bench::HomeWorld w(false);
    platform::sdl::SdlText text;
    w.rt.setText(&text);
    w.scene->openKabegamiPop2();
    measure(state, w.rt.stage(), [&] {
        w.fillGrid();
        w.frame();
    });
}

void BM_CanvasBattle(benchmark::State& state) {
    BattleWorld w(7);
    platform::sdl::SdlText text;
    w.rt.setText(&text);
    measure(state, w.rt.stage(), [&] {
        w.fillPools();
        w.frame();
    });
    int turned = 0, active = 0;
    for (TekiBullet* b : w.field()->tekiBulletArray)
        if (b->isActive()) ++active, turned += b->rotation != 0;
    state.counters["enemy_bullets"] = active;
    state.counters["turned"] = turned;
}

void BM_CanvasFrameCopy(benchmark::State& state) {
    std::vector<uint32_t> a(kFramePixels, 0xFF102030u), b(kFramePixels);
    std::vector<double> t;
    t.reserve(state.max_iterations);
    for (auto _ : state) {
        auto t0 = Clock::now();
        copyFrame(b.data(), a.data());
        t.push_back(ms(Clock::now() - t0));
    }
    state.counters["p50"] = quantile(t, 0.5) / bench::kFrameMs;
    state.counters["p99"] = quantile(t, 0.99) / bench::kFrameMs;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 300;
    if (const char* n = std::getenv("TOVRA_BENCH_FRAMES")) frames = std::clamp(std::strtol(n, nullptr, 10), 1L, 100000L);
    benchmark::RegisterBenchmark("BM_CanvasHomePopup", BM_CanvasHomePopup)
        ->Iterations(frames)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CanvasBattle", BM_CanvasBattle)->Iterations(frames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CanvasFrameCopy", BM_CanvasFrameCopy)
        ->Iterations(frames)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
