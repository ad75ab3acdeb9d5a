// Kills in the middle of writing: a child process flushes a changing record in a tight
// loop (to the primary file's slots, every third time twice within one frame so that the
// frame's end writes it, and every fifth time to the SQLite entry the way the app does
// while going to the background) and is killed with SIGKILL at random moments:
// mostly within its flush loop (a random time after its first acknowledged flush), every
// eighth time at a random time after its start (while it opens and repairs).
// After each kill the store must open with the last acknowledged flush or the one in
// flight: never older, never empty, never a mix of two.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <set>

#include "tests/save/RealStoreFixture.h"

using save::Record;
using save::Value;

namespace {

struct Shared {
    std::atomic<int64_t> acked{0};     // the last flush that returned true
    std::atomic<int64_t> inFlight{0};  // the flush under way
    std::atomic<int64_t> flushes{0};   // flushes acknowledged by all children
    std::atomic<int> childFlushes{0};  // flushes acknowledged by the current child
    std::atomic<int> childError{0};
};

// Step n of the changing record: its size changes too, so files grow and shrink.
void fill(Record& r, int64_t n) {
    r["n"] = n;
    save::Array payload;
    for (int i = 0; i < n % 37; ++i) payload.emplace_back("p" + std::to_string(n) + "-" + std::to_string(i));
    r["payload"] = payload;
    r["check"] = n * 7919 % 1000003;
}

::testing::AssertionResult consistent(const Record& r) {
    int64_t n = save::readInt(r, "n", -1);
    Record want;
    fill(want, n);
    for (const char* k : {"payload", "check"}) {
        auto it = r.find(k);
        if (it == r.end() || !(it->second == want.at(k)))
            return ::testing::AssertionFailure() << "record of step " << n << " has a wrong " << k;
    }
    return ::testing::AssertionSuccess();
}

// Runs in the forked child, on the runtime it inherited.
[[noreturn]] void child(const std::string& dir, Shared* sh, engine::Runtime& rt) {
    engine::setLogSink([](std::string_view) {});
    platform::sdl::PosixFiles files(dir);
    platform::sdl::SqliteKeyValueStore kv(dir);
    platform::Platform plat;
    plat.files = &files;
    plat.kv = &kv;
    platform::install(&plat);
    auto so = MyFileObject::getLocal("tovra");
    if (so->DENY_FLG || MyFileObject::LESS_MEMORY_FLG) {
        sh->childError = 1;
        _exit(3);
    }
    bool backgroundOk = false, frameOk = false, inFrame = false;
    int64_t n = save::readInt(so->data, "n", 0);
    auto rootHandler = rt.lifecycle().add(engine::AppEvent::Deactivate, [&] { backgroundOk = so->flush(); });
    auto meals = rt.stage().addEnterFrame([&] {
        if (!inFrame) return;
        bool first = so->flush();  // two flushes in one frame: one write, at its end
        fill(so->data, n);
        frameOk = first && so->flush();
    });
    for (;;) {
        ++n;
        sh->inFlight = n;
        bool ok;
        if (n % 5 == 0) {
            fill(so->data, n);
            rt.lifecycle().dispatch(engine::AppEvent::Deactivate);
            rt.lifecycle().dispatch(engine::AppEvent::Activate);
            ok = backgroundOk;
        } else if (n % 3 == 0) {
            inFrame = true;
            rt.step();  // acknowledged once the frame has ended
            inFrame = false;
            ok = frameOk;
        } else {
            fill(so->data, n);
            ok = so->flush();
        }
        if (!ok) {
            sh->childError = 2;
            _exit(4);
        }
        sh->acked = n;
        ++sh->flushes;
        ++sh->childFlushes;
    }
}

}  // namespace

TEST_F(RealStoreTest, AKilledWriterLeavesTheLastAcknowledgedOrTheInFlightFlush) {
    {
        auto so = MyFileObject::getLocal("tovra");
        fill(so->data, 0);
        ASSERT_TRUE(so->flush());
    }
    MyFileObject::forgetAll();
    kv.reset();  // no database connection may cross a fork
    files.reset();
    platform::install(nullptr);

    void* mem = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* sh = new (mem) Shared;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayUs(0, 12000), loopDelayUs(0, 2500);
    int kills = 0;
    int64_t stored = 0;
    std::set<int> statuses;
    int landedInFlight = 0;  // kills after the write landed but before it was acknowledged
    int cyclesWithFlush = 0;  // kills of a child that had acknowledged flushes
    for (int cycle = 0; cycle < 220; ++cycle) {
        sh->acked = stored;
        sh->inFlight = stored;
        sh->childFlushes = 0;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) child(dir.path(), sh, *rt);
        if (cycle % 8 == 7) {
            usleep(static_cast<useconds_t>(delayUs(rng)));
        } else {
            for (int waited = 0; sh->childFlushes == 0 && sh->childError == 0 && waited < 20000; ++waited) usleep(500);
            usleep(static_cast<useconds_t>(loopDelayUs(rng)));
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: status " << status << ", error " << sh->childError.load();
        ++kills;
        int64_t acked = sh->acked, inFlight = sh->inFlight;
        if (sh->childFlushes > 0) ++cyclesWithFlush;

        connect();
        {
            auto so = MyFileObject::getLocal("tovra");
            statuses.insert(so->FILE_STATUS);
            ASSERT_TRUE(so->FILE_STATUS == MyFileObject::READ_SUCCESS ||
                        so->FILE_STATUS == MyFileObject::READ_PRIM_ONLY ||
                        so->FILE_STATUS == MyFileObject::READ_SECO_ONLY)
                << "status " << so->FILE_STATUS << " after kill " << kills;
            ASSERT_EQ(MyFileObject::ALERT_FLG, 0);
            int64_t n = save::readInt(so->data, "n", -1);
            ASSERT_TRUE(n == acked || n == inFlight)
                << "kill " << kills << ": opened step " << n << ", acknowledged " << acked << ", in flight " << inFlight;
            ASSERT_TRUE(consistent(so->data)) << "kill " << kills;
            if (n != acked) ++landedInFlight;
            stored = n;
        }
        MyFileObject::forgetAll();
        kv.reset();
        files.reset();
        platform::install(nullptr);
    }
    EXPECT_GE(kills, 200);
    RecordProperty("flushes", std::to_string(sh->flushes.load()));
    RecordProperty("landed_in_flight", landedInFlight);
    RecordProperty("statuses", std::to_string(statuses.size()));
    // the children really wrote: many flushes, to both copies
    // the kills hit children that were really writing
    EXPECT_GE(cyclesWithFlush, kills * 3 / 4);
    munmap(mem, sizeof(Shared));
}
