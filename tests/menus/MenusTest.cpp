// The home menus through their controls, with the real home scene: the start menu's
// locks, marks and choices, the creature choice and the way in after it, the sound switch,
// the wallpapers, the tutorial, the sibling app, and Escape on the top-most popup.
#include <string>

#include "MenusFixture.h"
#include "content/text/HomeGuide.h"
#include "game/home/ChSelectPop.h"
#include "game/home/GamePro.h"
#include "game/home/KabegamiPop2.h"
#include "game/home/LvAnimePop.h"
#include "game/home/LvUpPop.h"
#include "game/home/StartMenuPop.h"
#include "game/home/TutoPop.h"
#include "game/home/VolumePop.h"
#include "game/home/VuskPop.h"

namespace {
// The int64_t parameter turns plain int literals into one integer type before the Value is built,
// which spares the casts in the tests below.
save::Value I(int64_t v) { return save::Value(v); }
}  // namespace

TEST_F(MenusFixture, StartMenuLocksTheStagesAheadAndMarksTheNewestOne) {
    // The first stage, a middle one, the last one, and one past the last. With 3, tiles 4 to 10
    // are locked and tile 3 carries the mark; with 11, no stage tile has either.
    for (int stageNo : {1, 3, 10, 11}) {
        // Each round needs a fresh runtime, and listen() must follow because the event sink went
        // with the old one.
        restart();
        listen();
        GameScene1* s = enterPlaying({{"stageNo", I(stageNo)}});
        press(s->start_btn);
        frames(3);
        StartMenuPop* m = s->startMenu_pop;
        ASSERT_TRUE(shown(m));
        SCOPED_TRACE(stageNo);
        EXPECT_EQ(m->stageNo, stageNo);
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(m->lock_mc(n)->visible, n > stageNo) << n;
            EXPECT_EQ(m->new_mark(n)->visible, n == stageNo) << n;
            EXPECT_EQ(m->new_mark(n)->isPlaying(), n == stageNo) << n;
            EXPECT_EQ(m->haikei(n)->currentFrame(), 1);
            EXPECT_EQ(m->stageName_text(n)->text(), GamePro::getStageName(n));
        }
        // Tile 11 leads to the wallpapers and is no stage, so it stays without lock and mark even
        // when stageNo is 11.
        EXPECT_FALSE(m->lock_mc(11)->visible);
        EXPECT_FALSE(m->new_mark(11)->visible);
    }
}

TEST_F(MenusFixture, NewMarkLoopsOverItsFramesTwoToTwentyFour) {
    GameScene1* s = enterPlaying({{"stageNo", I(2)}});
    s->openStartMenuPop();
    engine::MovieClip* mark = s->startMenu_pop->new_mark(2);
    // The start values lie outside the expected range, so the first frame seen replaces both.
    int lowest = 99, highest = 0;
    // Sixty frames are more than two rounds of the loop, so a return to frame 1 would show up in
    // lowest.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, mark->currentFrame());
        highest = std::max(highest, mark->currentFrame());
        EXPECT_TRUE(mark->visible);
    }
    EXPECT_EQ(lowest, 2);
    // The upper end is checked loosely: reaching 23 is enough.
    EXPECT_GE(highest, 23);
}

TEST_F(MenusFixture, StartMenuTilesChooseStagesAndWallpapersButNotLockedStages) {
    // Main is replaced before the scene is entered, so the scene works with the server host that
    // the link check further down looks for.
    main = Main::create(withServer());
    GameScene1* s = enterPlaying({{"stageNo", I(3)}});
    s->openStartMenuPop();
    StartMenuPop* m = s->startMenu_pop;
    // effectsHeard() also empties the event log, so the next takeSounds() holds only what follows.
    // Where no effect reaches the log, the sound checks are skipped.
    const bool sound = effectsHeard();

    press(m->tap(5));  // locked: nothing at all
    frames(1);
    EXPECT_FALSE(shown(s->chSelect_pop));
    EXPECT_EQ(m->haikei(5)->currentFrame(), 1);
    // The selection still has its earlier value 1, so the locked tile did not write its own
    // number.
    EXPECT_EQ(main->selectStageNo, 1);
    if (sound) {
        EXPECT_TRUE(takeSounds().empty());
    }

    press(m->tap(2));
    frames(1);
    EXPECT_EQ(main->selectStageNo, 2);
    // Frame 2 and a white name mark the chosen tile; the others keep frame 1 and dark grey.
    EXPECT_EQ(m->haikei(2)->currentFrame(), 2);
    EXPECT_EQ(m->stageName_text(2)->style().color, 0xFFFFFFFFu);
    EXPECT_EQ(m->stageName_text(1)->style().color, 0xFF333333u);
    ASSERT_TRUE(shown(s->chSelect_pop));
    EXPECT_TRUE(shown(m));  // the menu stays open underneath
    EXPECT_EQ(s->chSelect_pop->stageName_text->text(), "マインスイープを探索！");
    if (sound) {
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"clickSound"});
    }

    press(s->chSelect_pop->close_btn);
    frames(1);
    EXPECT_TRUE(parked(s->chSelect_pop));
    // a locked tile still clears the earlier choice
    press(m->tap(7));
    frames(1);
    EXPECT_EQ(m->haikei(2)->currentFrame(), 1);
    EXPECT_EQ(m->stageName_text(2)->style().color, 0xFF333333u);

    // The wallpaper tile is highlighted like a stage tile but opens its own popup.
    press(m->tap(11));
    frames(1);
    EXPECT_TRUE(shown(s->kabegami_pop2));
    EXPECT_EQ(m->haikei(11)->currentFrame(), 2);
    press(s->kabegami_pop2->close_btn);
    frames(1);

    // The presses since the last takeSounds() may have logged clicks of their own; they must go
    // for the comparison with exactly one click to hold.
    events.clear();
    press(m->vusk_btn);
    frames(1);
    ASSERT_TRUE(shown(s->vusk_pop));
    if (sound) {
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"clickSound"});
    }
    press(s->vusk_pop->dl_btn);
    frames(1);
    auto links = linksOpened();
    ASSERT_EQ(links.size(), 1u);
    // The entry is the whole JSON line of the event, so the address is searched for within it.
    EXPECT_NE(links[0].find("ads.example.test/zq-vusk"), std::string::npos) << links[0];
    EXPECT_TRUE(shown(s->vusk_pop));  // it stays open
    press(s->vusk_pop->close_btn);
    frames(1);
    EXPECT_TRUE(parked(s->vusk_pop));

    // the backdrop closes the menu; closed, its tiles react to nothing
    tapAt(320, 60);
    frames(1);
    EXPECT_TRUE(parked(m));
    // Looking at the handlers themselves shows that closing removed them, which a press without
    // effect would not prove.
    for (int n = 1; n <= StartMenuPop::kTiles; ++n) EXPECT_FALSE(m->tap(n)->hasHandler(engine::PointerType::Down));
    EXPECT_FALSE(m->vusk_btn->hasHandler(engine::PointerType::Down));
}

TEST_F(MenusFixture, StartMenuWithEveryStageClearedHasNoLockAndNoNewMark) {
    GameScene1* s = enterPlaying({{"stageNo", I(11)}});
    s->openStartMenuPop();
    StartMenuPop* m = s->startMenu_pop;
    for (int n = 1; n <= 10; ++n) {
        EXPECT_FALSE(m->lock_mc(n)->visible);
        EXPECT_FALSE(m->new_mark(n)->visible);
    }
    // With stageNo 11 the last stage is open too, and its tile leads on to the creature choice.
    press(m->tap(10));
    frames(1);
    EXPECT_EQ(main->selectStageNo, 10);
    EXPECT_TRUE(shown(s->chSelect_pop));
}

TEST_F(MenusFixture, CreatureChoiceLocksTheCreaturesNotYetMet) {
    GameScene1* s = enterPlaying({{"stageNo", I(4)}});
    // The selected stage is set by hand to differ from stageNo: the title and icon must follow 6,
    // while the locks must follow 4.
    main->selectStageNo = 6;
    s->openChSelectPop();
    ChSelectPop* c = s->chSelect_pop;
    ASSERT_TRUE(shown(c));
    EXPECT_EQ(c->PIBU_NUM, 4);
    EXPECT_EQ(c->stageName_text->text(), GamePro::getStageName(6) + "を探索！");
    // The spelled-out title backs up the line above, which would still hold if getStageName()
    // itself returned something else.
    EXPECT_EQ(c->stageName_text->text(), "T  itterを探索！");
    EXPECT_EQ(c->appli_icon->currentFrame(), 6);
    for (int i = 0; i < 10; ++i) {
        // Creatures count from 0, so a stageNo of 4 opens 0 to 3 and locks 4 to 9. Their pictures
        // count from 1, hence frame i + 1.
        EXPECT_EQ(c->lock_mc(i)->visible, i >= 4) << i;
        EXPECT_EQ(c->tap(i)->currentFrame(), i + 1);
        EXPECT_FALSE(c->select_mark(i)->visible);
    }
    for (int i = 4; i < 10; ++i) press(c->tap(i));
    // Thirty frames leave time for a way in to start. The timer still on frame 1 and the running
    // loop show that no locked creature began one.
    frames(30);
    EXPECT_EQ(main->selectCharaNo, 0);
    EXPECT_EQ(s->dan_timer->currentFrame(), 1);
    EXPECT_TRUE(s->loopRunning());
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(c->select_mark(i)->visible);
    EXPECT_FALSE(c->_mask->visible);
}

TEST_F(MenusFixture, CreatureTapMarksItAndTheWayInTakesEveryTouchAfter) {
    GameScene1* s = enterPlaying({{"stageNo", I(3)}});
    main->selectStageNo = 2;
    s->openChSelectPop();
    ChSelectPop* c = s->chSelect_pop;

    press(c->tap(2));
    frames(1);
    EXPECT_EQ(main->selectCharaNo, 2);
    EXPECT_TRUE(c->select_mark(2)->visible);
    EXPECT_TRUE(c->_mask->visible);
    // The mask lies exactly over the tapped creature; its position is compared again later to show
    // that a second tap did not move it.
    EXPECT_EQ(c->_mask->x, c->tap(2)->x);
    EXPECT_EQ(c->_mask->y, c->tap(2)->y);
    EXPECT_EQ(s->dan_timer->x, 0);
    // The home loop stops as soon as the creature is chosen, while the scene number changes only
    // at the end of the transition.
    EXPECT_FALSE(s->loopRunning());

    // The frames are counted from the tap: 1 + 39 = 40 here, 41 after the second press, 58 after
    // the next 17, and 59 with the last one. Adding a frames() call anywhere in between shifts the
    // scene change checked at the end.
    frames(39);  // 40 frames into the transition, another creature: the dive takes the touch
    ASSERT_EQ(main->nowSceneNo, 2);
    press(c->tap(1));
    frames(1);
    // The second creature is open as well, since stageNo is 3, so it is the running transition and
    // not a lock that ignores the tap.
    EXPECT_EQ(main->selectCharaNo, 2);
    EXPECT_TRUE(c->select_mark(2)->visible);
    EXPECT_FALSE(c->select_mark(1)->visible);
    EXPECT_EQ(c->_mask->x, c->tap(2)->x);
    frames(17);  // the mark stops on its frame 49 and stays
    EXPECT_EQ(c->select_mark(2)->currentFrame(), 49);
    EXPECT_FALSE(c->select_mark(2)->isPlaying());
    EXPECT_TRUE(c->select_mark(2)->visible);

    // 59 frames after the tap the dungeon follows, with the creature tapped
    EXPECT_EQ(main->nowSceneNo, 2);
    frames(1);
    EXPECT_EQ(main->nowSceneNo, 3);
    EXPECT_EQ(main->selectStageNo, 2);
    EXPECT_EQ(main->selectCharaNo, 2);
}

TEST_F(MenusFixture, SoundSwitchFollowsTheFingerAcrossItsHalves) {
    GameScene1* s = enterPlaying();
    ASSERT_EQ(main->soundNg, 0);
    press(s->sound_btn);
    frames(1);
    VolumePop* v = s->volume_pop;
    ASSERT_TRUE(shown(v));
    auto expectLook = [&](bool on) {
        // The slider rests at 0 when on and one GAUGE_HEIGHT lower when off. The two check boxes
        // mirror each other: frame 1 is the chosen half, frame 2 the other.
        EXPECT_EQ(v->slider->y, on ? 0 : VolumePop::GAUGE_HEIGHT);
        EXPECT_EQ(v->onChBox_mc->currentFrame(), on ? 1 : 2);
        EXPECT_EQ(v->offChBox_mc->currentFrame(), on ? 2 : 1);
    };
    expectLook(true);

    // a desktop mouse merely passing over the OFF half, no button down, changes nothing
    engine::Point on = centre(v->on_tap), off = centre(v->off_tap);
    // Both moves come without a down(), so the Over handlers see a pointer with no button held.
    rt->stage().pointerMove(on.x, on.y);
    rt->stage().pointerMove(off.x, off.y);
    frames(1);
    expectLook(true);
    EXPECT_EQ(main->soundNg, 0);
    // a finger put down right on the OFF half mutes, and on the ON half unmutes
    for (auto [p, muted] : {std::pair{off, 1}, std::pair{on, 0}}) {
        down(p.x, p.y);
        up(p.x, p.y);
        frames(1);
        // The pass over OFF comes first and the one over ON second, which leaves the sound on, as
        // the slide below expects.
        expectLook(muted == 0);
        EXPECT_EQ(main->soundNg, muted);
    }

    // a finger goes down on the ON half and slides to the OFF half and back
    down(on.x, on.y);
    // No up() follows until the slides are done, so every move in slideTo() counts as a drag with
    // the finger held.
    frames(1);
    EXPECT_EQ(main->soundNg, 0);
    auto slideTo = [&](engine::Point p, int muted) {
        rt->stage().pointerMove(p.x, p.y);
        frames(1);
        expectLook(muted == 0);
        EXPECT_EQ(main->soundNg, muted);
        // The button on the home screen lies outside the popup and has to change along with it, to
        // frame 2 while muted.
        EXPECT_EQ(s->sound_btn->currentFrame(), muted ? 2 : 1);
    };
    slideTo(off, 1);
    slideTo({off.x + 3, off.y + 3}, 1);  // moving within the half changes nothing
    slideTo(on, 0);
    up(on.x, on.y);
    frames(1);

    // a tap on the panel outside the switch leaves it open; the backdrop closes it
    engine::Rect panel = v->volume_mc->getBounds(nullptr);
    // The point is centred and 10 above the lower edge of the panel, clear of both halves of the
    // switch.
    tapAt(panel.x + panel.width / 2, panel.bottom() - 10);
    frames(1);
    EXPECT_TRUE(shown(v));
    tapAt(100, 300);
    frames(1);
    EXPECT_TRUE(parked(v));
    // The switch reacts to Over as well as Down, so this handler has to go too, or passing over
    // the parked popup could change the sound.
    EXPECT_FALSE(v->on_tap->hasHandler(engine::PointerType::Over));

    // opened while muted, the picture says so
    main->changeSetSound(1);
    // The state changes while the popup is closed, so the picture can only be right if opening
    // reads it anew.
    s->openVolumePop();
    expectLook(false);
}

TEST_F(MenusFixture, WallpaperChoiceSelectsStoresAndCloses) {
    GameScene1* s = enterPlaying({{"kabegamiNo", I(2)}});
    s->openKabegamiPop2();
    KabegamiPop2* k = s->kabegami_pop2;
    ASSERT_TRUE(shown(k));
    auto expectSelected = [&](int n) {
        // Each tile is checked, not just the chosen one, so an old highlight left behind fails
        // too. With n = 0 no index matches, and all four must look unselected.
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(k->tap(i)->currentFrame(), i);
            EXPECT_EQ(k->haikei(i)->currentFrame(), i == n ? 2 : 1) << i;
            EXPECT_EQ(k->name_text(i)->style().color, i == n ? 0xFFFFFFFFu : 0xFF333333u) << i;
        }
    };
    expectSelected(2);
    const bool sound = effectsHeard();

    press(k->tap(4));
    frames(1);
    expectSelected(4);
    EXPECT_EQ(k->kabegamiNo, 4);
    EXPECT_EQ(s->kabegamiNo, 4);
    EXPECT_EQ(s->kabegami_mc->currentFrame(), 4);
    // The choice has to reach the popup, the scene, the picture and the saved file; the file is
    // read back to prove the last.
    EXPECT_EQ(intOf(onDisk(), "kabegamiNo"), 4);
    if (sound) {
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"clickSound"});
    }
    // the one already chosen is stored again, with its click
    store()->data["kabegamiNo"] = I(1);
    // The stored number was just set to 1 behind the popup's back, so a 4 on disk can only come
    // from a new write.
    press(k->tap(4));
    frames(1);
    EXPECT_EQ(intOf(onDisk(), "kabegamiNo"), 4);
    if (sound) {
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"clickSound"});
    }

    tapAt(320, 20);  // outside the window
    frames(1);
    EXPECT_TRUE(parked(k));
    s->openKabegamiPop2();
    // The choice outlives closing: reopening without a number still highlights tile 4.
    expectSelected(4);
    press(k->close_btn);
    frames(1);
    EXPECT_TRUE(parked(k));
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(k->tap(i)->hasHandler(engine::PointerType::Down));

    // a number outside 1 … 4 selects no tile
    k->_open(0);
    expectSelected(0);
}

TEST_F(MenusFixture, TutorialShowsItsPageAndClosingCountsItSilently) {
    // With these saved flags the tutorial is already open on entering home, on its first page,
    // without a call to openTutoPop().
    GameScene1* s = enterHome({{"opMangaFlg", I(1)}, {"chapterNo", I(0)}, {"tutoFlg", I(0)}});
    TutoPop* t = s->tuto_pop;
    ASSERT_TRUE(shown(t));
    EXPECT_EQ(t->currentFrame(), 1);
    const bool sound = effectsHeard();
    press(t->close_btn);
    frames(1);
    EXPECT_TRUE(parked(t));
    // Closing page 1 raises the flag from 0 to 1, both in the scene and on disk.
    EXPECT_EQ(s->tutoFlg, 1);
    EXPECT_EQ(intOf(onDisk(), "tutoFlg"), 1);
    if (sound) {
        // An empty list means silence only because effectsHeard() showed beforehand that effects
        // do reach the log.
        EXPECT_TRUE(takeSounds().empty());
    }

    s->openTutoPop(2);
    EXPECT_EQ(t->currentFrame(), 2);
    // only the page of the frame is drawn
    int pagesShown = 0;
    auto* win = dynamic_cast<engine::DisplayObjectContainer*>(t->getChildByName("window"));
    ASSERT_NE(win, nullptr);
    for (const auto& ch : win->children()) {
        auto* page = ch->asContainer();
        // A page is recognised by its "headline" child; other children of the window are passed
        // over and not counted.
        if (page && page->getChildByName("headline")) {
            if (page->visible) {
                ++pagesShown;
                // The page table counts from 0, so page 2 is entry 1.
                EXPECT_EQ(text(page->getChildByName("headline")), content::text::kTutoPages[1].title);
            }
        }
    }
    EXPECT_EQ(pagesShown, 1);
    key("Escape", true);
    frames(1);
    EXPECT_TRUE(parked(t));
    // Closing by Escape counts the page just as the close button does: page 2 leaves the flag at
    // 2.
    EXPECT_EQ(s->tutoFlg, 2);
}

TEST_F(MenusFixture, EscapeClosesOnlyTheTopMostPopupWithAClose) {
    GameScene1* s = enterPlaying();
    s->openStartMenuPop();
    s->openKabegamiPop2();
    key("Escape", true);
    // The key is released before it is pressed again, so the next Escape is a new press and not
    // the same one held.
    key("Escape", false);
    frames(1);
    // The wallpapers were opened last and lie on top, so one Escape parks them and leaves the menu
    // for the next.
    EXPECT_TRUE(parked(s->kabegami_pop2));
    EXPECT_TRUE(shown(s->startMenu_pop));
    key("Escape", true);
    frames(1);
    EXPECT_TRUE(parked(s->startMenu_pop));
    // the sound switch closes by its backdrop too
    s->openVolumePop();
    // The backdrop itself is the close control here, so Escape takes the same way as a tap beside
    // the panel.
    EXPECT_EQ(s->volume_pop->closeControl(), s->volume_pop->haikei_mc);
    key("Escape", true);
    frames(1);
    EXPECT_TRUE(parked(s->volume_pop));
    // nothing open: nothing to press
    uikit::HomePop* pops[] = {s->startMenu_pop, s->chSelect_pop, s->volume_pop, s->kabegami_pop2,
                                s->tuto_pop,      s->vusk_pop,     s->lvup_pop,   s->lvAnime_pop};
    // The list also holds popups this test did not open. A parked popup must answer false, which
    // tells the caller that nothing was closed; the name shows which one failed.
    for (uikit::HomePop* p : pops) EXPECT_FALSE(p->pressClose()) << p->name;
}
