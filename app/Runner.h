#pragma once
// The runner: the one frame loop of the desktop program, the headless runner, the
// replay verifier and the browser page. It owns what a session does around the game, whatever shows it:
//   the clock           stepped (--headless: 1000/24 ms a frame, from --epoch) or real time
//   the input script    --input, checked whole before the first frame, delivered per frame
//   events              --events, each frame's lines written when the frame ends
//   screenshots         --screenshot N:PATH after frame N
//   audio out           --audio-out: the stepped run's mix, one WAV file at the end
//   the battle tools    --battle, --record, --battle-trace, --hitboxes, a replay's driving
// over a small interface (RunnerHost) that the place the game runs in implements: the
// desktop window (Desktop.cpp), the headless runner (Headless.cpp) and the browser page
// (web/WebMain.cpp, which runs a SteppedRun or a RealTimeRun a turn at a time from the
// page's frame callback). The game itself is made by the host (GameSession.h).
#include <cstdint>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/Settings.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Stage.h"
#include "platform/Audio.h"

// One input from the host's own source (the window's events), in stage points.
struct HostInput {
    enum class Kind { Quit, Deactivate, Activate, Down, Up, Move, KeyDown, KeyUp };
    Kind kind = Kind::Quit;
    double x = 0, y = 0;
    std::string key;
    bool repeat = false;
};

// What the runner needs of the place the game runs in. Everything but the game has a
// default, so a host says only what it has.
class RunnerHost {
public:
    virtual ~RunnerHost() = default;

    // ---- the game ----
    // The seed when --seed is not given.
    virtual uint64_t defaultSeed() = 0;
    // The game on `clock` with the host's device, network, browser and text. `mixed`: the
    // stepped run's mix in memory, the sound the game plays into; null in real time (the
    // host's sound device).
    virtual std::unique_ptr<GameSession> makeGame(const Options& options, const ResolvedSettings& settings,
                                                  engine::Clock& clock, uint64_t seed,
                                                  platform::AudioOutput* mixed) = 0;

    // ---- around the session ----
    // Before the game is made (a display is started): false with a message and the exit code.
    virtual bool prepare(std::string& /*error*/, int& /*code*/) { return true; }
    // The game could not start: the exit code (the message is already printed).
    virtual int startFailed(const std::string& /*error*/) { return 2; }
    // The game has started (a window opens on its visible area): false with a message.
    virtual bool opened(GameSession& /*game*/, std::string& /*error*/) { return true; }

    // ---- around each frame ----
    // Real time: the next input that arrived (false when there is none left).
    virtual bool poll(HostInput& /*input*/) { return false; }
    // Real time: the frame just stepped; `paused`: the game stopped its frames in it.
    virtual void present(engine::Stage& /*stage*/, bool /*paused*/) {}
    // Real time, while the game is paused: the picture kept up to date.
    virtual void presentPaused(engine::Stage& /*stage*/) {}
    // Real time: up to `ms` without spinning, or until an input comes.
    virtual void wait(int /*ms*/) {}
    // Real time, running at `fps`: a turn begins that may tick.
    virtual void running(double /*fps*/) {}
    // Real time, running: the turn is over, `msLeft` before the next tick of `periodMs`.
    virtual void turnEnds(double /*msLeft*/, double /*periodMs*/) {}
    // Stepped: a frame begins, before its input (a real network's answers are waited for).
    virtual void frameBegins(engine::Stage& /*stage*/) {}
    // Stepped: frame `frame` has stepped and its sound is mixed.
    virtual void frameStepped(engine::Stage& /*stage*/, int64_t /*frame*/) {}
    // Stepped: `visible` drawn into a PNG file after a frame. False with a message.
    virtual bool screenshot(engine::Stage& stage, const engine::Rect& visible, const std::string& path,
                            std::string& error);
};

// A stepped run (--headless, a replay), a frame at a time, for a host that hands out
// its turns (the browser page); runGame runs one through.
class SteppedRun {
public:
    // With `replay` it drives that battle instead of an input script and stops at its
    // verdict (in `verdict`).
    SteppedRun(RunnerHost& host, const Options& options, const ResolvedSettings& settings,
               const BattleReplay* replay = nullptr, ReplayVerdict* verdict = nullptr);
    ~SteppedRun();
    // Checks everything the run needs, opens its files and starts the game: false when
    // it cannot (the message printed, the exit code in code()).
    bool begin();
    // One frame: false when the run is over (then finish()).
    bool frame();
    // Completes the files (the events, the battle tools', the audio); the exit code.
    int finish();
    int code() const;
    // The game, once begun (the replay viewer looks at its battle).
    GameSession* game() const;
    // F3, from a host that takes the keys itself (the replay viewer).
    void toggleHitboxes();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// A real-time session (the window, the page's game), a turn at a time, for a host that
// hands out its turns (the browser page); runGame runs one through.
class RealTimeRun {
public:
    RealTimeRun(RunnerHost& host, const Options& options, const ResolvedSettings& settings);
    ~RealTimeRun();
    // Opens the battle tools' files, prepares the host and starts the game: false when
    // it cannot (the message printed, the exit code in code()).
    bool begin();
    // One turn: the input that arrived, then a tick when one is due (or the paused
    // picture), or a wait. False when the session is over (then finish()).
    bool turn();
    // An input that cannot wait for the next turn (the page is hidden: it may get no
    // turn until it shows again) is handled at once, between turns, with what it sets off
    // (its events, then the timers due, as a paused turn runs them).
    void takeNow(const HostInput& input);
    // Completes the battle tools' files; the exit code.
    int finish();
    int code() const;
    // The game, once begun (the page tells it the page is closing).
    GameSession* game() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Runs the game on `host` until it ends: the stepped loop when options.headless, the
// real-time one otherwise. Returns the exit code: 0 after the frames or a quit, 2 for
// bad input, 1 if the game fails (or the host's own). With `replay` the stepped loop
// drives that battle instead of an input script and stops at its verdict (in `verdict`).
int runGame(RunnerHost& host, const Options& options, const ResolvedSettings& settings,
            const BattleReplay* replay = nullptr, ReplayVerdict* verdict = nullptr);

// Stopping a stepped run from a signal handler (a replay, on SIGINT or SIGTERM): the run
// ends after the frame it is in, so its caller can clean up. Safe to call in a handler.
void requestRunnerStop(int signal);
// The signal that asked the run to stop, or 0.
int runnerStopSignal();
