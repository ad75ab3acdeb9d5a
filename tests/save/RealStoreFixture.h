#pragma once
// A save store on real files and a real SQLite database in a temporary directory.
// reopen() is a new process: new connections, every store and process flag gone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "platform/Platform.h"
#include "platform/sdl/PosixFiles.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "tests/save/SaveTestUtil.h"

class RealStoreTest : public ::testing::Test {
protected:
    savetest::TempDir dir{"store"};
    engine::SteppedClock clock{1'700'000'000'000};
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<platform::sdl::PosixFiles> files;
    std::unique_ptr<platform::sdl::SqliteKeyValueStore> kv;
    platform::Platform plat;
    savetest::LogCapture log;

    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        MyFileObject::forgetAll();
        rt = std::make_unique<engine::Runtime>(clock);
        connect();
    }
    void TearDown() override {
        MyFileObject::forgetAll();
        platform::install(nullptr);
        kv.reset();
        files.reset();
        rt.reset();
    }
    void connect() {
        files = std::make_unique<platform::sdl::PosixFiles>(dir.path());
        kv = std::make_unique<platform::sdl::SqliteKeyValueStore>(dir.path());
        plat.dataDir = dir.path();
        plat.files = files.get();
        plat.kv = kv.get();
        platform::install(&plat);
    }
    std::shared_ptr<MyFileObject> reopen(const std::string& name = "tovra") {
        MyFileObject::forgetAll();
        kv.reset();
        connect();
        return MyFileObject::getLocal(name);
    }
    // The flush the application root makes while the app goes to the background.
    bool deactivationFlush(MyFileObject& so) {
        bool ok = false;
        auto token = rt->lifecycle().add(engine::AppEvent::Deactivate, [&] { ok = so.flush(); });
        rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
        rt->lifecycle().dispatch(engine::AppEvent::Activate);
        return ok;
    }
};
