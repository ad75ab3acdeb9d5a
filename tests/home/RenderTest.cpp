// The home scene drawn through the software canvas: what the player sees at a few
// moments. (tools/home_shots/run.sh writes the home's screens as pictures for a look.)
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/art/Palette.h"
#include "engine/TextField.h"
#include "game/home/HomeClips.h"
#include "game/home/MenuBar.h"
#include "game/home/PrmBoard.h"
#include "platform/soft/SoftFrame.h"
#include "platform/sdl/SdlText.h"
#include "tests/home/HomeFixture.h"

namespace {

namespace pal = content::palette;

class HomeRender : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        text = std::make_unique<platform::sdl::SdlText>();
        rt->setText(text.get());
        std::string err;
        canvas = std::make_unique<platform::soft::SoftFrame>(engine::Rect{0, 0, 640, 960});
        ASSERT_TRUE(canvas) << err;
    }
    void TearDown() override {
        HomeFixture::TearDown();
        canvas.reset();
        text.reset();
    }
    const engine::Image& draw() {
        canvas->clear(0xFF000000);
        rt->stage().render(*canvas);
        shot = canvas->snapshot();
        return shot;
    }
    uint32_t at(double x, double y) const { return shot.at(int(x), int(y)); }

    std::unique_ptr<platform::sdl::SdlText> text;
    std::unique_ptr<platform::soft::SoftFrame> canvas;
    engine::Image shot;
};

TEST_F(HomeRender, LawnWithCreaturesEatingAndTheirTufts) {
    GameScene1* s = enterPlaying({{"stageNo", 6}, {"lv", 12}, {"lvExp", 40}, {"exp", 900}});
    for (int i = 0; i < 40; ++i) {
        s->wkeyDown();
        s->wkeyUp();
    }
    frames(30);
    draw();
    // the lawn's grass, a free cell's centre (no tuft, no creature there)
    KusaField* f = field(s);
    bool checked = false;
    for (int r = 0; r < KusaField::kusaHeightKosuu && !checked; ++r)
        for (int c = 0; c < KusaField::kusaWidthKosuu && !checked; ++c) {
            if (f->haichiArray[r][c] != -1) continue;
            bool near = false;
            for (Pibu* p : f->pibuArray) near |= std::abs(p->x - f->cellX(c)) < 60 && std::abs(p->y - f->cellY(r)) < 60;
            for (int rr = std::max(0, r - 1); rr <= std::min(21, r + 1); ++rr)
                for (int cc = std::max(0, c - 1); cc <= std::min(14, c + 1); ++cc) near |= f->haichiArray[rr][cc] != -1;
            if (near) continue;
            uint32_t px = at(f->cellX(c), f->cellY(r));
            EXPECT_TRUE(px == pal::kGrass || px == pal::kGrassDark || px == pal::kGrassLight) << std::hex << px;
            checked = true;
        }
    // the w-key shows its released cap
    engine::Point k = centre(s->wkey);
    EXPECT_NE(at(k.x, k.y), 0xFF000000u);
}

TEST_F(HomeRender, TheWayInShutsTheIrisAndWhitesOutTheScreen) {
    GameScene1* s = enterPlaying();
    s->setCharaNo(2);
    s->gotoDanjon();
    frames(48);
    // frame 50: the iris is shut, the white-out has begun
    ASSERT_EQ(s->dan_timer->currentFrame(), 50);
    draw();
    EXPECT_NE(at(10, 10), 0xFFFFFFFFu);  // the white is only beginning to show
    frames(9);
    ASSERT_EQ(s->dan_timer->currentFrame(), 59);
    draw();
    EXPECT_EQ(at(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(at(320, 480), 0xFFFFFFFFu);
}

TEST_F(HomeRender, ATallScreenKeepsTheControlsAtItsEdges) {
    phone("Android", 1080, 2160);  // 1 : 2, so 1280 points tall, capped at 1160
    GameScene1* s = enterPlaying({{"stageNo", 3}, {"kabegamiNo", 4}});
    ASSERT_EQ(s->displaynHeight, 1160);
    ASSERT_EQ(s->stdY, -100);
    std::string err;
    canvas = std::make_unique<platform::soft::SoftFrame>(engine::Rect{double(s->stdX), double(s->stdY), 640, 1160});
    ASSERT_TRUE(canvas) << err;
    frames(2);
    draw();
    // bottom controls moved down, top ones up, by the same 100 points
    EXPECT_EQ(s->wkey->y, homeclips::layout::kWkeyY + 100);
    EXPECT_EQ(s->menu_bar->y, homeclips::layout::kTaskbarY + 100);
    EXPECT_EQ(s->prm_board->y, -100);
    EXPECT_EQ(s->tap0->y, homeclips::layout::kIconY - 100);
    // the wallpaper covers the whole screen: no black near its corners (the outermost
    // row at each end lies under the application's black bands)
    for (auto [x, y] : {std::pair{0, 2}, std::pair{639, 2}, std::pair{0, 1157}, std::pair{639, 1157}})
        EXPECT_NE(shot.at(x, y), 0xFF000000u) << x << "," << y;
}

TEST_F(HomeRender, LoadingShowsUntilTheStartGatePasses) {
    boot();
    main->toGame1();
    frames(3);
    GameScene1* s = main->gameScene1;
    ASSERT_FALSE(s->started());
    EXPECT_TRUE(s->loading->visible);
    frames(10);
    ASSERT_TRUE(s->started());
    EXPECT_FALSE(s->loading->visible);
}

TEST_F(HomeRender, IconLabelsFitTheirColumns) {
    GameScene1* s = enterPlaying();
    for (engine::MovieClip* icon : {s->tap0, s->tap1, s->osusume_btn}) {
        auto* label = dynamic_cast<engine::TextField*>(icon->getChildByName("label"));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->textWidth(), homeclips::layout::kIconW) << label->text();
        EXPECT_GT(label->textWidth(), 20) << label->text();
    }
}

}  // namespace
