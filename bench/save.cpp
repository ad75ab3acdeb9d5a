// The save store's costs on this machine's disk: one primary flush of a realistic record
// (the ~40 keys of the game) against one SQLite WAL commit of the same keys, a frame in
// which several creatures eat, and the encoding step alone.
//
// BM_FlushAgainstSqlite runs them interleaved in one run (the machine is shared and
// noisy: compare the ratios) and reports median and 99th percentile of each, a flush's as
// shares of the 41.7 ms frame and as ratios to the SQLite commit. A third column replaces
// a whole file of the same size the way a flush did before the two slots (write a reused
// temporary file, sync it, swap it in, sync the directory).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "game/save/SaveCodec.h"
#include "platform/Platform.h"
#include "platform/sdl/PosixFiles.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "tests/save/SaveTestUtil.h"

namespace {

constexpr double kFrameBudgetUs = 1e6 / 24;

// A store on real files and a real SQLite database in a temporary directory.
struct RealStore {
    savetest::TempDir dir{"bench"};
    engine::SteppedClock clock{1'700'000'000'000};
    engine::Runtime rt{clock};
    platform::sdl::PosixFiles files{dir.path()};
    platform::sdl::SqliteKeyValueStore kv{dir.path()};
    platform::Platform plat;
    savetest::LogCapture quiet;
    std::shared_ptr<MyFileObject> so;

    RealStore() {
        MyFileObject::forgetAll();
        plat.files = &files;
        plat.kv = &kv;
        platform::install(&plat);
        so = MyFileObject::getLocal("tovra");
        for (const auto& [k, v] : savetest::realisticRecord(5)) so->data[k] = v;
        so->flush();
    }
    ~RealStore() {
        so.reset();
        MyFileObject::forgetAll();
        platform::install(nullptr);
    }
    // The rows a secondary write of the record gives.
    platform::KeyValueStore::Rows rows() const {
        platform::KeyValueStore::Rows r;
        for (const auto& [k, v] : so->data) r.emplace(k, save::encodeValue(v));
        return r;
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * (v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

double microsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t).count();
}

void BM_FlushAgainstSqlite(benchmark::State& state) {
    RealStore s;
    savetest::TempDir replaceDir{"bench_replace"};
    platform::sdl::PosixFiles replaceFiles{replaceDir.path()};
    const std::vector<uint8_t> wholeFile = s.files.read("tovra_prim", UINT64_MAX).bytes;
    std::vector<double> flushUs, sqliteUs, replaceUs;
    int n = 0;
    for (auto _ : state) {
        s.so->data["exp"] = 12345 + ++n;  // a tuft eaten
        auto t0 = std::chrono::steady_clock::now();
        bool ok = s.so->flush();
        flushUs.push_back(microsSince(t0));
        auto rows = s.rows();
        auto t1 = std::chrono::steady_clock::now();
        auto st = s.kv.write("bench_seco", rows, false);
        sqliteUs.push_back(microsSince(t1));
        auto t2 = std::chrono::steady_clock::now();
        auto rs = replaceFiles.writeAtomic("x", wholeFile);
        replaceUs.push_back(microsSince(t2));
        if (!ok || st != platform::KeyValueStore::Status::Ok || rs != platform::FileStatus::Ok)
            state.SkipWithError("a write failed");
    }
    double fm = percentile(flushUs, 0.5), f99 = percentile(flushUs, 0.99);
    double sm = percentile(sqliteUs, 0.5), s99 = percentile(sqliteUs, 0.99);
    state.counters["flush_median_us"] = fm;
    state.counters["flush_p99_us"] = f99;
    state.counters["flush_median_frame_pct"] = 100 * fm / kFrameBudgetUs;
    state.counters["flush_p99_frame_pct"] = 100 * f99 / kFrameBudgetUs;
    state.counters["sqlite_median_us"] = sm;
    state.counters["sqlite_p99_us"] = s99;
    state.counters["flush_over_sqlite_median"] = fm / sm;
    state.counters["flush_over_sqlite_p99"] = f99 / s99;
    state.counters["replace_median_us"] = percentile(replaceUs, 0.5);
    state.counters["replace_p99_us"] = percentile(replaceUs, 0.99);
    state.counters["file_bytes"] = static_cast<double>(wholeFile.size());
}
BENCHMARK(BM_FlushAgainstSqlite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One frame of the home in which `arg` creatures finish a tuft: each meal flushes, the
// frame's end writes once.
void BM_FrameOfMeals(benchmark::State& state) {
    RealStore s;
    const int meals = static_cast<int>(state.range(0));
    int n = 0;
    auto eating = s.rt.stage().addEnterFrame([&] {
        for (int i = 0; i < meals; ++i) {
            s.so->data["exp"] = ++n;
            s.so->flush();
        }
    });
    for (auto _ : state) {
        s.clock.stepFrame();
        s.rt.step();
    }
    state.counters["flushes_per_frame"] = meals;
}
BENCHMARK(BM_FrameOfMeals)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// One flush of the store: arg 0 the primary (while playing), 1 the secondary (the flush
// made while the app goes to the background).
void BM_StoreFlush(benchmark::State& state) {
    RealStore s;
    s.so->activationFlg = static_cast<int>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        s.so->data["exp"] = ++n;
        benchmark::DoNotOptimize(s.so->flush());
    }
}
BENCHMARK(BM_StoreFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The encoding step of a primary flush: the record to the bytes of the file.
void BM_EncodeRecord(benchmark::State& state) {
    save::Record r = savetest::realisticRecord(5);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        save::encodeFile(r, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
    std::vector<uint8_t> bytes = save::encodeFile(savetest::realisticRecord(5));
    save::Record r;
    for (auto _ : state) benchmark::DoNotOptimize(save::decodeFile(bytes, r));
}
BENCHMARK(BM_DecodeRecord);

}  // namespace

BENCHMARK_MAIN();
