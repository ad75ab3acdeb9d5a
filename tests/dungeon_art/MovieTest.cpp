// The dungeon movie: what its popup relies on, and the clean cut from its end to the
// battle's backdrop, checked pixel by pixel through the software canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "content/art/DungeonBackgrounds.h"
#include "content/art/DungeonMovie.h"
#include "platform/fake/RecordingCanvas.h"
#include "platform/soft/SoftFrame.h"
#include "tests/engine/EngineFixture.h"

namespace {

namespace art = content::art;

struct Movie : EngineTest {

    static engine::MovieClip* chara(engine::MovieClip& movie) {
        return dynamic_cast<engine::MovieClip*>(movie.getChildByName("chara"));
    }
    // `o` as the software canvas draws it over `view`.
    static engine::Image render(engine::DisplayObject& o, engine::Rect view) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::string err;
        auto canvas = std::make_unique<platform::soft::SoftFrame>(view);
        EXPECT_TRUE(canvas) << err;
        if (!canvas) return {};
        canvas->clear(0xFF000000);
        o.draw(*canvas, o.localMatrix(), 1);
        return canvas->snapshot();
    }
};

TEST_F(Movie, RestsOnFrameOneWithTenCreaturesInItsCharaChild) {
    auto m = art::makeDungeonMovie(-40, -100, 720, 1160);
    EXPECT_EQ(m->totalFrames(), art::kDungeonMovieFrames);
    EXPECT_EQ(m->currentFrame(), 1);
    EXPECT_FALSE(m->isPlaying());
    engine::MovieClip* c = chara(*m);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->totalFrames(), 10);
    std::set<const engine::Image*> pictures;
    for (int f = 1; f <= 10; ++f) {
        c->gotoAndStop(f);
        platform::fake::RecordingCanvas canvas({-1000, -1000, 3000, 3000});
        c->draw(canvas, c->localMatrix(), 1);
        ASSERT_EQ(canvas.calls.size(), 1u) << f;
        pictures.insert(canvas.calls[0].image);
    }
    EXPECT_EQ(pictures.size(), 10u);  // one creature per frame
}

TEST_F(Movie, PlayedFromFrameTwoItShowsTheCreatureAndEndsOnTheNetworkBackdropAtRest) {
    for (engine::Rect view : {engine::Rect{-40, -100, 720, 1160}, engine::Rect{0, 0, 640, 960}}) {
        SCOPED_TRACE(testing::Message() << view.width << " x " << view.height);
        auto m = art::makeDungeonMovie(view.x, view.y, int(view.width), int(view.height));
        auto backdrop = art::makeDungeonScroll(2);  // the battle's backdrop before its first frame step
        const engine::Image rest = render(*backdrop, view);
        const engine::Image start = render(*m, view);
        EXPECT_NE(start.pixels, rest.pixels);  // it starts in the old PC

        // the start popup opens beneath the movie; no tap may reach it while the movie shows
        auto beneath = engine::Shape::rect(view.width, view.height, 0xFF000000, view.x, view.y);
        root().addChild(beneath);
        root().addChild(m);
        EXPECT_EQ(stage().hitTarget(320, 480), m.get());
        chara(*m)->gotoAndStop(4);
        m->gotoAndPlay(2);
        int shown = 0, ticks = 0;
        engine::Image last;
        while (m->currentFrame() < art::kDungeonMovieFrames && ticks < 200) {
            frames(1);
            ++ticks;
            engine::MovieClip* c = chara(*m);
            if (c->visible && view.contains(c->x, c->y)) ++shown;
            if (m->currentFrame() == art::kDungeonMovieFrames - 1) last = render(*m, view);
        }
        EXPECT_EQ(ticks, art::kDungeonMovieFrames - 2);  // 86 frames: about 3.6 seconds
        EXPECT_GT(shown, 40);
        // the last frame anyone sees is the battle's backdrop, pixel for pixel
        EXPECT_TRUE(last.pixels == rest.pixels);
        EXPECT_TRUE(render(*m, view).pixels == rest.pixels);
        root().removeChildren();
    }
}

}  // namespace
