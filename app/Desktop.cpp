#include "app/Desktop.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "app/GameHost.h"
#include "app/Runner.h"
#include "content/art/Palette.h"
#include "content/sound/SoundLibrary.h"
#include "engine/Log.h"
#include "engine/Shape.h"
#include "engine/TextField.h"
#include "game/shell/Main.h"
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

// The window: the runner's real-time loop shown in an SDL window with the sound device.
class DesktopHost : public RunnerHost {
public:
    explicit DesktopHost(const Options& options) : o_(options) {}
    ~DesktopHost() override {
        window_.reset();
        if (videoStarted_) SDL_Quit();
    }

    bool prepare(std::string& error, int& code) override {
        if (!platform::sdl::DesktopWindow::startVideo(desktopW_, desktopH_, error)) {
            code = 1;
            return false;
        }
        videoStarted_ = true;
        text_ = std::make_unique<platform::sdl::SdlText>();
        auto quiet = std::make_unique<QuietStderr>(!o_.verbose);
        audio_ = std::make_unique<platform::sdl::SdlAudio>();
        quiet.reset();
        if (audio_->silent()) engine::log("audio: no sound device; the game runs silent");
        // Make the music and effects on a worker now, so no first play (a boss theme in
        // the middle of a battle) waits for its synthesis. Without a device the tracks are
        // played as silence of their length: making them would only cost memory.
        if (audio_->silent()) content::sound::leaveMusicOut();
        content::sound::prepareInBackground();
        return true;
    }
    uint64_t defaultSeed() override { return std::random_device{}(); }
    std::unique_ptr<GameSession> makeGame(const Options& o, const ResolvedSettings& settings, engine::Clock& clock,
                                          uint64_t seed, platform::AudioOutput*) override {
        auto game = std::make_unique<GameHost>(o, settings, clock, seed, GameHost::describeSystem(o, desktopW_, desktopH_),
                                               GameHost::makeNetwork(), std::make_unique<platform::sdl::SystemBrowser>(),
                                               text_->ok() ? text_.get() : nullptr, audio_.get());
        game_ = game.get();
        return game;
    }
    int startFailed(const std::string& error) override {
        if (!game_->dataDirInUse()) return 1;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "tovra", ("tovra: " + error).c_str(), nullptr);
        return 2;
    }
    bool opened(GameSession& game, std::string& error) override {
        platform::sdl::WindowOptions windowOptions;
        windowOptions.screenWidth = o_.device.empty() ? 0 : o_.screenWidth;
        windowOptions.screenHeight = o_.device.empty() ? 0 : o_.screenHeight;
        windowOptions.pauseOnFocusLoss = o_.pauseOnFocusLoss;
        const engine::Rect visible = game.main()->visibleArea();
        window_ = platform::sdl::DesktopWindow::open(visible, windowOptions, error);
        if (!window_) return false;
        pausedSign_ = makePausedSign(visible);
        return true;
    }

    bool poll(HostInput& input) override {
        platform::sdl::WindowEvent e;
        if (!window_->poll(e)) return false;
        input.kind = static_cast<HostInput::Kind>(e.kind);
        input.x = e.x;
        input.y = e.y;
        input.key = std::move(e.key);
        input.repeat = e.repeat;
        return true;
    }
    void present(engine::Stage& stage, bool paused) override {
        window_->render(stage);
        if (paused) window_->render(stage, pausedSign_.get());  // paused in this tick
    }
    void presentPaused(engine::Stage& stage) override {
        // A video ad plays while the game is paused: its card is drawn as it counts down.
        const platform::VideoAdBridge* video = platform::current().videoAds;
        if (video && video->showing()) window_->render(stage);
        else if (window_->needsRedraw()) window_->render(stage, pausedSign_.get());
    }
    void wait(int ms) override { window_->wait(ms); }

private:
    const Options& o_;
    GameHost* game_ = nullptr;
    int desktopW_ = 0, desktopH_ = 0;
    bool videoStarted_ = false;
    std::unique_ptr<platform::sdl::SdlText> text_;
    std::unique_ptr<platform::sdl::SdlAudio> audio_;
    std::unique_ptr<platform::sdl::DesktopWindow> window_;
    std::shared_ptr<engine::Sprite> pausedSign_;
};

// The window's kinds of event are the runner's, one for one.
using WK = platform::sdl::WindowEvent::Kind;
using HK = HostInput::Kind;
static_assert(int(WK::Quit) == int(HK::Quit) && int(WK::Deactivate) == int(HK::Deactivate) &&
              int(WK::Activate) == int(HK::Activate) && int(WK::Down) == int(HK::Down) && int(WK::Up) == int(HK::Up) &&
              int(WK::Move) == int(HK::Move) && int(WK::KeyDown) == int(HK::KeyDown) && int(WK::KeyUp) == int(HK::KeyUp));

}  // namespace

int runDesktop(const Options& o, const ResolvedSettings& settings) {
    DesktopHost host(o);
    return runGame(host, o, settings);
}
