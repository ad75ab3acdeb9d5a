// A battle frame makes nothing on the heap: every picture and sound a battle can show or
// play is made before its first step and kept until it ends, and input reaches the game
// without a copy on the heap. This program counts every operator new of its frame steps
// (its own counting allocator) while a level-99 creature clears a stage with touches on
// its targets and the w-key pressed.
//
// TOVRA_TRACE_ALLOCATIONS=N prints the call stacks of the first N allocations counted.
#include <execinfo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/BattleTools.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "app/Settings.h"
#include "engine/Runtime.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/GameScene2.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/MemoryAudio.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"
#include "tests/dungeon/BattleGame.h"

namespace {
std::atomic<long> g_allocs{0};
std::atomic<bool> g_counting{false};
std::atomic<long> g_trace{-1};
thread_local bool t_tracing = false;

void noteAllocation(std::size_t n) {
    if (!g_counting.load(std::memory_order_relaxed) || t_tracing) return;
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed) > 0 && g_trace.fetch_sub(1) > 0) {
        t_tracing = true;
        void* frames[32];
        const int depth = backtrace(frames, 32);
        std::fprintf(stderr, "--- a battle frame allocates %zu bytes:\n", n);
        backtrace_symbols_fd(frames, depth, 2);
        t_tracing = false;
    }
}
}  // namespace

// The counting allocator hands out malloc's memory, so its delete frees it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    noteAllocation(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    noteAllocation(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The nothrow forms too (std::stable_sort's buffer comes from one): every new this
// program makes is malloc's, so every delete may free it.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    noteAllocation(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    noteAllocation(n);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A level-99 battle of `stage`, and the player's hand on it.
struct BattleRun : BattleGame {
    long tick = 0;  // battle frames stepped

    explicit BattleRun(int stage) : BattleGame(stage) {}
    // The player's hand for battle frame `tick`: a touch on the boss (or an enemy) every half
    // second, lifted two frames later, and the w-key pressed every two seconds.
    void play() {
        CharaField* f = scene->chara_field;
        auto& stage = rt.stage();
        const long k = tick % 48;
        if (k % 12 == 0) {
            const engine::DisplayObject* target = nullptr;
            if (f->boss->isActive()) target = f->boss;
            for (size_t i = 0; !target && i < f->tekiArray.size(); ++i)
                if (f->tekiArray[i]->isActive()) target = f->tekiArray[i];
            if (target) {
                const engine::Point p = f->localToGlobal({target->x, target->y});
                stage.pointerDown(p.x, p.y);
                touched = p;
            }
        } else if (k % 12 == 2) {
            stage.pointerUp(touched.x, touched.y);
        }
        if (k == 5) stage.keyDown("W");
        if (k == 8) stage.keyUp("W");
    }
    engine::Point touched{0, 0};
};

struct Count {
    long fromFirstStep = 0, fromBoss = 0, frames = 0, bossFrames = 0;
    long lastFrame = 0;  // the step the battle ends in: the save keeps the clear there
    bool cleared = false;
};

// Plays the battle to its end (at most five minutes of game time), counting the heap
// calls of every frame step from the first, and from the boss's arrival on, up to the
// step that ends the battle (counted apart: the save store writes the clear in it, the
// store's own work).
Count playBattle(int stage) {
    if (const char* n = std::getenv("TOVRA_TRACE_ALLOCATIONS")) g_trace = std::atol(n);
    BattleRun run(stage);
    Count c;
    if (!run.scene) return c;
    bool boss = false;
    while (run.scene->goFlg == 0 && c.frames < 24 * 300) {
        const long before = g_allocs;
        g_counting = true;
        run.play();  // the input reaching the stage is part of the frame
        run.frame();
        g_counting = false;
        const long made = g_allocs - before;
        ++run.tick;
        ++c.frames;
        if (run.scene->goFlg != 0) {
            c.lastFrame = made;
            break;
        }
        c.fromFirstStep += made;
        if (boss) {
            c.fromBoss += made;
            ++c.bossFrames;
        }
        if (run.scene->chara_field->bossFlg != 0) boss = true;
    }
    c.cleared = run.scene->goFlg != 0 && run.scene->hp > 0;  // ended, not lost
    return c;
}

TEST(BattleFrames, NothingIsAllocatedFromTheFirstStepOrTheBossesArrivalToTheClear) {
    // The first stage and the last (the dive, the second backdrop, its boss).
    for (int stage : {1, 10}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const Count c = playBattle(stage);
        ASSERT_TRUE(c.cleared) << "the level-99 creature did not finish the stage in " << c.frames << " frames";
        ASSERT_GT(c.bossFrames, 24) << "the boss came too late to be measured";
        EXPECT_EQ(c.fromBoss, 0) << "heap calls in the " << c.bossFrames
                                 << " frames from the boss's arrival to the clear (" << c.fromFirstStep
                                 << " over all " << c.frames << " battle frames, " << c.lastFrame
                                 << " in the last)";
        // Nor before it: the w-key's glow, the target marker and the warning have their
        // looks drawn with the scene, the sounds are made, the input queue has its room.
        EXPECT_EQ(c.fromFirstStep, 0) << "heap calls over the " << c.frames << " battle frames";
    }
}

}  // namespace

// ---- through the runner's battle tools ----

namespace {

// The game as the runner hosts it (its save in memory), with the battle tools in between
// that take every input first, as in the window and headless.
struct ToolsRun {
    Options o;
    ResolvedSettings settings;
    engine::SteppedClock clock{1'800'000'000'000};
    platform::MemoryAudio audio{24, false};
    std::unique_ptr<GameHost> host;
    std::unique_ptr<BattleTools> tools;

    explicit ToolsRun(int stage) {
        o.headless = true;
        o.battleStage = stage;
        o.battleCreature = 3;
        host = std::make_unique<GameHost>(o, settings, clock, 7, GameHost::describeSystem(o, 640, 960), nullptr,
                                          nullptr, nullptr, &audio);
        save::Record r;
        r["lv"] = 99;
        r["stageNo"] = 10;
        r["chapterNo"] = 20;
        r["hiscore" + std::to_string(stage)] = 2000000000;
        std::string error;
        EXPECT_TRUE(host->keepSaveInMemory(r, error)) << error;
        EXPECT_TRUE(host->start(error)) << error;
        tools = std::make_unique<BattleTools>(o);
        tools->start(*host, &clock);
    }
    ~ToolsRun() {
        tools.reset();
        host.reset();
    }
    void step() {
        tools->beforeTick();
        host->runtime().step();
        tools->afterTick();
        audio.renderFrame();
        clock.stepFrame();
    }
};

}  // namespace

TEST(BattleFrames, InputThroughTheBattleToolsReachesTheGameWithoutAHeapCall) {
    ToolsRun run(1);
    Main* main = run.host->main();
    GameScene2* scene = nullptr;
    for (int i = 0; i < 24 * 60 && !(scene && scene->started()); ++i) {
        run.step();
        scene = main->nowSceneNo == 3 ? main->gameScene2 : nullptr;
    }
    ASSERT_TRUE(scene && scene->started()) << "the battle's scene was not reached";
    scene->closeStartPop();
    for (int i = 0; i < 48; ++i) run.step();  // the battle is under way
    long calls = 0, frames = 0;
    engine::Point touched{0, 0};
    for (long frame = 0; scene->goFlg == 0 && frame < 24 * 30; ++frame) {
        CharaField* f = scene->chara_field;
        const long before = g_allocs;
        g_counting = true;
        const long k = frame % 24;
        if (k == 0) {
            touched = f->localToGlobal({f->stageWidth / 2.0, 300.0});
            run.tools->pointerDown(touched.x, touched.y);
        }
        if (k >= 1 && k <= 4) run.tools->pointerMove(touched.x + 4 * double(k), touched.y);
        if (k == 6) run.tools->pointerUp(touched.x, touched.y);
        if (k == 10) run.tools->keyDown("W");
        if (k == 12) run.tools->keyUp("W");
        run.step();
        g_counting = false;
        calls += g_allocs - before;
        ++frames;
    }
    ASSERT_GT(frames, 24 * 10);
    EXPECT_EQ(calls, 0) << "heap calls over " << frames << " battle frames of touches, drags and the W key";
}
