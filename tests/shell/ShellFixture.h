/*
 * Boots Main on an engine runtime whose clock moves only when a test moves it, with the platform's
 * HTTP, browser, files, key-value store and audio replaced by fakes. SetUp wires the fakes into
 * plat and installs it but creates no Main, so a test can first adjust plat, for instance with
 * phone, and then call boot. After that frames, tapAt and press drive the game through the
 * runtime's stage. relaunch puts a new Main on the same runtime, clock, fakes and data directory.
 */
#pragma once
// A running game on the stepped clock, with fake platform services.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Runtime.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"
#include "game/save/MyFileObject.h"
#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/fake/FakeServices.h"

struct ShellFixture : ::testing::Test {
    static constexpr int64_t kEpoch = 1'800'000'000'000;  // a fixed wall clock start
    engine::SteppedClock clock{kEpoch};
    std::unique_ptr<engine::Runtime> rt;
    platform::Platform plat;
    platform::fake::FakeHttp http;
    platform::fake::FakeBrowser browser;
    platform::fake::FakeFiles files;
    platform::fake::FakeKeyValueStore kv;
    platform::fake::FakeAudio audio;
    std::shared_ptr<Main> main;
    // Stays -1 until the game asks to exit, so a test can tell no request from an exit with code
    // 0.
    int exitCode = -1;
    std::filesystem::path dataDir;

    void SetUp() override {
        rt = std::make_unique<engine::Runtime>(clock, 7);
        // The process id and test name keep test processes running side by side out of each
        // other's directory.
        dataDir = std::filesystem::temp_directory_path() /
                  ("tovra-shell-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        plat.dataDir = dataDir.string();
        plat.system.desktop = true;
        plat.system.language = "ja";
        plat.http = &http;
        plat.browser = &browser;
        plat.files = &files;
        plat.kv = &kv;
        plat.audio = &audio;
        plat.requestExit = [this](int c) { exitCode = c; };
        platform::install(&plat);
    }
    void TearDown() override {
        // main is null if the test never booted. Otherwise it leaves the stage here, while the
        // runtime that holds the stage still exists.
        if (main) rt->stage().root().removeChild(main.get());
        main.reset();
        MyFileObject::forgetAll();
        rt.reset();
        platform::install(nullptr);
        std::filesystem::remove_all(dataDir);
    }
    void phone(const char* manufacturer, int w, int h) {
        plat.system.desktop = false;
        plat.system.manufacturer = manufacturer;
        plat.system.osName = manufacturer;
        plat.system.screenWidth = w;
        plat.system.screenHeight = h;
    }
    void boot(ServerSettings s = {}) { main = Main::create(s); }
    // Ends this "process" (the files stay) so the next boot is a new launch.
    void relaunch(ServerSettings s = {}) {
        rt->stage().root().removeChild(main.get());
        main.reset();
        MyFileObject::forgetAll();
        boot(s);
    }
    // One frame: tick at the current time, then 1000/24 ms pass.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt->step();
            clock.stepFrame();
        }
    }
    void tapAt(double x, double y) {
        rt->stage().pointerDown(x, y);
        rt->stage().pointerUp(x, y);
    }
    void press(engine::DisplayObject* o) {
        engine::Rect b = o->getBounds(nullptr);
        // The middle of the bounds: x 100 and width 40 tap at 120.
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }
};
