/*
 * Plays back the battles of a replay, either headless or in a window. Both ways drive a
 * WatchPlayer with a WatchView attached, open each battle before stepping it, and end the run when
 * the player reports a non-zero code. The headless way steps as fast as it can and reports a
 * verdict that differs. The window loop handles events first, then a seek, then the frames owed
 * for the time passed, and draws last.
 */
#include "app/Watch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Screen.h"
#include "app/TextInput.h"
#include "app/WatchAudio.h"
#include "app/WatchPlayer.h"
#include "app/WatchView.h"
#include "engine/Log.h"
#include "game/shell/Main.h"
#include "platform/MemoryAudio.h"

#ifndef TOVRA_WATCH_NO_WINDOW
#include <SDL.h>

#include "content/sound/SoundLibrary.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlText.h"
#endif

namespace {

// Callers pass 1 when video or a window cannot be started; the default 2 is for bad input.
int fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "tovra: %s\n", message.c_str());
    return code;
}

}  // namespace

namespace {

// How long a window's turn runs frames unseen toward a seek's target, of the 41.7 ms a
// frame may take: the longest single frame (the one that makes the dungeon scene and its
// pictures) still fits beside it (bench_watch).
constexpr double kSeekMsPerTurn = 16;

std::string differsLine(const ReplayVerdict& v) { return "this replay was made by another version (" + v.why + ")"; }

}  // namespace

// ---- headless ----

namespace {

int watchHeadless(const Options& o, const ResolvedSettings& settings, std::vector<BattleReplay>& battles,
                  std::vector<save::Record>& records) {
    // Declared before the viewer, which is handed raw pointers into it, so that it is destroyed
    // after the viewer.
    std::unique_ptr<ScreenCapture> capture = makeScreenCapture();
    WatchPlayer viewer(o, settings, battles, records, capture ? capture->text() : nullptr, nullptr, capture.get());
    WatchView view(o.hitboxes);
    viewer.setView(&view);
    for (size_t n = 0; n < battles.size(); ++n) {
        if (!viewer.open(n)) return viewer.code();
        // The body is empty because step() does the work. A false return may mean the end or an
        // error, and the code() check below tells them apart.
        while (viewer.step()) {
        }
        if (viewer.code() != 0) return viewer.code();
        // This refers into the battle held by the viewer, so it is used up before viewer.close().
        const ReplayVerdict& v = viewer.battle()->verdict;
        const std::string where = quoteText(o.watchPath) + (battles.size() > 1 ? " battle " + std::to_string(n + 1) : "");
        if (v.result == ReplayVerdict::Result::Differs)
            std::fprintf(stderr, "tovra: %s: %s\n", where.c_str(), differsLine(v).c_str());
        viewer.close();
    }
    return 0;
}

}  // namespace

// ---- the window ----

#ifndef TOVRA_WATCH_NO_WINDOW
namespace {

int watchWindow(const Options& o, const ResolvedSettings& settings, std::vector<BattleReplay>& battles,
                std::vector<save::Record>& records) {
    int desktopW = 0, desktopH = 0;
    std::string error;
    if (!platform::sdl::DesktopWindow::startVideo(desktopW, desktopH, error)) return fail(error, 1);
    // Declared ahead of the text, audio and window objects, so on every return SDL_Quit runs after
    // they have been destroyed.
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdlQuit;
    auto text = std::make_unique<platform::sdl::SdlText>();
    auto device = std::make_unique<platform::sdl::SdlAudio>();
    // Decided before the background preparation starts, so that no music is prepared when it could
    // not be heard.
    if (device->silent() || o.mute) content::sound::leaveMusicOut();
    content::sound::prepareInBackground();
    // Sits between the player and the device so that sound can be silenced during a seek through
    // its quiet flag; when muted it is given no device.
    GatedAudio audio(o.mute ? nullptr : device.get());
    WatchPlayer viewer(o, settings, battles, records, text->ok() ? text.get() : nullptr, &audio, nullptr);
    WatchView view(o.hitboxes);
    viewer.setView(&view);
    std::unique_ptr<platform::sdl::DesktopWindow> window;
    engine::Rect shown{};
    int code = 0;
    using clock = std::chrono::steady_clock;
    const double period = 1000.0 / 24;
    bool quit = false;
    for (size_t n = 0; n < battles.size() && !quit; ++n) {
        if (!viewer.open(n)) return viewer.code();
        const engine::Rect visible = viewer.battle()->steps->game()->main()->visibleArea();
        // The window is kept from battle to battle while the visible area stays the same, and
        // replaced only when its position or size changes.
        if (!window || visible.x != shown.x || visible.y != shown.y || visible.width != shown.width ||
            visible.height != shown.height) {
            // The old window is let go before its successor is opened, so the two never exist
            // together.
            window.reset();
            platform::sdl::WindowOptions wo;
            wo.screenWidth = battles[n].device.empty() ? 0 : battles[n].screenWidth;
            wo.screenHeight = battles[n].device.empty() ? 0 : battles[n].screenHeight;
            window = platform::sdl::DesktopWindow::open(visible, wo, error);
            if (!window) return fail(error, 1);
            shown = visible;
        }
        double owed = 0;  // frames due at the chosen speed
        auto last = clock::now();
        bool next = false;
        while (!next && !quit) {
            platform::sdl::WindowEvent e;
            bool seek = false;
            int64_t target = 0;
            // Drains the whole queue before anything is run, so one turn acts on all the input
            // that has arrived.
            while (window->poll(e)) {
                using K = platform::sdl::WindowEvent::Kind;
                WatchView::Action a = WatchView::Action::None;
                if (e.kind == K::Quit) quit = true;
                else if (e.kind == K::KeyDown) a = view.key(e.key, e.repeat);
                else if (e.kind == K::Down) a = view.pointer(0, e.x, e.y);
                else if (e.kind == K::Move) a = view.pointer(1, e.x, e.y);
                else if (e.kind == K::Up) a = view.pointer(2, e.x, e.y);
                if (e.kind == K::KeyDown && !e.repeat)
                    engine::info("watch: " + e.key + " at battle frame " + std::to_string(viewer.battle()->frame()) +
                                 ": " + view.infoLine());
                switch (a) {
                    case WatchView::Action::Quit: quit = true; break;
                    case WatchView::Action::Next: next = true; break;
                    case WatchView::Action::Step:
                        // A single step is ignored while a seek is under way, since it would add a
                        // frame to the seek's own.
                        if (!viewer.seeking()) viewer.step();
                        break;
                    case WatchView::Action::Start:
                        seek = true;
                        target = 1;
                        break;
                    case WatchView::Action::Seek:  // once, after every event of the turn
                        // Later events of the same turn overwrite the target, so dragging across
                        // thirty positions between two turns costs one seek.
                        seek = true;
                        target = view.seekTarget();
                        break;
                    case WatchView::Action::Hitboxes: viewer.battle()->steps->toggleHitboxes(); break;
                    case WatchView::Action::None: break;
                }
            }
            if (quit || next) break;
            if (seek) {
                engine::info("watch: seeking battle frame " + std::to_string(target));
                const size_t made = viewer.made();
                audio.quiet = true;  // the frames a seek runs are not heard
                viewer.seekTo(target);
                audio.quiet = false;
                // A changed count means that the seek rebuilt the battle. The clock is restarted
                // so that the time this took is not owed as frames, and the turn ends so that new
                // events are seen first.
                if (viewer.made() != made) {
                    // The battle was made again: that is this turn's work.
                    last = clock::now();
                    continue;
                }
            }
            if (viewer.seeking()) {
                // A long seek is spread over the turns, the picture held meanwhile.
                audio.quiet = true;
                // Runs one slice of the seek and comes back, so events are still polled between
                // slices and the user can quit or pick another target.
                viewer.seekOn(INT64_MAX, kSeekMsPerTurn);
                audio.quiet = false;
                last = clock::now();
                if (viewer.seeking()) {
                    // Skips the drawing below, which is what holds the picture, and waits only
                    // briefly so that the seek goes on at once.
                    window->wait(1);
                    continue;
                }
            }
            auto now = clock::now();
            double ms = std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
            if (!view.paused() && !view.dragging() && !viewer.battle()->over) {
                // At 24 frames a second a frame lasts about 41.7 ms, so 100 ms at speed 2 adds 4.8
                // frames: four are run and 0.8 is carried over. The cap of 250 ms limits a stall
                // to 6 frames at normal speed.
                owed += std::min(ms, 250.0) / period * view.speed();
                // At most eight frames run in a turn, so that events and drawing get their share
                // even at high speed.
                for (int due = 0; owed >= 1 && due < 8; owed -= 1, ++due)
                    if (!viewer.step()) {
                        view.setPaused(true);  // the battle's end stays on screen
                        owed = 0;
                        break;
                    }
                // With 24 frames owed, eight have run and the other 16 are dropped here; a
                // remainder of eight or fewer is kept for the next turn.
                if (owed > 8) owed = 0;  // fell behind: never race to catch up
            } else {
                // Time spent paused, dragging or past the end is not saved up, so playback resumes
                // without a jump.
                owed = 0;
            }
            if (viewer.code() != 0) {
                code = viewer.code();
                quit = true;
                break;
            }
            view.update();
            window->render(viewer.battle()->steps->game()->runtime().stage());
            // Waits about 10 ms, a quarter of a frame, so input is polled several times for each
            // battle frame.
            window->wait(std::max(1, int(period / 4)));
        }
        // Only a Next action leads to another battle; after the last one it ends the run through
        // the loop condition.
        if (!next) break;
    }
    viewer.close();
    return code;
}

}  // namespace
#endif

// Owns the battles and records for the whole run, because both ways of watching take them by
// reference. An unreadable replay and one with no battles are refused before either way is
// started.
int runWatch(const Options& o, const ResolvedSettings& settings) {
    std::vector<BattleReplay> battles;
    std::vector<save::Record> records;
    std::string error;
    if (!loadWatchBattles(o, battles, records, error)) return fail(error);
    if (battles.empty()) return fail(quoteText(o.watchPath) + " holds no battle");
    if (o.headless) return watchHeadless(o, settings, battles, records);
#ifndef TOVRA_WATCH_NO_WINDOW
    return watchWindow(o, settings, battles, records);
#else
    return fail("--watch needs --headless here");
#endif
}
