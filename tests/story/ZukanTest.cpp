// The encyclopedias on the home scene: the menu and the scene's sounds around it, what
// each stage reached opens, the locked tiles, the details with their poses, the two
// links, and the new ぴぶ's introduction after a clear.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "game/home/GamePro.h"
#include "game/story/CharaPop.h"
#include "game/story/MangaPlayPop.h"
#include "game/story/NakamaPop.h"
#include "game/story/TekiPop.h"
#include "game/story/ZukanPop.h"

namespace {

// Only the ad server's host is set and the other settings keep their defaults. The test of the
// banner and the review button looks for this host in the page it opens.
ServerSettings withServer() {
    ServerSettings s;
    s.adServer.host = "ads.example.test";
    return s;
}

// Counts the open tiles from the first one up to the first visible lock, then expects a lock on
// each tile after that. The number returned thus describes the whole list: 4 means tiles 0 to 3
// are open and the rest are locked.
int openTiles(zukan::ListPop* p) {
    int n = 0;
    for (int i = 0; i < zukan::kTiles; ++i) {
        if (p->lock_mc(i)->visible) break;
        ++n;
    }
    for (int i = n; i < zukan::kTiles; ++i) EXPECT_TRUE(p->lock_mc(i)->visible) << "tile " << i << " after an open one";
    return n;
}

}  // namespace

TEST_F(StoryFixture, TheMenuOpensWithItsOwnSoundAndClosesWithAnotherAndAnInterstitial) {
    GameScene1* s = arrive(4, 6);
    touch(s->tap1);
    // The button's click comes first, then the scene's own sound. takeSounds also empties the
    // record, so the next expectation lists just what the close button caused.
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "openSound"}));
    ASSERT_TRUE(shown(s->zukan_pop));
    touch(s->zukan_pop->close_btn);
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "closeSound"}));
    EXPECT_TRUE(parked(s->zukan_pop));
    EXPECT_TRUE(interstitialStarted());
    // The record of pop-ups was not emptied in between, so it holds the opening (+) and the
    // closing (-) in order.
    EXPECT_EQ(popups, (Sounds{"ZukanPop+", "ZukanPop-"}));
}

TEST_F(StoryFixture, TheMenuLeadsToEachEncyclopediaAndStaysOpenBeneath) {
    GameScene1* s = arrive(4, 6);
    struct Way {
        engine::MovieClip* btn;
        engine::DisplayObject* pop;
        engine::DisplayObject* close;
        const char* name;
    } ways[] = {
        {s->zukan_pop->nakama_btn, s->nakama_pop, s->nakama_pop->close_btn, "NakamaPop"},
        {s->zukan_pop->teki_btn, s->teki_pop, s->teki_pop->close_btn, "TekiPop"},
    };
    // Opened by a direct call, not a touch. The sounds and pop-up records this leaves behind are
    // dropped at the top of the loop, so each round sees its own entries alone.
    s->openZukanPop();
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        takeSounds();
        popups.clear();
        touch(w.btn);
        EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "clickSound2"}));
        EXPECT_TRUE(shown(w.pop));
        EXPECT_TRUE(shown(s->zukan_pop));
        touch(w.close);
        EXPECT_EQ(takeSounds(), Sounds{"clickSound"}) << "no sound of the scene's own";
        EXPECT_TRUE(parked(w.pop));
        EXPECT_EQ(popups, (Sounds{std::string(w.name) + "+", std::string(w.name) + "-"}));
        // Only closing the menu itself brings the interstitial; coming back from an encyclopedia
        // to the menu must not.
        EXPECT_FALSE(interstitialStarted());
    }
    EXPECT_EQ(s->nakama_pop->PIBU_NUM, 4);
    EXPECT_EQ(s->teki_pop->stageNo, 4);
}

TEST_F(StoryFixture, StagesClearedOpenTheCompanionsAndTheEnemies) {
    // Companions open are stageNo, but at most 10, since the first is there from the start.
    // Enemies open are the stages already cleared, stageNo - 1: stage 4 gives 4 and 3, stage 11
    // gives 10 and 10.
    struct Case {
        int stageNo, chapterNo, companions, enemies;
    } cases[] = {{1, 0, 1, 0}, {4, 6, 4, 3}, {11, 20, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stageNo " << c.stageNo);
        // A fresh start for each case, so that nothing opened or saved at one stage shows up at
        // the next.
        restart();
        GameScene1* s = arrive(c.stageNo, c.chapterNo);
        s->openNakamaPop();
        s->openTekiPop();
        EXPECT_EQ(openTiles(s->nakama_pop), c.companions);
        EXPECT_EQ(openTiles(s->teki_pop), c.enemies);
        for (zukan::ListPop* p : {static_cast<zukan::ListPop*>(s->nakama_pop), static_cast<zukan::ListPop*>(s->teki_pop)}) {
            // stat is 1 while the list shows without a detail, 2 with a detail over it and 0 once
            // closed. Tile i shows frame i + 1 even under a lock, as frames count from 1.
            EXPECT_EQ(p->stat, 1);
            for (int i = 0; i < zukan::kTiles; ++i) EXPECT_EQ(p->tap(i)->currentFrame(), i + 1);
        }
    }
}

TEST_F(StoryFixture, ALockedTileClicksButOpensNothingAnOpenOneShowsItsDetail) {
    GameScene1* s = arrive(4, 6);
    s->openNakamaPop();
    NakamaPop* n = s->nakama_pop;
    takeSounds();
    touch(n->tap(4));  // ぴぶ５号: not met yet
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "clickSound2"}));
    EXPECT_EQ(n->stat, 1);
    EXPECT_FALSE(n->shousai_pop->visible);
    // Index 2 is the third tile, open at stage 4. Its picture stands on frame 3, while the name
    // and description tables count from 0 and take the index 2 itself.
    touch(n->tap(2));
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "clickSound2"}));
    EXPECT_EQ(n->stat, 2);
    ASSERT_TRUE(n->shousai_pop->visible);
    EXPECT_EQ(n->pibu->currentFrame(), 3);
    EXPECT_EQ(n->pibuName_text->text(), GamePro::getPibuName(2));
    EXPECT_EQ(n->setsumei_text->text(), GamePro::getPibuSetsumei(2));
    touch(n->shousaiClose());
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    EXPECT_EQ(n->stat, 1);
    EXPECT_FALSE(n->shousai_pop->visible);

    // The companions are closed first, so that the touches below reach the enemy list.
    s->closeNakamaPop();
    s->openTekiPop();
    TekiPop* t = s->teki_pop;
    takeSounds();
    touch(t->tap(3));  // stage 4: not cleared yet
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "clickSound2"}));
    EXPECT_EQ(t->stat, 1);
    // The first and the last stage open at this point. Each round must end with stat back at 1, or
    // the next tile would be touched under an open detail.
    for (int stage : {1, 3}) {
        touch(t->tap(stage - 1));
        SCOPED_TRACE(stage);
        EXPECT_EQ(t->stat, 2);
        // Each stage has three enemies in a row on one strip of frames: stage 1 uses 1 to 3, stage
        // 3 uses 7 to 9. The boss and the title have one frame a stage, so there the stage number
        // is the frame.
        EXPECT_EQ(t->teki1->currentFrame(), (stage - 1) * 3 + 1);
        EXPECT_EQ(t->teki2->currentFrame(), (stage - 1) * 3 + 2);
        EXPECT_EQ(t->teki3->currentFrame(), (stage - 1) * 3 + 3);
        EXPECT_EQ(t->boss->currentFrame(), stage);
        EXPECT_EQ(t->title->currentFrame(), stage);
        EXPECT_EQ(t->setsumei_text->text(), GamePro::getStageSetsumei(stage));
        touch(t->shousaiClose());
        EXPECT_EQ(t->stat, 1);
    }
}

TEST_F(StoryFixture, EveryPictureOfADetailCyclesItsPosesOnATouch) {
    // With all ten stages cleared each tile is open, so tiles 6 and 8 are sure to show a detail.
    GameScene1* s = arrive(11, 20);
    s->openNakamaPop();
    touch(s->nakama_pop->tap(6));
    s->openTekiPop();
    touch(s->teki_pop->tap(8));
    struct Case {
        zukan::PosePicture* pic;
        int poses;
    } cases[] = {{s->nakama_pop->pibu, NakamaPop::kPoses},
                 {s->teki_pop->boss, TekiPop::kBossPoses},
                 {s->teki_pop->teki1, TekiPop::kTekiPoses},
                 {s->teki_pop->teki3, TekiPop::kTekiPoses}};
    // the encyclopedia on top takes the touches; the companion detail is tried once the
    // enemy one is closed
    std::vector<Case> order = {cases[1], cases[2], cases[3], cases[0]};
    for (const Case& c : order) {
        if (c.pic == s->nakama_pop->pibu) s->closeTekiPop();
        SCOPED_TRACE(c.pic->name);
        EXPECT_EQ(c.pic->in()->currentFrame(), 1);
        std::vector<int> seen;
        std::set<const engine::Image*> looks;
        takeSounds();
        // One touch more than there are poses, with the frame read before each touch, so the
        // return to the first is seen too. Three poses would read 1, 2, 3, 1.
        for (int k = 0; k <= c.poses; ++k) {
            seen.push_back(c.pic->in()->currentFrame());
            auto* bm = dynamic_cast<engine::Bitmap*>(c.pic->in()->getChildAt(0));
            ASSERT_NE(bm, nullptr);
            // Pictures are told apart by the address of their image, not by their pixels. The
            // first pose is met twice in the loop but counts once in the set, which leaves exactly
            // c.poses entries.
            looks.insert(bm->image().get());
            touch(c.pic);
        }
        std::vector<int> want;
        for (int k = 0; k <= c.poses; ++k) want.push_back(k % c.poses + 1);
        EXPECT_EQ(seen, want);
        EXPECT_EQ(int(looks.size()), c.poses) << "each pose is a picture of its own";
        EXPECT_EQ(takeSounds(), Sounds(size_t(c.poses + 1), "clickSound"));
    }
    // a detail opened again starts from the first pose
    touch(s->nakama_pop->shousaiClose());
    // The loop made poses + 1 touches, which leaves a picture of several poses on its second one.
    // Frame 1 here therefore shows that opening the detail resets it.
    touch(s->nakama_pop->tap(6));
    EXPECT_EQ(s->nakama_pop->pibu->in()->currentFrame(), 1);
}

TEST_F(StoryFixture, TheBannerAndTheReviewButtonOpenTheirPages) {
    // The game is booted with the host before the scene is entered, as the banner's address has to
    // carry it.
    boot(withServer());
    GameScene1* s = arrive(11, 20);
    // Searches the whole record of lines again on each call, so the count adds up: 1 after the
    // banner, 2 after the review button.
    auto opened = [&] {
        std::vector<std::string> urls;
        for (const std::string& l : lines)
            if (l.find("\"type\":\"browser\"") != std::string::npos) urls.push_back(l);
        return urls;
    };
    s->openNakamaPop();
    touch(s->nakama_pop->kusa_banner);
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_NE(opened()[0].find("ads.example.test/zq-pibu"), std::string::npos) << opened()[0];
    s->closeNakamaPop();

    s->openTekiPop();
    EXPECT_EQ(intOf(store()->data, "reviewFlg"), -999) << "absent until the page is opened";
    touch(s->teki_pop->review_btn);
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    ASSERT_EQ(opened().size(), 2u);
    EXPECT_NE(opened()[1].find("/api_v1/review.php?app_id=46"), std::string::npos) << opened()[1];
    // Read from the saved file, not from the store in memory: the flag has to be written out when
    // the page opens, not just set.
    EXPECT_EQ(intOf(onDisk(), "reviewFlg"), 1);
    EXPECT_TRUE(shown(s->teki_pop));
}

TEST_F(StoryFixture, EscapeClosesADetailBeforeItsEncyclopedia) {
    GameScene1* s = arrive(4, 6);
    s->openZukanPop();
    s->openTekiPop();
    touch(s->teki_pop->tap(0));
    // The first Escape takes stat from 2 to 1 and closes the detail, the second from 1 to 0 and
    // closes the list. The key is released and a frame run each time, so the second press counts
    // as a new one.
    for (int expectStat : {1, 0}) {
        key("Escape", true);
        key("Escape", false);
        frames(1);
        EXPECT_EQ(s->teki_pop->stat, expectStat);
    }
    EXPECT_TRUE(parked(s->teki_pop));
    EXPECT_TRUE(shown(s->zukan_pop));
}

TEST_F(StoryFixture, ANewCompanionIsIntroducedUnderTheMangaAfterAClear) {
    // In the rows after a clear chapterNo is 2 * stageNo - 3: 1 for stage 2, 5 for stage 4, 17 for
    // stage 10. The row with nothing owed is one chapter further on, 6 for stage 4.
    struct Case {
        int stageNo, chapterNo, opMangaFlg;
        bool introduced;
    } cases[] = {
        {2, 1, 1, true},    // stage 1 cleared: ぴぶ２号
        {4, 5, 1, true},    // stage 3 cleared
        {10, 17, 1, true},  // stage 9 cleared: ぴぶ１０号, the last
        {11, 19, 1, false}, // stage 10 cleared: the ending, nobody new
        {1, 0, 0, false},   // the first visit
        {4, 6, 1, false},   // nothing owed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stageNo " << c.stageNo << " chapterNo " << c.chapterNo);
        restart();
        GameScene1* s = enterHome({{"stageNo", save::Value(c.stageNo)},
                                   {"chapterNo", save::Value(c.chapterNo)},
                                   {"opMangaFlg", save::Value(c.opMangaFlg)},
                                   {"tutoFlg", save::Value(2)}});
        CharaPop* p = s->chara_pop;
        EXPECT_EQ(shown(p), c.introduced);
        if (!c.introduced) continue;
        // PIBU_NUM counts from 1 like the frames, while the name table counts from 0, hence the -
        // 1 on the next line.
        EXPECT_EQ(p->pibu->currentFrame(), s->PIBU_NUM);
        EXPECT_EQ(p->pibuName_text->text(), GamePro::getPibuName(s->PIBU_NUM - 1));
        // Children are drawn in the order of their index, so the lower index lies beneath.
        EXPECT_LT(s->getChildIndex(p), s->getChildIndex(s->manga_player)) << "the manga plays over it";
        // Searched for rather than compared as a whole, since other pop-ups may be in the record
        // as well.
        EXPECT_NE(std::find(popups.begin(), popups.end(), "CharaPop+"), popups.end());
        takeSounds();
        s->closeMangaPlayPop();
        EXPECT_TRUE(shown(p)) << "waiting when the manga is over";
        touch(p->close_btn);
        EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
        EXPECT_TRUE(parked(p));
        // Closing also takes the handler off the button, so a parked pop-up cannot answer a touch.
        EXPECT_FALSE(p->close_btn->hasHandler(engine::PointerType::Down));
    }
}
