// The home field's frame: ten creatures on a full grid of 330 tufts.
//
//   BM_HomeStep/eating      one tick (events, timers, clips, the scene's loop) with the grid
//                           kept full, so every creature eats every frame (each meal flushes
//                           the save store; the store writes to memory here)
//   BM_HomeStep/searching   the same grid with the creatures kept from eating: every frame
//                           is walking, searching and the hit scan over all 330 tufts
//   BM_HomeAdvance          the tick's clip pass alone over the whole home tree (every
//                           playing clip advanced, depth first): `objects` counts the tree
//   BM_HomeRender           drawing that frame through the software canvas, 640 × 960
//   BM_HomeRenderPopup      the same with the wallpaper popup open over it (its dimming
//                           layer over the whole stage): p50 and p99 of the frames
//   BM_FiveEatsOnDisk       a frame in which five creatures eat, with the save store on the
//                           real file system (each meal flushes once: writes, syncs and
//                           renames; the wall time, since the cost is waiting for the disk)
//
// `budget` = mean time of the measured part / the 41.7 ms frame at 24 fps, in this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchKit.h"
#include "bench/HomeWorld.h"
#include "engine/Runtime.h"
#include "game/home/GameScene1.h"
#include "game/home/KusaField.h"
#include "game/home/Kusa.h"
#include "game/home/Pibu.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"
#include "platform/soft/SoftCanvas.h"
#include "platform/sdl/PosixFiles.h"
#include "platform/sdl/SdlText.h"

namespace {

using bench::kFrameMs;
using bench::Mean;

using bench::HomeWorld;

void BM_HomeStep(benchmark::State& state) {
    const bool eating = state.range(0) != 0;
    HomeWorld w(false);
    if (!eating)
        for (Pibu* p : w.field()->pibuArray) p->stat = 0;
    Mean mean;
    int meals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.fillGrid();
        const int before = w.field()->activeKusaCount();
        state.ResumeTiming();
        mean.begin();
        w.rt.step();
        mean.end();
        state.PauseTiming();
        meals += before - w.field()->activeKusaCount();
        w.clock.stepFrame();
        state.ResumeTiming();
    }
    state.counters["budget"] = mean.ms() / kFrameMs;
    state.counters["meals_per_frame"] = double(meals) / double(state.iterations());
    state.counters["tufts"] = w.field()->activeKusaCount();
}
BENCHMARK(BM_HomeStep)->ArgName("eating")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

size_t treeSize(engine::DisplayObject& o) {
    size_t n = 1;
    if (auto* c = o.asContainer())
        for (const auto& k : c->children()) n += treeSize(*k);
    return n;
}

void BM_HomeAdvance(benchmark::State& state) {
    HomeWorld w(false);
    w.fillGrid();
    engine::Stage& stage = w.rt.stage();
    Mean mean;
    for (auto _ : state) {
        mean.begin();
        stage.advanceClips();
        mean.end();
    }
    state.counters["budget"] = mean.ms() / kFrameMs;
    state.counters["objects"] = double(treeSize(stage.root()));
}
BENCHMARK(BM_HomeAdvance)->Unit(benchmark::kMicrosecond);

void BM_HomeRender(benchmark::State& state) {
    auto canvas = bench::headlessCanvas(state);
    if (!canvas) return;
    HomeWorld w(false);
    platform::sdl::SdlText text;
    w.rt.setText(&text);
    Mean mean;
    for (auto _ : state) {
        state.PauseTiming();
        w.fillGrid();
        w.frame();
        state.ResumeTiming();
        mean.begin();
        canvas->clear(0xFF000000);
        w.rt.stage().render(*canvas);
        mean.end();
    }
    state.counters["budget"] = mean.ms() / kFrameMs;
}
BENCHMARK(BM_HomeRender)->Unit(benchmark::kMillisecond);

// A popup open over the home, drawn whole every frame with our own software canvas: arg 0
// through the headless runner's frame (platform/soft/SoftFrame, as the browser's page), 1
// straight into a window's picture (the window without a GPU).
void BM_HomeRenderPopup(benchmark::State& state) {
    const bool own = state.range(0) == 1;
    auto frame = bench::headlessCanvas(state);
    std::vector<uint32_t> pixels(size_t(640) * 960);
    platform::soft::SoftCanvas soft({pixels.data(), 640, 960, 640, {0, 0, 640, 960}}, 0, 0);
    engine::Canvas& canvas = own ? static_cast<engine::Canvas&>(soft) : *frame;
    HomeWorld w(false);
    platform::sdl::SdlText text;
    w.rt.setText(&text);
    w.scene->openKabegamiPop2();
    std::vector<double> ms;
    ms.reserve(4096);
    for (auto _ : state) {
        state.PauseTiming();
        w.fillGrid();
        w.frame();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (own) soft.clear(0xFF000000);
        else frame->clear(0xFF000000);
        w.rt.stage().render(canvas);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    state.counters["p50"] = at(0.50) / kFrameMs;
    state.counters["p99"] = at(0.99) / kFrameMs;
}
BENCHMARK(BM_HomeRenderPopup)->ArgName("own_canvas")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_FiveEatsOnDisk(benchmark::State& state) {
    HomeWorld w(true);
    KusaField* f = w.field();
    Mean mean;
    int meals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // five creatures each standing on a tuft of its own, the others far from any
        for (int i = 0; i < f->PIBU_NUM; ++i) f->deleteYoyaku(i);
        w.fillGrid();
        const int cells[5][2] = {{2, 2}, {2, 12}, {10, 7}, {18, 2}, {18, 12}};
        std::vector<int> keep;
        for (auto& c : cells) keep.push_back(f->haichiArray[c[0]][c[1]]);
        for (int i = 0; i < KusaField::KUSA_NUM_MAX; ++i)
            if (std::find(keep.begin(), keep.end(), i) == keep.end()) f->deleteKusa(i);
        for (int n = 0; n < 5; ++n) {
            Pibu* p = f->pibuArray[n];
            p->x = f->kusaArray[keep[n]]->x;
            p->y = f->kusaArray[keep[n]]->y;
            p->moveFlg = 0;  // decides this frame: no step before the meal
        }
        for (int i = 5; i < f->PIBU_NUM; ++i) {
            f->pibuArray[i]->stat = 0;
        }
        state.ResumeTiming();
        mean.begin();
        w.rt.step();
        mean.end();
        state.PauseTiming();
        meals += 5 - f->activeKusaCount();
        w.clock.stepFrame();
        state.ResumeTiming();
    }
    state.counters["budget"] = mean.ms() / kFrameMs;
    state.counters["meals_per_frame"] = double(meals) / double(state.iterations());
}
BENCHMARK(BM_FiveEatsOnDisk)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
