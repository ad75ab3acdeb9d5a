// The battle field: pools, hit rules, the damage table, targeting and the key item.
#include <cmath>

#include "tests/dungeon/DungeonFixture.h"

using Field = DungeonFixture;

namespace {
// Directions are in radians and y grows downwards, so 0.5 * kPi sends a bullet straight down the
// field.
constexpr double kPi = M_PI;
}

TEST_F(Field, PoolsAreMadeOnceAndTheirLimitsDropRequestsQuietly) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    // Counted before the first shot, so that the check at the end would notice a bullet added to
    // the display list during the shooting.
    const size_t children = f->numChildren();
    standingTeki(f, 0, 320, 200);
    for (int i = 0; i < CharaField::TEKI_BULLET_MAX; ++i) f->shootTekiBullet(0, 0.5 * kPi, 0, 1);
    EXPECT_EQ(activeCount(f->tekiBulletArray), 300);
    // Clearing the flag lets a shot sound again after the 300 above, and takeSounds() empties the
    // log of what those played. The enemy's request and the boss's then share one sound between
    // them.
    f->shotSoundFlg = 0;
    takeSounds();
    f->shootTekiBullet(0, 0.5 * kPi, 1, 1);
    f->shootBossBullet(0.5 * kPi, 1, 1);
    EXPECT_EQ(activeCount(f->tekiBulletArray), 300);
    EXPECT_EQ(takeSounds(), Sounds{"shotSound"});  // once, though nothing was fired
    // Twelve requests must be enough to fill this pool. If W_BULLET_MAX is raised above 12, this
    // loop has to grow with it.
    for (int i = 0; i < 12; ++i) f->shootW(100, 900);
    EXPECT_EQ(activeCount(f->wBulletArray), CharaField::W_BULLET_MAX);
    EXPECT_EQ(f->numChildren(), children);  // nothing is made while a battle runs
}

TEST_F(Field, WithEveryCreatureBulletFlyingAVolleyReusesSlotZero) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    standingTeki(f, 0, 320, 100);
    for (PibuBullet* b : f->pibuBulletArray) b->_set(1, 0, 0);
    // The answer 0 is therefore ambiguous: it can mean that slot 0 is free or, as here, that no
    // slot is. A caller cannot tell the two apart.
    EXPECT_EQ(f->getAkiBullet(), 0);
    f->shootPibuBullet(0, 9);  // seven bullets, every one in slot 0: the last built survives
    EXPECT_EQ(activeCount(f->pibuBulletArray), 50);
    // The aim is the angle from the creature to the enemy at (320, 100). The last bullet of the
    // volley lies 30 degrees to one side of it, so finding that angle in slot 0 shows which of the
    // seven remained.
    EXPECT_NEAR(f->pibuBulletArray[0]->radians, std::atan2(100 - f->pibu->y, 320 - f->pibu->x) - 30 * kPi / 180, 1e-12);
}

TEST_F(Field, ABulletHitsOnlyTheLowerSlotOfTwoOverlappingEnemies) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    // The enemy in slot 3 is made before the one in slot 1, and the bullet at x = 310 flies 10
    // points from both centres. Neither age nor distance can decide the hit, which leaves the slot
    // number.
    Teki* a = standingTeki(f, 3, 300, 300, 5);
    Teki* b = standingTeki(f, 1, 320, 300, 5);
    holdPibu(f->pibu, 320, 600);
    f->pibu->shootCnt = -1000;  // no volley of its own during the test
    f->shootW(310, 340);        // one step up (40) puts it inside both
    frames(1);
    EXPECT_EQ(b->getHp(), 4);
    EXPECT_EQ(a->getHp(), 5);
    EXPECT_EQ(s->score, 50);
    EXPECT_EQ(activeCount(f->wBulletArray), 0);
}

TEST_F(Field, AnEnemyShotDownLeavesAnEffectAndASoundAndItsBulletsFlyOn) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    Teki* t = standingTeki(f, 0, 320, 300, 1);
    TekiBullet* b = bulletAt(f, 5, 100, 100, 0.5 * kPi, 1);
    holdPibu(f->pibu, 320, 600);
    f->pibu->shootCnt = -1000;
    takeSounds();
    f->shootW(320, 340);
    frames(1);
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(activeCount(f->tekiDelEffAry), 1);
    EXPECT_EQ(count(takeSounds(), "shibouSound"), 1);
    EXPECT_TRUE(b->isActive());
    // The same 50 points as for a hit that leaves its enemy alive, so the kill itself adds
    // nothing.
    EXPECT_EQ(s->score, 50);
    frames(25);
    EXPECT_EQ(activeCount(f->tekiDelEffAry), 0);  // the 24-frame effect frees itself
}

TEST_F(Field, EnemyBulletsCostTheStageDamageOnceAndThenTheCreatureBlinksThemAway) {
    for (int stage : {1, 3, 10}) {
        restart();
        // The level has to give enough HP to outlast two hits, because a game over would end the
        // battle before the second one is checked.
        GameScene2* s = quietBattle(stage, 0, {{"lv", 30}});
        CharaField* f = fieldOf(s);
        Pibu2* p = f->pibu;
        holdPibu(p, 320, 600);
        p->shootCnt = -1000;
        p->eatKusa(0);  // eating keeps it from dodging away
        const int hp0 = s->hp;
        // Read from the game's own table, so a change to the damage values does not break this
        // test.
        const int d = CharaField::damagePointArray[size_t(stage)];
        bulletAt(f, 0, 320, 600);
        // Placed almost on top of the first bullet so that both touch the creature in the same
        // frame. The one left over stays within reach and serves as the second hit later.
        bulletAt(f, 1, 322, 601);
        frames(1);
        EXPECT_EQ(s->hp, hp0 - d) << stage;
        EXPECT_EQ(activeCount(f->tekiBulletArray), 1);  // one hit a frame
        EXPECT_TRUE(p->isDamageTime());
        frames(10);
        // Eating is renewed before it can run out. Otherwise the creature might step aside, and
        // the bullet would miss for a reason that has nothing to do with the damage time.
        p->eatKusa(0);
        frames(1);
        EXPECT_EQ(s->hp, hp0 - d) << stage;  // safe through the 11th frame after the hit
        frames(1);
        // Its step in the 12th frame ends the damage time, and the bullet still there hits.
        EXPECT_EQ(s->hp, hp0 - 2 * d) << stage;
        EXPECT_TRUE(p->isDamageTime());
        // The second hit starts a new damage time from zero instead of continuing the old count.
        EXPECT_EQ(p->damageCnt, 0);
    }
}

TEST_F(Field, AWBulletHealsOnlyBelowFullHpAndOtherwiseFliesOnToTheEnemies) {
    GameScene2* s = quietBattle(3, 0, {{"lv", 30}});
    CharaField* f = fieldOf(s);
    Pibu2* p = f->pibu;
    holdPibu(p, 320, 600);
    p->shootCnt = -1000;
    // The bullet climbs 40 points a frame from 640: it is at 600, on the creature, after one step,
    // at 440 after five and at 400 after six. The last two lie 20 points either side of this
    // enemy, so the hit falls within the five frames below.
    Teki* t = standingTeki(f, 0, 320, 420, 5);
    f->shootW(320, 640);  // at full HP it passes the creature
    frames(1);
    EXPECT_EQ(activeCount(f->wBulletArray), 1);
    frames(5);
    EXPECT_EQ(t->getHp(), 4);
    // Ten below full leaves room for the whole heal of 3, so a cap at the maximum cannot hide part
    // of it.
    s->addHp(-10);
    const int hurt = s->hp;
    takeSounds();
    f->shootW(320, 640);
    frames(1);
    EXPECT_EQ(s->hp, hurt + 3);  // stage 3's damage value
    EXPECT_EQ(count(takeSounds(), "eatSound"), 1);
    // A zero count together with the sound shows that the healing bullet has just started the
    // eating.
    EXPECT_EQ(p->eatCnt, 0);
    EXPECT_EQ(activeCount(f->wBulletArray), 0);
}

TEST_F(Field, TheBossLosesAtMostTwoHpAFrameAndTheBeatingHitStillScores) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    while (s->battleFrame() < 1441) frames(1);
    Boss* boss = f->boss;
    holdPibu(f->pibu, 320, 700);
    f->pibu->shootCnt = -1000;
    boss->x = 320;
    boss->y = 300;
    for (PibuBullet* b : f->pibuBulletArray) b->_delete();
    const int hp0 = boss->getHp();
    const int64_t score0 = s->score;
    for (int i = 0; i < 5; ++i) f->shootW(320, 340);
    for (int i = 0; i < 5; ++i) {
        f->pibuBulletArray[size_t(i)]->x = 320;
        f->pibuBulletArray[size_t(i)]->y = 300;
        f->pibuBulletArray[size_t(i)]->_set(1, 0, 0);
    }
    frames(1);
    EXPECT_EQ(boss->getHp(), hp0 - 2);
    EXPECT_EQ(s->score, score0 + 60);
    EXPECT_EQ(s->bossHp_gauge->bossHp, boss->getHp());
    // The last hit: the boss goes, the hit scores, the run is cleared.
    boss->hp = 1;
    f->shootW(320, 340);
    frames(1);
    EXPECT_FALSE(boss->isActive());
    EXPECT_EQ(s->goFlg, 1);
    EXPECT_GE(s->score, score0 + 60 + 50);
    // The clear's event carries the final score, the beating hit's points in it, as saved.
    std::vector<std::string> clears;
    for (const std::string& e : events("battle"))
        if (e.find("\"state\":\"clear\"") != std::string::npos) clears.push_back(e);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NE(clears[0].find("\"score\":" + std::to_string(s->score) + ","), std::string::npos) << clears[0];
    EXPECT_EQ(stored("hiscore1"), s->score);
}

TEST_F(Field, AFrameInWhichTheCreatureDiesAndTheBossFallsEndsInGameOverOnly) {
    GameScene2* s = quietBattle(1, 0, {{"stageNo", 1}, {"lv", 99}});
    CharaField* f = fieldOf(s);
    while (s->battleFrame() < 1441) frames(1);
    Boss* boss = f->boss;
    holdPibu(f->pibu, 320, 600);
    f->pibu->shootCnt = -1000;
    boss->x = 320;
    boss->y = 300;
    for (PibuBullet* b : f->pibuBulletArray) b->_delete();
    for (TekiBullet* b : f->tekiBulletArray) b->_delete();
    // In one frame: a bullet takes the creature's last HP, and a shot of its own reaches
    // the boss's last HP.
    boss->hp = 1;
    s->hp = CharaField::damagePointArray[1];
    bulletAt(f, 0, 320, 600);
    f->pibu->yokeBulNo = 0;  // it has just dodged this one: it stays put
    f->pibu->damageFlg = 0;
    f->pibuBulletArray[0]->x = 320;
    f->pibuBulletArray[0]->y = 300;
    f->pibuBulletArray[0]->_set(1, 0, 0);
    frames(1);
    EXPECT_EQ(s->goFlg, 1);
    EXPECT_EQ(s->gameFlg, 0);
    EXPECT_TRUE(boss->isActive()) << "the boss takes no hit once the battle is lost";
    EXPECT_EQ(s->stageNo, 1);
    EXPECT_EQ(stored("stageNo"), 1);
    frames(70);
    EXPECT_TRUE(s->go_pop->visible);
    EXPECT_FALSE(s->clear_pop->visible);
    std::vector<std::string> ends;
    for (const std::string& e : events("battle"))
        if (e.find("\"state\":\"gameover\"") != std::string::npos || e.find("\"state\":\"clear\"") != std::string::npos)
            ends.push_back(e);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].find("\"state\":\"gameover\""), std::string::npos);
}

TEST_F(Field, AtTheBossArrivalEnemiesVanishButTheirBulletsFlyOn) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    while (s->battleFrame() < 1440) frames(1);
    standingTeki(f, 2, 200, 200);
    standingTeki(f, 7, 400, 200);
    TekiBullet* b = bulletAt(f, 0, 50, 50, 0.5 * kPi, 1);
    frames(1);
    EXPECT_EQ(activeCount(f->tekiArray), 0);
    EXPECT_TRUE(b->isActive());
    EXPECT_EQ(f->bossFlg, 1);
}

TEST_F(Field, EnemiesMoreThanAHundredOutsideAreFreedAndOthersLeaveAtFrame960) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    // The limit is strict: an enemy at -101 is freed, while one at exactly -100 stays.
    Teki* out = standingTeki(f, 0, -101, 300);
    Teki* edge = standingTeki(f, 1, -100, 300);
    Teki* below = standingTeki(f, 2, 300, 960 + 101);
    frames(1);
    EXPECT_FALSE(out->isActive());
    EXPECT_TRUE(edge->isActive());
    EXPECT_FALSE(below->isActive());
    Teki* old = standingTeki(f, 3, 320, 200);
    frames(959);
    // Frame 959 is the last one it lives through; the next step brings the count to 960 and frees
    // it.
    EXPECT_TRUE(old->isActive());
    EXPECT_EQ(old->cnt, 959);
    frames(1);
    EXPECT_FALSE(old->isActive());
}

TEST_F(Field, TouchingAnEnemyMarksItAsTheTargetAndItsDeathHidesTheMarker) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 1}});
    CharaField* f = fieldOf(s);
    Teki* a = standingTeki(f, 0, 150, 250, 100);
    Teki* b = standingTeki(f, 4, 480, 250, 100);
    holdPibu(f->pibu, 320, 600);
    f->pibu->shootCnt = -1000;  // its own search would move the marker too
    press(b);
    frames(1);
    EXPECT_EQ(f->markerTargetNo, 4);
    EXPECT_EQ(f->pibu->tekiNo, 4);
    EXPECT_EQ(f->marker->x, b->x);
    // Sliding a finger onto the other enemy retargets; a mouse passing over does not.
    rt->stage().pointerMove(150, 250);
    frames(1);
    EXPECT_EQ(f->markerTargetNo, 4);
    // The finger goes down 350 points below the nearer enemy, so the press itself selects nothing
    // and only the slide can change the target.
    rt->stage().pointerDown(480, 600);
    rt->stage().pointerMove(150, 250);
    rt->stage().pointerUp(150, 250);
    frames(1);
    EXPECT_EQ(f->markerTargetNo, 0);
    a->_delete();
    frames(1);
    // The enemy in slot 4 is still alive, but the marker does not jump to it. The value -2 means
    // no target, and x = 5000 parks the marker far outside the 640-point stage.
    EXPECT_EQ(f->markerTargetNo, -2);
    EXPECT_EQ(f->marker->x, 5000);
}

TEST_F(Field, TheKeyItemHeadsForTheCentreBouncesAndIsPickedUpOnce) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    KeyItem* k = f->keyItem;
    f->setKeyItem(100, 250);
    f->setKeyItem(500, 500);  // a second key while one is out is dropped
    EXPECT_EQ(k->x, 100);
    // The item moves 2 points a frame towards (320, 480). From (100, 250) that is 220 across and
    // 230 down, a distance of about 318.3, so dx is about 1.38 and dy about 1.45.
    const double heading = std::atan2(480 - 250, 320 - 100);
    EXPECT_NEAR(k->dx, 2 * std::cos(heading), 1e-12);
    EXPECT_NEAR(k->dy, 2 * std::sin(heading), 1e-12);
    // Its own step alone: it bounces 30 points inside its box, one wall a frame at most.
    KeyItem probe(f);
    // This separate item is moved by play_loop() alone, so the creature cannot pick it up while
    // the walls are being measured.
    probe.x = 100;
    probe.y = 250;
    probe._set();
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < 3000; ++i) {
        probe.play_loop();
        minX = std::min(minX, probe.x);
        maxX = std::max(maxX, probe.x);
        minY = std::min(minY, probe.y);
        maxY = std::max(maxY, probe.y);
    }
    // A step covers at most 2 points on an axis, so the turning point can miss the exact wall by
    // that much; 2.5 allows for it.
    EXPECT_NEAR(minY, f->KEYITEM_AREA_TOP + 30, 2.5);
    EXPECT_NEAR(maxY, f->KEYITEM_AREA_BOTTOM - 30, 2.5);
    EXPECT_NEAR(minX, f->KEYITEM_AREA_LEFT + 30, 2.5);
    EXPECT_NEAR(maxX, f->KEYITEM_AREA_RIGHT - 30, 2.5);
    // The creature runs to the key and picks it up: the w-key becomes ready.
    takeSounds();
    // The bound keeps a failed pickup from hanging the test, and it ends the wait before the boss
    // arrives at frame 1441.
    for (int i = 0; i < 1400 && f->keyItemFlg == 1; ++i) frames(1);
    EXPECT_EQ(f->keyItemFlg, 0);
    EXPECT_FALSE(k->isActive());
    EXPECT_EQ(s->wTimeFlg, 1);
    // takeSounds() empties the log, so the result is kept and both sounds are counted from the
    // same list.
    auto played = takeSounds();
    EXPECT_EQ(count(played, "voiceSound"), 1);
    EXPECT_EQ(count(played, "getSound"), 1);
}

TEST_F(Field, AfterTheBattleEndsBulletsStillFlyButNothingIsHitAndNoWaveComes) {
    GameScene2* s = battle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    frames(30);
    s->gameClear();
    // Read after gameClear(), so any later advance of the wave counter would show up.
    const int count0 = f->count;
    Teki* t = standingTeki(f, 19, 320, 300, 5);
    TekiBullet* b = bulletAt(f, 0, 320, 100, 0.5 * kPi, 5);
    holdPibu(f->pibu, 320, 600);
    f->shootW(320, 340);
    const int hp0 = s->hp;
    frames(1);
    // One step up puts the bullet on this enemy, as in the tests above where it costs 1 HP. Here
    // the HP must stay at 5.
    EXPECT_EQ(t->getHp(), 5);
    EXPECT_EQ(b->y, 105);
    EXPECT_EQ(f->count, count0);
    for (int i = 0; i < 24; ++i) frames(1);
    EXPECT_EQ(s->hp, hp0);
}

TEST_F(Field, QueriesAnswerZeroOutsideThePoolAndSearchCutsDistancesFirst) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    bulletAt(f, 7, 100.9, 200.9, 1.25);
    EXPECT_EQ(f->getBulletX(7), 100);
    EXPECT_EQ(f->getBulletY(7), 200);
    EXPECT_EQ(f->getBulletRadians(7), 1.25);
    // The pool's slots are 0 to 299, so 300 is the first number past its end.
    EXPECT_EQ(f->getBulletX(300), 0);
    EXPECT_EQ(f->getBulletRadians(-1), 0);
    // dx = trunc(150.5 − 100.9) = 49: inside 50; at 151 it is 50: outside.
    EXPECT_EQ(f->searchBullet(150.5, 200.9, 50), 7);
    EXPECT_EQ(f->searchBullet(151, 200.9, 50), -1);
    // With no enemy the answer is -2, unlike searchBullet's -1, so callers must not test both with
    // the same value.
    EXPECT_EQ(f->searchTeki(), -2);
    standingTeki(f, 6, 100, 100);
    EXPECT_EQ(f->searchTeki(), 6);
    EXPECT_TRUE(f->isTekiBattle(6));
    EXPECT_FALSE(f->isTekiBattle(20));
}
