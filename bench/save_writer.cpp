// The frame's time in the save store on a slow disk: every data sync (a slot written in
// place, a file replaced) and every commit of the key-value store takes 50 ms, as on a
// worn phone's flash. Not a timed test: it plays the real game on real files and the real
// SQLite store behind a layer that sleeps where they sync, and reports, per frame, the
// time the frame's thread spent in the store's disk work (the platform's files, key-value
// store and save writer, called from the frame's thread) and the whole step, in two
// places the store flushes often:
//   home    ten creatures eating, the grid refilled every frame (each meal flushes);
//   battle  stage 7, the high score passed at the start (each kill past it flushes).
// Each runs twice in one run: with the writes made inside the frame (no writer: how the
// store wrote before) and with the desktop's save writer thread. Compare the ratios.
//
//   bench_save_writer [FRAMES]      (default 240 frames of each, at 24 a second)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchKit.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/GameScene2.h"
#include "game/home/GameScene1.h"
#include "game/home/KusaField.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "platform/SaveWriter.h"
#include "platform/fake/FakeServices.h"
#include "platform/sdl/PosixFiles.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "platform/sdl/ThreadSaveWriter.h"

namespace {

constexpr auto kSync = std::chrono::milliseconds(50);
using Clock = std::chrono::steady_clock;

// Time the frame's thread spends in the store's services; a call inside another (the
// inline writer writing the files) counts once.
struct FrameTime {
    std::thread::id frame = std::this_thread::get_id();
    double us = 0;
    int depth = 0;
    struct Scope {
        FrameTime& t;
        bool counted;
        Clock::time_point t0;
        explicit Scope(FrameTime& t) : t(t), counted(std::this_thread::get_id() == t.frame && t.depth++ == 0) {
            t0 = Clock::now();
        }
        ~Scope() {
            if (std::this_thread::get_id() != t.frame) return;
            --t.depth;
            if (counted) t.us += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        }
    };
};
FrameTime g_time;

class SlowFiles : public platform::Files {
public:
    explicit SlowFiles(platform::Files& in) : in_(in) {}
    platform::FileRead read(std::string_view n, uint64_t m) override {
        FrameTime::Scope s(g_time);
        return in_.read(n, m);
    }
    platform::FileStatus writeAtomic(std::string_view n, std::span<const uint8_t> b) override {
        FrameTime::Scope s(g_time);
        std::this_thread::sleep_for(kSync);
        return in_.writeAtomic(n, b);
    }
    platform::FileStatus overwrite(std::string_view n, uint64_t o, std::span<const uint8_t> b, uint64_t size) override {
        FrameTime::Scope s(g_time);
        std::this_thread::sleep_for(kSync);
        return in_.overwrite(n, o, b, size);
    }
    bool exists(std::string_view n) override {
        FrameTime::Scope s(g_time);
        return in_.exists(n);
    }
    bool remove(std::string_view n) override {
        FrameTime::Scope s(g_time);
        return in_.remove(n);
    }
    std::optional<int64_t> modifiedMs(std::string_view n) override {
        FrameTime::Scope s(g_time);
        return in_.modifiedMs(n);
    }
    std::optional<uint64_t> freeSpace() override {
        FrameTime::Scope s(g_time);
        return in_.freeSpace();
    }

private:
    platform::Files& in_;
};

class SlowKv : public platform::KeyValueStore {
public:
    explicit SlowKv(platform::KeyValueStore& in) : in_(in) {}
    Status read(std::string_view e, Entry& out) override {
        FrameTime::Scope s(g_time);
        return in_.read(e, out);
    }
    Status write(std::string_view e, const Rows& rows, bool all) override {
        FrameTime::Scope s(g_time);
        std::this_thread::sleep_for(kSync);
        return in_.write(e, rows, all);
    }
    Status remove(std::string_view e) override {
        FrameTime::Scope s(g_time);
        return in_.remove(e);
    }

private:
    platform::KeyValueStore& in_;
};

class TimedWriter : public platform::SaveWriter {
public:
    explicit TimedWriter(platform::SaveWriter& in) : in_(in) {}
    void put(const std::shared_ptr<Channel>& c, std::vector<uint8_t>& image, const Note& asked) override {
        FrameTime::Scope s(g_time);
        in_.put(c, image, asked);
    }
    void deliver() override {
        FrameTime::Scope s(g_time);
        in_.deliver();
    }
    bool settle(int ms) override {
        FrameTime::Scope s(g_time);
        return in_.settle(ms);
    }
    bool stepped() const override { return in_.stepped(); }

private:
    platform::SaveWriter& in_;
};

// The real game on the slow disk, brought to the home (ten creatures) or into a battle.
struct World {
    engine::SteppedClock clock{1'800'000'000'000};
    engine::Runtime rt{clock, 3};
    platform::Platform plat;
    platform::fake::FakeHttp http;
    platform::fake::FakeBrowser browser;
    std::filesystem::path dir;
    std::unique_ptr<platform::sdl::PosixFiles> disk;
    std::unique_ptr<platform::sdl::SqliteKeyValueStore> db;
    std::unique_ptr<SlowFiles> files;
    std::unique_ptr<SlowKv> kv;
    platform::InlineSaveWriter inlineWriter;
    std::unique_ptr<platform::sdl::ThreadSaveWriter> thread;
    std::unique_ptr<TimedWriter> writer;
    std::shared_ptr<Main> main;

    World(bool threaded, int battleStage) {
        dir = std::filesystem::temp_directory_path() / ("tovra-bench-writer-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        disk = std::make_unique<platform::sdl::PosixFiles>(dir.string());
        db = std::make_unique<platform::sdl::SqliteKeyValueStore>(dir.string());
        files = std::make_unique<SlowFiles>(*disk);
        kv = std::make_unique<SlowKv>(*db);
        if (threaded) thread = std::make_unique<platform::sdl::ThreadSaveWriter>(false);
        writer = std::make_unique<TimedWriter>(threaded ? static_cast<platform::SaveWriter&>(*thread) : inlineWriter);
        plat.system.desktop = true;
        plat.system.language = "ja";
        plat.http = &http;
        plat.browser = &browser;
        plat.files = files.get();
        plat.kv = kv.get();
        plat.dataDir = dir.string();
        plat.saveWriter = writer.get();
        platform::install(&plat);
        MyFileObject::forgetAll();
        main = Main::create({});
        auto so = MyFileObject::getLocal("tovra");
        so->data["stageNo"] = 10;
        so->data["chapterNo"] = 20;
        so->data["opMangaFlg"] = 1;
        so->data["tutoFlg"] = 2;
        so->data["lv"] = 99;
        if (battleStage) so->data["hiscore" + std::to_string(battleStage)] = 0;  // every kill passes it
        so->flush();
        if (battleStage) {
            main->selectStageNo = battleStage;
            main->selectCharaNo = 3;
            main->toGame2();
        } else {
            main->toGame1();
        }
        for (int i = 0; i < 12; ++i) frame();
        if (battleStage) {
            GameScene2* scene = main->gameScene2;
            if (!scene || !scene->started()) std::abort();
            scene->closeStartPop();
            while (scene->movie_pop->visible) frame();
        } else if (!main->gameScene1 || main->gameScene1->PIBU_NUM != 10) {
            std::abort();
        }
    }
    ~World() {
        rt.stage().root().removeChild(main.get());
        main.reset();
        MyFileObject::forgetAll();
        if (thread) thread->settle(-1);
        platform::install(nullptr);
        std::filesystem::remove_all(dir);
    }
    void frame() {
        rt.step();
        clock.stepFrame();
    }
};

struct Result {
    std::vector<double> store, step;  // per frame, µs
    int flushes = 0;
};

double pct(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

Result play(bool threaded, int battleStage, int frames) {
    World w(threaded, battleStage);
    Result r;
    int flushes = 0;
    w.rt.events().setSink([&](const std::string& line) {
        if (line.find("\"flush\"") != std::string::npos) ++flushes;
    });
    // Frames at the game's pace (24 a second), so the writer sees flushes as a player's
    // frames bring them.
    const auto start = Clock::now();
    const auto period = std::chrono::duration<double>(1.0 / 24);
    for (int i = 0; i < frames; ++i) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * i));
        if (!battleStage) {
            KusaField* f = w.main->gameScene1->kusa_field;
            while (f->addKusa(1, 1)) {
            }
        }
        g_time.us = 0;
        auto t0 = Clock::now();
        w.frame();
        r.step.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        r.store.push_back(g_time.us);
    }
    if (w.thread) w.thread->settle(-1);
    r.flushes = flushes;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::atoi(argv[1]) : 240;
    if (frames < 10) frames = 10;
    engine::setLogSink([](std::string_view) {});
    const double frameUs = 1e6 / 24;
    std::printf("every sync and commit takes %lld ms; %d frames each; frame = %.1f ms\n",
                static_cast<long long>(kSync.count()), frames, frameUs / 1000);
    std::printf("%-7s %-8s %9s %12s %12s %12s %12s %12s\n", "where", "writes", "flushes", "store p50 %",
                "store p99 %", "store max %", "step p99 %", "store mean us");
    for (int stage : {0, 7}) {
        double p99[2] = {0, 0};
        for (int threaded = 0; threaded < 2; ++threaded) {
            Result r = play(threaded != 0, stage, frames);
            double mean = 0;
            for (double v : r.store) mean += v;
            mean /= static_cast<double>(r.store.size());
            p99[threaded] = pct(r.store, 0.99);
            std::printf("%-7s %-8s %9d %12.4f %12.4f %12.4f %12.2f %12.1f\n", stage ? "battle" : "home",
                        threaded ? "writer" : "inline", r.flushes, 100 * pct(r.store, 0.5) / frameUs,
                        100 * p99[threaded] / frameUs, 100 * pct(r.store, 1.0) / frameUs,
                        100 * pct(r.step, 0.99) / frameUs, mean);
        }
        std::printf("%-7s store p99 inline / writer = %.0f\n", stage ? "battle" : "home",
                    p99[0] / std::max(p99[1], 1e-3));
    }
    return 0;
}
