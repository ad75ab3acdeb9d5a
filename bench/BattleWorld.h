#pragma once
// What the dungeon's benchmark programs share: an allocation counter, a mean timer and
// the game brought into a battle with every pool kept full.
//
// Include it in one source of a benchmark program only: it replaces operator new.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/BenchKit.h"
#include "tests/dungeon/BattleGame.h"
#include "engine/Runtime.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/GameScene2.h"
#include "game/enemy/TekiMaker.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"

namespace {
std::atomic<long> g_allocs{0};
std::atomic<bool> g_counting{false};
}  // namespace

// The counting allocator hands out malloc's memory, so its delete frees it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using bench::kFrameMs;

// The measured parts, with the allocation count up while they run.
class Mean : public bench::Mean {
public:
    Mean() : bench::Mean(&g_counting) {}
};

// The game brought into a battle of `stage` at level `lv` (it must start).
struct BattleWorld : BattleGame {
    explicit BattleWorld(int stage, int lv = 99) : BattleGame(stage, lv) {
        if (!ready()) std::abort();
    }

    // Brings the boss in and keeps every pool full (run between measured frames).
    void fillPools() {
        CharaField* f = field();
        if (f->bossFlg == 0) {
            f->tekiMaker->_remove();
            f->count = f->BOSS_CNT;
            scene->scrollTimeCnt = GameScene2::SCROLL_TIME;
            f->play_loop();
            f->boss->y = 260;
        }
        f->boss->hp = f->boss->hpMax;  // never beaten, always firing
        f->boss->cnt = 71;             // its flowers come every 18 frames from frame 72
        for (int i = 0; i < CharaField::TEKI_MAX; ++i) {
            Teki* t = f->tekiArray[size_t(i)];
            if (t->isActive()) continue;
            t->x = 40 + 30 * i;
            t->y = 120 + 7 * i;
            t->_set(18 + i % 3, 7, 0, 1000000);
        }
        int n = 0;
        for (TekiBullet* b : f->tekiBulletArray) {
            ++n;
            if (b->isActive()) continue;
            b->x = 20 + (n * 37) % 600;
            b->y = 40 + (n * 53) % 380;
            b->_set(1 + n % 17, 0.3 + (n % 13) * 0.2, 1.5, 0);
        }
        for (PibuBullet* b : f->pibuBulletArray) {
            ++n;
            if (b->isActive()) continue;
            b->x = 40 + (n * 29) % 560;
            b->y = 200 + (n * 31) % 500;
            b->_set(1, -1.4 - (n % 5) * 0.1, 40);
        }
        for (Wbullet* w : f->wBulletArray)
            if (!w->isActive()) f->shootW(60 + (n++ * 47) % 520, 900);
        scene->hp = scene->hpMax;
    }
};

}  // namespace
