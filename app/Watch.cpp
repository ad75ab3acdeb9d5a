#include "app/Watch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/Runner.h"
#include "app/SaveTool.h"
#include "app/Screen.h"
#include "app/TextInput.h"
#include "app/WatchView.h"
#include "engine/Clock.h"
#include "game/dungeon/GameScene2.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/MemoryAudio.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"

#ifndef TOVRA_WATCH_NO_WINDOW
#include <SDL.h>

#include "content/sound/SoundLibrary.h"
#include "platform/sdl/DesktopWindow.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlText.h"
#endif

namespace {

int fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "tovra: %s\n", message.c_str());
    return code;
}

// Links go to no browser while watching.
class NoBrowser : public platform::Browser {
public:
    bool open(const std::string&) override { return false; }
};

// The record a battle starts on, as `save set` would write it, in stores held in memory.
bool fillRecord(platform::Files& files, platform::KeyValueStore& kv, const save::Record& values, std::string& error) {
    Options o;
    ResolvedSettings s;
    engine::SteppedClock clock;
    GameHost host(o, s, clock, 1, GameHost::describeSystem(o, 640, 960), nullptr, nullptr, nullptr, nullptr);
    host.useStorage(&files, &kv);
    if (!host.openStorage(error)) return false;
    auto so = MyFileObject::getLocal("tovra");
    for (const auto& [k, v] : values) so->data[k] = v;
    bool primary = so->flush();
    bool secondary = false;
    auto& life = host.runtime().lifecycle();
    auto token = life.add(engine::AppEvent::Deactivate, [&] { secondary = so->flush(); });
    life.dispatch(engine::AppEvent::Deactivate);
    life.dispatch(engine::AppEvent::Activate);
    if (!primary || !secondary) {
        error = "the battle's record could not be put in memory";
        return false;
    }
    return true;
}

// Plays sounds on the device, except while the viewer runs frames unseen (a seek): then
// they go to a mix that nothing hears and only keeps time.
class GatedAudio : public platform::AudioOutput {
public:
    explicit GatedAudio(platform::AudioOutput* heard) : heard_(heard), unheard_(24, false) {}
    bool quiet = false;
    std::shared_ptr<platform::AudioChannel> play(const platform::Sound& sound, const platform::PlayRequest& request,
                                                 std::function<void()> onComplete) override {
        platform::AudioOutput* to = quiet || !heard_ ? static_cast<platform::AudioOutput*>(&unheard_) : heard_;
        return to->play(sound, request, std::move(onComplete));
    }
    void stopAll() override {
        if (heard_) heard_->stopAll();
        unheard_.stopAll();
    }
    void poll() override {
        if (heard_) heard_->poll();
        unheard_.poll();
    }
    bool silent() const override { return !heard_ || heard_->silent(); }
    bool realTime() const override { return heard_ && heard_->realTime(); }
    bool audible() const override { return heard_ && heard_->audible(); }

private:
    platform::AudioOutput* heard_;
    platform::MemoryAudio unheard_;
};

}  // namespace

namespace {

// The place each watched battle runs: the game with its save in memory, offline, on the
// viewer's text and sound.
class WatchHost : public RunnerHost {
public:
    WatchHost(engine::TextRasterizer* text, platform::AudioOutput* audio, ScreenCapture* capture)
        : text_(text), audio_(audio), capture_(capture) {}
    WatchBattle* battle = nullptr;
    WatchView* view = nullptr;

    uint64_t defaultSeed() override { return 1; }
    std::unique_ptr<GameSession> makeGame(const Options& o, const ResolvedSettings& settings, engine::Clock& clock,
                                          uint64_t seed, platform::AudioOutput* mixed) override {
        battle->files = std::make_unique<platform::fake::FakeFiles>();
        battle->kv = std::make_unique<platform::fake::FakeKeyValueStore>();
        std::string error;
        if (!fillRecord(*battle->files, *battle->kv, battle->record, error)) fail(error);
        auto game = std::make_unique<GameHost>(o, settings, clock, seed, GameHost::describeSystem(o, 640, 960), nullptr,
                                               std::make_unique<NoBrowser>(), text_, audio_ ? audio_ : mixed);
        game->useStorage(battle->files.get(), battle->kv.get());
        return game;
    }
    bool opened(GameSession& game, std::string&) override {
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
    engine::TextRasterizer* text_;
    platform::AudioOutput* audio_;
    ScreenCapture* capture_;
};

bool loadBattles(const Options& o, std::vector<BattleReplay>& battles, std::vector<save::Record>& records,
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
    for (size_t n = 0; n < battles.size(); ++n) {
        const BattleReplay& b = battles[n];
        save::Record values;
        values["lv"] = b.lv;
        values["stageNo"] = b.stageNo;
        values["chapterNo"] = b.chapterNo;
        values["hiscore" + std::to_string(b.stage)] = b.hiscore;
        values["soundNg"] = b.soundNg;
        for (const auto& [k, v] : values)
            if (!checkRecordValue(k, v, error))
                return error = name + " battle " + std::to_string(n + 1) + ": " + error + ", got " +
                               std::to_string(*v.asInt()),
                       false;
        records.push_back(std::move(values));
    }
    return true;
}

std::string differsLine(const ReplayVerdict& v) {
    return "this replay was made by another version (" + v.why + ")";
}

}  // namespace

// ---- the viewer: a battle's session, its frames and its seeks ----

class Viewer {
public:
    Viewer(WatchHost& host, const Options& o, const ResolvedSettings& settings, std::vector<BattleReplay>& battles,
           std::vector<save::Record>& records)
        : host_(host), o_(o), settings_(settings), battles_(battles), records_(records) {}

    // Starts battle `n` afresh: false when it cannot (the code in code()).
    bool open(size_t n) {
        index_ = n;
        close();
        battle_ = std::make_unique<WatchBattle>(battles_[n], records_[n], o_);
        battle_->settings = settings_;
        battle_->settings.servers = ServerSettings{};  // offline: nothing leaves the machine
        battle_->settings.dataDir.clear();
        host_.battle = battle_.get();
        if (view_) view_->show(battle_.get(), n, battles_.size());
        battle_->steps = std::make_unique<SteppedRun>(host_, battle_->run, battle_->settings, &battle_->b, &battle_->verdict);
        if (!battle_->steps->begin()) {
            code_ = battle_->steps->code();
            return false;
        }
        return true;
    }
    void close() {
        if (audio_) audio_->stopAll();  // the old game's sounds end with it
        if (view_) view_->detach();
        battle_.reset();
    }
    // One frame of the battle: false once it is over.
    bool step() {
        if (!battle_ || battle_->over) return false;
        if (!battle_->steps->frame()) {
            battle_->over = true;
            battle_->code = battle_->steps->finish();
            if (battle_->code != 0) code_ = battle_->code;
            if (view_) view_->update();
            return false;
        }
        return true;
    }
    // To battle frame `target` (at least the battle's first): on from here when it lies
    // ahead, else from the battle's start again.
    void seek(int64_t target) {
        target = std::max<int64_t>(1, std::min(target, battle_->b.endFrame));
        if (battle_->frame() > target || (battle_->over && battle_->frame() != target)) {
            bool hit = view_ && view_->hitboxes();
            if (!open(index_)) return;
            if (hit) battle_->steps->toggleHitboxes();
        }
        if (view_) view_->quiet = true;
        while (battle_->frame() < target && step()) {
        }
        if (view_) {
            view_->quiet = false;
            view_->update();
        }
    }

    WatchBattle* battle() const { return battle_.get(); }
    size_t index() const { return index_; }
    int code() const { return code_; }
    void setAudio(platform::AudioOutput* audio) { audio_ = audio; }
    void setView(WatchView* view) {
        view_ = view;
        host_.view = view;
    }

private:
    WatchHost& host_;
    const Options& o_;
    const ResolvedSettings& settings_;
    std::vector<BattleReplay>& battles_;
    std::vector<save::Record>& records_;
    std::unique_ptr<WatchBattle> battle_;
    size_t index_ = 0;
    WatchView* view_ = nullptr;
    platform::AudioOutput* audio_ = nullptr;
    int code_ = 0;
};

// ---- headless ----

namespace {

int watchHeadless(const Options& o, const ResolvedSettings& settings, std::vector<BattleReplay>& battles,
                  std::vector<save::Record>& records) {
    std::unique_ptr<ScreenCapture> capture = makeScreenCapture();
    WatchHost host(capture ? capture->text() : nullptr, nullptr, capture.get());
    Viewer viewer(host, o, settings, battles, records);
    WatchView view(o.hitboxes);
    viewer.setView(&view);
    for (size_t n = 0; n < battles.size(); ++n) {
        if (!viewer.open(n)) return viewer.code();
        while (viewer.step()) {
        }
        if (viewer.code() != 0) return viewer.code();
        const ReplayVerdict& v = viewer.battle()->verdict;
        const std::string where = quoteText(o.watchPath) + (battles.size() > 1 ? " battle " + std::to_string(n + 1) : "");
        if (v.result == ReplayVerdict::Result::Differs)
            std::fprintf(stderr, "tovra: %s: %s\n", where.c_str(), differsLine(v).c_str());
        viewer.close();
    }
    return 0;
}

}  // namespace

// ---- the window ----

#ifndef TOVRA_WATCH_NO_WINDOW
namespace {

int watchWindow(const Options& o, const ResolvedSettings& settings, std::vector<BattleReplay>& battles,
                std::vector<save::Record>& records) {
    int desktopW = 0, desktopH = 0;
    std::string error;
    if (!platform::sdl::DesktopWindow::startVideo(desktopW, desktopH, error)) return fail(error, 1);
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdlQuit;
    auto text = std::make_unique<platform::sdl::SdlText>();
    auto device = std::make_unique<platform::sdl::SdlAudio>();
    if (device->silent() || o.mute) content::sound::leaveMusicOut();
    content::sound::prepareInBackground();
    GatedAudio audio(o.mute ? nullptr : device.get());
    WatchHost host(text->ok() ? text.get() : nullptr, &audio, nullptr);
    Viewer viewer(host, o, settings, battles, records);
    viewer.setAudio(&audio);
    WatchView view(o.hitboxes);
    viewer.setView(&view);
    std::unique_ptr<platform::sdl::DesktopWindow> window;
    engine::Rect shown{};
    int code = 0;
    using clock = std::chrono::steady_clock;
    const double period = 1000.0 / 24;
    bool quit = false;
    for (size_t n = 0; n < battles.size() && !quit; ++n) {
        if (!viewer.open(n)) return viewer.code();
        const engine::Rect visible = viewer.battle()->steps->game()->main()->visibleArea();
        if (!window || visible.x != shown.x || visible.y != shown.y || visible.width != shown.width ||
            visible.height != shown.height) {
            window.reset();
            platform::sdl::WindowOptions wo;
            wo.screenWidth = battles[n].device.empty() ? 0 : battles[n].screenWidth;
            wo.screenHeight = battles[n].device.empty() ? 0 : battles[n].screenHeight;
            window = platform::sdl::DesktopWindow::open(visible, wo, error);
            if (!window) return fail(error, 1);
            shown = visible;
        }
        double owed = 0;  // frames due at the chosen speed
        auto last = clock::now();
        bool next = false;
        while (!next && !quit) {
            platform::sdl::WindowEvent e;
            bool seek = false;
            while (window->poll(e)) {
                using K = platform::sdl::WindowEvent::Kind;
                WatchView::Action a = WatchView::Action::None;
                if (e.kind == K::Quit) quit = true;
                else if (e.kind == K::KeyDown) a = view.key(e.key, e.repeat);
                else if (e.kind == K::Down) a = view.pointer(0, e.x, e.y);
                else if (e.kind == K::Move) a = view.pointer(1, e.x, e.y);
                else if (e.kind == K::Up) a = view.pointer(2, e.x, e.y);
                switch (a) {
                    case WatchView::Action::Quit: quit = true; break;
                    case WatchView::Action::Next: next = true; break;
                    case WatchView::Action::Step: viewer.step(); break;
                    case WatchView::Action::Start: viewer.seek(1); break;
                    case WatchView::Action::Seek: seek = true; break;  // once, after every event of the turn
                    case WatchView::Action::Hitboxes: viewer.battle()->steps->toggleHitboxes(); break;
                    case WatchView::Action::None: break;
                }
            }
            if (quit || next) break;
            if (seek) {
                viewer.seek(view.seekTarget());
                last = clock::now();
            }
            auto now = clock::now();
            double ms = std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
            if (!view.paused() && !view.dragging() && !viewer.battle()->over) {
                owed += std::min(ms, 250.0) / period * view.speed();
                for (int due = 0; owed >= 1 && due < 8; owed -= 1, ++due)
                    if (!viewer.step()) {
                        view.setPaused(true);  // the battle's end stays on screen
                        owed = 0;
                        break;
                    }
                if (owed > 8) owed = 0;  // fell behind: never race to catch up
            } else {
                owed = 0;
            }
            if (viewer.code() != 0) {
                code = viewer.code();
                quit = true;
                break;
            }
            view.update();
            window->render(viewer.battle()->steps->game()->runtime().stage());
            window->wait(std::max(1, int(period / 4)));
        }
        if (!next) break;
    }
    viewer.close();
    return code;
}

}  // namespace
#endif

int runWatch(const Options& o, const ResolvedSettings& settings) {
    std::vector<BattleReplay> battles;
    std::vector<save::Record> records;
    std::string error;
    if (!loadBattles(o, battles, records, error)) return fail(error);
    if (battles.empty()) return fail(quoteText(o.watchPath) + " holds no battle");
    if (o.headless) return watchHeadless(o, settings, battles, records);
#ifndef TOVRA_WATCH_NO_WINDOW
    return watchWindow(o, settings, battles, records);
#else
    return fail("--watch needs --headless here");
#endif
}
