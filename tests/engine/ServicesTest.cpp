// Lifecycle events, timers, clocks and the seeded random generator.
#include <gmock/gmock.h>

#include <climits>
#include <cmath>

#include "EngineFixture.h"
#include "engine/Lifecycle.h"
#include "engine/Timer.h"

using engine::AppEvent;
using engine::Timer;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// ---- lifecycle ----

TEST(Lifecycle, HandlersRunByPriorityThenInRegistrationOrder) {
    engine::Lifecycle lc;
    std::vector<std::string> log;
    // Returns the token that keeps the handler registered; a caller that drops it loses the
    // handler.
    auto add = [&](const char* name, int priority, AppEvent ev = AppEvent::Deactivate) {
        return lc.add(ev, [&log, name] { log.push_back(name); }, priority);
    };
    auto t1 = add("a", 0);
    auto t2 = add("last", -999999);
    auto t3 = add("first", 999999);
    auto t4 = add("b", 0);
    auto t5 = add("mid", 5);
    auto t6 = add("c", 0);
    auto t7 = add("beforeLast", -999998);
    auto other = add("activate", 999999, AppEvent::Activate);
    lc.dispatch(AppEvent::Deactivate);
    // Higher priorities run first. The three handlers at 0 keep the order a, b, c although "mid"
    // was added between them.
    EXPECT_THAT(log, ElementsAre("first", "mid", "a", "b", "c", "beforeLast", "last"));
    log.clear();
    lc.dispatch(AppEvent::Activate);
    // Nothing is registered for this event, so the log must still hold only "activate".
    lc.dispatch(AppEvent::Exiting);
    EXPECT_THAT(log, ElementsAre("activate"));
    EXPECT_STREQ(engine::appEventName(AppEvent::Exiting), "exiting");
}

TEST(Lifecycle, HandlersAreHeldWeaklyAndMayDropEachOtherWhileDispatching) {
    engine::Lifecycle lc;
    std::vector<std::string> log;
    // Declared ahead of the handlers so that these can capture the tokens by reference and reset
    // them during the dispatch.
    engine::ListenerToken early, self, later, added;
    early = lc.add(AppEvent::Deactivate, [&] { log.push_back("early"); }, 10);
    self = lc.add(AppEvent::Deactivate, [&] {
        log.push_back("self");
        early.reset();  // already ran this time
        later.reset();  // has not run yet: it does not
        self.reset();   // itself: runs to its end, then never again
        log.push_back("self done");
        // Priority 100 is above the running handler's 5, and the new handler still has to stay out
        // of the dispatch in progress.
        added = lc.add(AppEvent::Deactivate, [&] { log.push_back("added"); }, 100);
    }, 5);
    later = lc.add(AppEvent::Deactivate, [&] { log.push_back("later"); }, 1);
    {
        auto dropped = lc.add(AppEvent::Deactivate, [&] { log.push_back("dropped"); });
    }
    // early, self and later; the handler in the block went with its token.
    EXPECT_EQ(lc.handlerCount(AppEvent::Deactivate), 3u);
    lc.dispatch(AppEvent::Deactivate);
    EXPECT_THAT(log, ElementsAre("early", "self", "self done"));  // the new one waits for the next event
    log.clear();
    lc.dispatch(AppEvent::Deactivate);
    EXPECT_THAT(log, ElementsAre("added"));
    EXPECT_EQ(lc.handlerCount(AppEvent::Deactivate), 1u);
}

// ---- timers ----

using TimerTest = EngineTest;

TEST_F(TimerTest, ARepeatingTimerKeepsItsPeriodWithoutDrift) {
    Timer t(100);
    std::vector<int64_t> at;
    t.onTimer = [&] { at.push_back(clock.appMs()); };
    t.start();
    frames(24);  // one second of 41.67 ms frames
    // Deadlines stay on multiples of 100 ms, and each fires on the first frame at or after it: 100
    // at 125, 200 at 208, 300 at 333. Counting the next period from the late firing at 125 would
    // give 225, and so 250 instead of 208.
    EXPECT_THAT(at, ElementsAre(125, 208, 333, 416, 500, 625, 708, 833, 916, 1000));
    EXPECT_EQ(t.currentCount(), 10);
    frames(24 * 59);
    EXPECT_EQ(t.currentCount(), 600);  // a minute: exactly ten a second
    EXPECT_TRUE(t.running());
}

TEST_F(TimerTest, ACountedTimerStopsAfterItsCountAndThenCompletes) {
    std::vector<std::string> log;
    Timer t(50, 3);
    t.onTimer = [&] { log.push_back("timer " + std::to_string(t.currentCount())); };
    t.onComplete = [&] { log.push_back("complete " + std::to_string(t.currentCount())); };
    t.start();
    frames(20);
    // The count goes up before onTimer runs, so the first call already sees 1. onComplete comes
    // after the last onTimer.
    EXPECT_THAT(log, ElementsAre("timer 1", "timer 2", "timer 3", "complete 3"));
    EXPECT_FALSE(t.running());
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    t.start();  // a reset timer counts again from zero
    frames(20);
    // Four entries from each of the two runs.
    EXPECT_EQ(log.size(), 8u);
    EXPECT_EQ(log.back(), "complete 3");
}

TEST_F(TimerTest, FiresAtMostOncePerTickAndDoesNotCatchUpAfterAJump) {
    Timer fast(10);  // shorter than a frame
    Timer slow(1000);
    fast.start();
    slow.start();
    // Twelve frames are 500 ms: the fast timer is due on every one of them, the slow one is
    // halfway.
    frames(12);
    EXPECT_EQ(fast.currentCount(), 12);
    EXPECT_EQ(slow.currentCount(), 0);
    clock.advanceMs(15 * 60 * 1000);  // the app was away for 15 minutes
    frames();
    EXPECT_EQ(fast.currentCount(), 13);
    EXPECT_EQ(slow.currentCount(), 1);  // once, not 900 times
    // The late firing came at 900541 ms, so the next is due at 901541. These 23 frames reach
    // 901500, and the one after them lands on 901541.
    frames(23);
    EXPECT_EQ(slow.currentCount(), 1);  // its period restarts from the late firing
    frames(1);
    EXPECT_EQ(slow.currentCount(), 2);
}

TEST_F(TimerTest, HandlersMayStopDestroyOrStartTimers) {
    std::vector<std::string> log;
    auto doomed = std::make_unique<Timer>(0);
    // With a period of 0 a timer is due on every tick, so one frame is enough to fire them all.
    Timer stopper(0), starter(0), neighbour(0), late(0), selfRestart(0);
    doomed->onTimer = [&] {
        log.push_back("doomed");
        // The timer is gone when this handler returns, so the firing loop must not depend on it
        // afterwards.
        doomed.reset();  // destroys the timer whose handler is running
    };
    stopper.onTimer = [&] {
        log.push_back("stopper");
        stopper.stop();
    };
    starter.onTimer = [&] {
        log.push_back("starter");
        starter.stop();
        late.start();  // started while timers fire: due from the next tick
    };
    late.onTimer = [&] { log.push_back("late"); };
    int restarts = 0;
    selfRestart.onTimer = [&] {
        log.push_back("restart");
        if (++restarts > 10) return;  // bounded, so a queue that loops fails instead of hanging
        selfRestart.stop();
        selfRestart.start();  // still at most once in a tick
    };
    neighbour.onTimer = [&] { log.push_back("neighbour"); };
    for (Timer* t : {doomed.get(), &stopper, &starter, &selfRestart, &neighbour}) t->start();
    frames();
    EXPECT_THAT(log, ElementsAre("doomed", "stopper", "starter", "restart", "neighbour"));
    log.clear();
    frames();
    // doomed no longer exists, and stopper and starter are stopped. The order of the rest is left
    // open, as two of them were started during the previous tick.
    EXPECT_THAT(log, UnorderedElementsAre("restart", "neighbour", "late"));
    EXPECT_FALSE(stopper.running());
}

TEST_F(TimerTest, ASingleShotTimerMayDestroyItselfWhenComplete) {
    int fired = 0, completed = 0;
    auto t = std::make_unique<Timer>(100, 1);
    t->onTimer = [&] { ++fired; };
    t->onComplete = [&] {
        ++completed;
        t.reset();
    };
    t->start();
    frames(10);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t, nullptr);
    // Neither completion nor destruction may leave an entry behind in the runtime's timer list.
    EXPECT_EQ(rt.timers().activeCount(), 0u);
}

TEST_F(TimerTest, TimersFireWhileTheFrameRateIsZero) {
    stage().setFrameRate(0);
    int fired = 0;
    Timer wake(500, 1);
    wake.onTimer = [&] {
        ++fired;
        stage().setFrameRate(24);  // the app wakes up
    };
    wake.start();
    // 11 frames are 458 ms, just short of the 500 ms period. The clock and the timers move on
    // while the stage does not tick.
    frames(11);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(stage().ticks(), 0u);
    frames();  // 500 ms
    EXPECT_EQ(fired, 1);
    frames();
    // Two frames have passed since the check for zero ticks, but only one stage tick is counted.
    EXPECT_EQ(stage().ticks(), 1u);
}

// ---- clocks ----

TEST(Clock, TheSteppedClockIsExactlyTwentyFourFramesASecond) {
    engine::SteppedClock c(1'000'000);
    for (int i = 1; i <= 24; ++i) {
        c.stepFrame();
        // Gives 41, 83, 125 and so on. Adding a rounded 41 ms per frame would reach only 984 after
        // 24 frames.
        EXPECT_EQ(c.appMs(), i * 1000 / 24) << i;  // floor of the exact time, never rounded up
    }
    EXPECT_EQ(c.appMs(), 1000);
    EXPECT_EQ(c.wallMs(), 1'001'000);
    // 24 frames are already done, so this completes 24 * 3600, one hour.
    for (int i = 0; i < 24 * 3600 - 24; ++i) c.stepFrame();
    EXPECT_EQ(c.appMs(), 3'600'000);  // an hour: no drift
    c.advanceMs(40 * 60 * 1000);
    EXPECT_EQ(c.appMs(), 3'600'000 + 2'400'000);
    EXPECT_EQ(c.wallMs(), 1'000'000 + 6'000'000);
    c.stepFrame();
    // One frame is 41.67 ms, cut to 41. The jump left the clock on a whole frame boundary.
    EXPECT_EQ(c.appMs(), 6'000'041);
}

TEST(Clock, TheRealClockCountsFromStartAndReadsTheWallTime) {
    engine::RealClock c;
    int64_t a = c.appMs();
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 1000);
    EXPECT_GE(c.appMs(), a);
    int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
    // The two readings are taken at different moments, hence the tolerance of one second.
    EXPECT_NEAR(static_cast<double>(c.wallMs()), static_cast<double>(now), 1000.0);
}

// ---- random ----

TEST(Random, TheSameSeedGivesTheSameKnownSequence) {
    // xoshiro256** seeded through splitmix64: fixed values, so recorded runs replay everywhere.
    engine::Random r(1);
    EXPECT_EQ(r.nextU64(), 0xb3f2af6d0fc710c5ull);
    EXPECT_EQ(r.nextU64(), 0x853b559647364ceaull);
    EXPECT_EQ(r.nextU64(), 0x92f89756082a4514ull);
    engine::Random s(20240601);
    EXPECT_EQ(s.nextU64(), 0x59761096949c683dull);
    // Reseeding must discard all earlier state: the next value equals the first one of a fresh
    // generator with seed 1.
    s.reseed(1);
    EXPECT_EQ(s.nextU64(), 0xb3f2af6d0fc710c5ull);

    engine::Random a(99), b(99), c(100);
    int same = 0;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1'000'000);
        EXPECT_EQ(x, b.range(0, 1'000'000));
        same += x == c.range(0, 1'000'000);
    }
    // Two unrelated streams agree on about one draw in a million, so a few chance matches are
    // allowed without letting equal streams pass.
    EXPECT_LT(same, 5);
}

TEST(Random, RangeIsInclusiveAndEven) {
    engine::Random r(12345);
    constexpr int kDraws = 60000;
    int counts[6] = {};
    for (int i = 0; i < kDraws; ++i) {
        int v = r.range(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++counts[v - 1];
    }
    // Chi-squared sum over the six faces, each expected 10000 times. If every count were off by
    // 100, each face would add 1 and the sum would be 6.
    double chi = 0, expected = kDraws / 6.0;
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi, 20.5) << "5 degrees of freedom: p < 0.001";  // a fixed seed: cannot flake
    for (int c : counts) EXPECT_GT(c, 0);

    struct Case {
        int min, max;
    } cases[] = {{5, 5}, {-3, 3}, {6, 1}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (const Case& c : cases) {
        // {6, 1} is given in reverse on purpose: range accepts its bounds in either order, so the
        // expected limits are sorted here.
        int lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < 2000; ++i) {
            int v = r.range(c.min, c.max);
            ASSERT_GE(v, lo) << c.min << ".." << c.max;
            ASSERT_LE(v, hi) << c.min << ".." << c.max;
            sawLo |= v == lo;
            sawHi |= v == hi;
        }
        // Widened first, because INT_MAX - INT_MIN does not fit an int. Only narrow ranges can be
        // expected to hit both ends in 2000 draws; the full int range cannot.
        if (static_cast<int64_t>(hi) - lo < 10) {
            EXPECT_TRUE(sawLo && sawHi) << c.min << ".." << c.max;
        }
    }
    for (int i = 0; i < 1000; ++i) {
        double d = r.next01();
        // Half open: 0 may occur, 1 may not.
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST_F(EngineTest, TheRuntimeSeedsTheOneGenerator) {
    // 42 is the seed of the fixture's runtime. Equal streams from the first value on also show
    // that setting up the fixture draws no numbers.
    engine::Random same(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rt.random().nextU64(), same.nextU64());
}
