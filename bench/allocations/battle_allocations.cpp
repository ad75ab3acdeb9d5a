// Heap calls inside battle frames, counted over the whole process: every malloc-family
// call of every thread and library (the C++ runtime, the game, the save store on disk,
// SDL text), by standing in for malloc itself. Not a timed benchmark: it plays the
// headless runner's frame (the real platform assembly: files on disk, the SQLite store,
// SDL text, the in-memory mixer) and counts.
//
//   bench_battle_allocations [STAGE...] [--trace N]
//
// Each stage (7 and 10 unless given) is played at level 99 from the start page to its
// clear, with a touch on the boss (or an enemy) every half second and the W key every two
// seconds, input going in through the stage as the runner sends it. Reported: the heap
// calls of all battle frames from the first step, from the boss's arrival, and of the
// step that ends the battle (the save store writes the clear there). --trace N prints the
// call stacks of the first N allocations counted from the boss's arrival.
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "bench/allocations/HeapCalls.h"
#include "engine/Runtime.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/GameScene2.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/MemoryAudio.h"
#include "platform/sdl/SdlText.h"

namespace {
std::atomic<long> g_calls{0};
std::atomic<bool> g_counting{false};
std::atomic<long> g_trace{0};
std::atomic<bool> g_tracing{false};

void count(size_t n) {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_calls.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) && g_trace.load(std::memory_order_relaxed) > 0 &&
        g_trace.fetch_sub(1) > 0) traceHeapCall(n);
}
}  // namespace

void noteHeapCall(size_t n) { count(n); }

namespace {

struct Result {
    long frames = 0, bossFrames = 0, fromFirst = 0, fromBoss = 0, last = 0;
    bool cleared = false;
};

Result playStage(int stage) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tovra-bench-battle-alloc-" + std::to_string(::getpid()) + "-" + std::to_string(stage));
    std::filesystem::remove_all(dir);
    Options o;
    o.headless = true;
    o.dataDir = dir.string();
    ResolvedSettings settings;
    settings.dataDir = dir.string();
    engine::SteppedClock clock(1'800'000'000'000);
    platform::MemoryAudio audio(24, false);
    platform::sdl::SdlText text;
    Result r;
    {
        GameHost host(o, settings, clock, 7, GameHost::describeSystem(o, 640, 960), nullptr, nullptr,
                      text.ok() ? &text : nullptr, &audio);
        std::string error;
        if (!host.start(error)) {
            std::fprintf(stderr, "bench_battle_allocations: %s\n", error.c_str());
            std::exit(1);
        }
        Main* main = host.main();
        auto so = MyFileObject::getLocal("tovra");
        so->data["stageNo"] = 10;
        so->data["chapterNo"] = 20;
        so->data["opMangaFlg"] = 1;
        so->data["tutoFlg"] = 2;
        so->data["lv"] = 99;
        so->flush();
        auto& stage_ = host.runtime().stage();
        auto step = [&] {
            host.runtime().step();
            audio.renderFrame();
            clock.stepFrame();
        };
        main->selectStageNo = stage;
        main->selectCharaNo = 3;
        main->toGame2();
        for (int i = 0; i < 12; ++i) step();
        GameScene2* scene = main->gameScene2;
        if (!scene || !scene->started()) {
            std::fprintf(stderr, "bench_battle_allocations: the dungeon of stage %d did not start\n", stage);
            std::exit(1);
        }
        scene->closeStartPop();
        while (scene->movie_pop->visible) step();
        engine::Point touched{0, 0};
        bool boss = false;
        for (long frame = 0; scene->goFlg == 0 && frame < 24 * 300; ++frame) {
            const long before = g_calls;
            g_tracing = boss;
            g_counting = true;
            CharaField* f = scene->chara_field;
            const long k = frame % 48;
            if (k % 12 == 0) {
                const engine::DisplayObject* target = f->boss->isActive() ? f->boss : nullptr;
                for (size_t i = 0; !target && i < f->tekiArray.size(); ++i)
                    if (f->tekiArray[i]->isActive()) target = f->tekiArray[i];
                if (target) {
                    touched = f->localToGlobal({target->x, target->y});
                    stage_.pointerDown(touched.x, touched.y);
                }
            } else if (k % 12 == 2) {
                stage_.pointerUp(touched.x, touched.y);
            }
            if (k == 5) stage_.keyDown("W");
            if (k == 8) stage_.keyUp("W");
            step();
            g_counting = false;
            const long made = g_calls - before;
            ++r.frames;
            if (scene->goFlg != 0) {
                r.last = made;
                break;
            }
            r.fromFirst += made;
            if (boss) {
                r.fromBoss += made;
                ++r.bossFrames;
            }
            if (f->bossFlg != 0) boss = true;
        }
        r.cleared = scene->goFlg != 0 && scene->hp > 0;  // ended, not lost
    }
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> stages;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--trace") && i + 1 < argc) g_trace = std::atol(argv[++i]);
        else stages.push_back(std::atoi(argv[i]));
    }
    if (stages.empty()) stages = {7, 10};
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    int code = 0;
    for (int stage : stages) {
        if (stage < 1 || stage > 10) {
            std::fprintf(stderr, "bench_battle_allocations: no stage %d\n", stage);
            return 2;
        }
        const Result r = playStage(stage);
        std::printf("stage %d, level 99, %s in %ld battle frames: %ld heap calls from the first step, %ld from the "
                    "boss's arrival (%ld frames), %ld in the step that ends the battle\n",
                    stage, r.cleared ? "cleared" : "NOT cleared", r.frames, r.fromFirst, r.fromBoss, r.bossFrames,
                    r.last);
        if (!r.cleared) code = 1;
    }
    return code;
}
