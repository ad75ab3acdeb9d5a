// The dungeon's moving backdrop on its own (no scene: the stage's 640 × 960 is the view),
// driven through its public operations on a runtime of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "content/art/DungeonBackgrounds.h"
#include "game/dungeon/G2Haikei.h"
#include "platform/fake/RecordingCanvas.h"
#include "tests/engine/EngineFixture.h"

namespace {

namespace art = content::art;

// frames(n) are ticks of the stage alone: playing clips advance, the battle's frame step
// (play_loop) does not run.
struct Backdrop : EngineTest {
    // A backdrop on the stage, started on `no`.
    std::shared_ptr<G2Haikei> make(int no) {
        auto h = std::make_shared<G2Haikei>();
        root().addChild(h);
        h->_start(nullptr, no);
        return h;
    }
    static std::vector<engine::MovieClip*> effects(const G2Haikei& h) {
        std::vector<engine::MovieClip*> v;
        for (engine::MovieClip* e : {h.eff1, h.eff2, h.eff3})
            if (e) v.push_back(e);
        return v;
    }
};

TEST_F(Backdrop, StartPicksTheLookAndScattersItsEffects) {
    struct Case {
        int asked, look;
        size_t effects;
    };
    for (Case c : {Case{1, 1, 3}, {2, 2, 2}, {3, 1, 3}, {0, 1, 3}, {-1, 1, 3}}) {
        SCOPED_TRACE(c.asked);
        auto h = std::make_shared<G2Haikei>();
        root().addChild(h);
        EXPECT_EQ(h->currentFrame(), 1);  // at rest on look 1 until started
        engine::MovieClip* restingEff1 = h->eff1;
        h->_start(nullptr, c.asked);
        EXPECT_EQ(h->haikeiNo, c.look);
        EXPECT_EQ(h->currentFrame(), c.look);
        ASSERT_EQ(effects(*h).size(), c.effects);
        ASSERT_NE(h->_in, nullptr);
        EXPECT_EQ(h->FRAME_CNT_MAX, h->_in->totalFrames() - 1);
        EXPECT_FALSE(h->_in->isPlaying());
        // the shown look is the only one on the display list
        EXPECT_EQ(h->numChildren(), 1u);
        EXPECT_TRUE(h->contains(h->_in));
        for (engine::MovieClip* e : effects(*h)) {
            EXPECT_TRUE(h->contains(e));
            EXPECT_GE(e->x, 0);
            EXPECT_LE(e->x, 840);
            EXPECT_GE(e->y, -1000);
            EXPECT_LE(e->y, 1500);
        }
        if (c.look == 2) {
            EXPECT_NE(h->eff1, restingEff1);
            // look 1's clips are off the stage now and stand still
            const int before = restingEff1->currentFrame();
            frames(5);
            EXPECT_EQ(restingEff1->currentFrame(), before);
        }
        root().removeChild(h.get());
    }
}

TEST_F(Backdrop, EffectsDriftDownAndStartOverAboveWithANewLimit) {
    struct Case {
        int look, which, speed, limitMax;
    };
    for (Case c : {Case{1, 1, 3, 2000}, {1, 2, 2, 2500}, {1, 3, 4, 2500}, {2, 1, 3, 2000}, {2, 2, 2, 2500}}) {
        SCOPED_TRACE(testing::Message() << "look " << c.look << " eff" << c.which);
        auto h = make(c.look);
        engine::MovieClip* eff = c.which == 1 ? h->eff1 : c.which == 2 ? h->eff2 : h->eff3;
        int& limit = c.which == 1 ? h->eff1YMax : c.which == 2 ? h->eff2YMax : h->eff3YMax;
        ASSERT_NE(eff, nullptr);
        ASSERT_EQ(limit, 1500);
        for (engine::MovieClip* e : effects(*h)) e->y = 0;  // the others stay clear of their limits
        eff->x = 300;
        eff->y = 1499;
        h->play_loop();
        EXPECT_EQ(eff->y, 1499 + c.speed);
        EXPECT_EQ(eff->x, 300);
        EXPECT_EQ(limit, 1500);
        int highest = 0;
        for (int round = 0; round < 200; ++round) {
            h->play_loop();  // at or past the limit: starts over
            EXPECT_GE(eff->y, -999);
            EXPECT_LE(eff->y, -200);
            EXPECT_GE(eff->x, 0);
            EXPECT_LE(eff->x, 840);
            EXPECT_GE(limit, 1500);
            EXPECT_LE(limit, c.limitMax);
            highest = std::max(highest, limit);
            eff->y = limit;  // exactly at the limit counts as past it
            for (engine::MovieClip* e : effects(*h))
                if (e != eff) e->y = 0;
        }
        EXPECT_GT(highest, c.limitMax - 100);  // the whole range is used
        root().removeChild(h.get());
    }
}

TEST_F(Backdrop, AnimationRunsThroughAllButItsLastFrameAndComesRound) {
    for (int look : {1, 2}) {
        SCOPED_TRACE(look);
        auto h = make(look);
        const int n = h->_in->totalFrames();
        ASSERT_GT(n, 2);
        std::vector<int> shown;
        for (int k = 0; k < 2 * (n - 1) + 1; ++k) {
            h->play_loop();
            shown.push_back(h->_in->currentFrame());
            EXPECT_EQ(h->frameCnt, shown.back());
        }
        for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], int((k + 1) % size_t(n - 1)) + 1) << k;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), n), 0);
        root().removeChild(h.get());
    }
}

// What `_in` draws on frame f over `view`, in stage space, top first.
std::vector<engine::Rect> drawnOn(engine::MovieClip& in, int f, engine::Rect view) {
    platform::fake::RecordingCanvas canvas(view);
    in.gotoAndStop(f);
    in.draw(canvas, in.localMatrix(), 1);
    std::vector<engine::Rect> r;
    for (const auto& c : canvas.calls) r.push_back(c.bounds());
    std::sort(r.begin(), r.end(), [](const engine::Rect& a, const engine::Rect& b) { return a.y < b.y; });
    return r;
}

TEST_F(Backdrop, EveryFrameCoversTheLargestViewWithTwoPicturesAndTheLoopHasNoSeam) {
    const engine::Rect largest{-40, -100, 720, 1160}, everywhere{-5000, -5000, 10000, 10000};
    for (int look : {1, 2}) {
        SCOPED_TRACE(look);
        auto in = art::makeDungeonScroll(look);
        const int n = in->totalFrames();
        double lastY = 0;
        for (int f = 1; f <= n; ++f) {
            auto r = drawnOn(*in, f, largest);
            ASSERT_GE(r.size(), 1u) << f;
            ASSERT_LE(r.size(), 2u) << f;
            for (const auto& q : r) {
                EXPECT_LE(q.x, largest.x) << f;
                EXPECT_GE(q.right(), largest.right()) << f;
            }
            // no gap between the pictures, and together they span the view's height
            EXPECT_LE(r.front().y, largest.y) << f;
            if (r.size() == 2) {
                EXPECT_GE(r[0].bottom(), r[1].y) << f;
            }
            EXPECT_GE(r.back().bottom(), largest.bottom()) << f;
            // one fixed step down per frame, the tile's height wrapped away
            auto all = drawnOn(*in, f, everywhere);
            ASSERT_EQ(all.size(), 2u);
            const double h = all[1].height;
            if (f > 1) {
                EXPECT_DOUBLE_EQ(std::fmod(all[1].y - lastY + h, h), art::kDungeonScrollStep) << f;
            }
            lastY = all[1].y;
        }
        // the last frame is the first again, so frames 1 … N − 1 loop without a jump
        auto first = drawnOn(*in, 1, everywhere), last = drawnOn(*in, n, everywhere);
        EXPECT_EQ(first[1].y, last[1].y);
    }
}

TEST_F(Backdrop, LookOneEffectsJumpIntoTheViewOnTheirTurnFrames) {
    auto h = make(1);
    const std::vector<engine::MovieClip*> effs = effects(*h);
    const int turns[3] = {137, 190, 100};
    std::vector<int> jumps(3, 0);
    const int rounds = 2 * 196;
    for (engine::MovieClip* e : effs) {
        EXPECT_TRUE(e->isPlaying());
        e->x = e->y = 5000;
    }
    // no frame step: only the clips' own timelines run, for two rounds of the longest
    for (int t = 0; t < rounds; ++t) {
        frames(1);
        EXPECT_EQ(h->_in->currentFrame(), 1);  // the stage never moves the backdrop itself
        for (size_t i = 0; i < 3; ++i) {
            engine::MovieClip* e = effs[i];
            if (e->x == 5000) continue;
            EXPECT_EQ(e->currentFrame(), turns[i]) << "eff" << i + 1;
            EXPECT_GE(e->x, 0);
            EXPECT_LE(e->x, 640);
            EXPECT_GE(e->y, 0);
            EXPECT_LE(e->y, 960);
            ++jumps[i];
            e->x = e->y = 5000;
        }
    }
    // once each time the clip comes to its turn frame: first after turn − 1 ticks
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(jumps[i], 1 + (rounds - turns[i]) / effs[i]->totalFrames()) << "eff" << i + 1;
}

TEST_F(Backdrop, SameSeedSamePositions) {
    auto run = [&] {
        rt.random().reseed(7);
        auto h = make(1);
        std::vector<double> trace;
        for (int t = 0; t < 400; ++t) {
            frames(1);
            h->play_loop();
            for (engine::MovieClip* e : effects(*h)) {
                trace.push_back(e->x);
                trace.push_back(e->y);
            }
        }
        trace.push_back(h->eff1YMax + h->eff2YMax * 1e4 + h->eff3YMax * 1e8);
        root().removeChild(h.get());
        return trace;
    };
    auto a = run(), b = run();
    EXPECT_EQ(a, b);
}

TEST_F(Backdrop, TouchesFallThroughToWhatLiesBeneath) {
    auto below = engine::Shape::rect(640, 960, 0xFF000000);
    root().addChild(below);
    for (int look : {1, 2}) {
        auto h = make(look);
        for (engine::MovieClip* e : effects(*h)) {
            e->x = 320;
            e->y = 480;
        }
        EXPECT_EQ(rt.stage().hitTarget(320, 480), below.get()) << look;
        root().removeChild(h.get());
    }
}

}  // namespace
