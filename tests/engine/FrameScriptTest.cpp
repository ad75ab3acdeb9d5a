// Frame scripts that change themselves while they run: they run without being copied,
// so what they do to their own slot (or their clip) must still take effect.
#include <gtest/gtest.h>

#include "engine/MovieClip.h"
#include "engine/Runtime.h"

namespace {

class FrameScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        clip = std::make_shared<engine::MovieClip>(3);
        rt.stage().root().addChild(clip);
        clip->play();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            clock.stepFrame();
            rt.step();
        }
    }
    engine::SteppedClock clock;
    engine::Runtime rt{clock};
    std::shared_ptr<engine::MovieClip> clip;
};

TEST_F(FrameScriptTest, ScriptStaysAndRunsEveryLoop) {
    int runs = 0;
    auto big = std::make_shared<std::string>("a capture too big to be stored in place");
    clip->addFrameScript(2, [&runs, big] { ++runs; });
    ticks(9);  // three loops through frames 2, 3, 1
    EXPECT_EQ(runs, 3);
}

TEST_F(FrameScriptTest, ScriptThatRemovesOrReplacesItself) {
    int first = 0, second = 0, once = 0;
    clip->addFrameScript(2, [&] {
        ++first;
        clip->addFrameScript(2, [&] { ++second; });
    });
    clip->addFrameScript(3, [&] {
        ++once;
        clip->addFrameScript(3, nullptr);
    });
    ticks(9);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(once, 1);
}

TEST_F(FrameScriptTest, ScriptRemovedByANestedScript) {
    int outer = 0;
    clip->addFrameScript(2, [&] {
        ++outer;
        clip->gotoAndPlay(3);  // frame 3's script runs inside this one
    });
    clip->addFrameScript(3, [&] { clip->addFrameScript(2, nullptr); });
    ticks(9);
    EXPECT_EQ(outer, 1);
}

TEST_F(FrameScriptTest, ScriptThatDestroysItsClip) {
    bool ran = false;
    engine::MovieClip* raw = clip.get();
    raw->addFrameScript(2, [&] {
        ran = true;
        rt.stage().root().removeChild(raw);
        clip.reset();  // the last owner
    });
    std::weak_ptr<engine::MovieClip> watch = clip;
    raw->gotoAndStop(2);  // from outside a tick: nothing else holds the clip while it runs
    EXPECT_TRUE(ran);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
