// The desktop's watched games (WatchPlayer.h): a GameHost keeping its save in memory, with
// no network and no browser.
#include "app/GameHost.h"
#include "app/WatchPlayer.h"

namespace {

// Links go to no browser while watching.
class NoBrowser : public platform::Browser {
public:
    bool open(const std::string&) override { return false; }
};

std::unique_ptr<GameSession> desktopWatchGame(const Options& o, const ResolvedSettings& settings,
                                              engine::Clock& clock, uint64_t seed, const save::Record& record,
                                              engine::TextRasterizer* text, platform::AudioOutput* audio,
                                              std::string& error) {
    auto game = std::make_unique<GameHost>(o, settings, clock, seed, GameHost::describeSystem(o, 640, 960), nullptr,
                                           std::make_unique<NoBrowser>(), text, audio);
    game->keepSaveInMemory(record, error);
    return game;
}

}  // namespace

WatchPlayer::WatchPlayer(const Options& o, const ResolvedSettings& settings, const std::vector<BattleReplay>& battles,
                         const std::vector<save::Record>& records, engine::TextRasterizer* text,
                         platform::AudioOutput* audio, ScreenCapture* capture)
    : WatchPlayer(desktopWatchGame, o, settings, battles, records, text, audio, capture) {}
