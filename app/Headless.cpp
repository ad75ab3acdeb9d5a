#include "app/Headless.h"

#include <algorithm>
#include <atomic>

#include "app/GameHost.h"
#include "app/Screen.h"
#include "content/art/DungeonBackgrounds.h"
#include "content/sound/SoundLibrary.h"
#include "game/sound/SoundMaster.h"
#include "platform/sdl/SettledHttp.h"

namespace {

// Headless runs hand no link to a real browser: MyUtil::webOpen records it in the event
// log, and this browser only accepts it.
class NoBrowser : public platform::Browser {
public:
    bool open(const std::string& url) override { return platform::isWebUrl(url); }
};

}  // namespace

// Our own software canvas (platform/soft) draws the screenshots, with no video driver.
// The one place a headless run makes its canvas.
HeadlessHost::HeadlessHost() : screen_(makeScreenCapture()) {}
HeadlessHost::~HeadlessHost() {
    for (std::thread& t : makers_) t.join();
}

// Headless runs never open a real browser: links are recorded in the event log. With a
// server set, requests go to it through the real client, and each frame waits (up to
// 2 s) for the answers outstanding, so a run against a local server repeats itself; with
// none, nothing leaves the machine.
std::unique_ptr<GameSession> HeadlessHost::makeGame(const Options& options, const ResolvedSettings& settings,
                                                    engine::Clock& clock, uint64_t seed,
                                                    platform::AudioOutput* mixed) {
    platform::SystemInfo system = GameHost::describeSystem(options, 640, 960);
    const ServerSettings& sv = settings.servers;
    std::unique_ptr<platform::sdl::SettledHttp> network;
    if (sv.adServer.set() || sv.pushServer.set() || sv.webSite.set()) {
        network = std::make_unique<platform::sdl::SettledHttp>(GameHost::makeNetwork());
        settled_ = network.get();
    }
    // A run that goes straight into a battle (--battle, a replay) and that nobody hears
    // (no --audio-out): the effects a battle can play, and the dungeon's two backdrop
    // tiles, are made from the start on a few threads of the host's own (the library and
    // the art make each once, whoever asks first), so the battle's making, which waits for
    // every sound the battle can play, seldom waits long.
    if (options.battleStage > 0 && mixed && !mixed->audible() && makers_.empty()) {
        auto names = std::make_shared<std::vector<std::string_view>>(SoundMaster::battleEffectAssets());
        auto next = std::make_shared<std::atomic<size_t>>(0);
        const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < n; ++i)
            makers_.emplace_back([names, next] {
                // Jobs 0 and 1: the tiles, the largest; then the effects.
                for (size_t k; (k = next->fetch_add(1)) < names->size() + 2;) {
                    if (k < 2) content::art::dungeonTile(int(k) + 1);
                    else content::sound::asset((*names)[k - 2]);
                }
            });
    }
    auto game = std::make_unique<GameHost>(options, settings, clock, seed, system, std::move(network),
                                           std::make_unique<NoBrowser>(), screen_ ? screen_->text() : nullptr, mixed);
    // A save that could not be written fails the game's start with its message.
    std::string error;
    if (memoryRecord_) game->keepSaveInMemory(*memoryRecord_, error);
    return game;
}

void HeadlessHost::frameBegins(engine::Stage& stage) {
    if (settled_) settled_->settle(stage, 2000);
}

bool HeadlessHost::screenshot(engine::Stage& stage, const engine::Rect& visible, const std::string& path,
                              std::string& error) {
    if (!screen_) return RunnerHost::screenshot(stage, visible, path, error);
    return screen_->capture(stage, visible, path, error);
}

int runHeadless(const Options& options, const ResolvedSettings& settings) {
    HeadlessHost host;
    return runGame(host, options, settings);
}
