// The home scene: arrival, the w-key and the keyboard, the popup operations, the way
// into the dungeon and removal.
#include "game/home/ChSelectPop.h"
#include "game/home/FeverInfo.h"
#include "game/home/GamePro.h"
#include "game/home/HomeClips.h"
#include "game/home/KabegamiPop2.h"
#include "game/home/LvUpPop.h"
#include "game/home/PrmBoard.h"
#include "game/home/StartMenuPop.h"
#include "game/home/TutoPop.h"
#include "game/home/VolumePop.h"
#include "game/home/VuskPop.h"
#include "game/shell/Notice.h"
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
    int chapter;  // the chapter it plays first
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
        EXPECT_EQ(s->manga_player->chapterNo, a.chapter);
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
    ::testing::Values(Arrival{"a fresh save", {}, 1, true, true, 0},
                      Arrival{"stage 3 just cleared", {{"stageNo", 4}, {"chapterNo", 5}, {"opMangaFlg", 1}, {"tutoFlg", 2}}, 4, true, false, 6},
                      Arrival{"nothing owed", {{"stageNo", 4}, {"chapterNo", 6}, {"opMangaFlg", 1}, {"tutoFlg", 2}}, 4, false, false, 0},
                      Arrival{"every stage cleared", {{"stageNo", 11}, {"chapterNo", 20}, {"opMangaFlg", 1}, {"tutoFlg", 1}}, 10, false, false, 0},
                      // the opening is what an old save has not seen, whatever its stage
                      Arrival{"opening unseen on an old save", {{"stageNo", 2}, {"chapterNo", 2}, {"tutoFlg", 2}}, 2, true, false, 0}),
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

TEST_F(HomeFixture, AChapterPlayedThroughIsNeverOwedAgain) {
    // Each visit plays what is owed, one chapter after the other, each to its end; the
    // visit after owes nothing.
    struct Case {
        const char* what;
        std::map<std::string, save::Value> record;
        std::vector<int> played;
        int chapterNo;  // counted afterwards
    } cases[] = {
        {"a fresh save", {}, {0}, 0},
        {"the opening and a cleared stage on an old save", {{"stageNo", 4}, {"chapterNo", 5}}, {0, 6}, 6},
        {"a count that fell behind", {{"stageNo", 4}, {"chapterNo", 0}, {"opMangaFlg", 1}}, {6}, 6},
        {"both owed", {{"stageNo", 2}, {"chapterNo", 1}, {"opMangaFlg", 0}}, {0, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        auto record = c.record;
        record.emplace("tutoFlg", 2);
        GameScene1* s = enterHome(record);
        std::vector<int> played;
        for (int i = 0; i < 4 && s->manga_player->x == 0; ++i) {
            played.push_back(s->manga_player->chapterNo);
            s->closeMangaPlayPop();  // the player's last page has been read
        }
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(s->chapterNo, c.chapterNo);
        EXPECT_TRUE(s->loopRunning());
        // the next visit: nothing owed
        s->changeKabegami(1);  // a flush takes the opening's flag along
        main->toGame1();
        frames(12);
        EXPECT_NE(main->gameScene1->manga_player->x, 0);
        EXPECT_TRUE(main->gameScene1->loopRunning());
    }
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
    auto* cap = s->wkey->in();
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
    auto* cap = s->wkey->in();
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

TEST_F(HomeFixture, EscapeOnTheOpeningMangaLeavesTheTutorialBeneathIt) {
    GameScene1* s = enterHome();  // a fresh save: the tutorial opens under the opening manga
    ASSERT_EQ(s->manga_player->x, 0);
    ASSERT_EQ(s->tuto_pop->x, 0);
    const int page = s->manga_player->pageNo;
    key("Escape", true);
    key("Escape", false);
    frames(1);
    EXPECT_EQ(s->tuto_pop->x, 0);
    EXPECT_EQ(s->tutoFlg, 0);
    EXPECT_EQ(s->manga_player->x, 0);
    EXPECT_EQ(s->manga_player->pageNo, page);
    // with the manga read, the tutorial is the top-most popup again
    s->closeMangaPlayPop();
    key("Escape", true);
    frames(1);
    EXPECT_EQ(s->tuto_pop->x, 5000);
    EXPECT_EQ(s->tutoFlg, 1);
}

TEST_F(HomeFixture, TheTouchMarkerShowsUnderThePopupsWhileAFingerIsOnTheScreen) {
    GameScene1* s = enterPlaying();
    auto* marker = s->cursor_mc;
    EXPECT_FALSE(marker->visible);  // no finger, no marker: screenshots show none
    EXPECT_FALSE(marker->mouseEnabled);
    // beneath every popup and the dive
    const int at = s->getChildIndex(marker);
    for (engine::DisplayObject* pop : {static_cast<engine::DisplayObject*>(s->startMenu_pop),
                                       static_cast<engine::DisplayObject*>(s->tuto_pop),
                                       static_cast<engine::DisplayObject*>(s->manga_player),
                                       static_cast<engine::DisplayObject*>(s->dan_timer)})
        EXPECT_LT(at, s->getChildIndex(pop)) << pop->name;
    down(300, 400);
    frames(1);
    EXPECT_TRUE(marker->visible);
    EXPECT_EQ(marker->x, 300);
    EXPECT_EQ(marker->y, 400);
    rt->stage().pointerMove(320, 420);
    frames(30);  // held still: it stays
    EXPECT_TRUE(marker->visible);
    EXPECT_EQ(marker->x, 320);
    up(320, 420);
    frames(homeclips::TouchMarker::kLingerFrames + homeclips::TouchMarker::kFadeFrames + 1);
    EXPECT_FALSE(marker->visible);
    // a pointer moving with no button down shows it only for a moment
    rt->stage().pointerMove(200, 300);
    frames(1);
    EXPECT_TRUE(marker->visible);
    frames(homeclips::TouchMarker::kLingerFrames + homeclips::TouchMarker::kFadeFrames + 1);
    EXPECT_FALSE(marker->visible);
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

TEST_F(HomeFixture, TheHomesLinksSayBrieflyWhenTheyCannotOpen) {
    GameScene1* s = enterPlaying();  // no server is set
    for (engine::DisplayObject* control : {static_cast<engine::DisplayObject*>(s->osusume_btn),
                                           static_cast<engine::DisplayObject*>(s->vusk_pop->dl_btn)}) {
        SCOPED_TRACE(control->name);
        if (control == s->vusk_pop->dl_btn) s->openVuskPop();
        takeSounds();
        press(control);
        frames(1);
        EXPECT_EQ(takeSounds(), Sounds{"clickSound"});  // the click as usual
        ASSERT_NE(main->notice(), nullptr);
        EXPECT_TRUE(main->notice()->visible);
        EXPECT_EQ(main->notice()->text(), Main::kOfflineText);
        frames(Notice::kShownFrames + Notice::kFadeFrames + 1);
        EXPECT_FALSE(main->notice()->visible);
    }
}

// ---- the way into the dungeon ----

TEST_F(HomeFixture, TheDungeonFollowsFiftyNineFramesAfterTheCreatureTap) {
    // a fever is due: its button waits on the panel under the menus
    GameScene1* s = enterPlaying({{"stageNo", 3}, {"lastFeverTime", double(kEpoch) - 50 * 60 * 1000.0}});
    noEating(s);
    frames(24);
    ASSERT_EQ(s->feverStat, 1);
    main->selectStageNo = 2;
    s->openStartMenuPop();
    s->openChSelectPop();
    takeSounds();
    press(s->chSelect_pop->tap(1));
    frames(1);
    EXPECT_EQ(takeSounds(), Sounds{"chSlSound"});
    EXPECT_EQ(main->selectCharaNo, 1);
    EXPECT_FALSE(s->loopRunning());
    EXPECT_EQ(main->mainSoundFlg, 0);
    EXPECT_EQ(s->dan_timer->x, 0);
    // Nothing under the dive takes a touch or a key until the scene changes: not another
    // creature, not the menus' close controls, so not the fever button, the w-key or the
    // start button they cover either.
    frames(29);
    ASSERT_EQ(main->nowSceneNo, 2);
    press(s->chSelect_pop->tap(2));
    press(s->chSelect_pop->close_btn);
    key("Escape", true);
    key("Escape", false);
    frames(1);
    tapAt(30, 300);  // where the start menu's backdrop would close it
    press(s->info_mc->start_btn);
    press(s->wkey);
    key("W", true);
    key("W", false);
    press(s->start_btn);
    frames(1);
    EXPECT_EQ(main->selectCharaNo, 1);
    EXPECT_EQ(s->chSelect_pop->x, 0);
    EXPECT_EQ(s->startMenu_pop->x, 0);
    EXPECT_EQ(s->feverStat, 1);
    EXPECT_EQ(tufts(s), 0);
    EXPECT_EQ(takeSounds(), Sounds{});
    frames(26);
    EXPECT_EQ(main->nowSceneNo, 2);
    EXPECT_EQ(s->dan_timer->currentFrame(), 60);
    frames(1);
    EXPECT_EQ(main->nowSceneNo, 3);
    EXPECT_EQ(main->gameScene1, nullptr);
    EXPECT_EQ(main->selectStageNo, 2);
    EXPECT_EQ(main->selectCharaNo, 1);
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
