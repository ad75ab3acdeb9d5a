#include "app/Headless.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/BattleTools.h"
#include "app/GameHost.h"
#include "app/InputScript.h"
#include "app/Screen.h"
#include "engine/Clock.h"
#include "game/shell/Main.h"
#include "platform/Browser.h"
#include "platform/MemoryAudio.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "tovra: %s\n", message.c_str());
    return 2;
}

bool writableTarget(const std::string& path) {
    std::filesystem::path p(path);
    std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return false;
    if (std::filesystem::is_directory(p, ec)) return false;
    return access(dir.c_str(), W_OK) == 0;
}

// The visible centre of an object: the middle of its stage bounds within the visible area.
bool visibleCentre(engine::DisplayObject* o, const engine::Rect& visible, double& x, double& y) {
    engine::Rect b = o->getBounds(nullptr).intersected(visible);
    if (b.empty()) return false;
    x = b.x + b.width / 2;
    y = b.y + b.height / 2;
    return true;
}

// Headless runs hand no link to a real browser: MyUtil::webOpen records it in the event
// log, and this browser only accepts it.
class NoBrowser : public platform::Browser {
public:
    bool open(const std::string& url) override { return platform::isWebUrl(url); }
};

}  // namespace

int runHeadless(const Options& o, const ResolvedSettings& settings, const BattleReplay* replay, ReplayVerdict* verdict) {
    // Check everything the run needs before anything is written.
    std::vector<InputCommand> commands;
    if (!o.inputPath.empty()) {
        std::ifstream in(o.inputPath);
        if (!in) return fail("cannot read the input file '" + o.inputPath + "'");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!parseInputScript(text.str(), commands, error)) return fail(o.inputPath + ": " + error);
    }
    for (const auto& s : o.screenshots)
        if (!writableTarget(s.path)) return fail("cannot write the screenshot '" + s.path + "'");
    if (!o.audioOutPath.empty() && !writableTarget(o.audioOutPath))
        return fail("cannot write the audio file '" + o.audioOutPath + "'");
    std::ofstream events;
    if (!o.eventsPath.empty()) {
        if (!writableTarget(o.eventsPath)) return fail("cannot write the events file '" + o.eventsPath + "'");
        events.open(o.eventsPath, std::ios::trunc);
        if (!events) return fail("cannot write the events file '" + o.eventsPath + "'");
    }
    BattleTools tools(o, replay, verdict);
    if (std::string why; !tools.open(why)) return fail(why);

    int64_t epoch = o.epochMs ? *o.epochMs
                              : std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    engine::SteppedClock clock(epoch);
    platform::SystemInfo system = GameHost::describeSystem(o, 640, 960);
    std::unique_ptr<ScreenCapture> screen = makeScreenCapture();
    // No audio device: the mix is rendered into memory in step with the frames.
    platform::MemoryAudio audio(24, !o.audioOutPath.empty());
    // Headless runs never open a real browser or reach the network: links and requests
    // are recorded in the event log and answered as network failures.
    GameHost host(o, settings, clock, o.seed.value_or(1), system, nullptr,
                  std::make_unique<NoBrowser>(), screen ? screen->text() : nullptr, &audio);
    if (events.is_open())
        host.runtime().events().setSink([&events](const std::string& line) { events << line << '\n'; });
    std::string error;
    if (!host.start(error)) return fail(error);
    Main* main = host.main();
    tools.start(host, &clock);

    std::multimap<int64_t, std::string> shots;
    for (const auto& s : o.screenshots) shots.emplace(s.frame, s.path);

    auto& stage = host.runtime().stage();
    size_t next = 0;
    int64_t frame = 0;
    int code = 0;
    bool quit = false;
    const engine::Rect visible = main->visibleArea();
    for (; o.frames < 0 || frame < o.frames; ++frame) {
        host.runtime().events().setFrame(frame);
        for (; next < commands.size() && commands[next].frame <= frame; ++next) {
            const InputCommand& c = commands[next];
            using V = InputCommand::Verb;
            switch (c.verb) {
                case V::Down: tools.pointerDown(c.x, c.y); break;
                case V::Up: tools.pointerUp(c.x, c.y); break;
                case V::Move: tools.pointerMove(c.x, c.y); break;
                case V::Tap:
                    tools.pointerDown(c.x, c.y);
                    tools.pointerUp(c.x, c.y);
                    break;
                case V::Press: {
                    Scene* scene = main->currentScene();
                    engine::DisplayObject* target = scene ? scene->findPath(c.arg) : nullptr;
                    double x = 0, y = 0;
                    if (!target) return fail(o.inputPath + ": line " + std::to_string(c.line) + ": no object '" + c.arg + "' in the current scene");
                    if (!visibleCentre(target, visible, x, y))
                        return fail(o.inputPath + ": line " + std::to_string(c.line) + ": '" + c.arg + "' is not visible");
                    tools.pointerDown(x, y);
                    tools.pointerUp(x, y);
                    break;
                }
                case V::KeyDown: tools.keyDown(c.arg); break;
                case V::KeyUp: tools.keyUp(c.arg); break;
                case V::Deactivate: tools.lifecycle(engine::AppEvent::Deactivate); break;
                case V::Activate: tools.lifecycle(engine::AppEvent::Activate); break;
                case V::Clock: tools.clockJump(c.ms); break;
                case V::Quit: quit = true; break;
            }
            if (quit) break;
        }
        if (quit) {
            host.sendLifecycle(engine::AppEvent::Exiting);
            break;
        }
        tools.beforeTick();
        host.runtime().step();
        tools.afterTick();
        audio.renderFrame();
        if (host.exitRequested()) {
            code = host.exitCode();
            break;
        }
        auto range = shots.equal_range(frame);
        for (auto it = range.first; it != range.second; ++it) {
            if (!screen) return fail("screenshots need the software renderer, which could not start");
            std::string why;
            if (!screen->capture(stage, visible, it->second, why)) {
                std::fprintf(stderr, "tovra: screenshot '%s' failed: %s\n", it->second.c_str(), why.c_str());
                return 2;
            }
        }
        clock.stepFrame();
        if (tools.done()) break;
    }
    if (std::string why; !tools.finish(why)) return fail(why);
    if (!o.audioOutPath.empty() && !audio.writeWav(o.audioOutPath)) {
        std::fprintf(stderr, "tovra: cannot write the audio file '%s'\n", o.audioOutPath.c_str());
        return 2;
    }
    return code;
}
