#pragma once
// The replay viewer's player (Watch.h): the battles of a replay file, each run through the
// stepped runner on its record values in a save held in memory (platform/fake), offline,
// on the viewer's text and sound, with the overlay (WatchView) on its stage. It steps a
// battle a frame at a time and seeks in it: ahead by stepping on, back by running the
// battle again from its start without drawing or sound.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/Settings.h"
#include "app/WatchView.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "game/save/SaveValue.h"
#include "platform/Audio.h"

class ScreenCapture;

// Reads and checks a replay file for watching (o.watchPath) and the record values each
// battle starts on: false with a one-line message.
bool loadWatchBattles(const Options& o, std::vector<BattleReplay>& battles, std::vector<save::Record>& records,
                      std::string& error);

// Makes the game a watched battle runs in: on `clock` and `seed`, its save held in memory
// and written with the battle's `record` values before anyone listens to its events,
// offline, with `text` and `audio`. `error` set when the save could not be written. The
// desktop's is a GameHost (WatchDesktop.cpp); the browser page makes its own
// (web/WatchPage.cpp).
using WatchGameMaker = std::function<std::unique_ptr<GameSession>(
    const Options& o, const ResolvedSettings& settings, engine::Clock& clock, uint64_t seed,
    const save::Record& record, engine::TextRasterizer* text, platform::AudioOutput* audio, std::string& error)>;

class WatchPlayer {
public:
    // `text`, `audio`, `capture` (screenshots) may be null; `audio` null: the run's own mix.
    // The games are the desktop's (WatchDesktop.cpp).
    WatchPlayer(const Options& o, const ResolvedSettings& settings, const std::vector<BattleReplay>& battles,
                const std::vector<save::Record>& records, engine::TextRasterizer* text, platform::AudioOutput* audio,
                ScreenCapture* capture);
    // The games made by `make`.
    WatchPlayer(WatchGameMaker make, const Options& o, const ResolvedSettings& settings,
                const std::vector<BattleReplay>& battles, const std::vector<save::Record>& records,
                engine::TextRasterizer* text, platform::AudioOutput* audio, ScreenCapture* capture);
    ~WatchPlayer();

    // Starts battle `n` afresh: false when it cannot (the exit code in code()).
    bool open(size_t n);
    void close();
    // One frame of the battle: false once it is over.
    bool step();
    // To battle frame `target` (1 … the recording's end): on from here when it lies
    // ahead, else from the battle's start again. seek goes all the way at once; seekTo
    // only sets the target (starting the battle again when it lies behind) and seekOn
    // takes frames toward it until `steps` are taken or `ms` have passed, so a window can
    // spread a long seek over its turns and keep each of them short.
    void seek(int64_t target);
    void seekTo(int64_t target);
    void seekOn(int64_t steps, double ms = 1e300);
    bool seeking() const { return seekTarget_ >= 0; }
    void setView(WatchView* view);

    WatchBattle* battle() const { return battle_.get(); }
    size_t index() const { return index_; }
    // How many times a battle has been made (a seek back makes it again).
    size_t made() const { return made_; }
    int code() const { return code_; }
    // Frames stepped unseen by seeks since the player was made (the cost of seeking).
    int64_t seekSteps() const { return seekSteps_; }

private:
    class Host;
    const Options& o_;
    const ResolvedSettings& settings_;
    const std::vector<BattleReplay>& battles_;
    const std::vector<save::Record>& records_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<WatchBattle> battle_;
    size_t index_ = 0;
    WatchView* view_ = nullptr;
    platform::AudioOutput* audio_ = nullptr;
    int code_ = 0;
    int64_t seekSteps_ = 0;
    int64_t seekTarget_ = -1;  // -1: no seek under way
    size_t made_ = 0;
};
