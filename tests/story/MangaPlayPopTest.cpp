// The manga player: pages, taps, keys, the call back to its owner and its events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "game/story/Manga.h"
#include "game/story/MangaPlayPop.h"

namespace {

// Stands for the home or dungeon scene: parks and closes the player when told.
struct FakeScene : engine::Sprite {
    MangaPlayPop* player = nullptr;
    int closes = 0;
    std::vector<int> pagesAtClose;
    void closeMangaPlayPop() {
        ++closes;
        pagesAtClose.push_back(player->pageNo);
        player->x = 5000;
        player->_close();
    }
};

struct Player : ::testing::Test {
    engine::SteppedClock clock;
    engine::Runtime rt{clock};
    std::shared_ptr<FakeScene> scene = std::make_shared<FakeScene>();
    std::shared_ptr<MangaPlayPop> pop = std::make_shared<MangaPlayPop>();
    std::vector<std::string> events;

    void SetUp() override {
        rt.stage().root().addChild(scene);
        scene->addChild(pop);
        scene->player = pop.get();
        pop->_set(scene.get());
        rt.events().setSink([this](const std::string& line) { events.push_back(line); });
    }
    void TearDown() override { rt.events().setSink(nullptr); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.stepFrame();
            rt.step();
        }
    }
    // Taps the screen through the stage, as a finger would.
    void tapScreen() {
        rt.stage().pointerDown(320, 480);
        rt.stage().pointerUp(320, 480);
        frames(1);
    }
    // What the scenes' open operations do: put the player at (0, 0) and open it.
    void openAt(int chapter) {
        pop->x = 0;
        pop->y = 0;
        pop->_open(chapter);
    }
    // Plays the open chapter to its end, tapping whenever the player waits; returns the
    // pages the book showed, in order. Gives up after a fixed number of frames.
    std::vector<int> readToEnd() {
        std::vector<int> shown{pop->manga->currentFrame()};
        int budget = 2000;
        auto step = [&] {
            frames(1);
            return --budget > 0;
        };
        while (scene->closes == 0 && budget > 0) {
            while (pop->nextFlg == 0 && scene->closes == 0 && step()) {}
            if (scene->closes || budget <= 0) break;
            tapScreen();
            while (pop->currentFrame() != 1 && scene->closes == 0 && step()) {}
            if (!scene->closes && budget > 0) shown.push_back(pop->manga->currentFrame());
        }
        EXPECT_GT(budget, 0) << "the chapter did not end";
        return shown;
    }
};

}  // namespace

TEST_F(Player, OpensOnTheChaptersFirstPageAndWaitsAtFrame25) {
    pop->_open(0);
    EXPECT_EQ(pop->parentMC, scene.get());
    EXPECT_EQ(pop->chapterNo, 0);
    EXPECT_EQ(pop->pageNo, 1);
    EXPECT_EQ(pop->pageEnd, 5);
    EXPECT_EQ(pop->manga->currentFrame(), 1);
    EXPECT_EQ(pop->currentFrame(), 1);
    EXPECT_TRUE(pop->isPlaying());
    frames(23);  // frames 2 … 24
    EXPECT_EQ(pop->nextFlg, 0);
    EXPECT_EQ(pop->currentFrame(), 24);
    frames(1);
    EXPECT_EQ(pop->currentFrame(), MangaPlayPop::WAIT_FRAME);
    EXPECT_EQ(pop->nextFlg, 1);
    EXPECT_FALSE(pop->isPlaying());
    frames(30);  // it waits as long as it takes
    EXPECT_EQ(pop->currentFrame(), MangaPlayPop::WAIT_FRAME);
    EXPECT_EQ(pop->pageNo, 1);
}

TEST_F(Player, ATapTurnsThePageAtFrame49AndTheNextPageWaitsAgain) {
    pop->_open(3);
    frames(24);
    ASSERT_EQ(pop->nextFlg, 1);
    tapScreen();
    EXPECT_EQ(pop->nextFlg, 0);
    EXPECT_EQ(pop->currentFrame(), 26);
    frames(22);  // 27 … 48: the old page goes
    EXPECT_EQ(pop->pageNo, 13);
    EXPECT_EQ(pop->manga->currentFrame(), 13);
    frames(1);  // 49: the page turns
    EXPECT_EQ(pop->pageNo, 14);
    EXPECT_EQ(pop->manga->currentFrame(), 14);
    frames(1);
    EXPECT_EQ(pop->currentFrame(), 1) << "the clip runs on to frame 1";
    frames(24);
    EXPECT_EQ(pop->currentFrame(), MangaPlayPop::WAIT_FRAME);
    EXPECT_EQ(pop->nextFlg, 1);
    EXPECT_EQ(scene->closes, 0);
}

TEST_F(Player, TapsWhileThePageMovesDoNothing) {
    pop->_open(0);
    frames(5);
    tapScreen();  // too early: the page is still coming in
    frames(19);
    EXPECT_EQ(pop->currentFrame(), MangaPlayPop::WAIT_FRAME);
    EXPECT_EQ(pop->nextFlg, 1) << "an early tap neither turns the page nor blocks the wait";
    tapScreen();
    for (int i = 0; i < 10; ++i) tapScreen();  // a burst of taps during the turn
    frames(60);
    EXPECT_EQ(pop->pageNo, 2) << "one tap, one page";
    EXPECT_EQ(pop->currentFrame(), MangaPlayPop::WAIT_FRAME);
}

TEST_F(Player, PlaysEachChapterThroughAndCallsTheOwnerOnceAfterTheLastPage) {
    for (int c = 0; c <= 20; ++c) {
        SCOPED_TRACE(c);
        scene->closes = 0;
        scene->pagesAtClose.clear();
        openAt(c);
        std::vector<int> shown = readToEnd();
        std::vector<int> want;
        for (int p = Manga::getChapterPage(c); p < Manga::getChapterPage(c + 1); ++p) want.push_back(p);
        EXPECT_EQ(shown, want);
        ASSERT_EQ(scene->closes, 1);
        EXPECT_EQ(scene->pagesAtClose[0], want.back() + 1) << "pageNo has passed pageEnd";
        EXPECT_EQ(pop->manga->currentFrame(), want.back()) << "the book stays on the last page";
        EXPECT_FALSE(pop->isOpen());
    }
}

TEST_F(Player, ChaptersElevenAndTwentyHaveSevenAndFivePages) {
    openAt(11);
    EXPECT_EQ(pop->pageNo, 41);
    EXPECT_EQ(pop->pageEnd, 47);
    EXPECT_EQ(readToEnd(), (std::vector<int>{41, 42, 43, 44, 45, 46, 47}));
    EXPECT_EQ(scene->closes, 1);
    scene->closes = 0;
    openAt(20);
    EXPECT_EQ(readToEnd(), (std::vector<int>{76, 77, 78, 79, 80}));
    EXPECT_EQ(scene->closes, 1);
}

TEST_F(Player, AfterTheLastPageNothingCallsTheOwnerAgain) {
    // an owner that is told but does not close the player
    int told = 0;
    pop->_set(scene.get(), [&] { ++told; });
    pop->_open(2);
    for (int i = 0; i < 400; ++i) {
        if (pop->nextFlg) tapScreen();
        else frames(1);
    }
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(pop->finished());
    EXPECT_EQ(pop->manga->currentFrame(), 12);
    EXPECT_FALSE(pop->isPlaying());
}

TEST_F(Player, ClosingStopsTapsAndKeysAndReopeningStartsAfresh) {
    pop->_open(0);
    frames(24);
    pop->_close();
    EXPECT_EQ(pop->nextFlg, 0);
    tapScreen();
    rt.stage().keyDown("Space");
    frames(60);
    EXPECT_EQ(pop->pageNo, 1);
    EXPECT_EQ(pop->currentFrame(), MangaPlayPop::WAIT_FRAME);
    // opening again, even mid-chapter, starts the new chapter at its first page
    pop->_open(5);
    EXPECT_EQ(pop->pageNo, 20);
    EXPECT_EQ(pop->pageEnd, 23);
    EXPECT_EQ(pop->currentFrame(), 1);
    EXPECT_FALSE(pop->finished());
    frames(24);
    tapScreen();
    frames(23);
    pop->_open(7);  // while the page is turning
    EXPECT_EQ(pop->pageNo, 27);
    EXPECT_EQ(pop->manga->currentFrame(), 27);
    EXPECT_EQ(pop->currentFrame(), 1);
}

TEST_F(Player, SpaceReturnAndRightArrowTurnThePageOnTheDesktop) {
    pop->_open(0);
    for (const char* key : {"Space", "Return", "Right"}) {
        for (int i = 0; i < 60 && pop->nextFlg == 0; ++i) frames(1);
        ASSERT_EQ(pop->nextFlg, 1);
        int before = pop->pageNo;
        rt.stage().keyDown(key);
        frames(24);
        EXPECT_EQ(pop->pageNo, before + 1) << key;
        rt.stage().keyUp(key);
    }
    for (int i = 0; i < 60 && pop->nextFlg == 0; ++i) frames(1);
    rt.stage().keyDown("W");
    frames(60);
    EXPECT_EQ(pop->pageNo, 4) << "other keys do nothing";
}

TEST_F(Player, RecordsPopupEventsWhenItOpensAndCloses) {
    openAt(4);
    openAt(4);  // a second open while open is no new showing
    readToEnd();
    pop->_close();  // already closed by the owner: no second event
    std::vector<std::string> popups;
    for (const std::string& e : events)
        if (e.find("\"type\":\"popup\"") != std::string::npos) popups.push_back(e);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_NE(popups[0].find("\"name\":\"MangaPlayPop\""), std::string::npos);
    EXPECT_NE(popups[0].find("\"open\":true"), std::string::npos);
    EXPECT_NE(popups[0].find("\"chapter\":4"), std::string::npos);
    EXPECT_NE(popups[1].find("\"open\":false"), std::string::npos);
}
