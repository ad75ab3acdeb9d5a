// Experience, levels and the fever cycle of the home scene.
#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "game/home/FeverInfo.h"
#include "game/home/GamePro.h"
#include "game/home/LvAnimePop.h"
#include "game/home/LvUpPop.h"
#include "game/home/PrmBoard.h"
#include "tests/home/HomeFixture.h"

namespace {

struct ExpCase {
    const char* what;
    int lv;
    int lvExp;
    int points;
    int wantLv;
    int wantLvExp;
    bool wantAnimation;
};

class Experience : public HomeFixture, public ::testing::WithParamInterface<ExpCase> {};

TEST_P(Experience, AddsCarriesOverAndStores) {
    const ExpCase& c = GetParam();
    GameScene1* s = enterPlaying({{"lv", c.lv}, {"lvExp", c.lvExp}, {"exp", 500}});
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->loopRunning());
    flushes = 0;
    s->addExp(c.points);
    EXPECT_EQ(flushes, 1) << c.what;  // one write of the whole meal, level-up or not
    EXPECT_EQ(s->lv, c.wantLv) << c.what;
    EXPECT_EQ(s->lvExp, c.wantLvExp) << c.what;
    EXPECT_EQ(s->lvExpMax, GamePro::getLvExp(c.wantLv)) << c.what;
    EXPECT_EQ(s->exp, 500 + c.points);
    // a level-up opens the animation and freezes the lawn
    EXPECT_EQ(s->lvAnime_pop->x == 0, c.wantAnimation) << c.what;
    EXPECT_EQ(s->loopRunning(), !c.wantAnimation) << c.what;
    // flushed: the file holds the new values
    save::Record disk = onDisk();
    EXPECT_EQ(intOf(disk, "exp"), 500 + c.points);
    EXPECT_EQ(intOf(disk, "lv"), c.wantLv);
    EXPECT_EQ(intOf(disk, "lvExp"), c.wantLvExp);
    // the board shows them
    EXPECT_EQ(s->prm_board->lv, c.wantLv);
    EXPECT_EQ(s->prm_board->lvExp, c.wantLvExp);
    EXPECT_EQ(s->prm_board->exp, 500 + c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Experience,
    ::testing::Values(ExpCase{"9 of 10 plus a fever tuft", 1, 9, 3, 2, 2, true},
                      ExpCase{"exactly the need", 1, 0, 10, 2, 0, true},
                      ExpCase{"one short", 1, 8, 1, 1, 9, false},
                      ExpCase{"one level per call", 1, 0, 100, 2, 90, true},
                      ExpCase{"the top level keeps adding", 99, 5, 3, 99, 8, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(HomeFixture, AnExcessThatFillsTheNextLevelRaisesItAtTheNextCall) {
    GameScene1* s = enterPlaying();
    s->addExp(100);  // 10 for level 1, 90 left over: more than level 2 needs
    ASSERT_EQ(s->lv, 2);
    s->addExp(1);
    EXPECT_EQ(s->lv, 3);
    EXPECT_EQ(s->lvExp, 90 + 1 - GamePro::getLvExp(2));
}

TEST_F(HomeFixture, LevelUpChainRunsAnimationThenPopupThenResumes) {
    GameScene1* s = enterPlaying({{"lvExp", 9}});
    takeSounds();
    s->addExp(1);
    EXPECT_EQ(takeSounds(), Sounds{"lvUpSound"});  // once, after the music stops
    EXPECT_EQ(main->mainSoundFlg, 0);
    EXPECT_FALSE(s->loopRunning());
    // the animation calls back on its frame 114, 112 frames after it opened
    frames(111);
    EXPECT_EQ(s->lvup_pop->x, 5000);
    frames(1);
    EXPECT_EQ(s->lvAnime_pop->x, 5000);
    EXPECT_EQ(s->lvup_pop->x, 0);
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    EXPECT_EQ(main->mainSoundFlg, 1);
    EXPECT_FALSE(s->loopRunning());
    s->closeLvUpPop();
    EXPECT_EQ(s->lvup_pop->x, 5000);
    EXPECT_TRUE(s->loopRunning());
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
}

// ---- fever ----

TEST_F(HomeFixture, FreshSaveStampsTheFirstFeverFortyMinutesAhead) {
    GameScene1* s = enterPlaying();
    const double arrival = s->lastFeverTime;
    EXPECT_GE(arrival, double(kEpoch));
    EXPECT_EQ(intOf(onDisk(), "lastFeverTime"), int64_t(arrival));
    // the first tick shows the time left, counted on the wall clock from the arrival
    const std::string editorText = s->info_mc->time_text->text();
    int64_t tickAt = 0;
    for (int i = 0; i < 24 && s->info_mc->time_text->text() == editorText; ++i) {
        tickAt = clock.wallMs();
        frames(1);
    }
    EXPECT_EQ(s->info_mc->time_text->text(),
              FeverInfo::countdownText(GameScene1::FEVER_TIME_KANKAKU - (double(tickAt) - arrival)));
    EXPECT_EQ(s->info_mc->time_text->text().substr(0, 5), "00:39");
    // just short of 40 minutes after the arrival: still counting
    clock.advanceMs(int64_t(GameScene1::FEVER_TIME_KANKAKU) - 3000);
    frames(24);
    EXPECT_EQ(s->feverStat, 0);
    takeSounds();
    frames(48);
    EXPECT_EQ(s->feverStat, 1);
    EXPECT_TRUE(s->info_mc->start_btn->visible);
    EXPECT_EQ(s->info_mc->time_text->text(), "00:00:00");
    EXPECT_EQ(takeSounds(), Sounds{"msgSound"});
}

TEST_F(HomeFixture, DueFeverWaitsForThePlayerAndRunsTwentyTicksOfRunningLoop) {
    GameScene1* s = enterPlaying({{"lastFeverTime", double(kEpoch) - 50 * 60 * 1000.0}});
    frames(24);
    ASSERT_EQ(s->feverStat, 1);
    EXPECT_TRUE(s->info_mc->start_btn->visible);
    EXPECT_EQ(s->info_mc->time_text->text(), "00:00:00");
    // never starts by itself; meanwhile the w-key grows ordinary tufts
    frames(24 * 30);
    EXPECT_EQ(s->feverStat, 1);
    clearField(s->kusa_field);
    s->wkeyDown();
    for (Kusa* k : s->kusa_field->kusaArray)
        if (k->isActive()) {
            EXPECT_EQ(k->kusaShurui, 1);
        }

    // the player taps the start button
    press(s->info_mc->start_btn);
    frames(1);
    ASSERT_EQ(s->feverStat, 2);
    const double started = s->lastFeverTime;
    EXPECT_NEAR(started, double(clock.wallMs()), 100);
    EXPECT_EQ(intOf(onDisk(), "lastFeverTime"), int64_t(started));
    EXPECT_EQ(main->mainSoundFlg, 4);
    EXPECT_EQ(s->wkey->currentFrame(), 2);
    clearField(s->kusa_field);
    s->wkeyDown();
    int fever = 0;
    for (Kusa* k : s->kusa_field->kusaArray)
        if (k->isActive()) {
            EXPECT_EQ(k->kusaShurui, 2);
            EXPECT_EQ(k->point, 3);
            ++fever;
        }
    EXPECT_EQ(fever, 2);

    // a level-up in the middle freezes the count
    frames(24 * 5);
    int cnt = s->feverCnt;
    s->addExp(GamePro::getLvExp(s->lv));
    ASSERT_FALSE(s->loopRunning());
    frames(24 * 3);
    EXPECT_EQ(s->feverCnt, cnt);
    frames(112);
    s->closeLvUpPop();
    EXPECT_EQ(main->mainSoundFlg, 4);  // the fever music comes back with the popup
    // 20 ticks in all, counted only while the loop runs
    int ticks = cnt;
    while (s->feverStat == 2 && ticks < 40) {
        int before = s->feverCnt;
        frames(1);
        if (s->feverCnt != before || s->feverStat != 2) ++ticks;
    }
    EXPECT_EQ(ticks, GameScene1::FEVER_CNT_MAX);
    EXPECT_EQ(s->feverStat, 0);
    EXPECT_EQ(s->wkey->currentFrame(), 1);
    EXPECT_EQ(main->mainSoundFlg, 1);
    EXPECT_FALSE(s->info_mc->start_btn->visible);
    // the next fever is due 40 minutes after the start, not after the end
    clock.advanceMs(int64_t(GameScene1::FEVER_TIME_KANKAKU) - (clock.wallMs() - int64_t(started)) + 1000);
    frames(48);
    EXPECT_EQ(s->feverStat, 1);
}

TEST_F(HomeFixture, EveryFeverStartsFromTwentyAndLastsTwentyWholeSeconds) {
    GameScene1* s = enterPlaying({{"lastFeverTime", double(kEpoch) - 50 * 60 * 1000.0}});
    auto feverText = [&] {
        auto* t = dynamic_cast<engine::TextField*>(s->info_mc->fever_mc->getChildByName("time_text"));
        return t ? t->text() : std::string("<none>");
    };
    for (int fever = 1; fever <= 2; ++fever) {
        SCOPED_TRACE(fever);
        while (s->feverStat != 1) frames(1);
        frames(10);  // the player taps in the middle of a tick
        press(s->info_mc->start_btn);
        frames(1);
        ASSERT_EQ(s->feverStat, 2);
        EXPECT_EQ(feverText(), "20");
        int frameCount = 1;
        while (s->feverStat == 2 && frameCount < 1000) {
            frames(1);
            ++frameCount;
        }
        // twenty ticks of 24 frames from the tap (the tap's frame counts as the first)
        EXPECT_EQ(frameCount, GameScene1::FEVER_CNT_MAX * 24);
        // the countdown to the next fever shows at once
        EXPECT_EQ(s->info_mc->time_text->text(), FeverInfo::countdownText(GameScene1::FEVER_TIME_KANKAKU - 20 * 1000));
        clock.advanceMs(int64_t(GameScene1::FEVER_TIME_KANKAKU));
    }
}

}  // namespace
