// How enemies move: every pattern by its rule, the stopping patterns' overshoot, the
// saw-tooth of 19 and 20, and the programs (swoop, patrol, aimed dash, cling).
#include <cmath>

#include "tests/enemy/BattleFixture.h"

namespace {

struct EnemyMovement : BattleTest {
    // The enemy in slot 0 after `frames` frame steps (its patterns see cnt 1, 2, …).
    Teki& run(Teki& t, int frames) {
        for (int i = 0; i < frames; ++i) t.play_loop();
        return t;
    }
};

constexpr int kNoShot = 99;

}  // namespace

TEST_F(EnemyMovement, EachRowPatternByItsRule) {
    struct Case {
        int ugokiNo;
        double x0, y0;
        int frames;
        double x, y;
    };
    const Case cases[] = {
        {0, 100, 0, 10, 120, 30},       {1, 100, 0, 10, 80, 30},        {2, 100, 0, 10, 100, 30},
        {5, 690, 250, 10, 590, 260},    {6, -50, 250, 10, 50, 260},     {7, 213, 200, 500, 213, 200},
        {10, 150, 0, 10, 150, 90},      {11, 0, 0, 10, 60, 70},         {12, 600, 0, 10, 540, 70},
        {15, 0, 200, 10, 80, 260},      {16, 640, 200, 10, 560, 260},   {17, 100, 0, 10, 150, 90},
        {18, 540, 0, 10, 490, 90},      {25, 690, 150, 10, 590, 150},   {26, -50, 150, 10, 50, 150},
        {28, 0, 0, 10, 100, 110},       {29, 640, 0, 10, 540, 110},     {30, 0, 860, 10, 100, 770},
        {31, 640, 860, 10, 540, 770},   {32, 100, 860, 10, 100, 710},   {33, 690, 100, 10, 520, 110},
        {34, -50, 100, 10, 120, 110},   {35, 160, 0, 10, 160, 150},
        // drop in and stop: the test comes before the step, so they overshoot
        {3, 320, 245, 1, 320, 255},     {3, 320, 245, 900, 320, 255},   {3, 540, 0, 40, 540, 250},
        {4, 0, -5, 100, 0, 355},        {23, 213, -50, 30, 213, 205},   {24, 106, -50, 30, 106, 310},
        // drop in, then away
        {8, 100, 0, 30, 128, 260},      {9, 100, 0, 30, 72, 260},       {13, 100, 0, 30, 150, 255},
        {14, 540, 0, 30, 490, 255},     {21, 100, 0, 60, 280, 732},     {22, 540, 0, 60, 360, 732},
        // numbers outside 0 … 39 do nothing
        {40, 300, 300, 10, 300, 300},   {-1, 300, 300, 10, 300, 300},
    };
    for (const Case& c : cases) {
        Teki& t = run(spawn(c.x0, c.y0, c.ugokiNo, kNoShot), c.frames);
        EXPECT_EQ(t.x, c.x) << "pattern " << c.ugokiNo << " from (" << c.x0 << ", " << c.y0 << ")";
        EXPECT_EQ(t.y, c.y) << "pattern " << c.ugokiNo << " from (" << c.x0 << ", " << c.y0 << ")";
    }
}

TEST_F(EnemyMovement, RisingThenRunningIsASawToothOf13SidewaysFramesAnd1Rise) {
    for (int ugokiNo : {19, 20}) {
        Teki& t = spawn(320, 960, ugokiNo, kNoShot);
        while (t.y != 238) run(t, 1);  // risen, run, sunk past 250 and lifted again
        for (int lap = 0; lap < 3; ++lap) {
            for (int y = 239; y <= 251; ++y) {
                double x = t.x;
                run(t, 1);
                EXPECT_EQ(t.y, y);
                EXPECT_EQ(t.x - x, ugokiNo == 19 ? 15 : -15);
            }
            double x = t.x;
            run(t, 1);
            EXPECT_EQ(t.y, 238) << "the rising frame";
            EXPECT_EQ(t.x, x) << "the rising frame";
        }
    }
}

TEST_F(EnemyMovement, SwoopFallsPausesAndWithdraws) {
    Teki& t = spawn(320, -50, 36, kNoShot);
    run(t, 23);
    EXPECT_EQ(t.y, -50 + 345);
    for (int f = 24; f <= 36; ++f) {
        run(t, 1);
        EXPECT_EQ(t.y, 295) << "frame " << f;
    }
    run(t, 1);
    EXPECT_EQ(t.y, 280);
    run(t, 10);
    EXPECT_EQ(t.y, 130);
}

TEST_F(EnemyMovement, PatrolTurnsBeforeItsStepBetween50And590) {
    Teki& t = spawn(600, 350, 37, kNoShot);
    run(t, 1);
    EXPECT_EQ(t.x, 595) << "600 > 590 turns it left on its first frame";
    double lo = t.x, hi = t.x;
    for (int i = 0; i < 600; ++i) {
        run(t, 1);
        lo = std::min(lo, t.x);
        hi = std::max(hi, t.x);
        EXPECT_EQ(t.y, 350);
    }
    EXPECT_EQ(lo, 45);   // at 50 it still steps left, and turns on the next frame
    EXPECT_EQ(hi, 595);  // at 590 it still steps right
    Teki& fresh = run(spawn(300, 350, 37, kNoShot, 1), 1);
    EXPECT_EQ(fresh.x, 305) << "it sets off rightward";
}

TEST_F(EnemyMovement, AimedDashKeepsItsFirstHeadingAndCutsEachStepTowardZero) {
    struct Case {
        double px, py;  // the creature, the enemy starting at (300, 300)
        double dx, dy;  // each frame's step
    };
    const Case cases[] = {
        {600, 300, 15, 0},  {300, 600, 0, 15},   {600, 600, 10, 10},   // 10.6 cut to 10
        {0, 0, -10, -10},   {0, 300, -15, 0},    {400, 700, 3, 14},    // heading 76°: 3.6 and 14.5
    };
    for (const Case& c : cases) {
        creatureAt(c.px, c.py);
        Teki& t = spawn(300, 300, 38, kNoShot);
        run(t, 1);
        creatureAt(320, 300);  // moving afterwards changes nothing
        run(t, 4);
        EXPECT_EQ(t.x, 300 + 5 * c.dx) << c.px << ", " << c.py;
        EXPECT_EQ(t.y, 300 + 5 * c.dy) << c.px << ", " << c.py;
    }
}

TEST_F(EnemyMovement, ShadowingAndClingingFollowTheCreature) {
    creatureAt(200, 600);
    Teki& shadow = run(spawn(320, 200, 27, kNoShot, 0), 1);
    Teki& cling = run(spawn(100, 300, 39, kNoShot, 1), 1);
    EXPECT_EQ(std::make_pair(shadow.x, shadow.y), std::make_pair(200.0, 200.0));
    EXPECT_EQ(std::make_pair(cling.x, cling.y), std::make_pair(150.0, 550.0));
    creatureAt(450, 640);
    run(shadow, 1);
    run(cling, 1);
    EXPECT_EQ(std::make_pair(shadow.x, shadow.y), std::make_pair(450.0, 200.0));
    EXPECT_EQ(std::make_pair(cling.x, cling.y), std::make_pair(400.0, 590.0));
}
