// The heaviest boss volleys, one pattern step each: the flowers of stage 7 (pattern 18,
// 128 bullets), the twin rings of stage 8 (pattern 23, 120) and the arrowheads of stage
// 10 (pattern 29, 84), on the frame each volley goes out.
//
//   BM_BossVolley/N/1  into a full 300-bullet pool: every bullet looks through all 300
//                      slots and is dropped (the worst case the game meets)
//   BM_BossVolley/N/0  into an empty pool: every bullet is placed
//
// `budget` = mean time of one pattern step / the 41.7 ms frame at 24 fps, in this run
// (the goal is at most 0.001); `bullets` = bullets placed by the step;
// `allocs_per_step` counts every operator new inside the step (the goal is 0). The shot
// sound the field plays for a frame's first shot is left out: it is the sound's cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>

#include "bench/BattleWorld.h"
#include "game/enemy/BossShotPro.h"

namespace {

struct Volley {
    int shotNo, stage, cnt;
};
constexpr Volley kVolleys[] = {{18, 7, 72}, {23, 8, 36}, {29, 10, 48}};

void BM_BossVolley(benchmark::State& state) {
    const Volley& v = *std::find_if(std::begin(kVolleys), std::end(kVolleys),
                                    [&](const Volley& x) { return x.shotNo == state.range(0); });
    const bool full = state.range(1) != 0;
    BattleWorld w(v.stage);
    w.fillPools();  // brings the boss in
    CharaField* f = w.field();
    BossShotPro& lib = BossShotPro::getInstance();
    Mean mean;
    long allocs = 0, placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (full) w.fillPools();
        else
            for (TekiBullet* b : f->tekiBulletArray) b->_delete();
        long before = 0;
        for (TekiBullet* b : f->tekiBulletArray) before += b->isActive();
        f->shotSoundFlg = 1;  // the frame's shot sound has played: the step alone is measured
        g_allocs = 0;
        state.ResumeTiming();
        mean.begin();
        lib.bossShot(v.shotNo, v.cnt);
        mean.end();
        state.PauseTiming();
        allocs += g_allocs;
        for (TekiBullet* b : f->tekiBulletArray) placed += b->isActive();
        placed -= before;
        state.ResumeTiming();
    }
    state.counters["budget"] = mean.ms() / kFrameMs;
    state.counters["bullets"] = double(placed) / double(state.iterations());
    state.counters["allocs_per_step"] = double(allocs) / double(state.iterations());
}
BENCHMARK(BM_BossVolley)
    ->ArgsProduct({{18, 23, 29}, {1, 0}})
    ->ArgNames({"pattern", "full"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
