// The dungeon's heads-up display and popups: what the board, the scroll bar and the boss
// gauge show for the numbers they are given, which pieces take touches, the clear
// popup's new-record label, the movie's end, and that every word fits its box when drawn
// with the real font.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "content/art/Pibu.h"
#include "engine/Bitmap.h"
#include "engine/TextField.h"
#include "game/dungeon/DungeonHud.h"
#include "game/dungeon/DungeonPops.h"
#include "platform/sdl/SdlText.h"
#include "tests/engine/EngineFixture.h"

namespace {

using HudTest = EngineTest;

TEST_F(HudTest, ScoreBoardShowsClampedHpItsGaugeAndTheLowLook) {
    struct Case {
        int hp, hpMax;
        const char* text;
        double width;
        int frame;
    };
    // One board through the whole table: each display starts from the one before.
    const Case cases[] = {
        {100, 100, "100/100", 220, 1},
        {-5, 100, "0/100", 0, 2},         // below zero shows 0, and the gauge comes back from nothing
        {150, 100, "100/100", 220, 1},    // above the maximum shows the maximum
        {21, 100, "21/100", 46.2, 1},
        {20, 100, "20/100", 44, 2},       // a fifth of the maximum is already low
        {29, 141, "29/141", 220.0 * 29 / 141, 1},  // 29 > 28.2: not low, though 29·100/141 rounds down to 20
        {28, 141, "28/141", 220.0 * 28 / 141, 2},
        {50, 0, "0/0", 0, 2},             // no maximum: an empty gauge, never a division by zero
    };
    ScoreBoard board;
    board._start(4);
    EXPECT_EQ(board.stageTitle_mc->currentFrame(), 4);
    int64_t score = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        score += 10;
        board._display(c.hp, c.hpMax, score, 5000);
        EXPECT_EQ(board.hp_text->text(), c.text);
        EXPECT_NEAR(board.gauge->width(), c.width, 1e-9);
        EXPECT_FALSE(std::isnan(board.gauge->scaleX));
        EXPECT_EQ(board.gauge->currentFrame(), c.frame);
        EXPECT_EQ(board.hpMax, c.hpMax);
        EXPECT_EQ(board.hp, std::stoi(c.text));
        EXPECT_EQ(board.score_text->text(), std::to_string(score));
        EXPECT_EQ(board.hiscore_text->text(), "5000");
        EXPECT_EQ(board.score, score);
        EXPECT_EQ(board.hiscore, 5000);
    }
}

TEST_F(HudTest, ScrollSliderClimbsFromTheBottomToTheTop) {
    ScrollBar bar;
    bar._start(700, 1440);  // drawn for time 0, whatever the time given
    EXPECT_EQ(bar.TIME_MAX, 1440);
    EXPECT_DOUBLE_EQ(bar.slider->y, 525);
    const struct {
        int now;
        double y;
    } cases[] = {{1, 525.0 * 1439 / 1440}, {720, 262.5}, {1344, 35}, {1440, 0}, {1500, 0}, {-10, 525}};
    for (const auto& c : cases) {
        bar._display(c.now);
        EXPECT_DOUBLE_EQ(bar.slider->y, c.y) << "time " << c.now;
    }
    bar._start(0, 0);  // no scroll time: the boss is due at once
    EXPECT_DOUBLE_EQ(bar.slider->y, 0);
}

TEST_F(HudTest, BossGaugeTurnsNearDeathAtATenthAndStaysSo) {
    BossHpGauge gauge;
    EXPECT_EQ(gauge._in->currentFrame(), 1);
    EXPECT_DOUBLE_EQ(gauge._in->width(), 500);
    const struct {
        int hp;
        double width;
        int frame;
    } steps[] = {{1540, 500, 1}, {770, 250, 1}, {155, 500.0 * 155 / 1540, 1}, {154, 500.0 * 154 / 1540, 2},
                 {1540, 500, 2}, {-20, 0, 2}};
    for (const auto& s : steps) {
        gauge._display(s.hp, 1540);
        EXPECT_EQ(gauge.bossHp, s.hp);
        EXPECT_EQ(gauge.bossHpMax, 1540);
        EXPECT_NEAR(gauge._in->width(), s.width, 1e-9) << "hp " << s.hp;
        EXPECT_EQ(gauge._in->currentFrame(), s.frame) << "hp " << s.hp;
    }
    BossHpGauge empty;
    empty._display(0, 0);
    EXPECT_DOUBLE_EQ(empty._in->width(), 0);
}

// What a finger finds at a stage point: the object that takes the touch, or nothing.
TEST_F(HudTest, OnlyTheButtonsTakeTouches) {
    // Shown anywhere, none of these may catch a touch.
    std::shared_ptr<engine::DisplayObject> quiet[] = {makeKeyStoc(), makeWarning(), makeMarker(),
                                                       makeLoadingCover(0, 0, 640, 960), std::make_shared<ScoreBoard>(),
                                                       std::make_shared<ScrollBar>(), std::make_shared<BossHpGauge>()};
    for (auto& q : quiet) {
        q->x = 300;
        q->y = 100;
        root().addChild(q);
        const engine::Rect b = q->getBounds(nullptr);
        ASSERT_FALSE(b.empty()) << q->name;
        EXPECT_EQ(stage().hitTarget(b.x + b.width / 2, b.y + b.height / 2), nullptr) << q->name;
        root().removeChild(q.get());
    }

    auto key = std::make_shared<DungeonWKey>();
    key->x = 320;
    key->y = 870;
    DungeonWKey* k = root().add(key);
    auto pause = root().add(makePauseBtn());
    pause->x = 560;
    pause->y = 84;
    EXPECT_EQ(stage().hitTarget(320, 870), k->_in);  // the cap, for the key
    EXPECT_EQ(stage().hitTarget(320 + 62, 870), nullptr) << "the glow beside the cap";
    k->gauge->visible = true;
    EXPECT_EQ(stage().hitTarget(320, 870 + 58), nullptr) << "the countdown gauge under the cap";
    EXPECT_EQ(stage().hitTarget(592, 116), pause);
    EXPECT_NEAR(pause->width(), 64, 4);
    EXPECT_NEAR(pause->height(), 64, 4);
}

TEST_F(HudTest, ClearPopShowsTheRunAndTheNewRecordLabel) {
    const struct {
        int64_t score, hiscore;
        bool label;
    } cases[] = {{100, 200, false}, {200, 200, true}, {300, 200, true}, {0, 0, true}};
    ClearPop pop;
    EXPECT_FALSE(pop.visible);
    for (const auto& c : cases) {
        pop._open(7, 2, c.score, c.hiscore);
        EXPECT_TRUE(pop.visible);
        EXPECT_EQ(pop.koushin_text->visible, c.label) << c.score << " against " << c.hiscore;
        EXPECT_EQ(pop.score_text->text(), "スコア：" + std::to_string(c.score));
        EXPECT_EQ(pop.hiscore_text->text(), "ハイスコア：" + std::to_string(c.hiscore));
        pop._close();
        EXPECT_FALSE(pop.visible);
    }
    EXPECT_EQ(pop.stageTitle_mc->currentFrame(), 7);
    EXPECT_EQ(pop.pibu->currentFrame(), 3);
}

TEST_F(HudTest, ClearPopsCreatureStandsWithoutAGreyShadowBlock) {
    // The lawn's half-clear ground shadow, enlarged into the window, reads as a grey block
    // beside the feet: the window's creature is drawn in whole pixels only.
    ClearPop pop;
    for (int no = 0; no < content::art::kPibuCount; ++no) {
        pop._open(1, no, 0, 0);
        const engine::DisplayObject* shown = nullptr;
        for (const auto& c : pop.pibu->children())
            if (c->visible) shown = c.get();
        auto* b = dynamic_cast<const engine::Bitmap*>(shown);
        ASSERT_NE(b, nullptr) << no;
        ASSERT_NE(b->image(), nullptr) << no;
        int halfClear = 0;
        for (uint32_t px : b->image()->pixels) halfClear += (px >> 24) != 0 && (px >> 24) != 0xFF;
        EXPECT_EQ(halfClear, 0) << "creature " << no;
        EXPECT_EQ(b->image()->pointWidth(), content::art::kPibuLargeSize) << no;
        pop._close();
    }
}

TEST_F(HudTest, MoviePlaysFromFrameTwoAndStopsOnItsLastFrame) {
    MoviePop& pop = *root().add(std::make_shared<MoviePop>());
    ASSERT_EQ(pop._in->totalFrames(), MoviePop::END_FRAME);
    pop._open(4);
    auto* chara = pop._in->child<engine::MovieClip>("chara");
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->currentFrame(), 5);
    EXPECT_EQ(pop._in->currentFrame(), 2);
    frames(MoviePop::END_FRAME - 3);
    EXPECT_TRUE(pop._in->isPlaying());
    frames(1);  // the 86th frame after the start reaches the end
    EXPECT_EQ(pop._in->currentFrame(), MoviePop::END_FRAME);
    EXPECT_FALSE(pop._in->isPlaying());
    frames(3);
    EXPECT_EQ(pop._in->currentFrame(), MoviePop::END_FRAME);
}

// ---- words against their boxes, with the real font ----

// Every visible text of the tree that does not fit its box.
void overflowing(const engine::DisplayObject& o, std::ostringstream& out) {
    if (!o.visible) return;
    if (auto* t = dynamic_cast<const engine::TextField*>(&o); t && !t->text().empty()) {
        if (t->textWidth() <= 0) out << t->name << " is not drawn\n";
        if (t->boxWidth() > 0 && t->textWidth() > t->boxWidth())
            out << t->name << " \"" << t->text() << "\" is " << t->textWidth() << " wide in " << t->boxWidth() << "\n";
        if (t->boxHeight() > 0 && t->textHeight() > t->boxHeight())
            out << t->name << " \"" << t->text() << "\" is " << t->textHeight() << " high in " << t->boxHeight() << "\n";
    }
    if (auto* c = const_cast<engine::DisplayObject&>(o).asContainer())
        for (const auto& ch : c->children()) overflowing(*ch, out);
}

struct HudFontTest : EngineTest {
    platform::sdl::SdlText font;
    void SetUp() override {
        ASSERT_TRUE(font.ok()) << font.error();
        rt.setText(&font);
    }
    std::string problems(const engine::DisplayObject& o) {
        std::ostringstream out;
        overflowing(o, out);
        return out.str();
    }
};

TEST_F(HudFontTest, EveryWordFitsWithTheLongestValues) {
    ScoreBoard board;
    board._display(6500, 6500, 99'999'999, 99'999'999);  // the top level's HP, an eight-digit score
    EXPECT_EQ(problems(board), "");
    EXPECT_EQ(problems(*makeKeyStoc()), "");
    EXPECT_EQ(problems(*makeWarning()), "");
    EXPECT_EQ(problems(*makeLoadingCover(0, 0, 640, 960)), "");

    StartPop start;
    for (int page = 1; page <= 3; ++page) {
        start._open(page);
        EXPECT_EQ(problems(start), "") << "page " << page;
    }
    PausePop pause;
    pause._open();
    EXPECT_EQ(problems(pause), "");
    GameOverPop over;
    over._open();
    EXPECT_EQ(problems(over), "");
    ClearPop clear;
    clear._open(5, 9, 99'999'999, 99'999'999);
    EXPECT_EQ(problems(clear), "");

    // The stage titles fit the board's left column and the clear popup's window.
    for (int stage = 1; stage <= 10; ++stage) {
        board._start(stage);
        clear._open(stage, 0, 1, 1);
        const engine::Rect onBoard = board.stageTitle_mc->getBounds(&board);
        const engine::Rect inWindow = clear.stageTitle_mc->getBounds(clear.stageTitle_mc->parent());
        EXPECT_LT(onBoard.right(), 280) << "stage " << stage;
        EXPECT_GE(inWindow.x, 16) << "stage " << stage;
        EXPECT_LE(inWindow.right(), 560 - 16) << "stage " << stage;
    }
}

}  // namespace
