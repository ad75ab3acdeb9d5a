// The creature in the dungeon: its beat, its volleys, its dodges and its band.
#include <cmath>

#include "tests/dungeon/DungeonFixture.h"

using Creature = DungeonFixture;

namespace {
constexpr double kPi = M_PI;
// The level whose shot level is `shotLv` (1 … 10).
int levelFor(int shotLv) {
    // Slot 0 pads the table so that the shot level itself is the index, which must stay within 1 …
    // 10: shot level 5 gives level 13, the level other tests here set directly for a five-frame
    // beat.
    static constexpr int kLevel[11] = {0, 1, 3, 6, 9, 13, 17, 21, 26, 31, 36};
    return kLevel[shotLv];
}
}  // namespace

// Steps the battle one frame at a time and empties the sound log after each, so every volley can
// be pinned to the battle frame it sounded in.
TEST_F(Creature, ItFiresOnItsBeatAtTheTargetAndABeatWithoutTargetFiresNothing) {
    struct Case {
        int shotLv, firstFrame, period;
    };
    // The first volley comes one full period into the battle. Shot levels 5 and 10 share a period
    // of 5, so the higher one gains bullets rather than a faster beat.
    for (const Case& c : {Case{1, 17, 17}, Case{2, 13, 13}, Case{3, 9, 9}, Case{4, 7, 7}, Case{5, 5, 5}, Case{10, 5, 5}}) {
        restart();
        GameScene2* s = quietBattle(1, 0, {{"lv", levelFor(c.shotLv)}});
        CharaField* f = fieldOf(s);
        // 1000 HP keeps the target alive through all the volleys; a death would cost a beat and
        // stretch one of the measured gaps.
        standingTeki(f, 0, 320, 150, 1000);
        std::vector<int64_t> volleys;
        takeSounds();
        // Leaves room for a fourth beat: at shot level 1 the loop runs to frame 68, past the beats
        // at 17, 34 and 51.
        while (s->battleFrame() < 3 * c.period + c.firstFrame) {
            frames(1);
            if (count(takeSounds(), "mshotSound") == 1) volleys.push_back(s->battleFrame());
        }
        // Must stop the test here when volleys are missing, since the lines below index the first
        // three.
        ASSERT_GE(volleys.size(), 3u) << c.shotLv;
        EXPECT_EQ(volleys[0], c.firstFrame) << c.shotLv;
        EXPECT_EQ(volleys[1] - volleys[0], c.period) << c.shotLv;
        EXPECT_EQ(volleys[2] - volleys[1], c.period) << c.shotLv;
    }
    // Nothing to shoot: the beats pass in silence.
    restart();
    // At level 1 the beat is 17 frames, so the 60 frames below pass three beats without a target.
    GameScene2* s = quietBattle(1, 0, {{"lv", 1}});
    takeSounds();
    frames(60);
    EXPECT_EQ(count(takeSounds(), "mshotSound"), 0);
    EXPECT_EQ(activeCount(fieldOf(s)->pibuBulletArray), 0);
}

TEST_F(Creature, VolleySizesGrowWithTheShotLevel) {
    static constexpr int kBullets[11] = {0, 1, 1, 1, 1, 1, 2, 3, 5, 7, 8};
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    standingTeki(f, 0, 320, 150);
    for (int lv = 1; lv <= 10; ++lv) {
        // Empties the pool first, so the count below holds this volley alone and not the bullets
        // of lower levels.
        for (PibuBullet* b : f->pibuBulletArray) b->_delete();
        f->shootPibuBullet(0, lv);
        EXPECT_EQ(activeCount(f->pibuBulletArray), kBullets[lv]) << "shot level " << lv;
    }
}

TEST_F(Creature, SideShotsSpawnAroundTheAimAndTheRotatingShotTurnsSevenDegrees) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    Pibu2* p = f->pibu;
    holdPibu(p, 300, 600);
    standingTeki(f, 0, 300, 100);  // straight up: θ = −90°
    const double theta = -0.5 * kPi;
    f->shootPibuBullet(0, 9);
    // aimed, ±12°, ±24° flying along θ, ±36° flying along θ ± 30°
    const double spawn[7] = {0, 12, -12, 24, -24, 36, -36};
    const double flight[7] = {0, 0, 0, 0, 0, 30, -30};
    // The volley fills the emptied pool from slot 0 in firing order, so slot i is matched with
    // entry i of both tables.
    for (int i = 0; i < 7; ++i) {
        PibuBullet* b = f->pibuBulletArray[size_t(i)];
        double a = theta + spawn[i] * kPi / 180;
        // Bullets start 50 from the creature with the fraction cut off: for +12° the angle is
        // −78°, giving 310.4, 551.1 and so the point 310, 551.
        EXPECT_EQ(b->x, std::trunc(300 + 50 * std::cos(a))) << i;
        EXPECT_EQ(b->y, std::trunc(600 + 50 * std::sin(a))) << i;
        EXPECT_NEAR(b->radians, theta + flight[i] * kPi / 180, 1e-12) << i;
        EXPECT_EQ(b->speed, 40);
    }
    // Without this the next volley would not start at slot 0, and slots 5 to 7 would not be its
    // three rotating shots, which fly 120° apart.
    for (PibuBullet* b : f->pibuBulletArray) b->_delete();
    f->kaitenShotKakudo = 350;
    f->shootPibuBullet(0, 10);
    EXPECT_EQ(f->kaitenShotKakudo, 357);
    EXPECT_NEAR(f->pibuBulletArray[5]->radians, 357 * kPi / 180, 1e-12);
    EXPECT_NEAR(f->pibuBulletArray[6]->radians, (357 + 120) * kPi / 180, 1e-12);
    EXPECT_NEAR(f->pibuBulletArray[7]->radians, (357 - 120) * kPi / 180, 1e-12);
    // Only the angle is checked after this volley, so the pool needs no emptying. Passing 360
    // restarts at 0 and does not carry the extra 4° over.
    f->shootPibuBullet(0, 10);
    EXPECT_EQ(f->kaitenShotKakudo, 0);  // 364 goes back to 0
}

TEST_F(Creature, ATargetThatDiesCostsOneBeat) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 13}});  // shot level 5: a beat every 5 frames
    CharaField* f = fieldOf(s);
    Teki* a = standingTeki(f, 0, 200, 150, 1000);
    standingTeki(f, 1, 400, 150, 1000);
    frames(5);
    EXPECT_EQ(f->pibu->tekiNo, 0);
    // The creature still holds number 0 as its target, and finds out that the enemy is gone only
    // on its next beat.
    a->_delete();
    takeSounds();
    frames(5);  // this beat only forgets the target
    EXPECT_EQ(count(takeSounds(), "mshotSound"), 0);
    // −2 is the state with no target held; the search waits for the following beat, so the volleys
    // fall on frames 5 and 15 with silence at 10.
    EXPECT_EQ(f->pibu->tekiNo, -2);
    frames(5);  // the next searches and fires
    EXPECT_EQ(count(takeSounds(), "mshotSound"), 1);
    EXPECT_EQ(f->pibu->tekiNo, 1);
}

TEST_F(Creature, ItDodgesBulletsThatComeAtItByTheFourDirectionTable) {
    struct Case {
        double dx, dy, heading;  // the bullet relative to the creature, and its heading
        bool blockFirst;         // a bullet near the first dodge target
        int toX, toY;            // the dodge target relative to the creature (0, 0 = no dodge)
    };
    // y grows downward, so a heading of 0.5π points down the screen and a negative dy is above the
    // creature.
    const Case cases[] = {
        {0, -60, 0.5 * kPi, false, -150, 150},   // from above heading down: direction 1
        {0, -60, 0.6 * kPi, false, 0, 0},        // from above heading down-left: no threat
        {-30, -30, -0.1 * kPi, false, 0, 0},     // headings are never reduced into 0 … 2π
        {40, -40, 0.75 * kPi, false, 150, 150},  // up-right heading down-left: direction 2
        {40, 40, 1.25 * kPi, false, 150, -150},  // down-right heading up-left: direction 3
        {-40, 40, 1.75 * kPi, false, -150, -150},// down-left heading up-right: direction 4
        {0, -60, 0.5 * kPi, true, 150, -150},    // the first way is crowded: the opposite corner
        {0, -102, 0.5 * kPi, false, 0, 0},       // 102 away: never a threat
    };
    for (const Case& c : cases) {
        restart();
        GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
        CharaField* f = fieldOf(s);
        Pibu2* p = f->pibu;
        holdPibu(p, 320, 560);
        // No bullet may be remembered from earlier steps, or bullet 0 could be passed over as the
        // one just dodged.
        p->yokeBulNo = -1;
        // Speed 0 keeps the bullet in place: the threat is judged from its position and heading,
        // not from any movement.
        bulletAt(f, 0, 320 + c.dx, 560 + c.dy, c.heading, 0);
        // The blocker sits on the corner that direction 1 would choose, about 212 from the
        // creature, too far away to be a threat of its own.
        if (c.blockFirst) bulletAt(f, 1, 320 - 150, 560 + 150, 0, 0);
        p->chooseMove();
        if (c.toX == 0 && c.toY == 0) {
            EXPECT_EQ(p->yokeruFlg, 0) << c.dx << "," << c.dy << " h " << c.heading;
            EXPECT_EQ(p->yokeBulNo, -1);
            continue;
        }
        EXPECT_EQ(p->yokeruFlg, 1) << c.dx << "," << c.dy << " h " << c.heading;
        EXPECT_EQ(p->yokeTargetX, 320 + c.toX);
        EXPECT_EQ(p->yokeTargetY, 560 + c.toY);
        EXPECT_EQ(p->speed, Pibu2::SPEED_YOKE);
        // The dodge lasts at most six frames, then the creature drifts on at speed 1.
        for (int i = 0; i < 6; ++i) p->move();
        EXPECT_EQ(p->yokeruFlg, 0);
        EXPECT_EQ(p->speed, 1);
    }
}

TEST_F(Creature, TheSameBulletIsPassedOverForOneFrameOnly) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    Pibu2* p = f->pibu;
    holdPibu(p, 320, 560);
    bulletAt(f, 0, 320, 500, 0.5 * kPi, 0);
    p->chooseMove();
    EXPECT_EQ(p->yokeBulNo, 0);
    // Ends the dodge by hand, so the next choice looks at bullets again while the number of the
    // dodged one is still remembered.
    p->yokeruFlg = 0;
    p->chooseMove();  // the same bullet: no dodge, and it is forgotten
    EXPECT_EQ(p->yokeruFlg, 0);
    EXPECT_EQ(p->yokeBulNo, -1);
    p->chooseMove();
    EXPECT_EQ(p->yokeruFlg, 1);
}

TEST_F(Creature, WhileAKeyIsOutItIgnoresBulletsAndRunsToItAtFour) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    Pibu2* p = f->pibu;
    holdPibu(p, 320, 560);
    f->setKeyItem(600, 300);
    // The same placement and heading make the creature dodge when no key is out, so the missing
    // dodge below is due to the key.
    bulletAt(f, 0, 320, 500, 0.5 * kPi, 0);
    p->chooseMove();
    EXPECT_EQ(p->yokeruFlg, 0);
    EXPECT_EQ(p->speed, Pibu2::SPEED_HIGH);
    EXPECT_EQ(p->muki, 1);
    EXPECT_EQ(p->targetX, 600);
}

TEST_F(Creature, EatingStopsItForTwelveFramesButNotItsFire) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 13}});
    CharaField* f = fieldOf(s);
    Pibu2* p = f->pibu;
    standingTeki(f, 0, 320, 150, 1000);
    frames(1);
    // Gives it a walk to the right first; otherwise an unchanged x would not show that eating is
    // what stops it.
    p->setMove(p->x + 100, p->y, 1);
    p->eatKusa(0);
    const double x0 = p->x;
    takeSounds();
    frames(12);
    EXPECT_EQ(p->x, x0);
    EXPECT_EQ(p->_in->currentFrame(), 2);
    // Level 13 fires every 5 frames, and these twelve steps cover battle frames 2 to 13, so the
    // beats at 5 and 10 must both sound.
    EXPECT_GE(count(takeSounds(), "mshotSound"), 2);
    frames(1);
    EXPECT_EQ(p->_in->currentFrame(), 1);
}

TEST_F(Creature, ItsFirstStepPullsItIntoItsBand) {
    GameScene2* s = quietBattle(1);
    Pibu2* p = fieldOf(s)->pibu;
    EXPECT_EQ(p->y, 700);
    frames(1);
    // The lower edge of the hit box rests on 680. With the height limits checked below, y ends up
    // between 630 and 670.
    EXPECT_EQ(p->y, 680 - p->atariHeight / 2);
    EXPECT_GT(p->atariHeight, 20);
    EXPECT_LT(p->atariHeight, 100);
}

TEST_F(Creature, AMovementWorksFromTheWholeNumberTarget) {
    GameScene2* s = quietBattle(1);
    Pibu2* p = fieldOf(s)->pibu;
    struct Case {
        double x, y, tx, ty;
        int targetX, targetY, kyoriX, kyoriY, muki;
    };
    const Case cases[] = {
        {100.5, 500.5, 150.9, 500.9, 150, 500, 49, 0, 1},    // 150 − 100.5 = 49.5 → 49 (not 50.4 → 50)
        {300.25, 500, 200.75, 600.5, 200, 600, -100, 100, 0},  // 200 − 300.25 → −100 (not −99.5 → −99)
        {150.5, 480.5, 150.9, 400.2, 150, 400, 0, -80, 0},    // the target 150 lies left of 150.5: facing left
        {150, 480, 150.9, 480.9, 150, 480, 0, 0, 0},          // no distance: no direction
        {-20.5, 480, -10.5, 480, -10, 480, 10, 0, 1},         // cut toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tx) + ", " + std::to_string(c.ty));
        p->x = c.x;
        p->y = c.y;
        // The target is cut to a whole number first, then its distance from the unrounded position
        // is cut again; facing compares that whole target with the position, so it can be left
        // even when kyoriX is 0.
        p->setMove(c.tx, c.ty, 2);
        EXPECT_EQ(p->targetX, c.targetX);
        EXPECT_EQ(p->targetY, c.targetY);
        EXPECT_EQ(p->kyoriX, c.kyoriX);
        EXPECT_EQ(p->kyoriY, c.kyoriY);
        EXPECT_EQ(p->muki, c.muki);
        // The direction is a unit vector made from the cut distances: −100 and 100 give about
        // −0.707 and 0.707. A zero distance must give 0, not a division by zero.
        const double d = std::hypot(double(c.kyoriX), double(c.kyoriY));
        EXPECT_DOUBLE_EQ(p->moveX, d > 0 ? c.kyoriX / d : 0);
        EXPECT_DOUBLE_EQ(p->moveY, d > 0 ? c.kyoriY / d : 0);
        EXPECT_EQ(p->speed, 2);
    }
}

TEST_F(Creature, ItsHpGaugeShowsFromTheBattlesFirstStepOnTheCreature) {
    // The screen has to be chosen before the scene is entered, because the scene's offset stdY,
    // checked below, depends on it.
    phone("Apple iOS", 1125, 2436);  // a tall screen: the stage's corner is on it
    GameScene2* s = enterDungeon(1);
    CharaField* f = fieldOf(s);
    ASSERT_LT(s->stdY, 0);
    // Frames under the open popup do not count as battle frames, which is why the counter reads 1
    // after the single step further down.
    frames(5);
    EXPECT_TRUE(s->start_pop->visible);
    EXPECT_FALSE(f->pibuGauge->visible) << "hidden while the start popup is open";
    s->closeStartPop();
    // Closing the popup does not show the gauge by itself; the first battle step does, and places
    // it at the creature's position in that same step.
    EXPECT_FALSE(f->pibuGauge->visible);
    frames(1);
    ASSERT_EQ(s->battleFrame(), 1);
    EXPECT_TRUE(f->pibuGauge->visible);
    EXPECT_EQ(std::make_pair(f->pibuGauge->x, f->pibuGauge->y), std::make_pair(f->pibu->x, f->pibu->y));
}
