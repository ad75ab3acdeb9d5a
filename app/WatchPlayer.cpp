/*
 * Runs a replay's battles one at a time and moves about in them by frame number. open() builds a
 * battle and its stepped runner, which calls back into Host for the game and after frames; Host
 * passes these on to the view. Seeking is built on step(): seekTo() fixes a target, opening the
 * battle again if that lies behind, and seekOn() steps toward it with the view quiet. open() drops
 * a pending seek, so a target has to be set after it.
 */
#include "app/WatchPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "app/RecordRules.h"
#include "app/Runner.h"
#include "app/Screen.h"
#include "app/TextInput.h"
#include "engine/Clock.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/MemoryAudio.h"

// The place each watched battle runs: the game with its save in memory, offline, on the
// viewer's text and sound.
class WatchPlayer::Host : public RunnerHost {
public:
    Host(WatchGameMaker make, engine::TextRasterizer* text, platform::AudioOutput* audio, ScreenCapture* capture,
         bool mute)
        : make_(std::move(make)), text_(text), audio_(audio), capture_(capture) {
        // --mute silences what the viewer plays (the run's --audio-out too), not the
        // record's sound setting, which the battle reads.
        if (mute && !audio_) muted_ = std::make_unique<platform::MemoryAudio>(24, false);
    }
    WatchBattle* battle = nullptr;
    WatchView* view = nullptr;

    uint64_t defaultSeed() override { return 1; }
    std::unique_ptr<GameSession> makeGame(const Options& o, const ResolvedSettings& settings, engine::Clock& clock,
                                          uint64_t seed, platform::AudioOutput* mixed) override {
        platform::AudioOutput* audio = audio_ ? audio_ : muted_ ? muted_.get() : mixed;
        // The battle's record values in a save held in memory, as a replay plays it.
        fillError_.clear();
        auto game = make_(o, settings, clock, seed, battle->record, text_, audio, fillError_);
        filled_ = fillError_.empty();
        return game;
    }
    // makeGame() returns just the game, so a save that could not be filled is reported here,
    // before the view is put on the stage.
    bool opened(GameSession& game, std::string& error) override {
        if (!filled_) return error = fillError_, false;
        if (view) view->attach(game.runtime().stage(), game.main()->visibleArea());
        return true;
    }
    void frameStepped(engine::Stage&, int64_t) override {
        if (view) view->update();
    }
    bool screenshot(engine::Stage& stage, const engine::Rect& visible, const std::string& path,
                    std::string& error) override {
        if (!capture_) return RunnerHost::screenshot(stage, visible, path, error);
        return capture_->capture(stage, visible, path, error);
    }

private:
    WatchGameMaker make_;
    engine::TextRasterizer* text_;
    platform::AudioOutput* audio_;
    ScreenCapture* capture_;
    std::unique_ptr<platform::MemoryAudio> muted_;
    bool filled_ = true;
    std::string fillError_;
};

bool loadWatchBattles(const Options& o, std::vector<BattleReplay>& battles, std::vector<save::Record>& records,
                      std::string& error) {
    const std::string name = quoteText(o.watchPath);
    std::string text;
    if (!readTextFile(o.watchPath, "replay", text, error)) return false;
    if (!parseReplay(text, battles, error)) return error = name + ": " + error, false;
    if (o.headless && battles.size() > 1 &&
        (!o.eventsPath.empty() || !o.screenshots.empty() || !o.battleTracePath.empty() || !o.audioOutPath.empty()))
        return error = "--events, --screenshot, --battle-trace and --audio-out need a replay of one battle; " + name +
                       " holds " + std::to_string(battles.size()),
               false;
    if (!battleRecords(battles, name, records, error)) return false;
    return true;
}


// The options, settings, battles and records are kept by reference and must outlive the player. So
// must a view that was set, as the destructor still calls it.
WatchPlayer::WatchPlayer(WatchGameMaker make, const Options& o, const ResolvedSettings& settings,
                         const std::vector<BattleReplay>& battles, const std::vector<save::Record>& records,
                         engine::TextRasterizer* text, platform::AudioOutput* audio, ScreenCapture* capture)
    : o_(o),
      settings_(settings),
      battles_(battles),
      records_(records),
      host_(std::make_unique<Host>(std::move(make), text, audio, capture, o.mute)),
      audio_(audio) {}

WatchPlayer::~WatchPlayer() { close(); }

// The overlay reaches a stage in Host::opened, so a view set while a battle runs is not shown on
// it until the next open().
void WatchPlayer::setView(WatchView* view) {
    view_ = view;
    host_->view = view;
}

bool WatchPlayer::open(size_t n) {
    index_ = n;
    close();
    seekTarget_ = -1;
    ++made_;
    code_ = 0;
    battle_ = std::make_unique<WatchBattle>(battles_[n], records_[n], o_);
    battle_->settings = settings_;
    battle_->settings.servers = ServerSettings{};  // offline: nothing leaves the machine
    battle_->settings.dataDir.clear();
    host_->battle = battle_.get();
    // The view has to know the battle before begin(), since opening the game attaches the overlay,
    // which writes its texts at once.
    if (view_) view_->show(battle_.get(), n, battles_.size());
    battle_->steps = std::make_unique<SteppedRun>(*host_, battle_->run, battle_->settings, &battle_->b, &battle_->verdict);
    if (!battle_->steps->begin()) {
        code_ = battle_->steps->code();
        return false;
    }
    return true;
}

void WatchPlayer::close() {
    if (audio_) audio_->stopAll();  // the old game's sounds end with it
    // The view leaves the stage before the battle that owns the game is destroyed, or its stage
    // pointer would dangle.
    if (view_) view_->detach();
    battle_.reset();
}

bool WatchPlayer::step() {
    if (!battle_ || battle_->over) return false;
    if (!battle_->steps->frame()) {
        // Later calls then return false without touching the finished run. A failing exit code
        // goes to code_ and stays there until the next open().
        battle_->over = true;
        battle_->code = battle_->steps->finish();
        if (battle_->code != 0) code_ = battle_->code;
        if (view_) view_->update();
        return false;
    }
    return true;
}

void WatchPlayer::seek(int64_t target) {
    seekTo(target);
    seekOn(INT64_MAX);
}

void WatchPlayer::seekTo(int64_t target) {
    if (!battle_) return;
    // Frame 0 is before the battle, so targets start at 1: with an end of 600, -5 becomes 1 and
    // 900 becomes 600.
    target = std::max<int64_t>(1, std::min(target, battle_->b.endFrame));
    // A run cannot step backwards, and a finished one cannot step at all, so both start again. At
    // frame 300, a target of 200 reopens the battle and 400 keeps it.
    if (battle_->frame() > target || (battle_->over && battle_->frame() != target)) {
        // The new run starts with the hit areas as the options have them, so a toggle made since
        // then has to be repeated.
        const bool hitboxes = view_ && view_->hitboxes() != o_.hitboxes;
        if (!open(index_)) return;
        if (hitboxes) battle_->steps->toggleHitboxes();
    }
    seekTarget_ = target;
}

void WatchPlayer::seekOn(int64_t steps, double ms) {
    if (seekTarget_ < 0 || !battle_) return;
    if (view_) view_->quiet = true;
    const auto start = std::chrono::steady_clock::now();
    // The time is checked after a step, so even a tiny ms takes one frame and the seek gets on.
    for (int64_t n = 0; n < steps && battle_->frame() < seekTarget_; ++n) {
        if (!step()) break;
        ++seekSteps_;
        // Only how many frames this turn takes depends on the clock, never what they do.
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= ms) break;
    }
    // A battle that ends short of the target ends the seek too, or seeking() would stay true with
    // no frame left to take.
    if (battle_->frame() >= seekTarget_ || battle_->over) seekTarget_ = -1;
    if (view_) {
        view_->quiet = seeking();
        if (!seeking()) view_->update();
    }
}
