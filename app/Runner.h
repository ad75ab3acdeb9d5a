#pragma once
// The runner: the one frame loop of the desktop program, the headless runner and the
// replay verifier. It owns what a session does around the game, whatever shows it:
//   the clock           stepped (--headless: 1000/24 ms a frame, from --epoch) or real time
//   the input script    --input, checked whole before the first frame, delivered per frame
//   events              --events, each frame's lines written when the frame ends
//   screenshots         --screenshot N:PATH after frame N
//   audio out           --audio-out: the stepped run's mix, one WAV file at the end
//   the battle tools    --battle, --record, --battle-trace, --hitboxes, a replay's driving
// over a small interface (RunnerHost) that the place the game runs in implements: the
// desktop window (Desktop.cpp) and the headless runner (Headless.cpp). The browser page
// (web/WebMain.cpp) keeps its own loop on the page's callbacks.
#include <cstdint>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/Settings.h"
#include "engine/Canvas.h"
#include "engine/Stage.h"
#include "platform/Audio.h"
#include "platform/Browser.h"
#include "platform/Http.h"
#include "platform/Platform.h"

class GameHost;

// One input from the host's own source (the window's events), in stage points.
struct HostInput {
    enum class Kind { Quit, Deactivate, Activate, Down, Up, Move, KeyDown, KeyUp };
    Kind kind = Kind::Quit;
    double x = 0, y = 0;
    std::string key;
    bool repeat = false;
};

// What the runner needs of the place the game runs in. Everything has a default, so a
// host says only what it has.
class RunnerHost {
public:
    virtual ~RunnerHost() = default;

    // ---- the game's parts this host gives ----
    // The device the game sees.
    virtual platform::SystemInfo system(const Options& options) = 0;
    // The seed when --seed is not given.
    virtual uint64_t defaultSeed() = 0;
    // The network: null for none (nothing leaves the machine).
    virtual std::unique_ptr<platform::Http> network(const ResolvedSettings& settings) = 0;
    virtual std::unique_ptr<platform::Browser> browser() = 0;
    virtual engine::TextRasterizer* text() = 0;
    // The sound device; null: the runner mixes into memory in step with the frames.
    virtual platform::AudioOutput* audio() { return nullptr; }

    // ---- around the session ----
    // Before the game is made (a display is started): false with a message and the exit code.
    virtual bool prepare(std::string& /*error*/, int& /*code*/) { return true; }
    // The game could not start: the exit code (the message is already printed).
    virtual int startFailed(const GameHost& /*game*/, const std::string& /*error*/) { return 2; }
    // The game has started (a window opens on its visible area): false with a message.
    virtual bool opened(GameHost& /*game*/, std::string& /*error*/) { return true; }

    // ---- around each frame ----
    // Real time: the next input that arrived (false when there is none left).
    virtual bool poll(HostInput& /*input*/) { return false; }
    // Real time: the frame just stepped; `paused`: the game stopped its frames in it.
    virtual void present(engine::Stage& /*stage*/, bool /*paused*/) {}
    // Real time, while the game is paused: the picture kept up to date.
    virtual void presentPaused(engine::Stage& /*stage*/) {}
    // Real time: up to `ms` without spinning, or until an input comes.
    virtual void wait(int /*ms*/) {}
    // Stepped: once a frame before its input (a real network's answers are waited for).
    virtual void settle(engine::Stage& /*stage*/) {}
    // Stepped: `visible` drawn into a PNG file after a frame. False with a message.
    virtual bool screenshot(engine::Stage& stage, const engine::Rect& visible, const std::string& path,
                            std::string& error);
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
