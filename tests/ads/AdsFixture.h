#pragma once
// The game's side of the ads on the stepped clock, talking real HTTP (libcurl) to servers
// on the loopback address, with the desktop's card web views or the fake ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "content/app/AppDescriptor.h"
#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"
#include "platform/fake/FakeWebView.h"
#include "platform/sdl/CardWebView.h"
#include "platform/sdl/CurlHttp.h"
#include "platform/sdl/SettledHttp.h"
#include "tests/ads/LoopbackServer.h"

struct AdsFixture : ::testing::Test {
    static constexpr int64_t kEpoch = 1'800'000'000'000;
    engine::SteppedClock clock{kEpoch};
    std::unique_ptr<engine::Runtime> rt;
    platform::Platform plat;
    std::unique_ptr<platform::sdl::SettledHttp> http;
    std::unique_ptr<platform::sdl::CardWebViews> cards;
    platform::fake::FakeWebViews fakeViews;
    platform::fake::FakeBrowser browser;
    platform::fake::FakeFiles files;
    platform::fake::FakeKeyValueStore kv;
    platform::fake::FakeAudio audio;
    std::shared_ptr<Main> main;
    std::filesystem::path dataDir;
    int settleLimitMs = 5000;  // how long a frame waits for answers (short when a page is held)

    void SetUp() override {
        rt = std::make_unique<engine::Runtime>(clock, 7);
        dataDir = std::filesystem::temp_directory_path() /
                  ("tovra-ads-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        platform::sdl::CurlHttp::Options o;
        o.maxBodyBytes = 1u << 20;
        http = std::make_unique<platform::sdl::SettledHttp>(std::make_unique<platform::sdl::CurlHttp>(o));
        cards = std::make_unique<platform::sdl::CardWebViews>(http.get());
        plat.dataDir = dataDir.string();
        plat.system.desktop = true;
        plat.system.language = "ja";
        plat.system.appDescriptor = content::appDescriptor();
        plat.http = http.get();
        plat.browser = &browser;
        plat.files = &files;
        plat.kv = &kv;
        plat.audio = &audio;
        plat.webViews = cards.get();
        platform::install(&plat);
    }
    void TearDown() override {
        if (main) rt->stage().root().removeChild(main.get());
        main.reset();
        MyFileObject::forgetAll();
        cards.reset();
        http.reset();  // the client posts to the stage: it goes first
        rt.reset();
        platform::install(nullptr);
        std::filesystem::remove_all(dataDir);
    }
    void useFakeViews() { plat.webViews = &fakeViews; }
    static ServerSettings adServerAt(const std::string& host) {
        ServerSettings s;
        s.adServer.host = host;
        return s;
    }
    void boot(ServerSettings s) { main = Main::create(s); }
    void relaunch(ServerSettings s) {
        rt->stage().root().removeChild(main.get());
        main.reset();
        MyFileObject::forgetAll();
        boot(s);
    }
    // One frame: the answers outstanding arrive, the tick runs, `ms` pass.
    void frame(int64_t ms = 0) {
        http->settle(rt->stage(), settleLimitMs);
        rt->step();
        if (ms > 0) clock.advanceMs(ms);
        else clock.stepFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Jumps the clock by `ms` in one step (a late timer fires once), then one frame.
    void after(int64_t ms) {
        clock.advanceMs(ms);
        frame();
    }
    // A finger's tap at the middle of an object.
    void press(engine::DisplayObject* o) {
        engine::Rect b = o->getBounds(nullptr);
        rt->stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt->stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
    // Delivers answers until `n` requests reached `path` (the network is real: bounded wait).
    bool waitFor(LoopbackServer& s, const std::string& path, int n) {
        for (int i = 0; i < 2000 && s.count(path) < n; ++i) {
            rt->stage().deliverEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return s.count(path) >= n;
    }
};

// A port on the loopback address where nothing listens (a refused connection).
int closedPort();

inline std::string page(const std::string& title, const std::string& extra = "") {
    return "<html><head><title>" + title + "</title></head><body>" + extra + "</body></html>";
}
