// Enemies, enemy bullets and the boss on their own.
#include <cmath>

#include "tests/dungeon/DungeonFixture.h"

using Actors = DungeonFixture;

TEST_F(Actors, TheBossChangesPhaseAtTwoThirdsAndOneThirdAndLooksNearDeathAtATenth) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    while (s->battleFrame() < 1441) frames(1);
    Boss* b = f->boss;
    ASSERT_EQ(b->hpMax, 100);
    struct Step {
        int hpAfter, keitai, look;
    };
    // Each row: take HP down to hpAfter, then one boss step.
    for (const Step& st : {Step{67, 1, 1}, Step{66, 2, 1}, Step{34, 2, 1}, Step{33, 3, 1}, Step{11, 3, 1}, Step{10, 3, 2}}) {
        b->addHp(st.hpAfter - b->getHp());
        b->play_loop();
        EXPECT_EQ(b->keitai, st.keitai) << st.hpAfter;
        EXPECT_EQ(b->_in->currentFrame(), st.look) << st.hpAfter;
    }
    EXPECT_EQ(b->hinshiFlg, 1);
    b->addHp(5);  // the look stays once near death
    EXPECT_EQ(b->_in->currentFrame(), 2);
    b->addHp(-b->getHp());
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(s->goFlg, 1);
    EXPECT_EQ(f->bossFlg, 0);
}

TEST_F(Actors, PhasesTwoAndThreeStartTheirCounterAtZero) {
    GameScene2* s = quietBattle(1, 0, {{"lv", 99}});
    CharaField* f = fieldOf(s);
    while (s->battleFrame() < 1442) frames(1);  // it arrives at the end of 1441, acts from 1442
    Boss* b = f->boss;
    EXPECT_EQ(b->cnt, 1);  // phase 1 starts at 1
    b->addHp(-40);
    b->play_loop();
    EXPECT_EQ(b->keitai, 2);
    EXPECT_EQ(b->cnt, 0);
    b->play_loop();
    EXPECT_EQ(b->cnt, 1);
}

TEST_F(Actors, TheBossPhaseTableNamesEveryStagesPatterns) {
    // A few rows that tell the table apart from its neighbours.
    EXPECT_EQ(Boss::ugokiNoArray[8], (std::array<int, 3>{13, 6, 11}));
    EXPECT_EQ(Boss::shotNoArray[9], (std::array<int, 3>{25, 26, 24}));
    EXPECT_EQ(Boss::shotNoArray[10], (std::array<int, 3>{29, 27, 28}));
    EXPECT_EQ(Boss::ugokiNoArray[5], (std::array<int, 3>{0, 4, 10}));
}

TEST_F(Actors, AnEnemyHitWhileHurtRestartsItsSixFrameLook) {
    GameScene2* s = quietBattle(1);
    Teki* t = standingTeki(fieldOf(s), 0, 320, 200, 10);
    t->setDamage(1);
    for (int i = 0; i < 4; ++i) t->play_loop();
    t->setDamage(3);
    EXPECT_EQ(t->getHp(), 6);
    for (int i = 0; i < 6; ++i) t->play_loop();
    EXPECT_EQ(t->_in->currentFrame(), 2);
    t->play_loop();
    EXPECT_EQ(t->_in->currentFrame(), 1);
    EXPECT_EQ(t->damageFlg, 0);
    t->setDamage(100);
    EXPECT_EQ(t->getHp(), 0);  // held at 0; the field frees it
    EXPECT_TRUE(t->isActive());
}

TEST_F(Actors, BulletPicturesSpinRockFlipOrStayByKind) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    auto fire = [f](int kind) {
        TekiBullet* b = f->tekiBulletArray[0];
        b->_set(kind, 0, 0);
        return b;
    };
    // Kind 11 rocks 0° → −60° → 0° over 60 frames.
    TekiBullet* b = fire(11);
    std::vector<double> rote;
    for (int i = 0; i < 61; ++i) {
        b->play_loop();
        rote.push_back(b->bulBitmap()->rotation);
    }
    EXPECT_EQ(rote[0], -2);
    EXPECT_EQ(rote[29], -60);
    EXPECT_EQ(rote[30], -58);
    EXPECT_EQ(rote[59], 0);
    // Kind 15 turns 40° on every third frame, the first included.
    b = fire(15);
    std::vector<double> r15;
    for (int i = 0; i < 7; ++i) {
        b->play_loop();
        r15.push_back(b->bulBitmap()->rotation);
    }
    EXPECT_EQ(r15, (std::vector<double>{0, 0, 0, 40, 40, 40, 80}));
    // Kinds 6 … 8 spin 20° a frame; the picture keeps its centre on the bullet's point.
    b = fire(7);
    for (int i = 0; i < 5; ++i) b->play_loop();
    EXPECT_EQ(b->bulBitmap()->rotation, 80);
    engine::Rect box = b->bulBitmap()->getBounds(b);
    EXPECT_NEAR(box.x + box.width / 2, 0, 1e-9);
    EXPECT_NEAR(box.y + box.height / 2, 0, 1e-9);
    // Kind 14 flips through its horizontal scale.
    b = fire(14);
    double lowest = 1;
    for (int i = 0; i < 60; ++i) {
        b->play_loop();
        lowest = std::min(lowest, b->bulBitmap()->scaleX);
    }
    EXPECT_LE(lowest, -1 + 1e-9);
    // A kind past the table shows the last picture and never spins.
    b = fire(20);
    EXPECT_EQ(b->bulBitmap()->image(), f->bulBDArray.images[17]);
    for (int i = 0; i < 10; ++i) b->play_loop();
    EXPECT_EQ(b->bulBitmap()->rotation, 0);
    EXPECT_EQ(b->bType, 20);
}

TEST_F(Actors, AccelerationSlowsABulletStopsItAndSendsItBack) {
    GameScene2* s = quietBattle(1);
    CharaField* f = fieldOf(s);
    TekiBullet* b = bulletAt(f, 0, 320, 200, 0.5 * M_PI, 12);
    b->axl = -0.5;
    double furthest = 0;
    for (int i = 0; i < 24; ++i) {
        frames(1);
        furthest = std::max(furthest, b->y);
    }
    EXPECT_NEAR(b->speed, 0, 1e-9);
    EXPECT_NEAR(furthest - 200, 138, 1e-6);  // 11.5 + 11 + … + 0
    frames(3);
    EXPECT_LT(b->y, furthest);
}
