// The save store on the desktop's save writer (a thread of its own): the frame never makes
// a write itself, a flush is heard of (its event, its failure, the alert) only once its
// write is done, a newer image takes the place of one still waiting, going to the
// background and closing wait for the writer (closing at most 2 s), and a stepped writer
// gives the same events as writes made inside the frame.
//
// The files stand in front of a gate the test opens: the writer's thread stops there
// inside a write, so the test knows where it is without any timing. A write that meets a
// closed gate waits for it at most 10 s, so a store that wrote on the frame's thread
// fails these tests instead of hanging them.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "game/save/SaveCodec.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFiles.h"
#include "platform/fake/FakeKeyValueStore.h"
#include "platform/sdl/ThreadSaveWriter.h"
#include "tests/save/SaveTestUtil.h"

namespace {

class Gate {
public:
    void close() {
        std::lock_guard<std::mutex> l(m_);
        open_ = false;
    }
    void open() {
        {
            std::lock_guard<std::mutex> l(m_);
            open_ = true;
        }
        cv_.notify_all();
    }
    // A write arrives: noted, then held while the gate is closed.
    void pass() {
        std::unique_lock<std::mutex> l(m_);
        threads_.insert(std::this_thread::get_id());
        ++arrived_;
        cv_.notify_all();
        cv_.wait_for(l, std::chrono::seconds(10), [&] { return open_; });
    }
    // Until `n` writes have arrived in all.
    void awaitArrivals(int n) {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait_for(l, std::chrono::seconds(10), [&] { return arrived_ >= n; });
    }
    int arrived() {
        std::lock_guard<std::mutex> l(m_);
        return arrived_;
    }
    bool passedBy(std::thread::id t) {
        std::lock_guard<std::mutex> l(m_);
        return threads_.count(t) != 0;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = true;
    int arrived_ = 0;
    std::set<std::thread::id> threads_;
};

// Fake files whose writes pass the gate first.
class GatedFiles : public platform::fake::FakeFiles {
public:
    Gate* gate = nullptr;
    platform::FileStatus writeAtomic(std::string_view n, std::span<const uint8_t> b) override {
        if (gate) gate->pass();
        return FakeFiles::writeAtomic(n, b);
    }
    platform::FileStatus overwrite(std::string_view n, uint64_t o, std::span<const uint8_t> b, uint64_t size) override {
        if (gate) gate->pass();
        return FakeFiles::overwrite(n, o, b, size);
    }
};
class GatedKv : public platform::fake::FakeKeyValueStore {
public:
    Gate* gate = nullptr;
    Status write(std::string_view e, const Rows& rows, bool all) override {
        if (gate) gate->pass();
        return FakeKeyValueStore::write(e, rows, all);
    }
};

}  // namespace

class WriterTest : public ::testing::Test {
protected:
    engine::SteppedClock clock{1'700'000'000'000};
    std::unique_ptr<engine::Runtime> rt;
    GatedFiles files;
    GatedKv kv;
    Gate gate;
    std::unique_ptr<platform::sdl::ThreadSaveWriter> writer;
    platform::Platform plat;
    savetest::LogCapture log;
    std::vector<std::string> events;
    std::function<void()> inFrame;  // what the next frames do
    engine::ListenerToken frameToken;

    void SetUp() override { start(false); }
    void start(bool stepped) {
        MyFileObject::forgetAll();
        MyFileObject::alertRoot = nullptr;
        MyFileObject::zengamenFrame = nullptr;
        frameToken.reset();
        rt.reset();  // one runtime at a time
        writer = std::make_unique<platform::sdl::ThreadSaveWriter>(stepped);
        plat.files = &files;
        plat.kv = &kv;
        plat.saveWriter = writer.get();
        platform::install(&plat);
        rt = std::make_unique<engine::Runtime>(clock);
        rt->events().setSink([this](const std::string& line) { events.push_back(line); });
        frameToken = rt->stage().addEnterFrame([this] {
            if (inFrame) inFrame();
        });
    }
    void TearDown() override {
        gate.open();
        if (writer) writer->settle(-1);
        MyFileObject::forgetAll();
        frameToken.reset();
        rt.reset();
        platform::install(nullptr);
        writer.reset();
    }
    // Flushes, as the home does when a creature eats, in the next frame.
    void frameFlushing(MyFileObject& so, int lv) {
        inFrame = [&so, lv] {
            so.data["lv"] = lv;
            so.flush();
        };
        rt->step();
        inFrame = nullptr;
    }
    save::Record primary() {
        save::Record r;
        save::PrimaryLayout layout;
        auto it = files.files.find("tovra_prim");
        if (it != files.files.end()) save::decodePrimary(it->second.bytes, r, layout);
        return r;
    }
    size_t countOf(const std::string& part) const {
        size_t n = 0;
        for (const auto& e : events) n += e.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(WriterTest, AFlushIsWrittenOffTheFrameAndHeardOfOnlyOnceItIsWritten) {
    auto so = MyFileObject::getLocal("tovra");  // opening writes on the frame's thread
    events.clear();
    files.gate = &gate;
    gate.close();
    frameFlushing(*so, 7);  // the frame ends at once: the writer holds the write
    gate.awaitArrivals(1);
    EXPECT_EQ(countOf("\"flush\""), 0u) << "heard of before it was written";
    EXPECT_EQ(save::readInt(primary(), "lv", 0), 0);
    rt->step();  // a frame without flushes: still nothing to hear
    EXPECT_EQ(countOf("\"flush\""), 0u);
    gate.open();
    writer->settle(-1);
    EXPECT_EQ(countOf(R"("copy":"primary","ok":true,"counter":2)"), 1u);
    EXPECT_EQ(save::readInt(primary(), "lv", 0), 7);
    EXPECT_FALSE(gate.passedBy(std::this_thread::get_id())) << "the frame's thread wrote the file itself";
}

TEST_F(WriterTest, FlushesWhileAWriteIsUnderWayBecomeOneWriteOfTheNewestRecord) {
    auto so = MyFileObject::getLocal("tovra");
    events.clear();
    files.gate = &gate;
    gate.close();
    frameFlushing(*so, 1);
    gate.awaitArrivals(1);  // lv 1 is being written
    for (int lv = 2; lv <= 5; ++lv) frameFlushing(*so, lv);
    gate.open();
    writer->settle(-1);
    EXPECT_EQ(gate.arrived(), 2) << "one write for the four frames that waited";
    EXPECT_EQ(countOf(R"("copy":"primary","ok":true,"counter":2)"), 1u);
    EXPECT_EQ(countOf(R"("copy":"primary","ok":true,"counter":6)"), 1u);
    EXPECT_EQ(countOf("\"flush\""), 2u);
    auto again = [&] {
        MyFileObject::forgetAll();
        return MyFileObject::getLocal("tovra");
    }();
    EXPECT_EQ(save::readInt(again->data, "lv", 0), 5);
    EXPECT_EQ(save::readInt(again->data, MyFileObject::KEY_ITERATOR, 0), 6);
}

TEST_F(WriterTest, AFailedWriteIsHeardOfAfterTheWriteNotBefore) {
    auto so = MyFileObject::getLocal("tovra");
    events.clear();
    files.gate = &gate;
    gate.close();
    files.faults.writeError = true;
    kv.faults.pendingWrite = true;
    frameFlushing(*so, 3);
    gate.awaitArrivals(1);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 0);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 0);
    EXPECT_EQ(so->primErrorFlg, 0);
    gate.open();
    writer->settle(-1);
    // the primary failed, the secondary was tried instead on the writer, both failed
    EXPECT_EQ(so->primErrorFlg, MyFileObject::ERROR_TYPE_WRITE_Error);
    EXPECT_EQ(so->secoErrorFlg, MyFileObject::ERROR_TYPE_WRITE_Error);
    EXPECT_EQ(countOf(R"("copy":"primary","ok":false)"), 1u);
    EXPECT_EQ(countOf(R"("copy":"secondary","ok":false)"), 1u);
    EXPECT_EQ(MyFileObject::LESS_MEMORY_FLG, 1);
    EXPECT_EQ(MyFileObject::ALERT_FLG, 1);
}

TEST_F(WriterTest, GoingToTheBackgroundWaitsForTheWriteUnderWayAndItsOwn) {
    auto so = MyFileObject::getLocal("tovra");
    bool backgroundOk = false;
    auto root = rt->lifecycle().add(engine::AppEvent::Deactivate, [&] {
        so->data["lastAppData"] = 99;
        backgroundOk = so->flush();
    });
    events.clear();
    files.gate = &gate;
    gate.close();
    frameFlushing(*so, 4);
    gate.awaitArrivals(1);
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the frame's thread waits meanwhile
        gate.open();
    });
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
    opener.join();
    EXPECT_TRUE(backgroundOk);
    // both heard of before the app went away: the frame's write, then the background's
    ASSERT_EQ(countOf("\"flush\""), 2u);
    EXPECT_NE(events[0].find(R"("copy":"primary","ok":true,"counter":2)"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find(R"("copy":"secondary","ok":true,"counter":3)"), std::string::npos) << events[1];
    save::Record seco;
    EXPECT_EQ(save::decodeEntry(kv.entries.at("tovra_seco").rows, seco), save::EntryCheck::Whole);
    EXPECT_EQ(save::readInt(seco, "lastAppData", 0), 99);
}

TEST_F(WriterTest, GoingToTheBackgroundDoesNotWaitForeverForAWriteThatHangs) {
    auto so = MyFileObject::getLocal("tovra");
    bool backgroundOk = false;
    auto root = rt->lifecycle().add(engine::AppEvent::Deactivate, [&] { backgroundOk = so->flush(); });
    files.gate = &gate;
    kv.gate = &gate;
    gate.close();
    frameFlushing(*so, 6);
    gate.awaitArrivals(1);
    events.clear();
    rt->lifecycle().dispatch(engine::AppEvent::Deactivate);  // returns with both writes still to come
    EXPECT_TRUE(writer->leftWriting());
    EXPECT_TRUE(backgroundOk) << "taken: its outcome comes later";
    EXPECT_EQ(countOf("\"flush\""), 0u);
    gate.open();
    writer->settle(-1);
    EXPECT_EQ(countOf(R"("copy":"secondary","ok":true,"counter":3)"), 1u);
}

TEST_F(WriterTest, ClosingTheStoresWaitsAtMostTwoSecondsForAWriteThatHangs) {
    auto so = MyFileObject::getLocal("tovra");
    files.gate = &gate;
    gate.close();
    frameFlushing(*so, 8);
    gate.awaitArrivals(1);
    MyFileObject::forgetAll();  // the program's exit: returns although the write hangs
    EXPECT_TRUE(writer->leftWriting());
    gate.open();
    writer->settle(-1);
    EXPECT_EQ(save::readInt(primary(), "lv", 0), 8) << "the write under way still lands";
}

// A stepped writer (a headless run) hears every write at the end of the frame that asked
// for it: the same events, frame by frame, as writes made inside the frame.
TEST_F(WriterTest, ASteppedWriterGivesTheEventsOfWritesMadeInsideTheFrame) {
    auto playRun = [&](bool threaded) {
        files.files.clear();
        kv.entries.clear();
        events.clear();
        if (threaded) {
            start(true);
        } else {
            MyFileObject::forgetAll();
            plat.saveWriter = nullptr;  // the store writes inside the frame
        }
        std::vector<size_t> perFrame;
        auto so = MyFileObject::getLocal("tovra");
        auto root = rt->lifecycle().add(engine::AppEvent::Deactivate, [&] { so->flush(); });
        for (int f = 0; f < 12; ++f) {
            if (f == 5) files.faults.failWriteNumber = 1;  // one failed write: the other copy instead
            if (f == 8) {
                rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
                rt->lifecycle().dispatch(engine::AppEvent::Activate);
            }
            frameFlushing(*so, f);
            perFrame.push_back(events.size());
        }
        files.faults = {};
        MyFileObject::forgetAll();
        return std::make_pair(events, perFrame);
    };
    auto inlineRun = playRun(false);
    auto steppedRun = playRun(true);
    EXPECT_EQ(steppedRun.second, inlineRun.second);
    EXPECT_EQ(steppedRun.first, inlineRun.first);
    EXPECT_GE(countOf(R"("copy":"secondary","ok":true)"), 2u);
}
