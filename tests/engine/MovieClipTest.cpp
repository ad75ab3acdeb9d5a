// The timeline rules: when a frame script runs, and how the stage advances clips.
#include <gmock/gmock.h>

#include "EngineFixture.h"
#include "engine/Timer.h"

using engine::MovieClip;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MovieClipTest = EngineTest;

TEST_F(MovieClipTest, AdvancingRunsTheScriptOfEachFrameEnteredAndLoopsToFrameOne) {
    std::vector<std::string> log;
    auto mc = loggingClip("a", 3, log);
    root().addChild(mc);
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_FALSE(mc->isPlaying());
    frames(2);  // a new clip is stopped: nothing moves, no script runs
    EXPECT_EQ(mc->currentFrame(), 1);
    mc->play();  // runs no script
    EXPECT_THAT(log, IsEmpty());

    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        frames();
        seen.push_back(mc->currentFrame());
    }
    EXPECT_THAT(seen, ElementsAre(2, 3, 1, 2, 3));
    EXPECT_THAT(log, ElementsAre("a:2", "a:3", "a:1", "a:2", "a:3"));
}

TEST_F(MovieClipTest, GotoEntersTheFrameInsideTheCallUnlessAlreadyThere) {
    std::vector<std::string> log;
    auto mc = loggingClip("a", 5, log);
    root().addChild(mc);

    mc->gotoAndStop(3);  // runs frame 3's script right here, not on the next tick
    EXPECT_THAT(log, ElementsAre("a:3"));
    EXPECT_EQ(mc->currentFrame(), 3);
    EXPECT_FALSE(mc->isPlaying());

    mc->gotoAndPlay(3);  // already on 3: nothing runs, but it plays now
    EXPECT_THAT(log, ElementsAre("a:3"));
    EXPECT_TRUE(mc->isPlaying());
    mc->gotoAndStop(3);
    EXPECT_FALSE(mc->isPlaying());
    EXPECT_THAT(log, ElementsAre("a:3"));

    mc->gotoAndPlay(99);  // clamped to the last frame
    EXPECT_EQ(mc->currentFrame(), 5);
    mc->gotoAndStop(-4);  // clamped to frame 1
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_THAT(log, ElementsAre("a:3", "a:5", "a:1"));

    // A stopped clip sent to another frame stays there over ticks.
    frames(3);
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_THAT(log, ElementsAre("a:3", "a:5", "a:1"));
}

TEST_F(MovieClipTest, NextAndPrevFrameStopTheClipAndDoNotWrap) {
    std::vector<std::string> log;
    auto mc = loggingClip("a", 3, log);
    root().addChild(mc);
    mc->play();
    mc->prevFrame();  // on frame 1: stays, stops
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_FALSE(mc->isPlaying());
    mc->nextFrame();
    mc->nextFrame();
    EXPECT_EQ(mc->currentFrame(), 3);
    mc->play();
    mc->nextFrame();  // on the last frame: stays (no wrap), stops, no script
    EXPECT_EQ(mc->currentFrame(), 3);
    EXPECT_FALSE(mc->isPlaying());
    mc->prevFrame();
    EXPECT_EQ(mc->currentFrame(), 2);
    frames(2);
    EXPECT_EQ(mc->currentFrame(), 2);
    EXPECT_THAT(log, ElementsAre("a:2", "a:3", "a:2"));
}

TEST_F(MovieClipTest, AOneFrameClipNeverAdvancesNorRunsItsScriptAgain) {
    std::vector<std::string> log;
    auto mc = loggingClip("one", 1, log);
    root().addChild(mc);
    mc->play();
    frames(5);
    mc->gotoAndPlay(1);
    mc->gotoAndStop(2);  // clamped to 1: already there
    frames(1);
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(MovieClipTest, ScriptsThatStopOrJumpTheirOwnClip) {
    std::vector<std::string> log;
    // The last frame stops the clip: the usual "play once" clip.
    auto once = loggingClip("once", 3, log);
    once->addFrameScript(3, [&log, c = once.get()] {
        log.push_back("once:3");
        c->stop();
    });
    // The last frame jumps back to frame 2 and keeps playing: a loop that skips an intro.
    auto loop = loggingClip("loop", 4, log);
    loop->addFrameScript(4, [&log, c = loop.get()] {
        log.push_back("loop:4");
        c->gotoAndPlay(2);
    });
    root().addChild(once);
    root().addChild(loop);
    once->play();
    loop->play();
    std::vector<int> onceFrames, loopFrames;
    for (int i = 0; i < 5; ++i) {
        frames();
        onceFrames.push_back(once->currentFrame());
        loopFrames.push_back(loop->currentFrame());
    }
    EXPECT_THAT(onceFrames, ElementsAre(2, 3, 3, 3, 3));
    EXPECT_THAT(loopFrames, ElementsAre(2, 3, 2, 3, 2));
    EXPECT_THAT(log, ElementsAre("once:2", "loop:2", "once:3", "loop:3", "loop:4", "loop:2", "loop:3", "loop:4",
                                 "loop:2"));
}

TEST_F(MovieClipTest, PlayedFromFrameTwoByATapCallsBackOnFrame61FiftyNineFramesLater) {
    auto mc = std::make_shared<MovieClip>(80);
    root().addChild(mc);
    auto button = box("button", 0, 0, 100, 100);
    root().addChild(button);
    std::vector<std::string> order;
    button->on(engine::PointerType::Tap, [&](engine::PointerEvent&) {
        order.push_back("tap");
        mc->gotoAndPlay(2);
    });
    mc->addFrameScript(2, [&] { order.push_back("frame2"); });
    int calledOnTick = 0;
    int tick = 0;
    mc->addFrameScript(61, [&] { calledOnTick = tick; });

    frames(3);  // some frames go by before the player taps
    stage().pointerDown(50, 50);
    stage().pointerUp(50, 50);
    for (tick = 1; tick <= 70 && !calledOnTick; ++tick) {
        frames();
        if (tick == 1) {
            // The tap is delivered first in the tick, then the clip advances once.
            EXPECT_THAT(order, ElementsAre("tap", "frame2"));
            EXPECT_EQ(mc->currentFrame(), 3);
        }
    }
    EXPECT_EQ(calledOnTick, 59);
    EXPECT_EQ(mc->currentFrame(), 61);
}

TEST_F(MovieClipTest, AClipSentToAFrameDuringTheAdvancePassIsNotAdvancedAgainInIt) {
    // `first` is advanced before `later` and `child`, after `earlier`.
    std::vector<std::string> log;
    auto earlier = loggingClip("earlier", 10, log);
    auto first = std::make_shared<MovieClip>(10);
    auto child = loggingClip("child", 10, log);
    auto later = loggingClip("later", 10, log);
    auto idle = loggingClip("idle", 10, log);  // stopped on frame 1
    root().addChild(earlier);
    root().addChild(first);
    first->addChild(child);
    root().addChild(later);
    root().addChild(idle);
    first->addFrameScript(2, [&] {
        earlier->gotoAndPlay(5);
        child->gotoAndPlay(5);
        later->gotoAndPlay(5);
        idle->gotoAndPlay(1);  // already there: no script, but it counts as sent
    });
    earlier->play();
    first->play();
    child->play();
    later->play();

    frames();
    EXPECT_EQ(earlier->currentFrame(), 5);  // advanced to 2, then sent to 5
    EXPECT_EQ(child->currentFrame(), 5);
    EXPECT_EQ(later->currentFrame(), 5);
    EXPECT_EQ(idle->currentFrame(), 1);
    EXPECT_THAT(log, ElementsAre("earlier:2", "earlier:5", "child:5", "later:5"));
    frames();
    EXPECT_EQ(earlier->currentFrame(), 6);
    EXPECT_EQ(child->currentFrame(), 6);
    EXPECT_EQ(later->currentFrame(), 6);
    EXPECT_EQ(idle->currentFrame(), 2);
}

TEST_F(MovieClipTest, SentFromATimerOrAnEnterFrameHandlerItAdvancesInTheNextPass) {
    auto byTimer = std::make_shared<MovieClip>(20);
    auto byEnterFrame = std::make_shared<MovieClip>(20);
    root().addChild(byTimer);
    root().addChild(byEnterFrame);
    engine::Timer t(0, 1);
    t.onTimer = [&] { byTimer->gotoAndPlay(5); };
    t.start();
    bool once = true;
    auto token = stage().addEnterFrame([&] {
        if (once) byEnterFrame->gotoAndPlay(5);
        once = false;
    });
    frames();
    EXPECT_EQ(byTimer->currentFrame(), 6);       // timers fire before the clips advance
    EXPECT_EQ(byEnterFrame->currentFrame(), 5);  // enter-frame handlers run after
    frames();
    EXPECT_EQ(byTimer->currentFrame(), 7);
    EXPECT_EQ(byEnterFrame->currentFrame(), 6);
}

TEST_F(MovieClipTest, OnlyClipsOnTheStageAdvanceAndTheyDoNotNeedAnEnterFrameHandler) {
    auto scene = std::make_shared<engine::Sprite>();
    auto inScene = std::make_shared<MovieClip>(100);
    scene->addChild(inScene);
    root().addChild(scene);
    auto offStage = std::make_shared<MovieClip>(100);
    auto offParent = std::make_shared<engine::Sprite>();
    auto offChild = std::make_shared<MovieClip>(100);
    offParent->addChild(offChild);
    inScene->play();
    offStage->play();
    offChild->play();

    // The scene's per-frame loop is stopped (its token dropped): its clips keep running.
    int loops = 0;
    auto playLoop = stage().addEnterFrame([&] { ++loops; });
    frames(2);
    playLoop.reset();
    frames(3);
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(inScene->currentFrame(), 6);
    EXPECT_EQ(offStage->currentFrame(), 1);
    EXPECT_EQ(offChild->currentFrame(), 1);

    root().removeChild(scene.get());  // taken off the stage: it holds its frame
    frames(4);
    EXPECT_EQ(inScene->currentFrame(), 6);
    root().addChild(scene);
    frames();
    EXPECT_EQ(inScene->currentFrame(), 7);

    stage().setFrameRate(0);  // no ticks: clips hold
    frames(4);
    EXPECT_EQ(inScene->currentFrame(), 7);
}

// A case's description as a test name.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string n = info.param.what;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// What a frame script does to the display list while the clips advance.
struct Mutation {
    const char* what;
    // Runs as the frame 2 script of clips[2]; clips are c0..c4 on the stage in order.
    void (*act)(engine::Sprite& root, std::vector<std::shared_ptr<MovieClip>>& clips);
    std::vector<int> framesAfter;  // each clip's frame after the tick (0: not checked)
    friend void PrintTo(const Mutation& m, std::ostream* os) { *os << m.what; }
};

class AdvanceMutationTest : public EngineTest, public ::testing::WithParamInterface<Mutation> {};

TEST_P(AdvanceMutationTest, EveryOtherClipAdvancesExactlyOnce) {
    std::vector<std::shared_ptr<MovieClip>> clips;
    for (int i = 0; i < 5; ++i) {
        auto c = std::make_shared<MovieClip>(10);
        c->name = "c" + std::to_string(i);
        c->play();
        root().addChild(c);
        clips.push_back(c);
    }
    // Only the script runs with the test's references gone, so a freed clip shows up under ASan.
    auto act = GetParam().act;
    auto* r = &root();
    auto* cs = &clips;
    clips[2]->addFrameScript(2, [act, r, cs] { act(*r, *cs); });
    frames();
    const auto& want = GetParam().framesAfter;
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] && clips[i]) {
            EXPECT_EQ(clips[i]->currentFrame(), want[i]) << "c" << i;
        }
    frames();  // and the next pass is ordinary for the clips still on the stage
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] && clips[i] && clips[i]->onStage()) {
            EXPECT_EQ(clips[i]->currentFrame(), want[i] + 1) << "c" << i;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, AdvanceMutationTest,
    ::testing::Values(
        Mutation{"removes itself",
                 [](engine::Sprite& r, auto& c) {
                     r.removeChild(c[2].get());
                     c[2].reset();  // the last reference goes while its own script runs
                 },
                 {2, 2, 0, 2, 2}},
        Mutation{"removes itself and an earlier sibling",
                 [](engine::Sprite& r, auto& c) {
                     r.removeChild(c[2].get());
                     r.removeChild(c[0].get());
                 },
                 {2, 2, 2, 2, 2}},
        Mutation{"removes the next sibling", [](engine::Sprite& r, auto& c) { r.removeChild(c[3].get()); },
                 {2, 2, 2, 1, 2}},
        Mutation{"removes the next sibling and drops the last reference to it",
                 [](engine::Sprite& r, auto& c) {
                     r.removeChild(c[3].get());
                     c[3].reset();
                 },
                 {2, 2, 2, 0, 2}},
        Mutation{"moves the next sibling into a later clip",
                 [](engine::Sprite&, auto& c) { c[4]->addChild(c[3]); }, {2, 2, 2, 2, 2}},
        Mutation{"moves an earlier sibling into a later clip",
                 [](engine::Sprite&, auto& c) { c[4]->addChild(c[0]); }, {2, 2, 2, 2, 2}},
        Mutation{"raises itself to the top", [](engine::Sprite& r, auto& c) { r.raiseToTop(c[2].get()); },
                 {2, 2, 2, 2, 2}},
        Mutation{"moves itself to the bottom", [](engine::Sprite& r, auto& c) { r.setChildIndex(c[2].get(), 0); },
                 {2, 2, 2, 2, 2}},
        Mutation{"moves a later sibling to the bottom",
                 [](engine::Sprite& r, auto& c) { r.setChildIndex(c[4].get(), 0); }, {2, 2, 2, 2, 2}},
        Mutation{"clears the stage", [](engine::Sprite& r, auto&) { r.removeChildren(); }, {2, 2, 2, 1, 1}},
        Mutation{"adds clips at the top and the bottom, which start on the next pass",
                 [](engine::Sprite& r, auto& c) {
                     for (size_t at : {r.numChildren(), size_t{0}}) {
                         auto fresh = std::make_shared<MovieClip>(10);
                         fresh->play();
                         r.addChildAt(fresh, at);
                         c.push_back(fresh);
                     }
                 },
                 {2, 2, 2, 2, 2, 1, 1}}),
    caseName<Mutation>);

// A script deep in a scene moves the scene or a part of it. The scene holds
// group{a, b} and c; `after` follows the scene on the stage; a's frame 2 script acts.
struct SceneMove {
    const char* what;
    void (*act)(engine::Sprite& root, engine::Sprite& scene, engine::Sprite& group, MovieClip& after);
    int b, c, after;  // frames after the tick
    friend void PrintTo(const SceneMove& m, std::ostream* os) { *os << m.what; }
};

class SceneMoveTest : public EngineTest, public ::testing::WithParamInterface<SceneMove> {};

TEST_P(SceneMoveTest, WhatIsStillOnTheStageAdvancesOnceAndNothingIsUsedAfterItIsFreed) {
    auto scene = std::make_shared<engine::Sprite>();
    auto group = std::make_shared<engine::Sprite>();
    auto a = std::make_shared<MovieClip>(10);
    auto b = std::make_shared<MovieClip>(10);
    auto c = std::make_shared<MovieClip>(10);
    auto after = std::make_shared<MovieClip>(10);
    group->addChild(a);
    group->addChild(b);
    scene->addChild(group);
    scene->addChild(c);
    root().addChild(scene);
    root().addChild(after);
    for (auto* m : {a.get(), b.get(), c.get(), after.get()}) m->play();
    std::weak_ptr<engine::Sprite> sceneAlive = scene, groupAlive = group;
    auto* r = &root();
    a->addFrameScript(2, [r, act = GetParam().act, s = scene.get(), g = group.get(), af = after.get()] {
        act(*r, *s, *g, *af);
    });
    scene.reset();  // the stage holds the only references to the scene and the group
    group.reset();
    frames();
    EXPECT_EQ(a->currentFrame(), 2);
    EXPECT_EQ(b->currentFrame(), GetParam().b);
    EXPECT_EQ(c->currentFrame(), GetParam().c);
    EXPECT_EQ(after->currentFrame(), GetParam().after);
    // What left the stage for good is gone once the tick is over.
    EXPECT_EQ(sceneAlive.expired(), !a->onStage() && !c->onStage());
    EXPECT_EQ(groupAlive.expired(), !a->onStage());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SceneMoveTest,
    ::testing::Values(
        SceneMove{"takes the scene off the stage", [](auto& r, auto& s, auto&, auto&) { r.removeChild(&s); }, 1, 1,
                  2},
        SceneMove{"takes its group off the stage", [](auto&, auto& s, auto& g, auto&) { s.removeChild(&g); }, 1, 2,
                  2},
        SceneMove{"takes the scene off and puts it back on top",
                  [](auto& r, auto& s, auto&, auto&) { r.addChild(r.removeChild(&s)); }, 2, 2, 2},
        SceneMove{"moves the scene into the later clip",
                  [](auto& r, auto& s, auto&, auto& af) { af.addChild(r.removeChild(&s)); }, 2, 2, 2},
        SceneMove{"clears the stage", [](auto& r, auto&, auto&, auto&) { r.removeChildren(); }, 1, 1, 1}),
    caseName<SceneMove>);

TEST_F(MovieClipTest, FrameLayersFollowThePlayheadAndSurviveARemovedLayer) {
    auto mc = std::make_shared<MovieClip>(4);
    auto intro = box("intro", 0, 0, 10, 10);
    auto outro = box("outro", 0, 0, 10, 10);
    mc->addChild(intro);
    mc->addChild(outro);
    mc->showOnFrames(intro.get(), 1, 2);
    mc->showOnFrames(outro.get(), 3, 4);
    EXPECT_TRUE(intro->visible);
    EXPECT_FALSE(outro->visible);
    mc->gotoAndStop(3);
    EXPECT_FALSE(intro->visible);
    EXPECT_TRUE(outro->visible);

    mc->removeChild(outro.get());
    outro.reset();  // the layer's object is gone
    mc->gotoAndStop(2);
    mc->gotoAndStop(4);
    EXPECT_FALSE(intro->visible);
}
