#include "app/web/WatchPage.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/RecordRules.h"
#include "app/Runner.h"
#include "app/TextInput.h"
#include "app/WatchPlayer.h"
#include "app/WatchView.h"
#include "content/app/AppDescriptor.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/OfflineHttp.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/web/FrameWebView.h"
#include "platform/web/SoftCanvas.h"
#include "platform/web/StbText.h"

namespace {

// Where the downloaded replay is kept: the page's file system in memory (never IDBFS).
constexpr const char* kReplayPath = "/watch.replay";
constexpr const char* kFontPath = "/font.ttf";

// The replay at `url`, fetched when it is of the page's own origin (http or https, no
// redirect), at most `limit` bytes, into kReplayPath. Returns 0 when it was refused
// (Module.tovraWatchFetch.why says why), 1 when the download has started; its state is
// then 0 (under way), 1 (in the file system) or -1 (failed, and why).
EM_JS(int, tovra_watch_fetch, (const char* urlText, double limit, const char* path), {
    const state = Module.tovraWatchFetch = { state: 0, why: "", bytes: 0 };
    let url = null;
    try { url = new URL(UTF8ToString(urlText), location.href); } catch (e) { url = null; }
    if (!url || (url.protocol !== 'http:' && url.protocol !== 'https:')) { state.why = 'only an http or https address of this page is watched'; return 0; }
    if (url.origin !== location.origin) { state.why = "only a replay from this page's own server is watched"; return 0; }
    const file = UTF8ToString(path);
    (async () => {
        try {
            const r = await fetch(url.href, { credentials: 'same-origin', redirect: 'error', cache: 'no-store' });
            if (!r.ok) throw new Error('the server answered ' + r.status);
            const told = Number(r.headers.get('Content-Length'));
            if (told > limit) throw new Error('it is longer than a replay may be');
            const reader = r.body.getReader();
            const parts = [];
            let total = 0;
            for (;;) {
                const { done, value } = await reader.read();
                if (done) break;
                total += value.length;
                if (total > limit) { reader.cancel(); throw new Error('it is longer than a replay may be'); }
                parts.push(value);
            }
            const bytes = new Uint8Array(total);
            let at = 0;
            for (const p of parts) { bytes.set(p, at); at += p.length; }
            FS.writeFile(file, bytes);
            state.bytes = total;
            state.state = 1;
        } catch (e) {
            state.why = (e && e.message) ? e.message : String(e);
            state.state = -1;
        }
    })();
    return 1;
});
EM_JS(int, tovra_watch_fetch_state, (), { return Module.tovraWatchFetch ? Module.tovraWatchFetch.state : -1; });
EM_JS(char*, tovra_watch_fetch_why, (), {
    const why = (Module.tovraWatchFetch && Module.tovraWatchFetch.why) || 'it could not be fetched';
    const n = lengthBytesUTF8(why) + 1, p = _malloc(n);
    stringToUTF8(why, p, n);
    return p;
});
// The one line on the page when nothing can be watched (watch-pre.js shows it).
EM_JS(void, tovra_watch_notice, (const char* line), { Module.tovraWatchNotice(UTF8ToString(line)); });
EM_JS(void, tovra_watch_present, (const uint8_t* rgba, int w, int h), {
    const canvas = Module.canvas;
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; Module.tovraImage = null; }
    const ctx = Module.tovraContext || (Module.tovraContext = canvas.getContext('2d', { alpha: false }));
    if (!Module.tovraImage) Module.tovraImage = ctx.createImageData(w, h);
    Module.tovraImage.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
    ctx.putImageData(Module.tovraImage, 0, 0);
    if (!window.tovraFirstFrameMs) window.tovraFirstFrameMs = performance.now();
});
// What the viewer shows now, for the page's tests: the battle (1 …), its frame, its end,
// the speed, and the buttons' rectangles in stage points.
EM_JS(void, tovra_watch_report, (int battle, int count, double frame, double end, int over, int done, double speed,
                                 const double* buttons, int nButtons), {
    const b = [];
    for (let i = 0; i < nButtons; ++i) b.push(Array.from(HEAPF64.subarray((buttons >> 3) + 4 * i, (buttons >> 3) + 4 * i + 4)));
    window.tovraWatch = { battle: battle, count: count, frame: frame, end: end, over: !!over, done: !!done, speed: speed, buttons: b };
});
EM_JS(void, tovra_watch_event, (const char* line), { console.log(UTF8ToString(line)); });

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
        s.osName = "Linux";
        s.manufacturer = "Linux";
        s.desktop = true;
    }
    s.screenWidth = o.device.empty() ? 640 : o.screenWidth;
    s.screenHeight = o.device.empty() ? 960 : o.screenHeight;
    return s;
}

class NoBrowser : public platform::Browser {
public:
    bool open(const std::string&) override { return false; }
};

// A watched battle's game on the page: its save the stores in memory it is given, no
// network, no browser, no web views; its event lines go to the console as the page's do.
class WatchedGame : public GameSession {
public:
    WatchedGame(const Options& o, const ResolvedSettings& settings, engine::Clock& clock, uint64_t seed,
                const save::Record& record, engine::TextRasterizer* text, platform::AudioOutput* audio,
                std::string& error)
        : servers_(settings.servers), mute_(o.mute), runtime_(clock, seed), http_(nullptr) {
        runtime_.setText(text);
        platform_.system = describe(o);
        platform_.http = &http_;
        platform_.browser = &browser_;
        platform_.audio = audio;
        platform_.files = &files_;
        platform_.kv = &kv_;
        platform_.requestExit = [this](int code) {
            exitRequested_ = true;
            exitCode_ = code;
        };
        platform::install(&platform_);
        // The record is written before anyone listens to the game's events (as a replay's
        // save in memory is, GameHost::keepSaveInMemory); then the lines go to the console.
        writeGameRecord(record, error);
        runtime_.events().setSink([](const std::string& line) { tovra_watch_event(line.c_str()); });
    }
    ~WatchedGame() override {
        if (main_) runtime_.stage().root().removeChild(main_.get());
        main_.reset();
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
    platform::OfflineHttp http_;
    NoBrowser browser_;
    platform::fake::FakeFiles files_;
    platform::fake::FakeKeyValueStore kv_;
    std::shared_ptr<Main> main_;
    bool exitRequested_ = false;
    int exitCode_ = 0;
};

std::unique_ptr<GameSession> makeWatchedGame(const Options& o, const ResolvedSettings& settings, engine::Clock& clock,
                                             uint64_t seed, const save::Record& record, engine::TextRasterizer* text,
                                             platform::AudioOutput* audio, std::string& error) {
    return std::make_unique<WatchedGame>(o, settings, clock, seed, record, text, audio, error);
}

// The viewer on the page, a turn a page frame: the download, then the battles, as the
// window's viewer plays them (Watch.cpp).
struct WatchPage {
    Options o;
    ResolvedSettings settings;
    std::string url;
    platform::web::StbText text{kFontPath};
    std::vector<BattleReplay> battles;
    std::vector<save::Record> records;
    std::unique_ptr<WatchPlayer> viewer;
    WatchView view;
    std::unique_ptr<platform::web::SoftCanvas> canvas;
    engine::Rect visible{0, 0, 640, 960};
    std::deque<HostInput> inputs;
    size_t n = 0;
    double owed = 0, last = 0;
    bool done = false;
};

WatchPage* page = nullptr;

// How long a turn runs frames unseen toward a seek's target (as the window's viewer).
constexpr double kSeekMsPerTurn = 16;
constexpr double kPeriodMs = 1000.0 / 24;

void stop(const std::string& line) {
    tovra_watch_notice(("tovra: " + line).c_str());
    emscripten_cancel_main_loop();
}

void report(WatchPage& p) {
    double rects[4 * WatchView::kButtons];
    for (int i = 0; i < WatchView::kButtons; ++i) {
        const engine::Rect r = p.view.buttonRect(i);
        rects[4 * i] = r.x;
        rects[4 * i + 1] = r.y;
        rects[4 * i + 2] = r.width;
        rects[4 * i + 3] = r.height;
    }
    WatchBattle* b = p.viewer ? p.viewer->battle() : nullptr;
    tovra_watch_report(int(p.n + 1), int(p.battles.size()), b ? double(b->frame()) : 0, b ? double(b->b.endFrame) : 0,
                       b && b->over, p.done, p.view.speed(), rects, WatchView::kButtons);
}

// Opens battle n and shapes the canvas on its visible area: false when it cannot.
bool openBattle(WatchPage& p, size_t n) {
    p.n = n;
    if (!p.viewer->open(n)) return false;
    p.visible = p.viewer->battle()->steps->game()->main()->visibleArea();
    p.canvas = std::make_unique<platform::web::SoftCanvas>(p.visible);
    platform::web::setFrameStage(p.visible);
    p.owed = 0;
    p.last = emscripten_get_now();
    return true;
}

// The download is in: the battles read and checked, the first one opened.
bool begin(WatchPage& p) {
    Options read = p.o;
    read.watchPath = kReplayPath;
    std::string error;
    if (!loadWatchBattles(read, p.battles, p.records, error)) {
        // The message names the file by where the page keeps it: name it by its address.
        const std::string kept = quoteText(kReplayPath), named = quoteText(p.url);
        for (size_t at = error.find(kept); at != std::string::npos; at = error.find(kept, at + named.size()))
            error.replace(at, kept.size(), named);
        stop(error);
        return false;
    }
    if (p.battles.empty()) return stop(quoteText(p.url) + " holds no battle"), false;
    p.viewer = std::make_unique<WatchPlayer>(makeWatchedGame, p.o, p.settings, p.battles, p.records,
                                             p.text.ok() ? &p.text : nullptr, nullptr, nullptr);
    p.viewer->setView(&p.view);
    if (!openBattle(p, 0)) return stop(quoteText(p.url) + ": its battle could not be started"), false;
    return true;
}

void turn() {
    WatchPage& p = *page;
    if (!p.viewer) {
        const int state = tovra_watch_fetch_state();
        if (state == 0) return;
        if (state < 0) {
            char* why = tovra_watch_fetch_why();
            stop("the replay " + quoteText(p.url) + " could not be fetched: " + why);
            free(why);
            return;
        }
        if (!begin(p)) return;
    }
    bool seek = false, next = false;
    int64_t target = 0;
    while (!p.inputs.empty()) {
        HostInput in = std::move(p.inputs.front());
        p.inputs.pop_front();
        using K = HostInput::Kind;
        WatchView::Action a = WatchView::Action::None;
        if (in.kind == K::KeyDown) a = p.view.key(in.key, in.repeat);
        else if (in.kind == K::Down) a = p.view.pointer(0, in.x, in.y);
        else if (in.kind == K::Move) a = p.view.pointer(1, in.x, in.y);
        else if (in.kind == K::Up) a = p.view.pointer(2, in.x, in.y);
        switch (a) {
            case WatchView::Action::Quit: break;  // a page is left by its own means
            case WatchView::Action::Next: next = true; break;
            case WatchView::Action::Step:
                if (!p.viewer->seeking()) p.viewer->step();
                break;
            case WatchView::Action::Start:
                seek = true;
                target = 1;
                break;
            case WatchView::Action::Seek:
                seek = true;
                target = p.view.seekTarget();
                break;
            case WatchView::Action::Hitboxes: p.viewer->battle()->steps->toggleHitboxes(); break;
            case WatchView::Action::None: break;
        }
    }
    if (next && p.n + 1 < p.battles.size()) {
        if (!openBattle(p, p.n + 1)) return stop(quoteText(p.url) + ": its next battle could not be started");
        report(p);
        return;
    }
    if (seek) {
        const size_t made = p.viewer->made();
        p.viewer->seekTo(target);
        if (p.viewer->made() != made) {  // the battle was made again: that is this turn's work
            p.last = emscripten_get_now();
            return;
        }
    }
    if (p.viewer->seeking()) {
        p.viewer->seekOn(INT64_MAX, kSeekMsPerTurn);
        p.last = emscripten_get_now();
        if (p.viewer->seeking()) return;
    }
    const double now = emscripten_get_now();
    const double ms = now - p.last;
    p.last = now;
    WatchBattle& b = *p.viewer->battle();
    if (!p.view.paused() && !p.view.dragging() && !b.over) {
        p.owed += std::min(ms, 250.0) / kPeriodMs * p.view.speed();
        for (int due = 0; p.owed >= 1 && due < 8; p.owed -= 1, ++due)
            if (!p.viewer->step()) {
                p.view.setPaused(true);  // the battle's end stays on screen
                p.owed = 0;
                break;
            }
        if (p.owed > 8) p.owed = 0;  // fell behind: never race to catch up
    } else {
        p.owed = 0;
    }
    if (p.viewer->code() != 0) return stop(quoteText(p.url) + ": the battle failed");
    if (b.over && p.n + 1 == p.battles.size()) p.done = true;
    p.view.update();
    p.canvas->clear(0xFF000000u);
    b.steps->game()->runtime().stage().render(*p.canvas);
    tovra_watch_present(p.canvas->rgba(), p.canvas->width(), p.canvas->height());
    report(p);
}

}  // namespace

int runWatchPage(const Options& o, const ResolvedSettings& settings) {
    auto* p = new WatchPage;
    // No sound yet on the page's viewer: what is watched plays into the run's own mix,
    // which nothing hears.
    p->o = o;
    p->settings = settings;
    p->url = o.watchPath;
    if (!p->text.ok()) engine::log("web: the font " + std::string(kFontPath) + " could not be read; no text is drawn");
    page = p;
    if (!tovra_watch_fetch(p->url.c_str(), double(kMaxTextFileBytes), kReplayPath)) {
        char* why = tovra_watch_fetch_why();
        tovra_watch_notice(("tovra: " + quoteText(p->url) + " is not watched: " + why).c_str());
        free(why);
        return 0;
    }
    emscripten_set_main_loop(turn, 0, false);
    return 0;
}

bool watchPagePointer(int kind, double fx, double fy) {
    if (!page) return false;
    HostInput in;
    in.kind = kind == 0 ? HostInput::Kind::Down : kind == 1 ? HostInput::Kind::Up : HostInput::Kind::Move;
    in.x = page->visible.x + fx * page->visible.width;
    in.y = page->visible.y + fy * page->visible.height;
    page->inputs.push_back(std::move(in));
    return true;
}

bool watchPageKey(int down, const char* name, int repeat) {
    if (!page) return false;
    if (!down) return true;
    HostInput in;
    in.kind = HostInput::Kind::KeyDown;
    in.key = name;
    in.repeat = repeat != 0;
    page->inputs.push_back(std::move(in));
    return true;
}
