// The replay viewer's seeks (app/WatchPlayer): a seek back runs the battle again from its
// start without drawing, so its worst case is the whole of the longest recorded battle
// (stage 10, 2999 battle frames). Compared with the frame it must fit in (1000/24 ms) and
// with one battle frame played on.
#include <benchmark/benchmark.h>

#include "app/WatchPlayer.h"

namespace {

struct Loaded {
    Options o;
    ResolvedSettings settings;
    std::vector<BattleReplay> battles;
    std::vector<save::Record> records;
    Loaded() {
        o.watchPath = TOVRA_BENCH_REPLAYS "/stage10-clear-lv99.replay";
        o.headless = true;
        std::string error;
        if (!loadWatchBattles(o, battles, records, error)) std::abort();
    }
};

// From the battle's last frame back to the one before it: the battle from its start.
void BM_WorstSeekBack(benchmark::State& state) {
    Loaded l;
    WatchPlayer p(l.o, l.settings, l.battles, l.records, nullptr, nullptr, nullptr);
    p.open(0);
    const int64_t end = l.battles[0].endFrame;
    p.seek(end);
    for (auto _ : state) {
        p.seek(end - 1);  // back: the battle from its start
        state.PauseTiming();
        p.seek(end);  // one frame on
        state.ResumeTiming();
    }
    state.counters["frames_per_seek"] = double(end);
}

// The longest turn of the same seek spread over a window's turns: the battle made again
// (a turn of its own) and then the frames of the next turn, N ms of them (Watch.cpp takes
// kSeekMsPerTurn): the first holds the frame that makes the dungeon scene.
void BM_WorstSeekTurn(benchmark::State& state) {
    Loaded l;
    WatchPlayer p(l.o, l.settings, l.battles, l.records, nullptr, nullptr, nullptr);
    p.open(0);
    const int64_t end = l.battles[0].endFrame;
    p.seek(end);
    for (auto _ : state) {
        // The window makes the battle again in a turn of its own (range 0 times that one),
        // then runs frames for kSeekMsPerTurn (range 16 times the first such turn).
        if (state.range(0) == 0) {
            p.seekTo(end - 1);
        } else {
            state.PauseTiming();
            p.seekTo(end - 1);
            state.ResumeTiming();
            p.seekOn(INT64_MAX, double(state.range(0)));
        }
        state.PauseTiming();
        p.seekOn(INT64_MAX);
        p.seek(end);
        state.ResumeTiming();
    }
}

// One battle frame of the same battle, played on (what 1x costs between two pictures).
void BM_OneBattleFrame(benchmark::State& state) {
    Loaded l;
    WatchPlayer p(l.o, l.settings, l.battles, l.records, nullptr, nullptr, nullptr);
    p.open(0);
    p.seek(1500);  // the boss's fight: the busiest part
    for (auto _ : state) {
        if (!p.step()) {
            state.PauseTiming();
            p.seek(1500);
            state.ResumeTiming();
        }
    }
}

}  // namespace

BENCHMARK(BM_WorstSeekBack)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_WorstSeekTurn)->Unit(benchmark::kMillisecond)->Iterations(6)->Arg(0)->Arg(16);
BENCHMARK(BM_OneBattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
