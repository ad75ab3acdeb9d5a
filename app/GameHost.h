#pragma once
// The game on its runtime with the desktop's services, as the window's and the headless
// host make it for the runner (Runner.h; the browser page has its own GameSession): the
// runtime, the platform services, and the game's Main on the stage. The hosts give the
// clock, the device, the network, the browser, the text and the audio.
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/ReplayShelf.h"
#include "app/Settings.h"
#include "engine/Runtime.h"
#include "game/save/SaveValue.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/OfflineHttp.h"
#include "platform/Platform.h"

class Main;
namespace platform::sdl {
class ThreadSaveWriter;
}  // namespace platform::sdl

class GameHost : public GameSession {
public:
    GameHost(const Options& options, const ResolvedSettings& settings, engine::Clock& clock, uint64_t seed,
             platform::SystemInfo system, std::unique_ptr<platform::Http> network,
             std::unique_ptr<platform::Browser> browser, engine::TextRasterizer* text,
             platform::AudioOutput* audio);
    ~GameHost() override;

    // Starts the game: makes and locks the data directory, then Main. False (with a
    // message) when the data directory cannot be made or another tovra holds it.
    bool start(std::string& error) override;
    // start failed because another tovra holds the data directory.
    bool dataDirInUse() const { return dataDirInUse_; }
    // Only the first half of start: the data directory and the stores the save lives in,
    // for tools that read or change the save without running the game.
    bool openStorage(std::string& error);
    // Before start: the save lives in memory instead of the data directory (nothing is
    // read from or written to the disk), written now with these record values, before
    // anyone listens to the game's events. A replay plays each battle so. False (with a
    // message, which start() gives too) when the save could not be written.
    bool keepSaveInMemory(const save::Record& values, std::string& error);
    ReplayShelf* replayShelf() override;

    // Lifecycle events from the operating system (recorded in the event log).
    void sendLifecycle(engine::AppEvent event) override;

    engine::Runtime& runtime() override { return runtime_; }
    Main* main() const override { return main_.get(); }
    bool exitRequested() const override { return exitRequested_; }
    int exitCode() const override { return exitCode_; }

    // The device a run emulates or is: desktop by default, or a phone of the given screen.
    static platform::SystemInfo describeSystem(const Options& options, int desktopScreenW, int desktopScreenH);
    // The network the game talks through: libcurl, answers read to at most 1 MiB.
    static std::unique_ptr<platform::Http> makeNetwork();

private:
    const Options& options_;
    ResolvedSettings settings_;
    engine::Runtime runtime_;
    platform::Platform platform_;
    std::unique_ptr<platform::Http> network_;
    std::unique_ptr<platform::OfflineHttp> http_;
    std::unique_ptr<platform::Browser> browser_;
    std::unique_ptr<platform::Files> files_;
    std::unique_ptr<platform::KeyValueStore> kv_;
    // Made once the data directory is locked, gone (its files written) before the lock is.
    std::unique_ptr<ReplayShelf> replays_;
    // The save store's writes, on a thread of their own (stepped in a headless run).
    std::unique_ptr<platform::sdl::ThreadSaveWriter> saveWriter_;
    std::unique_ptr<platform::WebViews> webViews_;
    std::unique_ptr<platform::VideoAdBridge> videoAds_;
    std::unique_ptr<platform::PushService> push_;
    std::shared_ptr<Main> main_;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    bool dataDirInUse_ = false;
    bool inMemory_ = false;
    std::string memoryError_;  // keepSaveInMemory failed
};
