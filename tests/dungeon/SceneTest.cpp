// The dungeon scene: the run's flow, its numbers and what it writes to the save record.
#include "tests/dungeon/DungeonFixture.h"

#include <functional>
#include <set>

#include "content/art/DungeonHudArt.h"
#include "content/art/Palette.h"
#include "engine/Bitmap.h"
#include "game/ads/Ad.h"
#include "game/story/MangaPlayPop.h"
#include "game/story/ZukanParts.h"
#include "game/ui/PopupKit.h"

using DungeonScene = DungeonFixture;

namespace {
// Steps one frame at a time so a test stops exactly on the frame it asks for, and returns at once
// if that frame has been reached. The battle must be running: while it is paused battleFrame()
// stands still and this loop would not end.
void stepTo(DungeonFixture& t, GameScene2* s, int64_t battleFrame) {
    while (s->battleFrame() < battleFrame) t.frames(1);
}
}  // namespace

// The warning shows from frame 1345 through 1416, which is 72 frames or three seconds at 24 a
// second; the boss follows 24 frames after the music changes. Each change is checked on the frame
// before and on the frame itself, so a shift by one frame in either direction fails.
TEST_F(DungeonScene, TheScrollWarnsAtFrame1345ChangesTheMusicAt1417AndBringsTheBossAt1441) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    EXPECT_EQ(music().back(), "main2Sound");
    stepTo(*this, s, 1344);
    // Drops the sounds gathered on the way here, so that the count below covers frame 1345 alone.
    takeSounds();
    EXPECT_FALSE(s->warning->visible);
    frames(1);
    EXPECT_EQ(count(takeSounds(), "alarmSound"), 1);
    EXPECT_TRUE(s->warning->visible);
    EXPECT_EQ(music().back(), "");
    stepTo(*this, s, 1416);
    EXPECT_TRUE(s->warning->visible);
    frames(1);
    EXPECT_FALSE(s->warning->visible);
    EXPECT_EQ(music().back(), "main5Sound");
    stepTo(*this, s, 1440);
    EXPECT_EQ(s->scroll_bar->slider->y, 0);  // the bar has reached its end
    EXPECT_EQ(f->bossFlg, 0);
    EXPECT_FALSE(s->bossHp_gauge->visible);
    frames(1);
    EXPECT_EQ(f->bossFlg, 1);
    EXPECT_TRUE(f->boss->isActive());
    EXPECT_TRUE(s->bossHp_gauge->visible);
    EXPECT_EQ(f->boss->y, s->stdY - 150.0 + 0 * 1);  // placed above the field (it moves from its next step)
}

// Runs the scroll up to the first frame of the warning on each screen shape and measures the
// banner as laid out there, since the visible area differs from one shape to the next.
TEST_F(DungeonScene, TheWarningLeavesTheCreaturesBandInSightOnEveryScreen) {
    struct Screen {
        const char* device;  // nullptr: the desktop's 640 × 960
        int w, h;
    };
    const Screen screens[] = {{nullptr, 0, 0}, {"Apple iOS", 1125, 2436}, {"Android", 1080, 1920},
                              {"Apple iOS", 1536, 2048}, {"Android", 1080, 2160}};
    for (const Screen& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.w) + " x " + std::to_string(sc.h));
        restart();
        // The screen is set after restart() and before the dungeon is entered, so the scene is
        // entered on that shape. The desktop case skips this step.
        if (sc.device) phone(sc.device, sc.w, sc.h);
        GameScene2* s = quietBattle(1);
        CharaField* f = fieldOf(s);
        stepTo(*this, s, 1345);
        ASSERT_TRUE(s->warning->visible);
        // The banner, in the scene's coordinates (the field's too), and the band the
        // creature roams: the banner ends above the band and spans the visible width.
        const engine::Rect banner = s->warning->getBounds(s);
        EXPECT_LE(banner.y + banner.height, f->KUSA_AREA_TOP) << "the banner reaches down to " << banner.y + banner.height;
        // stdX and stdY are the top left corner of the visible area in scene coordinates, which is
        // why the right edge below is stdX + displayWidth.
        EXPECT_GE(banner.y, s->stdY);
        EXPECT_LE(banner.x, s->stdX);
        EXPECT_GE(banner.x + banner.width, s->stdX + s->displayWidth);
    }
}

// The music changes on the same frame 1417 as in stage 1, but stage 7 goes from main3Sound to
// main6Sound where stage 1 goes from main2Sound to main5Sound.
TEST_F(DungeonScene, BossMusicDependsOnTheStageGroup) {
    GameScene2* s = quietBattle(7, 0, {{"lv", 99}});
    EXPECT_EQ(music().back(), "main3Sound");
    stepTo(*this, s, 1417);
    EXPECT_EQ(music().back(), "main6Sound");
}

// The two rules differ at a tie. Against a stored 100, a run of 90 changes nothing, 100 shows the
// label while the record stays 100, and 110 shows the label and stores 110.
TEST_F(DungeonScene, HighScoreIsSavedWhenPassedAndTheClearLabelShowsForTies) {
    struct Case {
        int64_t stored, gained;
        bool label;
        int64_t hiscoreAfter;
    };
    for (const Case& c : {Case{100, 90, false, 100}, Case{100, 100, true, 100}, Case{100, 110, true, 110}}) {
        restart();
        GameScene2* s = quietBattle(1, 0, {{"hiscore1", c.stored}});
        EXPECT_EQ(s->hiscore, c.stored);
        s->addScore(c.gained);
        // Read from disk right after addScore(), with no frame run and the battle still on: the
        // record is written as it is passed, not when the run ends.
        EXPECT_EQ(stored("hiscore1"), c.hiscoreAfter) << c.gained;
        s->gameClear();
        // Longer than the end timer, which opens the popup some 63 frames after the run ends.
        frames(70);
        ASSERT_TRUE(s->clear_pop->visible);
        EXPECT_EQ(s->clear_pop->koushin_text->visible, c.label) << c.gained;
    }
}

TEST_F(DungeonScene, ScoreNeverFallsBelowZeroAndBoardShowsTheRun) {
    GameScene2* s = quietBattle(1);
    // The loss is cut off at zero, not remembered: otherwise the 60 gained next would leave 10 on
    // the board.
    s->addScore(-50);
    EXPECT_EQ(s->score, 0);
    s->addScore(60);
    EXPECT_EQ(s->score_board->score, 60);
    EXPECT_EQ(s->score_board->hiscore, 60);
}

// The high score reaches the disk through addScore(), before the creature dies, so 40 replaces the
// stored 5 even though the run is lost. The stage number keeps its old value.
TEST_F(DungeonScene, ANewHighScoreSurvivesAGameOverWhichWritesNothingElse) {
    GameScene2* s = quietBattle(2, 0, {{"stageNo", 2}, {"hiscore2", 5}, {"lv", 1}});
    s->addScore(40);
    // Takes far more than the creature has. The run ends inside this call: the flags and the sound
    // are checked before another frame is run.
    s->addHp(-1000);
    EXPECT_EQ(s->goFlg, 1);
    EXPECT_EQ(s->gameFlg, 0);
    EXPECT_EQ(count(takeSounds(), "shibouSound2"), 1);
    EXPECT_EQ(fieldOf(s)->pibu->stat, 0);
    // The timer stands at frame 2 + 62 = 64 here, one short of the frame that opens the popup.
    frames(62);
    EXPECT_FALSE(s->go_pop->visible);
    frames(1);
    EXPECT_TRUE(s->go_pop->visible);  // the timer, played from frame 2, reaches frame 65
    EXPECT_EQ(stored("hiscore2"), 40);
    EXPECT_EQ(stored("stageNo"), 2);
    press(s->go_pop->game1_btn);
    frames(2);
    EXPECT_EQ(main->nowSceneNo, 2);
}

// Only clearing the stage that equals stageNo raises it: 3 played at 3 gives 4, while 2 played at
// 3 leaves 3. Stage 10 is no exception and stores 11.
TEST_F(DungeonScene, ClearingTheNewestStageOpensTheNextAndAnOlderOneChangesNothing) {
    struct Case {
        int stageNo, played, after;
    };
    for (const Case& c : {Case{3, 3, 4}, Case{3, 2, 3}, Case{10, 10, 11}}) {
        restart();
        GameScene2* s = quietBattle(c.played, 0, {{"stageNo", c.stageNo}});
        s->gameClear();
        EXPECT_EQ(stored("stageNo"), c.after) << c.played;
        // goFlg says that the run is over and gameFlg how it ended: 1 after a clear, 0 after a
        // game over.
        EXPECT_EQ(s->goFlg, 1);
        EXPECT_EQ(s->gameFlg, 1);
    }
}

TEST_F(DungeonScene, BeatingTheBossEndsInTheClearPopupAndHome) {
    GameScene2* s = quietBattle(1, 4, {{"stageNo", 1}, {"lv", 99}});
    CharaField* f = fieldOf(s);
    stepTo(*this, s, 1441);
    ASSERT_TRUE(f->boss->isActive());
    takeSounds();
    while (f->boss->isActive() && s->battleFrame() < 1441 + 24 * 60) frames(1);
    // The wait above also gives up after 24 * 60 = 1440 battle frames, a minute at 24 a second, so
    // this check tells a beaten boss from a wait that ran out.
    EXPECT_FALSE(f->boss->isActive());
    EXPECT_EQ(count(takeSounds(), "shibouSound3"), 1);
    EXPECT_EQ(stored("stageNo"), 2);
    frames(66);
    ASSERT_TRUE(s->clear_pop->visible);
    EXPECT_FALSE(s->bossHp_gauge->visible);
    // Creatures count from 0 and animation frames from 1, so creature 4 is frame 5. Stages count
    // from 1 already, so stage 1 is frame 1 of the title.
    EXPECT_EQ(s->clear_pop->pibu->currentFrame(), 5);
    EXPECT_EQ(s->clear_pop->stageTitle_mc->currentFrame(), 1);
    EXPECT_EQ(s->clear_pop->score_text->text(), "スコア：" + std::to_string(s->score));
    press(s->clear_pop->game1_btn);
    frames(2);
    EXPECT_EQ(main->nowSceneNo, 2);
}

// wTimeFlg is 1 while the w-key glows and waits, and 2 while its time runs. The clock starts with
// the first tap, and a key gained while it still glows is kept in stock until that time is over.
TEST_F(DungeonScene, TheWKeyGlowsCountsTenSecondsAndComesBackForAStockedKey) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    EXPECT_FALSE(s->wkey->visible);
    s->startWkey();
    EXPECT_EQ(s->wTimeFlg, 1);
    EXPECT_TRUE(s->wkey->visible);
    EXPECT_TRUE(s->wkey->light_mc->visible);
    EXPECT_FALSE(s->wkey->gauge->visible);
    s->startWkey();  // a second key while ready goes to the stock
    EXPECT_EQ(s->keyStocNum, 1);
    EXPECT_TRUE(s->keyStoc->visible);
    takeSounds();
    // The first tap starts the countdown and throws a w bullet.
    press(s->wkey->_in);
    frames(1);
    EXPECT_EQ(s->wTimeFlg, 2);
    EXPECT_EQ(activeCount(f->wBulletArray), 1);
    EXPECT_FALSE(s->wkey->light_mc->visible);
    EXPECT_TRUE(s->wkey->gauge->visible);
    auto played = takeSounds();
    EXPECT_EQ(count(played, "clickSound"), 1);
    // With the frame of the tap this makes 240 frames, ten seconds at 24 a second. The ten count
    // sounds, five of each kind, fall within these 239 frames, because the sounds of the first one
    // were taken above.
    frames(239);
    played = takeSounds();
    EXPECT_EQ(count(played, "countSound"), 5);
    EXPECT_EQ(count(played, "countSound2"), 5);
    EXPECT_EQ(s->wTimeCnt, 240);
    EXPECT_NEAR(s->wkey->gaugeBar->width(), 0, 1e-9);
    // At 240 the gauge is empty but the time has not ended yet; the next frame ends it and takes
    // the key from the stock.
    frames(1);
    // The stocked key brings the w-key back glowing; it counts again only after a tap.
    EXPECT_EQ(s->wTimeFlg, 1);
    EXPECT_TRUE(s->wkey->visible);
    EXPECT_EQ(s->keyStocNum, 0);
    EXPECT_FALSE(s->keyStoc->visible);
    // More than a second of waiting leaves the counter at 0, so the new time is not used up before
    // the player taps.
    frames(30);
    EXPECT_EQ(s->wTimeCnt, 0);
    frames(1);
    EXPECT_EQ(s->wTimeFlg, 1);
    // Every tap fires, as fast as the player taps; W on the keyboard is a tap.
    key("W", true);
    key("W", false);
    // The second tap comes before any frame has run, and both must give a bullet: taps are not
    // merged into one per frame.
    press(s->wkey->_in);
    frames(1);
    EXPECT_EQ(s->wTimeFlg, 2);
    EXPECT_EQ(activeCount(f->wBulletArray), 2);
}

TEST_F(DungeonScene, WPressesTheWKeyOnlyWhereAFingerCouldTouchIt) {
    // Each case opens a popup over the glowing w-key; W, like a tap on the key, does nothing then.
    struct Case {
        const char* popup;
        std::function<void(GameScene2*)> open;
        std::function<bool(GameScene2*)> shown;
    };
    const Case cases[] = {
        {"pause", [](GameScene2* s) { s->_pause_btn(); }, [](GameScene2* s) { return s->pause_pop->visible; }},
        {"game over", [](GameScene2* s) { s->openGOPop(); }, [](GameScene2* s) { return s->go_pop->visible; }},
        {"clear", [](GameScene2* s) { s->openClearPop(); }, [](GameScene2* s) { return s->clear_pop->visible; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        restart();
        GameScene2* s = quietBattle(1);
        CharaField* f = fieldOf(s);
        // The key is made ready first, so that a popup lying over it is what stops W, not a key
        // that is hidden or unready.
        s->startWkey();
        c.open(s);
        frames(1);
        ASSERT_TRUE(c.shown(s));
        takeSounds();
        key("W", true);
        key("W", false);
        frames(1);
        EXPECT_EQ(count(takeSounds(), "clickSound"), 0) << "W pressed nothing";
        // A finger at the key's place touches the popup (on some screens the game-over
        // window's way home, which would leave the scene), not the key.
        EXPECT_FALSE(uikit::fingerReaches(s->wkey->_in));
        EXPECT_EQ(s->wTimeFlg, 1) << "the countdown has not started";
        // Frame 1 is the key at rest and frame 2 the key held down, as the uncovered case at the
        // end shows.
        EXPECT_EQ(s->wkey->_in->currentFrame(), 1);
        EXPECT_EQ(activeCount(f->wBulletArray), 0);
    }
    // With nothing over it, W is a tap.
    restart();
    GameScene2* s = quietBattle(1);
    s->startWkey();
    key("W", true);
    // W is still down here: the time starts on the press, without waiting for the release.
    frames(1);
    EXPECT_EQ(s->wTimeFlg, 2);
    EXPECT_EQ(s->wkey->_in->currentFrame(), 2);
    key("W", false);
    frames(1);
    EXPECT_EQ(s->wkey->_in->currentFrame(), 1);
    // Press and release together make one bullet; letting go does not fire another.
    EXPECT_EQ(activeCount(fieldOf(s)->wBulletArray), 1);
}

// The pointer's height is ignored: at (150, 500) the key takes the 150 and keeps its own y.
TEST_F(DungeonScene, TheWKeyFollowsThePointerSideways) {
    GameScene2* s = quietBattle(1);
    s->startWkey();
    double y = s->wkey->y;
    rt->stage().pointerMove(150, 500);
    frames(1);
    EXPECT_EQ(s->wkey->x, 150);
    EXPECT_EQ(s->wkey->y, y);
}

TEST_F(DungeonScene, PauseStopsTheBattleAndOnlyItsPopupResumesIt) {
    GameScene2* s = quietBattle(1);
    frames(10);
    // Battle frames count from the closing of the start popup; the frames spent entering the
    // dungeon are not in them.
    EXPECT_EQ(s->battleFrame(), 10);
    press(s->pause_btn);
    frames(5);
    EXPECT_TRUE(s->pause_pop->visible);
    EXPECT_EQ(s->battleFrame(), 10);
    press(s->pause_pop->restart_btn);
    frames(5);
    EXPECT_FALSE(s->pause_pop->visible);
    // The five paused frames are left out: 10 before the pause and 5 after it. The first frame
    // after the button already counts.
    EXPECT_EQ(s->battleFrame(), 15);
    key("Escape", true);
    frames(1);
    EXPECT_TRUE(s->pause_pop->visible);
    // A second key-down with no release between the two closes the popup again, so Escape works as
    // a switch.
    key("Escape", true);
    frames(1);
    EXPECT_FALSE(s->pause_pop->visible);
    press(s->pause_btn);
    frames(1);
    press(s->pause_pop->game1_btn);
    frames(2);
    EXPECT_EQ(main->nowSceneNo, 2);
}

TEST_F(DungeonScene, ComingBackToTheAppPausesOnlyABattleUnderWay) {
    auto away = [this] {
        rt->lifecycle().dispatch(engine::AppEvent::Deactivate);
        frames(3);
        rt->lifecycle().dispatch(engine::AppEvent::Activate);
        frames(1);
    };
    // During the start popup: nothing opens, nothing runs.
    GameScene2* s = enterDungeon(1);
    // The start popup already holds the battle back, so a pause popup here would lie over it with
    // nothing to pause.
    away();
    EXPECT_FALSE(s->pause_pop->visible);
    EXPECT_FALSE(s->loopRunning());
    // During the battle: it comes back paused.
    s->closeStartPop();
    frames(5);
    away();
    EXPECT_TRUE(s->pause_pop->visible);
    EXPECT_FALSE(s->loopRunning());
    press(s->pause_pop->restart_btn);
    frames(1);
    EXPECT_TRUE(s->loopRunning());
    // After a clear: no popup; the end timer still opens the clear popup.
    s->gameClear();
    // The run is over but its end timer is still going. A pause popup now would get in the way of
    // the clear popup that the timer is about to open.
    away();
    EXPECT_FALSE(s->pause_pop->visible);
    frames(70);
    EXPECT_TRUE(s->clear_pop->visible);
    // The pause button does nothing once the battle has ended.
    press(s->pause_btn);
    frames(1);
    EXPECT_FALSE(s->pause_pop->visible);
}

// The chapter before stage n is number 2n - 1, and it plays when the record's chapterNo is lower.
// Stage 5 needs 9 and has it, so nothing plays; stage 6 needs 11, so 10 opens the chapter, while
// 11 goes straight to the movie.
TEST_F(DungeonScene, TheStoryBeforeTheBattle) {
    struct Case {
        int stage, chapterNo;
        bool manga, movie;
    };
    for (const Case& c : {Case{1, 0, true, false}, Case{5, 9, false, false}, Case{6, 11, false, true},
                          Case{6, 10, true, false}}) {
        restart();
        // The chapterNo given here wins over the fixture's own, because emplace() leaves a key
        // that is already in the map alone.
        GameScene2* s = enterDungeon(c.stage, 2, {{"chapterNo", c.chapterNo}});
        EXPECT_EQ(s->manga_player->isOpen(), c.manga) << c.stage << "/" << c.chapterNo;
        EXPECT_EQ(s->movie_pop->visible, c.movie) << c.stage << "/" << c.chapterNo;
        EXPECT_TRUE(s->start_pop->visible);  // opened beneath whatever story shows
        if (c.manga) {
            EXPECT_EQ(s->manga_player->chapterNo, 2 * c.stage - 1);
        }
        if (c.movie) {
            EXPECT_EQ(count(takeSounds(), "mailSound"), 1);
            frames(90);
            EXPECT_FALSE(s->movie_pop->visible);  // the movie closes itself
        }
    }
    // The chapter read: counted and saved, then (stage 6) the movie.
    GameScene2* s = main->gameScene2;
    // This is the scene of the last case, stage 6 with chapterNo 10, whose chapter is still open.
    // Closing it raises the number to 11 and lets the movie follow.
    s->closeMangaPlayPop();
    EXPECT_EQ(s->chapterNo, 11);
    EXPECT_EQ(stored("chapterNo"), 11);
    EXPECT_TRUE(s->movie_pop->visible);
}

TEST_F(DungeonScene, StagesOneAndTwoAlwaysTeachPageOne) {
    std::set<int> pages;
    for (int seed = 0; seed < 12; ++seed) {
        restart();
        // Seeded after restart() and before the dungeon is entered, so each page is drawn from a
        // known state. Stage 4 gets the same twelve seeds and must show all three pages among
        // them, which proves that these seeds do not favour page 1.
        rt->random().reseed(uint64_t(seed));
        GameScene2* s = enterDungeon(seed % 2 == 0 ? 1 : 2);
        EXPECT_EQ(s->start_pop->_in->currentFrame(), 1);
        restart();
        rt->random().reseed(uint64_t(seed));
        pages.insert(enterDungeon(4)->start_pop->_in->currentFrame());
    }
    EXPECT_EQ(pages, (std::set<int>{1, 2, 3}));
}

TEST_F(DungeonScene, StartPagesShowTheCreatureGoingIn) {
    // The pages' little scenes star the chosen creature: its body colour is drawn on
    // every page, the other creatures' never.
    auto colours = [](const engine::DisplayObject* page) {
        std::set<uint32_t> seen;
        auto* pic = dynamic_cast<const engine::Bitmap*>(
            static_cast<const engine::DisplayObjectContainer*>(page)->getChildByName("picture"));
        // If the picture is missing the set stays empty, and the check for the creature's own
        // colour then fails, so a page without art cannot pass.
        if (pic && pic->image())
            for (uint32_t px : pic->image()->pixels) seen.insert(px);
        return seen;
    };
    for (int chara : {0, 3, 7}) {
        restart();
        GameScene2* s = enterDungeon(1, chara);
        for (int n = 1; n <= 3; ++n) {
            const std::set<uint32_t> seen = colours(s->start_pop->_in->getChildByName("page" + std::to_string(n)));
            // Pixels are compared as whole values, so one pixel in another creature's exact body
            // colour is enough to fail. A set counts a value as 0 or 1, however many pixels share
            // it.
            for (int other = 0; other < int(content::palette::kPibuBody.size()); ++other)
                EXPECT_EQ(seen.count(content::palette::kPibuBody[size_t(other)]), other == chara ? 1u : 0u)
                    << "creature " << chara << ", page " << n << ", colour of creature " << other;
        }
    }
}

TEST_F(DungeonScene, WithoutAnAdTheBigFrameShowsTheStagesCardOrTheKeyTip) {
    // Offline no ad covers icon_600_500: it shows the stage's card from the enemy
    // encyclopedia once the stage is open there (cleared before), else the start page on
    // the key and the w-key, and nothing of it strays out of the ad's rectangle.
    struct Case {
        int stage, stageNo;
        bool card;
    };
    auto look = [&](engine::DisplayObject* place, AdFill* fill, const Case& c) {
        const engine::Rect frame = place->getBounds(nullptr);
        EXPECT_EQ(frame.width, 600);
        EXPECT_EQ(frame.height, 500);
        int shown = 0;
        // A std::function because the walk calls itself for the children. Both bounds are taken
        // against nullptr, which puts the frame and its contents in the same coordinates.
        std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
            // Hidden objects end the walk with everything beneath them, so whichever of card and
            // tip is not in use is neither counted nor measured.
            if (!o.visible) return;
            const bool drawn = dynamic_cast<const engine::Bitmap*>(&o) || dynamic_cast<const engine::TextField*>(&o);
            // The place's first child is left out, so it cannot make an otherwise empty frame look
            // filled.
            if (drawn && &o != static_cast<engine::DisplayObjectContainer*>(place)->getChildAt(0)) {
                ++shown;
                const engine::Rect r = o.getBounds(nullptr);
                EXPECT_TRUE(r.x >= frame.x && r.y >= frame.y && r.right() <= frame.right() && r.bottom() <= frame.bottom())
                    << o.name << " strays out of the ad's frame";
            }
            if (auto* k = const_cast<engine::DisplayObject&>(o).asContainer())
                for (const auto& ch : k->children()) walk(*ch);
        };
        walk(*place);
        EXPECT_GT(shown, 3) << "an empty frame";
        // A failed ASSERT inside a lambda leaves the lambda alone; the test goes on with the next
        // popup.
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->card->visible, c.card);
        EXPECT_EQ(fill->tip->visible, !c.card);
        if (c.card) {
            EXPECT_EQ(fill->title->currentFrame(), c.stage);
            EXPECT_EQ(fill->fighters->boss->currentFrame(), c.stage);
            // Each stage takes three frames here, and this is the first of them: stage 1 gives 1
            // and stage 7 gives 19.
            EXPECT_EQ(fill->fighters->teki1->currentFrame(), 3 * c.stage - 2);
        } else {
            EXPECT_EQ(fill->tipPicture->image(), content::art::startPageArt(AdFill::kKeyPage, 4));
        }
    };
    // The card needs stage < stageNo: stage 1 at 2 and stage 7 at 10 have it, while 2 at 2 and 10
    // at 10 are still uncleared and show the tip.
    for (const Case& c : {Case{1, 2, true}, Case{2, 2, false}, Case{7, 10, true}, Case{10, 10, false}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " of " + std::to_string(c.stageNo));
        restart();
        GameScene2* s = battle(c.stage, 4, {{"stageNo", c.stageNo}});
        s->openPausePop();
        ASSERT_FALSE(main->ad_600_500->shown());
        look(s->pause_pop->icon_600_500, s->pause_pop->fill, c);
        s->closePausePop();
        // The same run then goes on to its game over, because that popup has a frame and a fill of
        // its own to check.
        s->gameOver2();
        look(s->go_pop->icon_600_500, s->go_pop->fill, c);
    }
}

TEST_F(DungeonScene, HitPointsComeFromTheLevelAndBadRecordValuesKeepTheDefaults) {
    struct Case {
        // Held as a save::Value so that a case can put text where the record should have a number.
        save::Value lv;
        int hpMax;
    };
    // Hit points do not grow in a straight line: level 10 has 100, ten a level, but level 42 has
    // 800, about nineteen a level. A negative level and a text both end at 10.
    for (const Case& c : {Case{int64_t(10), 100}, Case{int64_t(-3), 10}, Case{std::string("x"), 10}, Case{int64_t(42), 800}}) {
        restart();
        GameScene2* s = enterDungeon(1, 0, {{"lv", c.lv}});
        EXPECT_EQ(s->hpMax, c.hpMax);
        EXPECT_EQ(s->hp, c.hpMax);
    }
}
