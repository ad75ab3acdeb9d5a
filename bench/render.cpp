// The frame of a busy stage: 600 visible animated 48 × 48 sprites sharing one atlas (some
// turned, some mirrored), 200 short Japanese text fields and 200 pooled objects parked
// off screen at x = 5000.
//
//   BM_Tick             stage logic only (events, timers, clips, enter-frame handlers)
//   BM_Render           software rendering of the stage to a 640 × 960 surface
//   BM_TickAllocations  heap allocations during ticks in steady state (must be 0)
//
// Times are reported as `budget` = mean time per frame / the 41.7 ms frame at 24 fps,
// measured in this one run.
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "bench/BenchKit.h"
#include "engine/Bitmap.h"
#include "engine/MovieClip.h"
#include "engine/Runtime.h"
#include "engine/TextField.h"
#include "engine/Timer.h"
#include "platform/fake/FakeText.h"
#include "platform/soft/SoftFrame.h"
#include "platform/sdl/SdlText.h"

// ---- a counting allocator: counts operator new on the thread that asks for it ----

namespace {
thread_local bool t_counting = false;
std::atomic<long> g_allocations{0};
bool g_trace = false;  // TOVRA_BENCH_TRACE=1 prints where the first allocations come from

void counted() {
    if (!t_counting) return;
    long n = ++g_allocations;
    if (g_trace && n <= 5) {
        t_counting = false;
        void* frames[32];
        int depth = backtrace(frames, 32);
        std::fprintf(stderr, "allocation %ld during a tick:\n", n);
        backtrace_symbols_fd(frames, depth, 2);
        t_counting = true;
    }
}
void* allocate(std::size_t n) {
    counted();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t n, std::align_val_t a) {
    counted();
    std::size_t al = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    counted();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    counted();
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using bench::kFrameMs;
constexpr int kSprites = 600, kTexts = 200, kParked = 200, kCell = 48;

// A creature: a four-frame walk cycle, one atlas cell per frame.
class Critter : public engine::MovieClip {
public:
    Critter(engine::ImageRef atlas, int phase) : MovieClip(4), atlas_(std::move(atlas)) {
        body_ = add(std::make_shared<engine::Bitmap>(atlas_, cell(phase)));
        body_->x = -kCell / 2;
        body_->y = -kCell / 2;
    }
    double vx = 0, vy = 0, spin = 0;

protected:
    void showFrame(int frame) override { body_->setImage(atlas_, cell(frame - 1)); }

private:
    static engine::Rect cell(int i) { return {double(i % 2 * kCell), double(i / 2 % 2 * kCell), kCell, kCell}; }
    engine::ImageRef atlas_;
    engine::Bitmap* body_;
};

std::shared_ptr<engine::Image> makeAtlas() {
    auto img = std::make_shared<engine::Image>(kCell * 2, kCell * 2, 0u);
    const uint32_t colours[4] = {0xFFE05050, 0xFF50C050, 0xFF5070E0, 0xFFE0C040};
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            int c = (y / kCell) * 2 + x / kCell, lx = x % kCell, ly = y % kCell;
            int dx = lx - kCell / 2, dy = ly - kCell / 2;
            // A round body with a transparent outside and a darker eye on one side.
            if (dx * dx + dy * dy > 22 * 22) continue;
            img->at(x, y) = (dx > 6 && dx < 14 && dy > -10 && dy < -2) ? 0xFF202020 : colours[c];
        }
    return img;
}

// The scene, made once for every benchmark of the run.
struct World {
    engine::SteppedClock clock{1'700'000'000'000};
    engine::Runtime rt{clock, 7};
    platform::sdl::SdlText sdlText;
    platform::fake::FakeText fakeText;
    std::vector<Critter*> critters;
    engine::Timer timer{250};
    long scriptRuns = 0, timerFires = 0;
    engine::ListenerToken enterFrame;
    std::unique_ptr<platform::soft::SoftFrame> canvas;

    World() {
        rt.setText(sdlText.ok() ? static_cast<engine::TextRasterizer*>(&sdlText) : &fakeText);
        if (!sdlText.ok()) std::fprintf(stderr, "no font (%s): text fields use the fake rasterizer\n", sdlText.error().c_str());
        auto& root = rt.stage().root();
        engine::ImageRef atlas = makeAtlas();
        std::mt19937 rng(42);
        auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
        for (int i = 0; i < kSprites; ++i) {
            auto c = std::make_shared<Critter>(atlas, i % 4);
            c->x = uni(30, 610);
            c->y = uni(30, 930);
            c->vx = uni(-3, 3);
            c->vy = uni(-3, 3);
            if (i % 3 == 0) c->spin = uni(-4, 4), c->rotation = uni(0, 360);
            if (i % 4 == 1) c->scaleX = -1;
            if (i % 5 == 2) c->alpha = 0.7;
            // Frame scripts, as the game's clips have them; half hold a weak reference to
            // their clip, too big for std::function to keep without the heap.
            if (i % 2) c->addFrameScript(4, [this] { ++scriptRuns; });
            else c->addFrameScript(4, [this, self = std::weak_ptr<Critter>(c)] { scriptRuns += !self.expired(); });
            c->gotoAndPlay(1 + i % 4);
            critters.push_back(root.add(c));
        }
        const char* words[] = {"ピブ", "ｗをたべた", "レベル 12", "ダンジョン", "ボス", "「こんにちは」", "きのこ",
                               "スコア", "のこり 3", "ゲームオーバー"};
        for (int i = 0; i < kTexts; ++i) {
            engine::TextStyle st{18, 0xFF303030};
            if (i % 4 == 0) st.outline = 0xFFFFFFFF, st.outlineWidth = 2;
            auto t = std::make_shared<engine::TextField>(words[i % 10], st);
            t->x = (i % 5) * 128 + 4;
            t->y = (i / 5) * 24;
            root.addChild(t);
        }
        for (int i = 0; i < kParked; ++i) {
            auto b = std::make_shared<engine::Bitmap>(atlas, engine::Rect{0, 0, kCell, kCell});
            b->x = 5000;
            b->y = i * 4;
            root.addChild(b);
        }
        enterFrame = rt.stage().addEnterFrame([this] {
            for (Critter* c : critters) {
                c->x += c->vx;
                c->y += c->vy;
                if (c->x < 24 || c->x > 616) c->vx = -c->vx;
                if (c->y < 24 || c->y > 936) c->vy = -c->vy;
                c->rotation += c->spin;
            }
        });
        timer.onTimer = [this] { ++timerFires; };
        timer.start();
        canvas = std::make_unique<platform::soft::SoftFrame>(engine::Rect{0, 0, 640, 960});
        // Warm up: every text rendered, every texture uploaded, every vector at its size.
        for (int i = 0; i < 48; ++i) tick();
        if (canvas) render();
    }
    [[gnu::noinline]] void tick() {
        clock.stepFrame();
        rt.step();
    }
    [[gnu::noinline]] void render() {
        canvas->clear(0xFF88CC88);
        rt.stage().render(*canvas);
    }
};

World& world() {
    static World w;
    return w;
}

void reportBudget(benchmark::State& state, std::chrono::steady_clock::duration total) {
    double ms = std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    state.counters["budget"] = ms / kFrameMs;
}

void BM_Tick(benchmark::State& state) {
    World& w = world();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) w.tick();
    reportBudget(state, std::chrono::steady_clock::now() - t0);
    state.counters["objects"] = static_cast<double>(kSprites * 2 + kTexts + kParked);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

void BM_Render(benchmark::State& state) {
    World& w = world();
    if (!w.canvas) {
        state.SkipWithError("no canvas");
        return;
    }
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) w.render();
    reportBudget(state, std::chrono::steady_clock::now() - t0);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

void BM_TickAllocations(benchmark::State& state) {
    World& w = world();
    g_trace = std::getenv("TOVRA_BENCH_TRACE") != nullptr;
    constexpr int kTicks = 480;  // 20 s of play
    long scripts0 = w.scriptRuns, timers0 = w.timerFires;
    for (auto _ : state) {
        g_allocations = 0;
        t_counting = true;
        for (int i = 0; i < kTicks; ++i) w.tick();
        t_counting = false;
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load());
    state.counters["ticks"] = kTicks;
    // The ticks did real work: scripts and timers ran.
    state.counters["scripts_run"] = static_cast<double>(w.scriptRuns - scripts0);
    state.counters["timer_fires"] = static_cast<double>(w.timerFires - timers0);
    if (g_allocations.load() != 0) std::fprintf(stderr, "%ld allocations in %d ticks\n", g_allocations.load(), kTicks);
    if (g_allocations.load() != 0) state.SkipWithError("the tick allocates (TOVRA_BENCH_TRACE=1 shows where)");
}
BENCHMARK(BM_TickAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
