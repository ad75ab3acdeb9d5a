#include "app/Desktop.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "app/BattleTools.h"
#include "app/GameHost.h"
#include "content/art/Palette.h"
#include "content/sound/SoundLibrary.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Shape.h"
#include "engine/TextField.h"
#include "game/shell/Main.h"
#include "platform/sdl/CurlHttp.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SystemBrowser.h"

namespace {

// Standard error goes nowhere while it lives: the sound libraries probe their devices
// loudly, and a normal start says nothing.
class QuietStderr {
public:
    explicit QuietStderr(bool quiet) {
        if (!quiet) return;
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) restore();
        if (null >= 0) close(null);
    }
    ~QuietStderr() { restore(); }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
};

// What the window shows over the stage while the game is paused: a dim and the word.
std::shared_ptr<engine::Sprite> makePausedSign(const engine::Rect& visible) {
    namespace pal = content::palette;
    auto sign = std::make_shared<engine::Sprite>();
    sign->addChild(engine::Shape::rect(visible.width, visible.height, 0x99201A2Au, visible.x, visible.y));
    engine::TextStyle st{40, pal::kWhite, true, engine::TextAlign::Center, 0, pal::kInk, 4};
    auto text = std::make_shared<engine::TextField>("いちじていし", st, visible.width, 60);
    text->x = visible.x;
    text->y = visible.y + visible.height / 2 - 30;
    sign->addChild(text);
    return sign;
}

}  // namespace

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
    auto quiet = std::make_unique<QuietStderr>(!o.verbose);
    platform::sdl::SdlAudio audio;
    quiet.reset();
    if (audio.silent()) engine::log("audio: no sound device; the game runs silent");
    // Make the music and effects on a worker now, so no first play (a boss theme in
    // the middle of a battle) waits for its synthesis. Without a device the tracks are
    // played as silence of their length: making them would only cost memory.
    if (audio.silent()) content::sound::leaveMusicOut();
    content::sound::prepareInBackground();
    uint64_t seed = o.seed.value_or(std::random_device{}());
    GameHost host(o, settings, clock, seed, GameHost::describeSystem(o, desktopW, desktopH),
                  GameHost::makeNetwork(),
                  std::make_unique<platform::sdl::SystemBrowser>(), text.ok() ? &text : nullptr, &audio);
    if (!host.start(error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        if (!host.dataDirInUse()) return 1;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "tovra", ("tovra: " + error).c_str(), nullptr);
        return 2;
    }
    Main* main = host.main();
    platform::sdl::WindowOptions windowOptions;
    windowOptions.screenWidth = o.device.empty() ? 0 : o.screenWidth;
    windowOptions.screenHeight = o.device.empty() ? 0 : o.screenHeight;
    windowOptions.pauseOnFocusLoss = o.pauseOnFocusLoss;
    auto window = platform::sdl::DesktopWindow::open(main->visibleArea(), windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 1;
    }

    tools.start(host, nullptr);
    auto& stage = host.runtime().stage();
    auto pausedSign = makePausedSign(main->visibleArea());
    bool background = false;  // the window is put away: no touches, no keys reach the game
    double nextTick = static_cast<double>(clock.appMs());
    // A record or trace write that failed (a full disk) ends the session at once.
    while (!host.exitRequested() && tools.failure().empty()) {
        platform::sdl::WindowEvent e;
        while (window->poll(e)) {
            using K = platform::sdl::WindowEvent::Kind;
            switch (e.kind) {
                case K::Quit: stage.post([&host] { host.sendLifecycle(engine::AppEvent::Exiting); }); break;
                case K::Deactivate:
                    background = true;
                    tools.lifecycle(engine::AppEvent::Deactivate);
                    break;
                case K::Activate:
                    background = false;
                    tools.lifecycle(engine::AppEvent::Activate);
                    break;
                default:
                    if (background) break;
                    if (e.kind == K::Down) tools.pointerDown(e.x, e.y);
                    else if (e.kind == K::Up) tools.pointerUp(e.x, e.y);
                    else if (e.kind == K::Move) tools.pointerMove(e.x, e.y);
                    else if (e.kind == K::KeyDown) tools.keyDown(e.key, e.repeat);
                    else if (e.kind == K::KeyUp) tools.keyUp(e.key);
                    break;
            }
        }
        double fps = stage.frameRate();
        double now = static_cast<double>(clock.appMs());
        if (fps <= 0) {
            // Paused: events and timers only; the picture says so.
            tools.beforeTick();
            stage.idle();
            tools.afterTick();
            // A video ad plays while the game is paused: its card is drawn as it counts down.
            const platform::VideoAdBridge* video = platform::current().videoAds;
            if (video && video->showing()) window->render(stage);
            else if (window->needsRedraw()) window->render(stage, pausedSign.get());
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
            if (stage.frameRate() <= 0) window->render(stage, pausedSign.get());  // paused in this tick
            nextTick += period;
            if (now - nextTick > 250) nextTick = now + period;  // fell behind: do not race to catch up
        } else {
            // Asleep until the tick is due (or an event comes), never spinning on the
            // events in the last millisecond: a still screen costs next to nothing.
            const int ms = static_cast<int>(nextTick - now);
            window->wait(std::max(1, ms - 1));
        }
    }
    int code = host.exitCode();
    if (!tools.finish(error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        code = 2;
    }
    window.reset();
    SDL_Quit();
    return code;
}
