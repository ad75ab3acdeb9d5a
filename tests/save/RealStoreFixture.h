#pragma once
// A save store on real files and a real SQLite database in a temporary directory.
// reopen() is a new process: new connections, every store and process flag gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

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
    std::vector<std::string> events;  // the event log's lines

    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        MyFileObject::forgetAll();
        MyFileObject::alertRoot = nullptr;
        rt = std::make_unique<engine::Runtime>(clock);
        rt->events().setSink([this](const std::string& line) { events.push_back(line); });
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
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock.stepFrame();
            rt->step();
        }
    }
    // The record the primary file on the disk holds now (empty when unreadable).
    save::Record primOnDisk() const {
        save::Record r;
        save::decodeFile(savetest::readFile(dir.file("tovra_prim")), r);
        return r;
    }
    // The event lines of one type that contain `part`.
    size_t countEvents(const std::string& part) const {
        size_t n = 0;
        for (const auto& e : events) n += e.find(part) != std::string::npos;
        return n;
    }
};

// A full disk for this process while alive: no file may reach past one byte (writes fail
// with EFBIG instead of raising SIGXFSZ).
class DiskFull {
public:
    DiskFull() {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = old_;
        tiny.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};
