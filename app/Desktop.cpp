#include "app/Desktop.h"

#include <SDL.h>

#include <cstdio>
#include <random>

#include "app/GameHost.h"
#include "content/sound/SoundLibrary.h"
#include "engine/Clock.h"
#include "game/shell/Main.h"
#include "platform/sdl/CurlHttp.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SystemBrowser.h"

int runDesktop(const Options& o, const ResolvedSettings& settings) {
    std::string error;
    int desktopW = 0, desktopH = 0;
    if (!platform::sdl::DesktopWindow::startVideo(desktopW, desktopH, error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 1;
    }
    engine::RealClock clock;
    platform::sdl::SdlText text;
    platform::sdl::SdlAudio audio;  // silent (logged once) when no device opens
    // Make the music and effects on a worker now, so no first play (a boss theme in
    // the middle of a battle) waits for its synthesis.
    content::sound::prepareInBackground();
    uint64_t seed = o.seed.value_or(std::random_device{}());
    GameHost host(o, settings, clock, seed, GameHost::describeSystem(o, desktopW, desktopH),
                  std::make_unique<platform::sdl::CurlHttp>(),
                  std::make_unique<platform::sdl::SystemBrowser>(), text.ok() ? &text : nullptr, &audio);
    if (!host.start(error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        if (!host.dataDirInUse()) return 1;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "tovra", ("tovra: " + error).c_str(), nullptr);
        return 2;
    }
    Main* main = host.main();
    auto window = platform::sdl::DesktopWindow::open(main->visibleArea(), error);
    if (!window) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 1;
    }

    auto& stage = host.runtime().stage();
    double nextTick = static_cast<double>(clock.appMs());
    while (!host.exitRequested()) {
        platform::sdl::WindowEvent e;
        while (window->poll(e)) {
            using K = platform::sdl::WindowEvent::Kind;
            switch (e.kind) {
                case K::Quit: stage.post([&host] { host.sendLifecycle(engine::AppEvent::Exiting); }); break;
                case K::Deactivate: stage.post([&host] { host.sendLifecycle(engine::AppEvent::Deactivate); }); break;
                case K::Activate: stage.post([&host] { host.sendLifecycle(engine::AppEvent::Activate); }); break;
                case K::Down: stage.pointerDown(e.x, e.y); break;
                case K::Up: stage.pointerUp(e.x, e.y); break;
                case K::Move: stage.pointerMove(e.x, e.y); break;
                case K::KeyDown: stage.keyDown(e.key, e.repeat); break;
                case K::KeyUp: stage.keyUp(e.key); break;
            }
        }
        double fps = stage.frameRate();
        double now = static_cast<double>(clock.appMs());
        if (fps <= 0) {
            // In the background: events and timers only.
            stage.idle();
            window->wait(20);
            nextTick = now;
            continue;
        }
        double period = 1000.0 / fps;
        if (now + 0.5 >= nextTick) {
            stage.tick();
            if (host.exitRequested()) break;
            window->render(stage);
            nextTick += period;
            if (now - nextTick > 250) nextTick = now + period;  // fell behind: do not race to catch up
        } else {
            int ms = static_cast<int>(nextTick - now);
            if (ms > 1) window->wait(ms - 1);
        }
    }
    int code = host.exitCode();
    window.reset();
    SDL_Quit();
    return code;
}
