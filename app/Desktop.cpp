#include "app/Desktop.h"

#include <SDL.h>

#include <cstdio>
#include <random>

#include "app/BattleTools.h"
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
    BattleTools tools(o);
    if (!tools.open(error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 2;
    }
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
        return 1;
    }
    Main* main = host.main();
    if (o.mute) main->changeSetSound(1);
    auto window = platform::sdl::DesktopWindow::open(main->visibleArea(), error);
    if (!window) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 1;
    }

    tools.start(host, nullptr);
    auto& stage = host.runtime().stage();
    double nextTick = static_cast<double>(clock.appMs());
    while (!host.exitRequested()) {
        platform::sdl::WindowEvent e;
        while (window->poll(e)) {
            using K = platform::sdl::WindowEvent::Kind;
            switch (e.kind) {
                case K::Quit: stage.post([&host] { host.sendLifecycle(engine::AppEvent::Exiting); }); break;
                case K::Deactivate: tools.lifecycle(engine::AppEvent::Deactivate); break;
                case K::Activate: tools.lifecycle(engine::AppEvent::Activate); break;
                case K::Down: tools.pointerDown(e.x, e.y); break;
                case K::Up: tools.pointerUp(e.x, e.y); break;
                case K::Move: tools.pointerMove(e.x, e.y); break;
                case K::KeyDown: tools.keyDown(e.key, e.repeat); break;
                case K::KeyUp: tools.keyUp(e.key); break;
            }
        }
        double fps = stage.frameRate();
        double now = static_cast<double>(clock.appMs());
        if (fps <= 0) {
            // In the background: events and timers only.
            tools.beforeTick();
            stage.idle();
            tools.afterTick();
            window->wait(20);
            nextTick = now;
            continue;
        }
        double period = 1000.0 / fps;
        if (now + 0.5 >= nextTick) {
            tools.beforeTick();
            stage.tick();
            tools.afterTick();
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
    if (!tools.finish(error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        code = code == 0 ? 1 : code;
    }
    window.reset();
    SDL_Quit();
    return code;
}
