// The player in the home scene: the scene picks the chapter owed by the save record, the
// reader taps through it on the real stage, and the scene takes the player's call back.
#include <gtest/gtest.h>

#include <vector>

#include "game/home/GameScene1.h"
#include "game/save/MyFileObject.h"
#include "game/save/SaveValue.h"
#include "game/story/Manga.h"
#include "game/story/MangaPlayPop.h"
#include "tests/shell/ShellFixture.h"

namespace {

struct MangaAtHome : ShellFixture {
    GameScene1* arrive(int stageNo, int chapterNo, int opMangaFlg) {
        boot();
        auto so = MyFileObject::getLocal("tovra");
        so->data["stageNo"] = stageNo;
        so->data["chapterNo"] = chapterNo;
        so->data["opMangaFlg"] = opMangaFlg;
        so->data["tutoFlg"] = 2;
        so->flush();
        main->toGame1();
        frames(12);
        return main->gameScene1;
    }
    // Taps through the chapter on the stage until the scene parks the player.
    std::vector<int> read(GameScene1* s) {
        MangaPlayPop* pop = s->manga_player;
        std::vector<int> pages{pop->manga->currentFrame()};
        for (int i = 0; i < 3000 && pop->x == 0; ++i) {
            if (pop->nextFlg == 1) tapAt(320, 480);
            int before = pop->manga->currentFrame();
            frames(1);
            if (pop->x == 0 && pop->manga->currentFrame() != before) pages.push_back(pop->manga->currentFrame());
        }
        return pages;
    }
};

}  // namespace

TEST_F(MangaAtHome, AfterAStageTheOwedChapterPlaysAndTheStoryAdvances) {
    // stage 3 was just cleared: chapter 6 is owed
    GameScene1* s = arrive(4, 5, 1);
    ASSERT_NE(s, nullptr);
    MangaPlayPop* pop = s->manga_player;
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->parentMC, s);
    EXPECT_EQ(pop->x, 0);
    EXPECT_EQ(pop->chapterNo, 6);
    EXPECT_FALSE(s->loopRunning()) << "the lawn waits for the story";
    EXPECT_EQ(read(s), (std::vector<int>{24, 25, 26}));
    EXPECT_EQ(pop->x, 5000);
    EXPECT_FALSE(pop->isOpen());
    EXPECT_EQ(s->chapterNo, 6);
    EXPECT_EQ(MyFileObject::getLocal("tovra")->data["chapterNo"], save::Value(6));
    EXPECT_TRUE(s->loopRunning());
    // the parked player takes no more taps
    for (int i = 0; i < 80; ++i) {
        tapAt(320, 480);
        frames(1);
    }
    EXPECT_EQ(s->chapterNo, 6);
    EXPECT_EQ(pop->manga->currentFrame(), 26);
}

TEST_F(MangaAtHome, AFreshSavePlaysTheOpeningOnce) {
    GameScene1* s = arrive(1, 0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->manga_player->chapterNo, 0);
    EXPECT_EQ(read(s), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s->opMangaFlg, 1);
    EXPECT_EQ(s->chapterNo, 0) << "the opening is not one of the chapters counted";
}
