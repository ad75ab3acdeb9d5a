// The home scene: arrival, the w-key and the keyboard, the popup operations, the way
// into the dungeon and removal.
#include "game/home/ChSelectPop.h"
#include "game/home/FeverInfo.h"
#include "game/home/GamePro.h"
#include "game/home/HomeArt.h"
#include "game/home/KabegamiPop2.h"
#include "game/home/LvUpPop.h"
#include "game/home/PrmBoard.h"
#include "game/home/StartMenuPop.h"
#include "game/home/TutoPop.h"
#include "game/home/VolumePop.h"
#include "game/home/VuskPop.h"
#include "game/story/MangaPlayPop.h"
#include "tests/home/HomeFixture.h"

namespace {

// ---- arrival ----

struct Arrival {
    const char* what;
    std::map<std::string, save::Value> record;
    int pibuNum;
    bool owed;  // a story chapter waits: the loop and the ads wait for the manga player
    bool tutorial;
};

class ArrivalTest : public HomeFixture, public ::testing::WithParamInterface<Arrival> {};

TEST_P(ArrivalTest, CreaturesStoryAndLoopFollowTheRecord) {
    const Arrival& a = GetParam();
    GameScene1* s = enterHome(a.record);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->started());
    EXPECT_EQ(s->PIBU_NUM, a.pibuNum);
    EXPECT_EQ(int(s->kusa_field->pibuArray.size()), a.pibuNum);
    EXPECT_EQ(s->prm_board->pibuNum, a.pibuNum);
    EXPECT_EQ(s->loopRunning(), !a.owed);
    EXPECT_EQ(s->adsRunning(), !a.owed);
    EXPECT_EQ(s->tuto_pop->x == 0, a.tutorial);
    EXPECT_EQ(s->manga_player->x == 0, a.owed);
    if (a.owed) {
        EXPECT_EQ(s->manga_player->chapterNo, 2 * (s->stageNo - 1));
    }
    EXPECT_FALSE(s->loading->visible);
    EXPECT_EQ(main->mainSoundFlg, 1);
    for (Pibu* p : s->kusa_field->pibuArray) {
        EXPECT_EQ(p->stat, 1);
        EXPECT_TRUE(p->visible);
    }
    // the story owed closes: the loop and the ads start
    if (a.owed) {
        s->manga_player->x = 5000;  // as the player would after its last page
        s->closeMangaPlayPop();
        EXPECT_TRUE(s->loopRunning());
        EXPECT_TRUE(s->adsRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrivalTest,
    ::testing::Values(Arrival{"a fresh save", {}, 1, true, true},
                      Arrival{"stage 3 just cleared", {{"stageNo", 4}, {"chapterNo", 5}, {"opMangaFlg", 1}, {"tutoFlg", 2}}, 4, true, false},
                      Arrival{"nothing owed", {{"stageNo", 4}, {"chapterNo", 6}, {"opMangaFlg", 1}, {"tutoFlg", 2}}, 4, false, false},
                      Arrival{"every stage cleared", {{"stageNo", 11}, {"chapterNo", 20}, {"opMangaFlg", 1}, {"tutoFlg", 1}}, 10, false, false},
                      Arrival{"opening unseen on an old save", {{"stageNo", 2}, {"chapterNo", 2}, {"tutoFlg", 2}}, 2, true, false}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(HomeFixture, ProgressIsReadOnlyWhenPresentAndNotBelowItsBound) {
    GameScene1* s = enterHome({{"exp", -5},
                               {"lv", "12"},
                               {"lvExp", 3.9},
                               {"kabegamiNo", 0},
                               {"chapterNo", "abc"},
                               {"stageNo", 0},
                               {"lastFeverTime", -1.0},
                               {"tutoFlg", 2},
                               {"opMangaFlg", 0}});
    EXPECT_EQ(s->exp, 0);         // below 0: the default
    EXPECT_EQ(s->lv, 12);         // a text that is a number
    EXPECT_EQ(s->lvExp, 3);       // the fraction cut off
    EXPECT_EQ(s->kabegamiNo, 1);  // below 1
    EXPECT_EQ(s->chapterNo, 0);   // no number: 0, which passes
    EXPECT_EQ(s->stageNo, 1);
    EXPECT_EQ(s->lastFeverTime, double(kEpoch));  // missing: now, written back
    EXPECT_EQ(intOf(onDisk(), "lastFeverTime"), kEpoch);
    EXPECT_EQ(s->opMangaFlg, 0);
    EXPECT_EQ(s->lvExpMax, GamePro::getLvExp(12));
    EXPECT_EQ(s->kabegami_mc->currentFrame(), 1);
}

TEST_F(HomeFixture, ClosingTheMangaAdvancesTheStoryCounters) {
    GameScene1* s = enterHome({{"tutoFlg", 2}});
    ASSERT_EQ(s->opMangaFlg, 0);
    s->closeMangaPlayPop();  // the opening: remembered, saved with the next flush
    EXPECT_EQ(s->opMangaFlg, 1);
    EXPECT_EQ(intOf(store()->data, "opMangaFlg"), 1);
    EXPECT_EQ(intOf(onDisk(), "opMangaFlg"), -999);
    s->changeKabegami(2);  // any flush takes it along
    EXPECT_EQ(intOf(onDisk(), "opMangaFlg"), 1);
    EXPECT_EQ(s->chapterNo, 0);
    s->closeMangaPlayPop();  // a later chapter: counted and flushed
    EXPECT_EQ(s->chapterNo, 1);
    EXPECT_EQ(intOf(onDisk(), "chapterNo"), 1);
    EXPECT_TRUE(s->loopRunning());
}

// ---- the w-key ----

// Active tufts, with the creatures kept from eating them.
int tufts(GameScene1* s) { return s->kusa_field->activeKusaCount(); }
void noEating(GameScene1* s) {
    for (Pibu* p : s->kusa_field->pibuArray) p->stat = 0;
}

TEST_F(HomeFixture, EachTouchOfTheWKeyGrowsTwoTuftsHoldingGrowsNoMore) {
    GameScene1* s = enterPlaying();
    noEating(s);
    engine::Point k = centre(s->wkey);
    auto* cap = static_cast<homeart::WKey*>(s->wkey)->in();
    takeSounds();
    down(k.x, k.y);
    frames(1);
    EXPECT_EQ(tufts(s), 2);
    EXPECT_EQ(cap->currentFrame(), 2);
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    frames(30);  // held
    EXPECT_EQ(tufts(s), 2);
    EXPECT_EQ(takeSounds(), Sounds{});
    up(k.x, k.y);
    frames(1);
    EXPECT_EQ(cap->currentFrame(), 1);
    // slid off the key and lifted over the lawn: the key comes up all the same
    down(k.x, k.y);
    frames(1);
    EXPECT_EQ(tufts(s), 4);
    rt->stage().pointerMove(300, 400);
    frames(1);
    EXPECT_EQ(s->cursor_mc->x, 300);  // the marker follows the finger over the lawn
    EXPECT_EQ(s->cursor_mc->y, 400);
    up(300, 400);
    frames(1);
    EXPECT_EQ(cap->currentFrame(), 1);
    for (Kusa* k2 : s->kusa_field->kusaArray)
        if (k2->isActive()) {
            EXPECT_EQ(k2->point, 1);
        }
    // a full grid takes what fits and reports nothing
    while (tufts(s) < KusaField::KUSA_NUM_MAX - 1) s->kusa_field->addKusa(1, 1);
    ASSERT_EQ(tufts(s), KusaField::KUSA_NUM_MAX - 1);
    press(s->wkey);
    frames(1);
    EXPECT_EQ(tufts(s), KusaField::KUSA_NUM_MAX);
    press(s->wkey);
    frames(1);
    EXPECT_EQ(tufts(s), KusaField::KUSA_NUM_MAX);
}

TEST_F(HomeFixture, KeyboardWPressesTheKeyOnceAndOnlyWhereAFingerCouldReachIt) {
    GameScene1* s = enterPlaying();
    noEating(s);
    auto* cap = static_cast<homeart::WKey*>(s->wkey)->in();
    key("W", true);
    frames(1);
    EXPECT_EQ(tufts(s), 2);
    EXPECT_EQ(cap->currentFrame(), 2);
    key("W", true, true);  // the key repeats while held
    key("W", true, true);
    key("W", true);        // a second down without an up is the same hold
    frames(1);
    EXPECT_EQ(tufts(s), 2);
    key("W", false);
    frames(1);
    EXPECT_EQ(cap->currentFrame(), 1);
    key("W", true);
    key("W", false);
    frames(1);
    EXPECT_EQ(tufts(s), 4);
    // under an open menu the key cannot be touched, so W does nothing
    press(s->start_btn);
    frames(1);
    ASSERT_EQ(s->startMenu_pop->x, 0);
    key("W", true);
    key("W", false);
    frames(1);
    EXPECT_EQ(tufts(s), 4);
    // other keys do nothing
    key("Q", true);
    frames(1);
    EXPECT_EQ(tufts(s), 4);
}

TEST_F(HomeFixture, EscapeClosesTheTopMostPopupWithACloseControl) {
    GameScene1* s = enterPlaying({{"stageNo", 3}, {"kabegamiNo", 2}});
    press(s->start_btn);
    frames(1);
    ASSERT_EQ(s->startMenu_pop->x, 0);
    press(s->startMenu_pop->tap(2));  // a stage: the creature choice over the menu
    frames(1);
    ASSERT_EQ(s->chSelect_pop->x, 0);
    key("Escape", true);
    frames(1);
    EXPECT_EQ(s->chSelect_pop->x, 5000);
    EXPECT_EQ(s->startMenu_pop->x, 0);
    key("Escape", false);
    key("Escape", true, true);  // a repeat closes nothing more
    frames(1);
    EXPECT_EQ(s->startMenu_pop->x, 0);
    key("Escape", true);
    frames(1);
    EXPECT_EQ(s->startMenu_pop->x, 5000);
    key("Escape", true);  // nothing open: nothing happens
    frames(1);
    EXPECT_TRUE(s->loopRunning());
    // the tutorial counts as seen when Escape closes it
    s->openTutoPop(2);
    key("Escape", true);
    frames(1);
    EXPECT_EQ(s->tuto_pop->x, 5000);
    EXPECT_EQ(s->tutoFlg, 3);
}

// ---- popups ----

TEST_F(HomeFixture, PopupsOpenWithTheirArgumentsAndParkWhenClosed) {
    GameScene1* s = enterPlaying({{"stageNo", 5}, {"kabegamiNo", 3}});
    popups.clear();
    struct Pop {
        const char* what;
        std::function<void()> open, close;
        engine::DisplayObject* pop;
    };
    const Pop pops[] = {
        {"start menu", [&] { s->openStartMenuPop(); }, [&] { s->closeStartMenuPop(); }, s->startMenu_pop},
        {"creature choice", [&] { s->openChSelectPop(); }, [&] { s->closeChSelectPop(); }, s->chSelect_pop},
        {"volume", [&] { s->openVolumePop(); }, [&] { s->closeVolumePop(); }, s->volume_pop},
        {"wallpaper", [&] { s->openKabegamiPop2(); }, [&] { s->closeKabegamiPop2(); }, s->kabegami_pop2},
        {"sibling app", [&] { s->openVuskPop(); }, [&] { s->closeVuskPop(); }, s->vusk_pop},
        {"tutorial", [&] { s->openTutoPop(1); }, [&] { s->closeTutoPop(); }, s->tuto_pop},
    };
    for (const Pop& p : pops) {
        EXPECT_EQ(p.pop->x, 5000) << p.what;
        p.open();
        EXPECT_EQ(p.pop->x, 0) << p.what;
        EXPECT_EQ(p.pop->y, 0) << p.what;
        EXPECT_TRUE(p.pop->visible) << p.what;
    }
    EXPECT_EQ(s->startMenu_pop->stageNo, 5);
    EXPECT_EQ(s->kabegami_pop2->kabegamiNo, 3);
    for (const Pop& p : pops) {
        takeSounds();
        p.close();
        EXPECT_EQ(p.pop->x, 5000) << p.what;
        EXPECT_FALSE(p.pop->visible) << p.what;
        // every close clicks, except the tutorial's
        EXPECT_EQ(takeSounds(), p.pop == s->tuto_pop ? Sounds{} : Sounds{"clickSound"}) << p.what;
    }
    EXPECT_TRUE(s->loopRunning());  // no popup but the level-up ones stops the lawn
    // each showing is noted for the headless runner's event file
    const Sounds noted = {"StartMenuPop+", "ChSelectPop+", "VolumePop+", "KabegamiPop2+", "VuskPop+", "TutoPop+",
                          "StartMenuPop-", "ChSelectPop-", "VolumePop-", "KabegamiPop2-", "VuskPop-", "TutoPop-"};
    EXPECT_EQ(popups, noted);
}

TEST_F(HomeFixture, StageAndCreatureChoiceGoThroughMain) {
    GameScene1* s = enterPlaying({{"stageNo", 4}});
    takeSounds();
    press(s->start_btn);
    frames(1);
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    EXPECT_EQ(s->startMenu_pop->x, 0);
    press(s->startMenu_pop->tap(5));  // locked: nothing opens
    frames(1);
    EXPECT_EQ(s->chSelect_pop->x, 5000);
    press(s->startMenu_pop->tap(3));
    frames(1);
    EXPECT_EQ(main->selectStageNo, 3);
    EXPECT_EQ(s->chSelect_pop->x, 0);
    EXPECT_EQ(s->chSelect_pop->stageNo, 3);
    EXPECT_EQ(s->chSelect_pop->PIBU_NUM, 4);
    EXPECT_EQ(s->startMenu_pop->x, 0);  // the menu stays open underneath
}

TEST_F(HomeFixture, WallpaperAndSoundSwitchesStoreTheirChoice) {
    GameScene1* s = enterPlaying();
    s->changeKabegami(4);
    EXPECT_EQ(s->kabegami_mc->currentFrame(), 4);
    EXPECT_EQ(intOf(onDisk(), "kabegamiNo"), 4);
    // the sound switch changes the stored mute only when the state really changes
    struct Step {
        int on, soundNgBefore, soundNgAfter, btnFrame;
    };
    const Step steps[] = {{1, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 1, 2}, {1, 1, 0, 1}, {7, 0, 0, 1}};
    for (const Step& st : steps) {
        ASSERT_EQ(main->soundNg, st.soundNgBefore);
        s->_soundON(st.on);
        EXPECT_EQ(main->soundNg, st.soundNgAfter) << st.on;
        EXPECT_EQ(s->sound_btn->currentFrame(), st.btnFrame) << st.on;
    }
}

TEST_F(HomeFixture, LevelUpAfterTheFirstTutorialBringsTheSecond) {
    GameScene1* s = enterPlaying({{"tutoFlg", 1}});
    s->addExp(GamePro::getLvExp(1));
    frames(112);
    ASSERT_EQ(s->lvup_pop->x, 0);
    EXPECT_EQ(s->lvup_pop->lv, 2);
    EXPECT_EQ(s->start_btn->currentFrame(), 1);
    s->closeLvUpPop();
    EXPECT_EQ(s->start_btn->currentFrame(), 2);
    EXPECT_EQ(s->tuto_pop->x, 0);
    EXPECT_EQ(s->tuto_pop->currentFrame(), 2);
    s->closeTutoPop();
    EXPECT_EQ(s->tutoFlg, 2);
    EXPECT_EQ(intOf(onDisk(), "tutoFlg"), 2);
    // later level-ups bring no more tutorials
    s->addExp(GamePro::getLvExp(2));
    frames(112);
    s->closeLvUpPop();
    EXPECT_EQ(s->tuto_pop->x, 5000);
}

// ---- the way into the dungeon ----

TEST_F(HomeFixture, TheDungeonFollowsFiftyNineFramesAfterTheCreatureTap) {
    GameScene1* s = enterPlaying({{"stageNo", 3}});
    main->selectStageNo = 2;
    s->openChSelectPop();
    takeSounds();
    press(s->chSelect_pop->tap(1));
    frames(1);
    EXPECT_EQ(takeSounds(), Sounds{"chSlSound"});
    EXPECT_EQ(main->selectCharaNo, 1);
    EXPECT_FALSE(s->loopRunning());
    EXPECT_EQ(main->mainSoundFlg, 0);
    EXPECT_EQ(s->dan_timer->x, 0);
    // a second tap on another creature starts the transition over with it
    frames(29);
    ASSERT_EQ(main->nowSceneNo, 2);
    press(s->chSelect_pop->tap(2));  // the transition lets the touch through
    frames(58);
    EXPECT_EQ(main->selectCharaNo, 2);
    EXPECT_EQ(main->nowSceneNo, 2);
    EXPECT_EQ(s->dan_timer->currentFrame(), 60);
    frames(1);
    EXPECT_EQ(main->nowSceneNo, 3);
    EXPECT_EQ(main->gameScene1, nullptr);
    EXPECT_EQ(main->selectStageNo, 2);
}

TEST_F(HomeFixture, RemovalUnwiresEverything) {
    GameScene1* s = enterPlaying();
    s->_remove();
    EXPECT_FALSE(s->loopRunning());
    EXPECT_FALSE(s->adsRunning());
    EXPECT_FALSE(s->wkey->hasHandler(engine::PointerType::Down));
    EXPECT_FALSE(s->start_btn->hasHandler(engine::PointerType::Down));
    EXPECT_FALSE(s->kusa_field->pibuArray[0]->_in->tapArea->hasHandler(engine::PointerType::Down));
    EXPECT_FALSE(s->info_mc->start_btn->visible && s->info_mc->start_btn->hasHandler(engine::PointerType::Down));
    noEating(s);
    key("W", true);
    frames(1);
    EXPECT_EQ(tufts(s), 0);
}

}  // namespace
