#pragma once
// The tools around a battle, the same in the window and headless: --battle (straight
// into a dungeon run once the title's start gate has passed), --record (a replay of
// each battle), --battle-trace (one JSON object per battle frame), --hitboxes (F3
// toggles it) and the driving and checking of a --replay.
//
// The runner (Runner.cpp) owns them for each session. Every input it delivers goes
// through here, so a battle's input is noted in the order the stage receives it, with
// its tick and battle frame. At the first frame step of every battle the runtime's
// generator is reseeded with a seed drawn from it (or, replaying, the recorded one), so
// the battle's randomness starts from a number the replay keeps.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/Lifecycle.h"
#include "engine/Listener.h"
#include "platform/sdl/OutputFile.h"

struct Options;
class GameSession;
class GameScene2;
namespace engine {
class DisplayObject;
class SteppedClock;
}  // namespace engine

class BattleTools {
public:
    // `replay`: the battle to drive and check instead of recording (its verdict goes to
    // `verdict`), or nullptr.
    explicit BattleTools(const Options& options, const BattleReplay* replay = nullptr, ReplayVerdict* verdict = nullptr);
    ~BattleTools();

    // Checks the record and trace targets without writing anything (only a regular file
    // or a new one in a writable directory is taken): false with a one-line message.
    bool check(std::string& error) const;
    // Opens the record and trace files, before the first frame: false with a one-line
    // message when one cannot be written.
    bool open(std::string& error);
    // Once the host has started. `clock`: the stepped clock that `clock +MS` jumps
    // (nullptr on the desktop).
    void start(GameSession& host, engine::SteppedClock* clock);

    // ---- input, in place of the stage's own entry points ----
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    void pointerMove(double x, double y);
    void keyDown(const std::string& name, bool repeat = false);
    void keyUp(const std::string& name);
    void lifecycle(engine::AppEvent event);
    void clockJump(int64_t ms);

    // ---- around each step of the runtime ----
    void beforeTick();
    void afterTick();
    // A replay has its verdict: the runner may stop.
    bool done() const;
    // A record or trace write failed (the disk is full): the one-line message, and the
    // run stops at once. "" while every write went through.
    const std::string& failure() const { return failure_; }
    // At the session's end: a battle still running ends here; the files are completed.
    bool finish(std::string& error);
    // F3: the hit areas shown or hidden.
    void toggleHitboxes() { setHitboxes(!hitboxesOn_); }
    bool hitboxes() const { return hitboxesOn_; }

private:
    struct Watch;
    // `replayed`: the replay's input of this number, checked as the stage delivers it
    // (else the event is noted then).
    void send(const BattleInput& e, std::optional<size_t> replayed = std::nullopt);
    void forward(const BattleInput& e, int tag);
    void noteInput(const BattleInput& e);
    // --record: each battle's input and checksums are kept for its replay.
    bool recording() const;
    void checkReplayedInput(const BattleInput& e);
    void attach(GameScene2* scene);
    bool battleBegun() const;
    void beginBattle();
    void beforeStep();
    void keepBackdrop(GameScene2& scene, const std::vector<BattleReplay::Drift>* put);
    void afterStep(GameScene2& scene);
    void endBattle();
    void differ(int64_t frame, const std::string& why);
    void driveReplay();
    void writeTrace(GameScene2& scene);
    void writeRecord();
    void setHitboxes(bool on);

    const Options& o_;
    const BattleReplay* replay_;
    // --watch: a replay that differs from its recording plays on to its end (its verdict
    // says where it first differed), and the run stops there.
    bool watching_ = false;
    bool watchOver_ = false;
    ReplayVerdict* verdict_;
    GameSession* host_ = nullptr;
    engine::SteppedClock* clock_ = nullptr;
    int64_t tick_ = 0;  // runtime steps so far: the index of the tick about to run (or running)
    bool jumped_ = false;
    bool hitboxesOn_ = false;
    platform::sdl::OutputStream trace_;  // flushed after every frame
    std::string line_;
    std::vector<BattleReplay> recorded_;
    std::string failure_;
    engine::ListenerToken keyToken_;
    std::unique_ptr<Watch> w_;
};
