// From a fresh save: the title, the opening manga, the first tutorial, growing and eating
// tufts up to the first level-up, the second tutorial, and into the creature choice and
// the dungeon.
#include <algorithm>

#include "game/home/ChSelectPop.h"
#include "game/home/LvAnimePop.h"
#include "game/home/LvUpPop.h"
#include "game/home/StartMenuPop.h"
#include "game/home/TutoPop.h"
#include "game/shell/StartScene.h"
#include "game/story/MangaPlayPop.h"
#include "tests/home/HomeFixture.h"

namespace {

TEST_F(HomeFixture, FreshSaveToTheFirstLevelUpAndIntoTheDungeon) {
    boot();
    frames(12);  // the title's start gate
    ASSERT_NE(main->startScene, nullptr);
    press(main->startScene->startTap);
    frames(12);
    GameScene1* s = main->gameScene1;
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->started());

    // the opening manga over the first tutorial; the lawn waits
    EXPECT_EQ(s->manga_player->x, 0);
    EXPECT_EQ(s->manga_player->chapterNo, 0);
    EXPECT_EQ(s->tuto_pop->x, 0);
    EXPECT_EQ(s->tuto_pop->currentFrame(), 1);
    EXPECT_FALSE(s->loopRunning());
    EXPECT_FALSE(s->adsRunning());
    EXPECT_EQ(s->lv, 1);
    EXPECT_EQ(s->lvExpMax, 10);
    EXPECT_EQ(s->PIBU_NUM, 1);
    EXPECT_EQ(s->kabegami_mc->currentFrame(), 1);

    // read it page by page
    int pages = 0;
    for (int i = 0; i < 2000 && s->manga_player->x == 0; ++i) {
        frames(1);
        if (s->manga_player->nextFlg == 1) {
            tapAt(320, 480);
            ++pages;
        }
    }
    ASSERT_EQ(s->manga_player->x, 5000);
    EXPECT_EQ(pages, 5);  // the opening has five pages
    EXPECT_EQ(s->opMangaFlg, 1);
    EXPECT_EQ(s->chapterNo, 0);
    EXPECT_TRUE(s->loopRunning());
    EXPECT_TRUE(s->adsRunning());

    // the first tutorial, still open underneath
    ASSERT_EQ(s->tuto_pop->x, 0);
    press(s->tuto_pop->close_btn);
    frames(1);
    EXPECT_EQ(s->tuto_pop->x, 5000);
    EXPECT_EQ(s->tutoFlg, 1);
    EXPECT_EQ(intOf(onDisk(), "tutoFlg"), 1);

    // press the w-key until the creature has eaten its way to level 2
    int presses = 0;
    for (int i = 0; i < 4000 && s->lvAnime_pop->x != 0; ++i) {
        if (i % 12 == 0 && s->kusa_field->activeKusaCount() < 6) {
            press(s->wkey);
            ++presses;
        }
        frames(1);
    }
    ASSERT_EQ(s->lvAnime_pop->x, 0);
    EXPECT_EQ(s->lv, 2);
    EXPECT_EQ(s->exp, 10);
    EXPECT_EQ(s->lvExp, 0);
    EXPECT_GE(presses, 5);
    EXPECT_FALSE(s->loopRunning());
    save::Record disk = onDisk();
    EXPECT_EQ(intOf(disk, "lv"), 2);
    EXPECT_EQ(intOf(disk, "exp"), 10);
    EXPECT_EQ(intOf(disk, "opMangaFlg"), 1);  // went along with the meals' flushes

    // the animation, then the popup; closing it brings the second tutorial
    frames(112);
    ASSERT_EQ(s->lvup_pop->x, 0);
    EXPECT_EQ(s->lvup_pop->lv, 2);
    press(s->lvup_pop->close_btn);
    frames(1);
    EXPECT_EQ(s->lvup_pop->x, 5000);
    EXPECT_TRUE(s->loopRunning());
    EXPECT_EQ(s->start_btn->currentFrame(), 2);
    ASSERT_EQ(s->tuto_pop->x, 0);
    EXPECT_EQ(s->tuto_pop->currentFrame(), 2);
    press(s->tuto_pop->close_btn);
    frames(1);
    EXPECT_EQ(s->tutoFlg, 2);

    // the start menu, stage 1, the first creature
    press(s->start_btn);
    frames(1);
    ASSERT_EQ(s->startMenu_pop->x, 0);
    press(s->startMenu_pop->tap(1));
    frames(1);
    ASSERT_EQ(s->chSelect_pop->x, 0);
    EXPECT_EQ(main->selectStageNo, 1);
    EXPECT_EQ(s->chSelect_pop->PIBU_NUM, 1);
    press(s->chSelect_pop->tap(1));  // locked: nothing
    frames(1);
    EXPECT_EQ(s->dan_timer->x, 5000);
    press(s->chSelect_pop->tap(0));
    frames(1);
    EXPECT_EQ(main->selectCharaNo, 0);
    EXPECT_FALSE(s->loopRunning());
    frames(57);
    EXPECT_EQ(main->nowSceneNo, 2);
    frames(1);
    EXPECT_EQ(main->nowSceneNo, 3);
    EXPECT_NE(main->gameScene2, nullptr);
    disk = onDisk();
    EXPECT_EQ(intOf(disk, "tutoFlg"), 2);
    EXPECT_EQ(intOf(disk, "lv"), 2);
    EXPECT_EQ(intOf(disk, "stageNo"), -999);  // never written: still the first stage
}

}  // namespace
