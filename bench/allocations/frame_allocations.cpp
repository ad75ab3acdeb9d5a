// Heap allocations per frame of the real game on the home field, counted over the whole
// process: every malloc-family call of every thread and library (SDL, the C++ runtime,
// the game), by standing in for malloc itself. Not a timed benchmark: it plays the
// headless runner's frame (the real platform assembly: files on disk, the SQLite store,
// SDL text, the in-memory mixer) and counts.
//
//   bench_frame_allocations [FRAMES] [--draw | --draw-soft] [--trace N]
//   bench_frame_allocations --play [FRAMES]
//
// Ten creatures graze on the home field (the grid refilled every frame, so they eat and
// the save store flushes). After a warm-up of FRAMES frames the calls are counted over
// FRAMES and over 2 x FRAMES more frames; the steady cost per frame is their difference
// over FRAMES, told apart by what the main loop was doing meanwhile (stepping the game or
// drawing it; another thread's call counts for the step under way). --draw renders every
// frame into the headless runner's frame (platform/soft/SoftFrame, as screenshots and
// the browser's page are drawn) as well; --draw-soft with the same software canvas
// straight into a picture, as a window without a graphics card draws; --trace N prints the call stacks of the
// first N allocations counted.
//
// --play plays the home instead, from level 1: the W key pressed every two seconds, a tap
// on the field every second and a half, Escape every second (it closes the level-up
// popup the meals bring). A frame with an event (an input delivered, a level gained, a
// popup opened or closed) and the frame after it count apart from the frames between
// events, whose heap calls a frame are the figure of interest.
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "bench/allocations/HeapCalls.h"
#include "engine/Runtime.h"
#include "game/home/GameScene1.h"
#include "game/home/KusaField.h"
#include "game/home/LvAnimePop.h"
#include "game/home/LvUpPop.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/MemoryAudio.h"
#include "platform/soft/SoftFrame.h"
#include "platform/soft/SoftCanvas.h"
#include "platform/sdl/SdlText.h"

namespace {
std::atomic<long> g_calls{0};
std::atomic<long> g_bytes{0};
std::atomic<long> g_drawCalls{0};  // of g_calls, while the frame was being drawn
std::atomic<bool> g_drawing{false};
std::atomic<bool> g_counting{false};
std::atomic<long> g_trace{0};

void count(size_t n) {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_calls.fetch_add(1, std::memory_order_relaxed);
    if (g_drawing.load(std::memory_order_relaxed)) g_drawCalls.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(static_cast<long>(n), std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed) > 0 && g_trace.fetch_sub(1) > 0) traceHeapCall(n);
}
}  // namespace

void noteHeapCall(size_t n) { count(n); }

namespace {
// The level-up animation or the level-up popup shows.
bool levelPopupOpen(const GameScene1& scene) {
    auto open = [](const engine::DisplayObject* p) { return p && p->visible && p->parent(); };
    return open(scene.lvAnime_pop) || open(scene.lvup_pop);
}
}  // namespace

int main(int argc, char** argv) {
    long frames = 1200;
    bool draw = false, soft = false, play = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--play")) play = true;
        else if (!std::strcmp(argv[i], "--draw")) draw = true;
        else if (!std::strcmp(argv[i], "--draw-soft")) draw = soft = true;
        else if (!std::strcmp(argv[i], "--trace") && i + 1 < argc) g_trace = std::atol(argv[++i]);
        else frames = std::max(1L, std::atol(argv[i]));
    }
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const auto dir = std::filesystem::temp_directory_path() / ("tovra-bench-alloc-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Options o;
    o.headless = true;
    o.dataDir = dir.string();
    ResolvedSettings settings;
    settings.dataDir = dir.string();
    engine::SteppedClock clock(1'800'000'000'000);
    platform::MemoryAudio audio(24, false);
    platform::sdl::SdlText text;
    GameHost host(o, settings, clock, 7, GameHost::describeSystem(o, 640, 960), nullptr, nullptr,
                  text.ok() ? &text : nullptr, &audio);
    std::string error;
    if (!host.start(error)) {
        std::fprintf(stderr, "bench_frame_allocations: %s\n", error.c_str());
        return 1;
    }
    Main* main = host.main();
    // Stage 10 reached (ten creatures), level 99, the story and the tutorials seen.
    auto so = MyFileObject::getLocal("tovra");
    so->data["stageNo"] = 10;
    so->data["chapterNo"] = 18;
    so->data["opMangaFlg"] = 1;
    so->data["tutoFlg"] = 2;
    so->data["lv"] = play ? 1 : 99;
    so->flush();
    main->toGame1();
    if (play) {
        auto& stage = host.runtime().stage();
        long frame = 0;
        auto step = [&] {
            host.runtime().events().setFrame(frame++);
            if (GameScene1* scene = main->gameScene1)
                while (scene->kusa_field && scene->kusa_field->addKusa(1, 1)) {}
            host.runtime().step();
            audio.renderFrame();
            clock.stepFrame();
        };
        for (long i = 0; i < 240; ++i) step();  // the home settles
        const engine::Rect v = main->visibleArea();
        long quietFrames = 0, quietCalls = 0, eventFrames = 0, eventCalls = 0, levels = 0;
        bool after = false;  // the frame after an event
        for (long i = 0; i < frames; ++i) {
            GameScene1* scene = main->gameScene1;
            if (!scene) break;
            const int lvBefore = scene->lv;
            const bool popBefore = levelPopupOpen(*scene);
            bool event = false;
            const long c0 = g_calls;
            g_counting = true;
            if (i % 48 == 0) stage.keyDown("W"), event = true;
            if (i % 48 == 3) stage.keyUp("W"), event = true;
            if (i % 36 == 10) stage.pointerDown(v.x + v.width / 2, v.y + v.height * 0.6), event = true;
            if (i % 36 == 12) stage.pointerUp(v.x + v.width / 2, v.y + v.height * 0.6), event = true;
            if (i % 24 == 20) stage.keyDown("Escape"), event = true;
            if (i % 24 == 21) stage.keyUp("Escape"), event = true;
            step();
            g_counting = false;
            const long made = g_calls - c0;
            const bool popAfter = levelPopupOpen(*scene);
            if (main->gameScene1 != scene) break;
            if (scene->lv != lvBefore) ++levels, event = true;
            if (popAfter != popBefore) event = true;
            if (event || after) {
                ++eventFrames;
                eventCalls += made;
            } else {
                ++quietFrames;
                quietCalls += made;
            }
            after = event;
        }
        std::printf("home play from level 1 (%ld levels gained): %.3f calls a frame over %ld frames between events; "
                    "%ld calls over %ld frames with an event or just after one\n",
                    levels, quietFrames ? double(quietCalls) / double(quietFrames) : 0.0, quietFrames, eventCalls,
                    eventFrames);
        std::filesystem::remove_all(dir);
        return 0;
    }
    std::unique_ptr<platform::soft::SoftFrame> canvas;
    std::vector<uint32_t> softPixels;
    std::unique_ptr<platform::soft::SoftCanvas> softCanvas;
    if (soft) {
        const engine::Rect v = main->visibleArea();
        platform::soft::PixelTarget target;
        target.width = target.pitch = static_cast<int>(v.width);
        target.height = static_cast<int>(v.height);
        softPixels.assign(size_t(target.width) * size_t(target.height), 0xFF000000u);
        target.pixels = softPixels.data();
        softCanvas = std::make_unique<platform::soft::SoftCanvas>(target, v.x, v.y);
    } else if (draw) {
        canvas = std::make_unique<platform::soft::SoftFrame>(main->visibleArea());
    }
    auto& stage = host.runtime().stage();
    long frame = 0;
    auto step = [&] {
        host.runtime().events().setFrame(frame++);
        if (GameScene1* scene = main->gameScene1)
            while (scene->kusa_field && scene->kusa_field->addKusa(1, 1)) {}
        host.runtime().step();
        audio.renderFrame();
        if (canvas) {
            g_drawing = true;
            canvas->clear(0xFF000000);
            stage.render(*canvas);
            g_drawing = false;
        } else if (softCanvas) {
            g_drawing = true;
            softCanvas->clear(0xFF000000);
            stage.render(*softCanvas);
            g_drawing = false;
        }
        clock.stepFrame();
    };
    for (long i = 0; i < frames; ++i) step();
    struct Count {
        long calls, bytes, drawing;
    };
    auto countOver = [&](long n) {
        const long c0 = g_calls, b0 = g_bytes, d0 = g_drawCalls;
        g_counting = true;
        for (long i = 0; i < n; ++i) step();
        g_counting = false;
        return Count{g_calls - c0, g_bytes - b0, g_drawCalls - d0};
    };
    const Count one = countOver(frames);
    const Count two = countOver(2 * frames);
    const double perFrame = double(two.calls - one.calls) / double(frames);
    const double drawing = double(two.drawing - one.drawing) / double(frames);
    std::printf("home, %s: %ld calls over %ld frames, %ld over %ld; %.2f calls (%.0f bytes) a frame",
                soft ? "drawing every frame (our own software canvas)"
                : draw ? "drawing every frame (the headless runner's frame)"
                       : "headless",
                one.calls, frames, two.calls, 2 * frames, perFrame,
                double(two.bytes - one.bytes) / double(frames));
    if (draw) std::printf(" (%.2f stepping, %.2f drawing)", perFrame - drawing, drawing);
    std::printf("\n");
    if (!main->gameScene1) std::printf("(the home scene was not reached)\n");
    std::filesystem::remove_all(dir);
    return 0;
}
