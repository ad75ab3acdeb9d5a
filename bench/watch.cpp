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
BENCHMARK(BM_OneBattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
