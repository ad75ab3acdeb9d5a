// The tick: its order, a frame rate of 0, enter-frame handlers, posted events.
#include <gmock/gmock.h>

#include <thread>

#include "EngineFixture.h"
#include "engine/Timer.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using StageTest = EngineTest;

TEST_F(StageTest, OneTickRunsEventsThenTimersThenClipsThenEnterFrame) {
    std::vector<std::string> log;
    auto button = box("button", 0, 0, 50, 50);
    button->on(engine::PointerType::Down, [&](engine::PointerEvent&) { log.push_back("pointer"); });
    root().addChild(button);
    auto keys = stage().addKeyHandler([&](const engine::KeyEvent& e) {
        log.push_back(std::string(e.down ? "keydown " : "keyup ") + e.name + (e.repeat ? " repeat" : ""));
    });
    auto source = stage().addEventSource([&] { log.push_back("source"); });
    engine::Timer timer(0);
    timer.onTimer = [&] { log.push_back("timer"); };
    timer.start();
    auto mc = std::make_shared<engine::MovieClip>(10);
    mc->addFrameScript(2, [&] { log.push_back("clip"); });
    mc->addFrameScript(3, [&] { log.push_back("clip"); });
    mc->play();
    root().addChild(mc);
    auto loop = stage().addEnterFrame([&] { log.push_back("enterFrame"); });

    // Queued before the tick, in this order: delivered first, in arrival order.
    stage().post([&] { log.push_back("posted"); });
    stage().keyDown("W", true);
    stage().pointerDown(10, 10);
    stage().keyUp("W");
    frames();
    EXPECT_THAT(log, ElementsAre("source", "posted", "keydown W repeat", "pointer", "keyup W", "timer", "clip",
                                 "enterFrame"));
    EXPECT_EQ(stage().ticks(), 1u);

    // Frame rate 0: events and timers still arrive; clips and enter-frame handlers wait.
    log.clear();
    stage().setFrameRate(0);
    stage().post([&] { log.push_back("posted"); });
    frames(3);
    EXPECT_THAT(log, ElementsAre("source", "posted", "timer", "source", "timer", "source", "timer"));
    EXPECT_EQ(mc->currentFrame(), 2);
    EXPECT_EQ(stage().ticks(), 1u);

    log.clear();
    stage().setFrameRate(24);
    frames();
    EXPECT_THAT(log, ElementsAre("source", "timer", "clip", "enterFrame"));
    EXPECT_EQ(mc->currentFrame(), 3);
}

TEST_F(StageTest, EnterFrameHandlersRunInRegistrationOrderAndGoWithTheirToken) {
    std::vector<std::string> log;
    engine::ListenerToken a, b, c, d, late;
    a = stage().addEnterFrame([&] {
        log.push_back("a");
        c.reset();  // drops a later handler: it does not run in this tick
    });
    b = stage().addEnterFrame([&] {
        log.push_back("b");
        b.reset();  // drops itself: runs this once
        if (!late) late = stage().addEnterFrame([&] { log.push_back("late"); });  // from the next tick
    });
    c = stage().addEnterFrame([&] { log.push_back("c"); });
    d = stage().addEnterFrame([&] { log.push_back("d"); });
    frames();
    EXPECT_THAT(log, ElementsAre("a", "b", "d"));
    log.clear();
    frames();
    EXPECT_THAT(log, ElementsAre("a", "d", "late"));
    log.clear();
    a.reset();
    d.reset();
    late.reset();
    frames();
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(StageTest, EventsPostedFromOtherThreadsArriveBetweenFramesInOrder) {
    std::vector<int> got;
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) stage().post([&got, i] { got.push_back(i); });
    });
    worker.join();
    // A handler posting again is answered in the next tick, not in a loop inside this one.
    stage().post([&] { stage().post([&] { got.push_back(-1); }); });
    frames();
    ASSERT_EQ(got.size(), 500u);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(got[i], i);
    frames();
    EXPECT_EQ(got.back(), -1);
}
