#pragma once
// The headless host: the game with no window and no audio device, on the runner's stepped
// clock (Runner.h holds the loop, the input script, events, screenshots and audio out).
// Links go to no browser; screenshots are drawn by our own software canvas (Screen.h, platform/soft).
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/Runner.h"
#include "game/save/SaveValue.h"

class ScreenCapture;
namespace platform::sdl {
class SettledHttp;
}  // namespace platform::sdl

class HeadlessHost : public RunnerHost {
public:
    HeadlessHost();
    ~HeadlessHost() override;
    uint64_t defaultSeed() override { return 1; }
    std::unique_ptr<GameSession> makeGame(const Options& options, const ResolvedSettings& settings,
                                          engine::Clock& clock, uint64_t seed, platform::AudioOutput* mixed) override;
    void frameBegins(engine::Stage& stage) override;
    // The games this host makes keep their save in memory, starting on these record
    // values (a replayed battle): nothing of the run reads or writes the disk.
    void keepSaveInMemory(const save::Record& values) { memoryRecord_ = values; }
    bool screenshot(engine::Stage& stage, const engine::Rect& visible, const std::string& path,
                    std::string& error) override;

private:
    std::unique_ptr<ScreenCapture> screen_;
    platform::sdl::SettledHttp* settled_ = nullptr;
    std::optional<save::Record> memoryRecord_;
    std::vector<std::thread> makers_;  // making the battle's effects ahead
};

// --headless: runs the game on a headless host. Returns the exit code: 0 after the
// frames or a quit, 2 for bad input, 1 if the game fails.
int runHeadless(const Options& options, const ResolvedSettings& settings);
