/*
 * Runs a game session in one of two loops, chosen by runGame: SteppedRun advances a clock by a
 * fixed step each frame, RealTimeRun ticks when the real clock says a tick is due. Both are used
 * the same way: begin, then frame or turn until it returns false, then finish, which completes the
 * files and gives the exit code. Input passes through BattleTools on its way to the game, and
 * beforeTick and afterTick enclose each step, tick or idle pass. A failed begin leaves its code in
 * the state and is not followed by finish.
 */
#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <vector>

#include "app/BattleTools.h"
#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "app/TextInput.h"
#include "engine/Clock.h"
#include "game/shell/Main.h"
#include "platform/MemoryAudio.h"
#include "platform/Wav.h"
#include "platform/sdl/OutputFile.h"

namespace {

// volatile sig_atomic_t is the type a signal handler may write. Only the stepped loop looks at it,
// once a frame.
volatile std::sig_atomic_t stopSignal = 0;

// Prints the message and returns 2, the exit code for bad input, so a caller can report and record
// a failure in one expression.
int fail(const std::string& message) {
    std::fprintf(stderr, "tovra: %s\n", message.c_str());
    return 2;
}

// The battle tools take the script's input, as they take the window's.
class ToolsTarget : public ScriptTarget {
public:
    explicit ToolsTarget(BattleTools& tools) : tools_(tools) {}
    void pointerDown(double x, double y) override { tools_.pointerDown(x, y); }
    void pointerUp(double x, double y) override { tools_.pointerUp(x, y); }
    void pointerMove(double x, double y) override { tools_.pointerMove(x, y); }
    void keyDown(const std::string& name) override { tools_.keyDown(name); }
    void keyUp(const std::string& name) override { tools_.keyUp(name); }
    void lifecycle(engine::AppEvent event) override { tools_.lifecycle(event); }
    void clockJump(int64_t ms) override { tools_.clockJump(ms); }

private:
    BattleTools& tools_;
};

// What can be told before the first frame: where the run ends, that every screenshot is
// reached, and that the clocks stay within the years a clock can count.
bool checkRun(const Options& o, int64_t epoch, const std::vector<InputCommand>& commands, std::string& error) {
    // The earliest end wins: --frames 100 with a quit at frame 40 gives 40, so frame 39 is the
    // last to run and a screenshot of frame 40 is refused. A negative count means no limit was
    // given.
    int64_t end = o.frames;  // the first frame that does not run
    for (const InputCommand& c : commands)
        if (c.verb == InputCommand::Verb::Quit && (end < 0 || c.frame < end)) end = c.frame;
    if (end < 0) {
        error = "--headless needs --frames N or a 'quit' line in --input";
        return false;
    }
    for (const Screenshot& s : o.screenshots)
        if (s.frame >= end) {
            error = "--screenshot " + quoteText(std::to_string(s.frame) + ":" + s.path) + " is never taken: the run ends before frame " +
                    std::to_string(s.frame) + " (its last frame is " + std::to_string(end - 1) + ")";
            return false;
        }
    // The wall clock starts at the epoch and gains every jump and 1000/24 ms a frame.
    int64_t wall = epoch + (end / 24 + 1) * 1000;
    // The estimate rounds up: 100 frames last about 4.2 seconds and count as 100 / 24 + 1 = 5.
    if (wall > kLatestWallMs || end > kLatestWallMs / 1000 * 24) {
        error = "--frames " + std::to_string(end) + " would run the clock past the year 9999";
        return false;
    }
    for (const InputCommand& c : commands) {
        if (c.verb != InputCommand::Verb::Clock) continue;
        // Jumps are added to the time of the whole run, whatever frame they stand at, so the order
        // of jumps and frames does not matter to the check. A jump placed after the end counts
        // too.
        wall += c.ms;
        if (wall > kLatestWallMs) {
            error = quoteText(o.inputPath) + ": line " + std::to_string(c.line) + ": this clock jump runs the clock past the year 9999";
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- the stepped loop: --headless and --replay ----

struct SteppedRun::State {
    State(RunnerHost& h, const Options& o, const ResolvedSettings& settings, const BattleReplay* replay,
          ReplayVerdict* verdict)
        : h(h), o(o), settings(settings), tools(o, replay, verdict), target(tools) {}
    // The host, options and settings are references, so the caller must keep them alive as long as
    // the run.
    RunnerHost& h;
    const Options& o;
    const ResolvedSettings& settings;
    std::vector<InputCommand> commands;
    // Declared before target, which keeps a reference to it.
    BattleTools tools;
    ToolsTarget target;
    platform::sdl::OutputStream events;
    std::unique_ptr<engine::SteppedClock> clock;
    // No audio device: the mix is rendered into memory in step with the frames.
    std::unique_ptr<platform::MemoryAudio> audio;
    // Declared after events, clock and audio, so it is destroyed first: its event sink writes into
    // events, and it was made on the other two.
    std::unique_ptr<GameSession> game;
    Main* main = nullptr;
    // A multimap, so two screenshots of the same frame are both taken.
    std::multimap<int64_t, std::string> shots;
    engine::Rect visible;
    ScriptPlay play;
    int64_t frame = 0;
    int code = 0;

    // The events of each frame reach the file when the frame ends; a write that fails
    // (a full disk) stops the run there.
    int endFrame() {
        std::string why;
        if (events.isOpen() && !events.flush(why)) return fail(why);
        // Looked at after the flush, so the event lines leading up to a tools failure are already
        // in the file.
        if (!tools.failure().empty()) return fail(tools.failure());
        return 0;
    }
};

SteppedRun::SteppedRun(RunnerHost& host, const Options& options, const ResolvedSettings& settings,
                       const BattleReplay* replay, ReplayVerdict* verdict)
    : s_(std::make_unique<State>(host, options, settings, replay, verdict)) {}
// Defined here, where State is complete, as unique_ptr needs the whole type to delete it.
SteppedRun::~SteppedRun() = default;
int SteppedRun::code() const { return s_->code; }
GameSession* SteppedRun::game() const { return s_->game.get(); }
void SteppedRun::toggleHitboxes() { s_->tools.toggleHitboxes(); }

bool SteppedRun::begin() {
    State& s = *s_;
    const Options& o = s.o;
    // Always returns false, so "return stop(fail(...))" prints the message, keeps the code and
    // ends begin in one line.
    auto stop = [&s](int code) {
        s.code = code;
        return false;
    };
    // Check everything the run needs before anything is written.
    if (!o.inputPath.empty()) {
        std::string text, error;
        if (!readTextFile(o.inputPath, "input file", text, error)) return stop(fail(error));
        if (!parseInputScript(text, s.commands, error)) return stop(fail(quoteText(o.inputPath) + ": " + error));
    }
    // Read once, so the time checkRun has approved is the very time the clock starts from.
    const int64_t epoch = o.epochMs ? *o.epochMs
                                    : std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
    std::string error;
    if (!checkRun(o, epoch, s.commands, error)) return stop(fail(error));
    // Every target is checked before any is opened, so a refused one leaves all of them as
    // they were.
    using platform::sdl::checkOutputTarget;
    for (const auto& shot : o.screenshots)
        if (!checkOutputTarget(shot.path, "screenshot", error)) return stop(fail(error));
    if (!o.audioOutPath.empty() && !checkOutputTarget(o.audioOutPath, "audio file", error)) return stop(fail(error));
    if (!o.eventsPath.empty() && !checkOutputTarget(o.eventsPath, "events file", error)) return stop(fail(error));
    if (!s.tools.check(error)) return stop(fail(error));
    if (!o.eventsPath.empty() && !s.events.open(o.eventsPath, "events file", error)) return stop(fail(error));
    if (!s.tools.open(error)) return stop(fail(error));

    s.clock = std::make_unique<engine::SteppedClock>(epoch);
    s.audio = std::make_unique<platform::MemoryAudio>(24, !o.audioOutPath.empty());
    s.game = s.h.makeGame(o, s.settings, *s.clock, o.seed.value_or(s.h.defaultSeed()), s.audio.get());
    GameSession& game = *s.game;
    // Set before start, so the lines the game emits while starting are kept; the endFrame after it
    // writes them out ahead of frame 0.
    if (s.events.isOpen())
        game.runtime().events().setSink([&events = s.events](const std::string& line) {
            events.append(line);
            events.append("\n");
        });
    if (!game.start(error)) return stop(fail(error));
    if (int c = s.endFrame()) return stop(c);
    if (!s.h.opened(game, error)) return stop(fail(error));
    s.main = game.main();
    s.tools.start(game, s.clock.get());
    for (const auto& shot : o.screenshots) s.shots.emplace(shot.frame, shot.path);
    // Taken once, so all screenshots of a run show the same area.
    s.visible = s.main->visibleArea();
    return true;
}

// The order within a frame is fixed: input, step, sound, the host's callback, screenshots, event
// lines, and the clock last. What a frame produces therefore carries that frame's number and time.
bool SteppedRun::frame() {
    State& s = *s_;
    GameSession& game = *s.game;
    auto& stage = game.runtime().stage();
    auto stop = [&s](int code) {
        s.code = code;
        s.game.reset();  // failed: finish() writes nothing more
        return false;
    };
    if (!s.game) return false;
    // Tested before the frame runs: --frames 3 runs frames 0, 1 and 2, and --frames 0 runs none.
    if (s.o.frames >= 0 && s.frame >= s.o.frames) return false;
    game.runtime().events().setFrame(s.frame);
    s.h.frameBegins(stage);
    std::string error;
    const ScriptStep step = playInputScript(s.commands, s.frame, s.play, *s.main, s.target, s.o.inputPath, error);
    if (step == ScriptStep::Failed) return stop(fail(error));
    // The quitting frame is not stepped, which is why checkRun counts it as the first frame that
    // does not run. Lines caused by Exiting are written by finish.
    if (step == ScriptStep::Quit) {
        game.sendLifecycle(engine::AppEvent::Exiting);
        return false;
    }
    s.tools.beforeTick();
    game.runtime().step();
    s.tools.afterTick();
    // Must come before frameStepped, which promises the host that the frame's sound is mixed.
    s.audio->renderFrame();
    s.h.frameStepped(stage, s.frame);
    // A game that exits by itself ends the run before this frame's screenshots; finish still
    // writes its event lines.
    if (game.exitRequested()) {
        s.code = game.exitCode();
        return false;
    }
    auto range = s.shots.equal_range(s.frame);
    for (auto it = range.first; it != range.second; ++it) {
        std::string why;
        if (!s.h.screenshot(stage, s.visible, it->second, why)) return stop(fail(why));
    }
    if (int c = s.endFrame()) return stop(c);
    // Frame 0 thus runs at the epoch itself and, without clock jumps, frame 24 one second after
    // it.
    s.clock->stepFrame();
    if (s.tools.done()) return false;
    // The code stays 0 and the game is kept, so finish completes the files as after a normal end.
    if (runnerStopSignal() != 0) return false;
    ++s.frame;
    return true;
}

int SteppedRun::finish() {
    State& s = *s_;
    if (!s.game) return s.code;  // the run failed, or never began
    // Writes the lines of a last frame that ended early, by a quit or by the game's own exit.
    if (int c = s.endFrame()) return s.code = c;
    if (std::string why; !s.tools.finish(why)) return s.code = fail(why);
    if (!s.o.audioOutPath.empty()) {
        std::vector<uint8_t> wav;
        std::string why;
        const auto& pcm = s.audio->samples();
        // The samples hold two channels, so the count is halved: 96000 values are 48000 stereo
        // frames.
        if (!platform::encodeWav(pcm.data(), pcm.size() / 2, 2, platform::kAudioRate, wav))
            return s.code = fail("the audio of " + std::to_string(s.frame) + " frames is too long for one WAV file");
        if (!platform::sdl::replaceFile(s.o.audioOutPath, "audio file", wav, why)) return s.code = fail(why);
    }
    return s.code;
}

// ---- the real-time loop: the window, the page's game ----

struct RealTimeRun::State {
    State(RunnerHost& h, const Options& o, const ResolvedSettings& settings) : h(h), o(o), settings(settings), tools(o) {}
    RunnerHost& h;
    const Options& o;
    const ResolvedSettings& settings;
    BattleTools tools;
    std::unique_ptr<engine::RealClock> clock;  // from the game's making on
    std::unique_ptr<GameSession> game;
    bool background = false;  // the window is put away: no touches, no keys reach the game
    double nextTick = 0;
    // The frame the event lines name, counted as a stepped run counts them: one a tick,
    // and while paused one each 1000/24 ms.
    int64_t frame = 0;
    // The time from which the next paused frame may be counted. A tick sets it to its own time, so
    // the first paused turn counts at once. With turns at 0, 20, 40 and 60 ms, the ones at 0 and
    // 60 count, as 40 is still short of 41.7.
    double pausedFrameAt = 0;
    int code = 0;

    void take(const HostInput& e) {
        GameSession& host = *game;
        using K = HostInput::Kind;
        switch (e.kind) {
            // Posted to the stage rather than sent from here, unlike the other inputs, which go
            // straight to the tools. The lambda refers to the session itself, not to a local of
            // this call.
            case K::Quit: host.runtime().stage().post([&host] { host.sendLifecycle(engine::AppEvent::Exiting); }); break;
            case K::Deactivate:
                background = true;
                tools.lifecycle(engine::AppEvent::Deactivate);
                break;
            case K::Activate:
                background = false;
                tools.lifecycle(engine::AppEvent::Activate);
                break;
            default:
                // Touches and keys that arrive in the background are dropped, not saved for later.
                if (background) break;
                if (e.kind == K::Down) tools.pointerDown(e.x, e.y);
                else if (e.kind == K::Up) tools.pointerUp(e.x, e.y);
                else if (e.kind == K::Move) tools.pointerMove(e.x, e.y);
                else if (e.kind == K::KeyDown) tools.keyDown(e.key, e.repeat);
                else if (e.kind == K::KeyUp) tools.keyUp(e.key);
                break;
        }
    }
};

RealTimeRun::RealTimeRun(RunnerHost& host, const Options& options, const ResolvedSettings& settings)
    : s_(std::make_unique<State>(host, options, settings)) {}
RealTimeRun::~RealTimeRun() = default;
int RealTimeRun::code() const { return s_->code; }
GameSession* RealTimeRun::game() const { return s_->game.get(); }

bool RealTimeRun::begin() {
    State& s = *s_;
    RunnerHost& h = s.h;
    std::string error;
    // Prints whatever error holds, so it must be filled before the call. The code differs by step:
    // 2 for the tools' files, the host's own from prepare, 1 when opened fails.
    auto stop = [&s, &error](int code) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        s.code = code;
        return false;
    };
    // Comes before prepare, so a file that cannot be opened ends the session before the host
    // starts a display.
    if (!s.tools.open(error)) return stop(2);
    int code = 0;
    if (!h.prepare(error, code)) return stop(code);
    s.clock = std::make_unique<engine::RealClock>();
    s.game = h.makeGame(s.o, s.settings, *s.clock, s.o.seed.value_or(h.defaultSeed()), nullptr);
    if (!s.game->start(error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        s.code = h.startFailed(error);
        return false;
    }
    if (!h.opened(*s.game, error)) return stop(1);
    s.tools.start(*s.game, nullptr);
    // Makes the first tick due on the first turn.
    s.nextTick = static_cast<double>(s.clock->appMs());
    return true;
}

// A turn does one of three things: a paused pass, one tick, or a wait. It never ticks twice, so
// input is polled between any two ticks. An exit requested during a paused pass or by takeNow is
// noticed at the start of the next turn.
bool RealTimeRun::turn() {
    State& s = *s_;
    RunnerHost& h = s.h;
    GameSession& host = *s.game;
    BattleTools& tools = s.tools;
    auto& stage = host.runtime().stage();
    // A record or trace write that failed (a full disk) ends the session at once.
    if (host.exitRequested() || !tools.failure().empty()) return false;
    host.runtime().events().setFrame(s.frame);
    HostInput e;
    while (h.poll(e)) s.take(e);
    // Read after the input and anew each turn, because the rate decides between pausing and
    // running and sets the period.
    double fps = stage.frameRate();
    double now = static_cast<double>(s.clock->appMs());
    if (fps <= 0) {
        // Paused: events and timers only; the picture says so.
        tools.beforeTick();
        stage.idle();
        tools.afterTick();
        if (now >= s.pausedFrameAt) {
            ++s.frame;
            s.pausedFrameAt = now + 1000.0 / 24;
        }
        h.presentPaused(stage);
        h.wait(20);
        // Moves the schedule along with the pause, so the game ticks at once when it resumes and
        // has no missed ticks to make up.
        s.nextTick = now;
        return true;
    }
    double period = 1000.0 / fps;
    h.running(fps);
    // Half a millisecond early counts as due: a tick planned for 100 runs at 99.5.
    if (now + 0.5 >= s.nextTick) {
        tools.beforeTick();
        stage.tick();
        tools.afterTick();
        ++s.frame;
        s.pausedFrameAt = now;
        if (host.exitRequested()) return false;
        // The rate is read again because the tick itself may have paused the game.
        h.present(stage, stage.frameRate() <= 0);
        // Counts from the planned time, not from now, so a late tick does not shift the ones after
        // it. At 24 fps a tick due at 1000 that runs at 1010 is still followed by one at 1041.7.
        s.nextTick += period;
        // Run at 1200, that tick leaves the next 158 ms overdue, and the following turns catch up.
        // Run at 1300, it leaves 258 ms, over the limit, so the next is planned for 1341.7.
        if (now - s.nextTick > 250) s.nextTick = now + period;  // fell behind: do not race to catch up
    } else {
        // Asleep until the tick is due (or an event comes), never spinning on the
        // events in the last millisecond: a still screen costs next to nothing.
        const int ms = static_cast<int>(s.nextTick - now);
        // With 10.6 ms left this waits 9, and with the last 1.6 it waits 1; the max keeps a wait
        // of 0, which would spin, from being asked for.
        h.wait(std::max(1, ms - 1));
    }
    h.turnEnds(s.nextTick - static_cast<double>(s.clock->appMs()), period);
    return true;
}

// Leaves the frame number and the tick schedule alone, so the next turn goes on as if nothing had
// come between. Before the game exists, or once it wants to exit, the input is ignored.
void RealTimeRun::takeNow(const HostInput& input) {
    State& s = *s_;
    if (!s.game || s.game->exitRequested()) return;
    s.game->runtime().events().setFrame(s.frame);
    s.take(input);
    // What it sets off happens now, as in a paused turn: the events, then the due timers.
    s.tools.beforeTick();
    s.game->runtime().stage().idle();
    s.tools.afterTick();
}

// Needs the game, so it may only follow a begin that returned true. A failure to complete the
// tools' files replaces the game's own exit code with 2.
int RealTimeRun::finish() {
    State& s = *s_;
    s.code = s.game->exitCode();
    if (std::string error; !s.tools.finish(error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        s.code = 2;
    }
    return s.code;
}

// For a host that cannot draw: the first screenshot that falls due stops the stepped run with code
// 2.
bool RunnerHost::screenshot(engine::Stage&, const engine::Rect&, const std::string&, std::string& error) {
    error = "this host draws no screenshots";
    return false;
}

// Only the stepped loop is given replay and verdict, so a replay needs options.headless set.
int runGame(RunnerHost& host, const Options& options, const ResolvedSettings& settings, const BattleReplay* replay,
            ReplayVerdict* verdict) {
    if (options.headless) {
        SteppedRun run(host, options, settings, replay, verdict);
        if (!run.begin()) return run.code();
        while (run.frame()) {
        }
        return run.finish();
    }
    RealTimeRun run(host, options, settings);
    if (!run.begin()) return run.code();
    while (run.turn()) {
    }
    return run.finish();
}

// Does nothing but store the number, as a signal handler requires; SteppedRun::frame reads it once
// its frame is complete.
void requestRunnerStop(int signal) { stopSignal = signal; }
int runnerStopSignal() { return stopSignal; }
