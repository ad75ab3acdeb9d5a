// tovra in a browser page. The page (shell.html) mounts the save directory on IndexedDB,
// fetches the font (and a headless run's input file) into the file system and calls main
// with flags made from its address:
//   the game:      --device ios|android --screen WxH (the page's size) --data-dir /tovra
//   ?headless&frames=N&seed=S&epoch=MS[&input=URL]: the stepped clock exactly as
//                  `tovra --headless`, window.tovraDone set when the frames are done.
// Both run on the runner (app/Runner.h) a turn at a time: a stepped run a slice of frames
// a page frame, the game a turn when its next tick (or paused wait) is due, on the page's
// timer. This file is the page's host (its game on the page's services, its drawing, only
// what changed, its input queued from the page's callbacks, its audio's own time, its
// sleep while the page is hidden). The event lines (the --events vocabulary) always go
// to the console, one JSON object a line. No threads: the page's sound worker (a separate program, see SoundWorker.cpp) makes
// the sounds, or where it cannot run they are made one at a time between frames; answers
// arrive between frames.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "app/Settings.h"
#include "app/TextInput.h"
#include "app/web/PageShell.h"
#include "app/web/WatchPage.h"
#include "content/app/AppDescriptor.h"
#include "content/sound/SoundLibrary.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/enemy/WaveTables.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/OfflineHttp.h"
#include "platform/Platform.h"
#include "platform/sdl/PosixFiles.h"
#include "platform/web/FrameWebView.h"
#include "platform/web/SoftCanvas.h"
#include "platform/web/StbText.h"
#include "platform/web/WebServices.h"

namespace {

// The font subset the page fetched into the file system.
constexpr const char* kFontPath = "/font.ttf";

double nowMs() { return emscripten_get_now(); }

// The page's own clock of the budget: how long the steps and the drawing took.
struct Shares {
    double stepMs = 0, renderMs = 0;
    int64_t frames = 0;
    double longestMs = 0;  // the longest turn the game took from the page (a hitch)
};

// The frame into the page's canvas: the parts that changed (`n` rectangles of l, t, r, b
// in `parts`), each copied into the canvas's picture and put with putImageData's dirty
// rectangle; nothing at all when no part changed. `rgba` always holds the whole frame.
EM_JS(void, tovra_present, (const uint8_t* rgba, int w, int h, const int* parts, int n), {
    const canvas = Module.canvas;
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; Module.tovraImage = null; }
    const ctx = Module.tovraContext || (Module.tovraContext = canvas.getContext('2d', { alpha: false }));
    if (!Module.tovraImage) {
        // A new picture (the first, or the canvas was resized): all of the frame, whatever changed.
        Module.tovraImage = ctx.createImageData(w, h);
        Module.tovraImage.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
        ctx.putImageData(Module.tovraImage, 0, 0);
        n = 0;
    }
    const data = Module.tovraImage.data, p = parts >> 2;
    for (let i = 0; i < n; ++i) {
        const l = HEAP32[p + 4 * i], t = HEAP32[p + 4 * i + 1], r = HEAP32[p + 4 * i + 2], b = HEAP32[p + 4 * i + 3];
        // The rows the part spans, whole: one copy, however narrow the part.
        data.set(HEAPU8.subarray(rgba + t * w * 4, rgba + b * w * 4), t * w * 4);
        ctx.putImageData(Module.tovraImage, 0, 0, l, t, r - l, b - t);
    }
    if (!Module.tovraFirstFrame) { Module.tovraFirstFrame = performance.now(); window.tovraFirstFrameMs = Module.tovraFirstFrame; }
});
EM_JS(void, tovra_sound_request, (const char* name), { Module.tovraSoundWorker.postMessage(UTF8ToString(name)); });

// Who makes the game's sounds: the page's worker once it has loaded, or, where it cannot
// run, the game itself between frames.
enum class SoundMaker { Waiting, Worker, Slices };
SoundMaker soundMaker = SoundMaker::Waiting;
bool soundAsked = false;  // a sound is with the worker now

EM_JS(void, tovra_report, (double stepMs, double renderMs, double frames, double longestMs, int done), {
    window.tovraStats = { stepMs: stepMs, renderMs: renderMs, frames: frames, longestMs: longestMs };
    if (done) window.tovraDone = true;
});
EM_JS(void, tovra_print_event, (const char* line), { console.log(UTF8ToString(line)); });

class WebHost : public GameSession {
public:
    WebHost(const Options& o, const ResolvedSettings& settings, engine::Clock& clock, uint64_t seed,
            platform::SystemInfo system, std::unique_ptr<platform::Http> network, engine::TextRasterizer* text,
            platform::AudioOutput* audio, uint64_t quota)
        : servers_(settings.servers), mute_(o.mute), runtime_(clock, seed), network_(std::move(network)) {
        engine::setVerbose(o.verbose);
        runtime_.setText(text);
        runtime_.events().setSink([](const std::string& line) {
            tovra_print_event(line.c_str());
            shellSeesEvent(line);
        });
        http_ = std::make_unique<platform::OfflineHttp>(network_.get());
        platform_.system = std::move(system);
        platform_.dataDir = settings.dataDir;
        platform_.http = http_.get();
        platform_.browser = &browser_;
        webViews_ = std::make_unique<platform::web::FrameWebViews>(http_.get());
        platform_.webViews = webViews_.get();
        platform_.audio = audio;
        platform::sdl::PosixFiles::makeDirs(settings.dataDir);
        files_ = std::make_unique<platform::web::WebFiles>(std::make_unique<platform::sdl::PosixFiles>(settings.dataDir),
                                                           settings.dataDir, quota);
        kv_ = std::make_unique<platform::web::LocalStorageKv>(o.headless ? "tovra.headless." : "tovra.");
        platform_.files = files_.get();
        platform_.kv = kv_.get();
        platform_.requestExit = [this](int code) {
            exitRequested_ = true;
            exitCode_ = code;
        };
        platform::install(&platform_);
    }
    ~WebHost() override {
        runtime_.stage().root().removeChild(main_.get());
        main_.reset();
        webViews_.reset();
        MyFileObject::forgetAll();
        platform::install(nullptr);
    }
    bool start(std::string&) override {
        main_ = Main::create(servers_, mute_);
        return true;
    }
    void sendLifecycle(engine::AppEvent event) override {
        runtime_.events().record("lifecycle", {{"event", engine::appEventName(event)}});
        runtime_.lifecycle().dispatch(event);
    }
    engine::Runtime& runtime() override { return runtime_; }
    Main* main() const override { return main_.get(); }
    bool exitRequested() const override { return exitRequested_; }
    int exitCode() const override { return exitCode_; }

private:
    ServerSettings servers_;
    bool mute_;
    engine::Runtime runtime_;
    platform::Platform platform_;
    std::unique_ptr<platform::Http> network_;
    std::unique_ptr<platform::OfflineHttp> http_;
    platform::web::WebBrowser browser_;
    std::unique_ptr<platform::WebViews> webViews_;
    std::unique_ptr<platform::Files> files_;
    std::unique_ptr<platform::KeyValueStore> kv_;
    std::shared_ptr<Main> main_;
    bool exitRequested_ = false;
    int exitCode_ = 0;
};

platform::SystemInfo describe(const Options& o) {
    platform::SystemInfo s;
    s.language = o.lang.empty() ? "ja" : o.lang.substr(0, o.lang.find_first_of("_.@-"));
    s.appDescriptor = content::appDescriptor();
    if (o.device == "ios") {
        s.osName = "iPhone OS 17.0";
        s.manufacturer = "Apple iOS";
    } else if (o.device == "android") {
        s.osName = "Android 14";
        s.manufacturer = "Android Linux";
    } else {
        // A stepped run: the desktop of `tovra --headless`.
        s.osName = "Linux";
        s.manufacturer = "Linux";
        s.desktop = true;
    }
    s.screenWidth = o.device.empty() ? 640 : o.screenWidth;
    s.screenHeight = o.device.empty() ? 960 : o.screenHeight;
    return s;
}

// A stepped run's frame, drawn whole.
void render(platform::web::SoftCanvas& canvas, engine::Stage& stage) {
    canvas.clear(0xFF000000u);
    stage.render(canvas);
    const int whole[4] = {0, 0, canvas.width(), canvas.height()};
    tovra_present(canvas.rgba(), canvas.width(), canvas.height(), whole, 1);
}

// ---- the game on the page's clock ----

// The page's side of the game: the runner runs it a turn a frame the page gives. The
// page's callbacks queue the finger, the keys and the page's visibility for the runner.
class GamePage : public RunnerHost {
public:
    explicit GamePage(uint64_t quota) : text_(kFontPath), quota_(quota) {
        if (!text_.ok()) engine::log("web: the font " + std::string(kFontPath) + " could not be read; no text is drawn");
    }
    uint64_t defaultSeed() override {
        return static_cast<uint64_t>(emscripten_get_now() * 1000) ^ static_cast<uint64_t>(emscripten_date_now());
    }
    std::unique_ptr<GameSession> makeGame(const Options& o, const ResolvedSettings& settings, engine::Clock& clock,
                                          uint64_t seed, platform::AudioOutput*) override {
        return std::make_unique<WebHost>(o, settings, clock, seed, describe(o), std::make_unique<platform::web::FetchHttp>(),
                                         text_.ok() ? &text_ : nullptr, &audio, quota_);
    }
    bool opened(GameSession& game, std::string&) override {
        visible = game.main()->visibleArea();
        canvas_ = std::make_unique<platform::web::SoftCanvas>(visible);
        platform::web::setFrameStage(visible);
        return true;
    }
    bool poll(HostInput& input) override {
        if (inputs.empty()) return false;
        input = std::move(inputs.front());
        inputs.pop_front();
        return true;
    }
    void running(double fps) override {
        turnStart_ = nowMs();
        if (!audio.pulled()) {
            // Until the first touch starts the page's audio, the mix keeps time on its own.
            size_t frames = static_cast<size_t>(platform::kAudioRate / fps);
            scratch_.resize(2 * frames);
            audio.render(scratch_.data(), frames);
        }
        tickStart_ = nowMs();
    }
    void present(engine::Stage& stage, bool) override {
        const double t1 = nowMs();
        // Only what changed since the frame on the page is drawn and put; a still
        // screen costs its tick and the walk that finds nothing changed.
        const auto& parts = canvas_->drawChanges(stage);
        if (!parts.empty()) {
            parts_.clear();
            for (const platform::soft::PixelRect& r : parts) parts_.insert(parts_.end(), {r.l, r.t, r.r, r.b});
            tovra_present(canvas_->bytes(), canvas_->width(), canvas_->height(), parts_.data(),
                          static_cast<int>(parts.size()));
        }
        shares_.stepMs += t1 - tickStart_;
        shares_.renderMs += nowMs() - t1;
        ++shares_.frames;
        tovra_report(shares_.stepMs, shares_.renderMs, static_cast<double>(shares_.frames), shares_.longestMs, 0);
    }
    // The page's turns come when the game needs one: at its next tick, or after a
    // paused turn's wait; never more often (a page frame callback at the display's rate
    // would wake the page two or three times a tick for nothing).
    void wait(int ms) override { nextTurnMs = ms; }
    void turnEnds(double msLeft, double period) override {
        nextTurnMs = std::max(0.0, msLeft);
        if (soundMaker == SoundMaker::Worker && !soundAsked) {
            // One sound at a time, so one asked for meanwhile goes next.
            std::string_view name;
            if (content::sound::handOut(name)) {
                soundAsked = true;
                tovra_sound_request(std::string(name).c_str());
            }
        } else if (soundMaker == SoundMaker::Slices && soundsLeft_ && msLeft > period / 2) {
            // What is left of the frame makes the next sound (one asset a frame at most).
            soundsLeft_ = content::sound::prepareSlice();
        }
        shares_.longestMs = std::max(shares_.longestMs, nowMs() - turnStart_);
    }

    platform::web::WebAudio audio;
    engine::Rect visible;
    std::deque<HostInput> inputs;
    double nextTurnMs = 0;  // how long after this turn's end the next one is due

private:
    platform::web::StbText text_;
    std::unique_ptr<platform::web::SoftCanvas> canvas_;
    uint64_t quota_;
    bool soundsLeft_ = true;
    Shares shares_;
    std::vector<float> scratch_;
    std::vector<int> parts_;  // the changed parts for the page: l, t, r, b each
    double turnStart_ = 0, tickStart_ = 0;
};

struct Game {
    Options options;
    ResolvedSettings settings;
    std::unique_ptr<GamePage> page;
    std::unique_ptr<RealTimeRun> run;
};

// ---- a stepped run ----

// The page's side of a stepped run: the runner (Runner.h) runs it a frame at a time.
class SteppedPage : public RunnerHost {
public:
    SteppedPage(uint64_t quota, bool draw) : text_(kFontPath), quota_(quota), draw_(draw) {}
    uint64_t defaultSeed() override { return 1; }
    std::unique_ptr<GameSession> makeGame(const Options& o, const ResolvedSettings& settings, engine::Clock& clock,
                                          uint64_t seed, platform::AudioOutput* mixed) override {
        return std::make_unique<WebHost>(o, settings, clock, seed, describe(o), nullptr, text_.ok() ? &text_ : nullptr,
                                         mixed, quota_);
    }
    bool opened(GameSession& game, std::string&) override {
        canvas_ = std::make_unique<platform::web::SoftCanvas>(game.main()->visibleArea());
        return true;
    }
    void frameBegins(engine::Stage&) override { t0_ = nowMs(); }
    void frameStepped(engine::Stage& stage, int64_t frame) override {
        const double t1 = nowMs();
        shares.stepMs += t1 - t0_;
        if (draw_ || frame == 0) {
            render(*canvas_, stage);
            shares.renderMs += nowMs() - t1;
        }
        ++shares.frames;
    }
    Shares shares;

private:
    platform::web::StbText text_;
    std::unique_ptr<platform::web::SoftCanvas> canvas_;
    uint64_t quota_;
    bool draw_;  // ?render: draw every frame too (for the shares of the budget)
    double t0_ = 0;
};

struct Stepped {
    Options options;
    ResolvedSettings settings;
    std::unique_ptr<SteppedPage> page;
    std::unique_ptr<SteppedRun> run;
};

Game* game = nullptr;
Stepped* stepped = nullptr;


// The game's next turn: at its due time, in the first page frame after it, so the
// picture is drawn where the page draws (a picture put from a timer costs the browser more)
// and the page is not woken at the display's rate for nothing. A hidden page gets no page
// frames: its game (asleep) gets no turn until the page shows again.
EM_JS(void, tovra_next_turn, (double ms), {
    const turn = () => requestAnimationFrame(() => Module._tovra_game_turn());
    if (ms > 0) setTimeout(turn, ms); else turn();
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tovra_game_turn() {
    game->page->nextTurnMs = 0;
    if (!game->run->turn()) {
        game->run->finish();
        return;
    }
    tovra_next_turn(game->page->nextTurnMs);
}

namespace {

void steppedSlice() {
    Stepped& s = *stepped;
    // As many frames as fit in about 30 ms, then the page gets its turn.
    const double until = nowMs() + 30;
    bool more = true;
    while (more && nowMs() < until) more = s.run->frame();
    if (!more) s.run->finish();
    const Shares& sh = s.page->shares;
    tovra_report(sh.stepMs, sh.renderMs, static_cast<double>(sh.frames), sh.longestMs, more ? 0 : 1);
    if (!more) emscripten_cancel_main_loop();
}

// The page hidden is the phone's app sent to the background: the game is deactivated at
// once, inside the page's event (a hidden page runs no frames, so a turn may never come),
// and what deactivation does (the save flushed to the store, the sound paused) is done
// before the handler returns. Shown again, it is activated as the desktop's window is.
bool pageAsleep = false;

void setAsleep(bool asleep) {
    if (!game || !game->run->game() || asleep == pageAsleep) return;
    pageAsleep = asleep;
    HostInput input;
    input.kind = asleep ? HostInput::Kind::Deactivate : HostInput::Kind::Activate;
    // The finger and keys that came before are the game's first.
    while (!game->page->inputs.empty()) {
        game->run->takeNow(game->page->inputs.front());
        game->page->inputs.pop_front();
    }
    game->run->takeNow(input);
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setAsleep(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

extern "C" {

// The finger: kind 0 down, 1 up, 2 move; (fx, fy) the point as fractions of the canvas.
EMSCRIPTEN_KEEPALIVE void tovra_pointer(int kind, double fx, double fy) {
    if (watchPagePointer(kind, fx, fy) || !game) return;
    const engine::Rect& visible = game->page->visible;
    HostInput input;
    input.kind = kind == 0 ? HostInput::Kind::Down : kind == 1 ? HostInput::Kind::Up : HostInput::Kind::Move;
    input.x = visible.x + fx * visible.width;
    input.y = visible.y + fy * visible.height;
    game->page->inputs.push_back(std::move(input));
}

EMSCRIPTEN_KEEPALIVE void tovra_key(int down, const char* name, int repeat) {
    if (watchPageKey(down, name, repeat) || !game) return;
    HostInput input;
    input.kind = down ? HostInput::Kind::KeyDown : HostInput::Kind::KeyUp;
    input.key = name;
    input.repeat = down && repeat != 0;
    game->page->inputs.push_back(std::move(input));
}

// The page is going away (pagehide): asleep first, as when hidden, then the exit.
EMSCRIPTEN_KEEPALIVE void tovra_page_exit() {
    setAsleep(true);
    if (game && game->run->game()) game->run->game()->sendLifecycle(engine::AppEvent::Exiting);
}

// The sound worker has loaded (ok) or cannot run (0: the game makes its sounds itself).
EMSCRIPTEN_KEEPALIVE void tovra_sound_worker(int ok) {
    soundMaker = ok ? SoundMaker::Worker : SoundMaker::Slices;
    soundAsked = false;
}

// The worker made the sound `name`: `count` interleaved stereo samples.
EMSCRIPTEN_KEEPALIVE void tovra_sound_made(const char* name, const int16_t* pcm, int count) {
    content::sound::provide(name, content::sound::Pcm(pcm, pcm + std::max(count, 0)));
    soundAsked = false;
}

// The page's audio node asks for `frames` stereo frames into `out`.
EMSCRIPTEN_KEEPALIVE void tovra_audio_pull(float* out, int frames) {
    if (game) game->page->audio.pull(out, static_cast<size_t>(frames));
}

}  // extern "C"

int main(int argc, char** argv) {
    Options o;
    std::string error;
    // The page adds its own flags after the ones the program knows: --quota BYTES, --render.
    uint64_t quota = 0;
    bool draw = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--quota" && i + 1 < argc) quota = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--render") draw = true;
        else args.push_back(argv[i]);
    }
    if (!parseOptions(static_cast<int>(args.size()), args.data(), o, error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 2;
    }
    try {
        enemy::stageWaves(1);
    } catch (const enemy::WaveTableError& e) {
        std::fprintf(stderr, "tovra: %s\n", e.what());
        return 1;
    }
    ResolvedSettings settings;
    if (!resolveSettings(o, settings, error)) {
        std::fprintf(stderr, "tovra: %s\n", error.c_str());
        return 2;
    }
    content::sound::prepareInSlices();
    // ?watch=URL (watch-pre.js): the replay viewer, on nothing of the page's own save.
    if (!o.watchPath.empty()) return runWatchPage(o, settings);
    if (o.headless) {
        auto* s = new Stepped;
        s->options = o;
        s->settings = settings;
        s->page = std::make_unique<SteppedPage>(quota, draw);
        s->run = std::make_unique<SteppedRun>(*s->page, s->options, s->settings);
        if (!s->run->begin()) return s->run->code();
        stepped = s;
        emscripten_set_main_loop(steppedSlice, 0, false);
        return 0;
    }
    auto* g = new Game;
    g->options = o;
    g->settings = settings;
    g->page = std::make_unique<GamePage>(quota);
    g->run = std::make_unique<RealTimeRun>(*g->page, g->options, g->settings);
    if (!g->run->begin()) return g->run->code();
    game = g;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    tovra_next_turn(0);
    return 0;
}
