// How the boss moves: the drops, the patrols and where they turn, straight legs and their
// step counts, the still frames at the corners of the routes (99 in pattern 5's bottom
// right corner), the circle, the trailing legs and the random hops on multiples of 48.
#include <cmath>
#include <vector>

#include "tests/enemy/BattleFixture.h"

namespace {

struct BossMovement : BattleTest {
    void SetUp() override {
        BattleTest::SetUp();
        field().stdX = 0;
        field().displayWidth = 640;
        bossAt(320, -150);
    }
    void step(int ugokiNo, int cnt) { bossUgoki().bossUgoki(ugokiNo, cnt); }

    // Runs pattern ugokiNo for cnt from .. to and splits the frames into runs of moving
    // and still frames: {moving?, frames, where the run ended}.
    struct Run {
        bool moving;
        int frames;
        double x, y;
    };
    std::vector<Run> runs(int ugokiNo, int from, int to) {
        std::vector<Run> out;
        for (int cnt = from; cnt <= to; ++cnt) {
            double x = boss().x, y = boss().y;
            step(ugokiNo, cnt);
            bool moving = boss().x != x || boss().y != y;
            if (out.empty() || out.back().moving != moving) out.push_back({moving, 0, 0, 0});
            out.back().frames += 1;
            out.back().x = boss().x;
            out.back().y = boss().y;
        }
        return out;
    }
};

}  // namespace

TEST_F(BossMovement, DropsFallTenAFrameAndStop) {
    struct Case {
        int ugokiNo, frames;
        double y;
    };
    for (const Case& c : {Case{0, 45, 300}, Case{3, 50, 350}}) {
        bossAt(320, -150);
        for (int cnt = 1; cnt < c.frames; ++cnt) step(c.ugokiNo, cnt);
        EXPECT_EQ(boss().y, c.y - 10) << "pattern " << c.ugokiNo;
        step(c.ugokiNo, c.frames);
        EXPECT_EQ(boss().y, c.y) << "pattern " << c.ugokiNo;
        for (int cnt = c.frames + 1; cnt < 300; ++cnt) step(c.ugokiNo, cnt);
        EXPECT_EQ(std::make_pair(boss().x, boss().y), std::make_pair(320.0, c.y)) << "pattern " << c.ugokiNo;
    }
}

TEST_F(BossMovement, PatrolsTurnJustPastTheirBandAndKeepTheirDirection) {
    struct Case {
        int ugokiNo, stdX, displayWidth;
        double firstRight, firstLeft;  // x on the frames it turns
    };
    const Case cases[] = {
        {1, 0, 640, 149, 491},     // below 150, then above 490
        {2, 0, 640, 146, 494},
        {1, -60, 760, 89, 551},    // a wider screen: the band follows the visible strip
    };
    for (const Case& c : cases) {
        field().stdX = c.stdX;
        field().displayWidth = c.displayWidth;
        bossAt(320, 300);
        std::vector<double> turns;
        for (int cnt = 1; turns.size() < 3; ++cnt) {
            int before = bossUgoki().houkou;
            step(c.ugokiNo, cnt);
            if (bossUgoki().houkou != before) turns.push_back(boss().x);
            ASSERT_LT(cnt, 2000);
        }
        EXPECT_EQ(turns[0], c.firstRight) << "pattern " << c.ugokiNo;
        EXPECT_EQ(turns[1], c.firstLeft) << "pattern " << c.ugokiNo;
    }
    // houkou is never reset: a later patrol goes on the way the last one left it.
    bossAt(320, 300);
    bossUgoki().houkou = 1;
    step(1, 1);
    EXPECT_EQ(boss().x, 323);
}

TEST_F(BossMovement, ALegTakesLengthOverSpeedStepsAndEndsOnItsTarget) {
    struct Case {
        double x0, y0;
        int tx, ty, speed;
        int steps;
        double endX, endY;
    };
    const Case cases[] = {
        {0, 0, 60, 80, 30, 3, 60, 80},          // length 100 at 30: 3 steps of 33.3
        {100, 100, 100, 400, 20, 15, 100, 400},
        {0, 0, 0, 0, 20, 0, 0, 0},              // its own position: complete at once
        {0, 0, 12, 16, 30, 0, 0, 0},            // less than one step away: no step
        {0.7, 0, 100, 0, 10, 9, 99.7, 0},       // the distance is cut to 99: it ends short
    };
    for (const Case& c : cases) {
        bossAt(c.x0, c.y0);
        bossUgoki().setMove(c.tx, c.ty, c.speed);
        EXPECT_EQ(bossUgoki().moveCntMax, c.steps);
        int moved = 0;
        while (bossUgoki().move()) {
            ++moved;
            ASSERT_LE(moved, 1000);
        }
        EXPECT_EQ(moved, c.steps);
        EXPECT_NEAR(boss().x, c.endX, 1e-9);
        EXPECT_NEAR(boss().y, c.endY, 1e-9);
        EXPECT_FALSE(bossUgoki().move()) << "a complete leg stays complete";
        EXPECT_NEAR(boss().x, c.endX, 1e-9);
    }
    bossAt(0, 0);
    bossUgoki().setMove(60, 80, 30);
    bossUgoki().move();
    EXPECT_NEAR(std::hypot(boss().x, boss().y), 100.0 / 3, 1e-9);
}

TEST_F(BossMovement, RoutesStandOneFrameAtEachCornerAndPatternFive99AtTheBottomRight) {
    struct Case {
        int ugokiNo;
        double haltX, haltY;
        int haltFrames;
    };
    const Case cases[] = {{5, 590, 760, 99}, {6, 0, 0, 1}, {13, 0, 0, 1}};
    for (const Case& c : cases) {
        bossAt(320, 300);
        std::vector<Run> r = runs(c.ugokiNo, 1, 1200);
        EXPECT_FALSE(r[0].moving) << "frame 1 only sets out the first leg";
        int halts = 0;
        for (size_t i = 1; i + 1 < r.size(); ++i) {
            if (r[i].moving) continue;
            // A corner may be a pixel short: a leg's distances are cut to whole numbers.
            bool atHalt = c.haltFrames > 1 && std::abs(r[i].x - c.haltX) < 1.5 && std::abs(r[i].y - c.haltY) < 1.5;
            EXPECT_EQ(r[i].frames, atHalt ? c.haltFrames : 1)
                << "pattern " << c.ugokiNo << " at (" << r[i].x << ", " << r[i].y << ")";
            halts += atHalt;
        }
        if (c.haltFrames > 1) {
            EXPECT_GE(halts, 2) << "every lap";
        }
    }
}

TEST_F(BossMovement, TheRectanglesVisitTheirCornersInOrder) {
    for (int ugokiNo : {5, 6, 13}) {
        bossAt(320, 300);
        std::vector<std::pair<double, double>> corners;
        for (const Run& r : runs(ugokiNo, 1, 700))
            if (!r.moving) corners.push_back({r.x, r.y});
        const std::vector<std::pair<double, double>> want = {{320, 300}, {50, 80}, {50, 760}, {590, 760},
                                                             {590, 80}, {0, 80}, {50, 760}};
        ASSERT_GE(corners.size(), want.size()) << "pattern " << ugokiNo;
        for (size_t i = 0; i < want.size(); ++i) {
            // On the corner, or a pixel short of it (a leg's distances are cut to whole numbers).
            EXPECT_NEAR(corners[i].first, want[i].first, 1.5) << "pattern " << ugokiNo << " corner " << i;
            EXPECT_NEAR(corners[i].second, want[i].second, 1.5) << "pattern " << ugokiNo << " corner " << i;
        }
    }
}

TEST_F(BossMovement, OneLegThenStill) {
    struct Case {
        int ugokiNo;
        double x, y;
    };
    for (const Case& c : {Case{7, 50, 400}, Case{9, 320, 350}, Case{11, 100, 200}}) {
        bossAt(320, -150);
        for (int cnt = 1; cnt <= 400; ++cnt) step(c.ugokiNo, cnt);
        EXPECT_NEAR(boss().x, c.x, 1) << "pattern " << c.ugokiNo;
        EXPECT_NEAR(boss().y, c.y, 1) << "pattern " << c.ugokiNo;
    }
    bossAt(320, 300);
    for (int no : {4, 14, -1}) {
        for (int cnt = 0; cnt < 50; ++cnt) step(no, cnt);
        EXPECT_EQ(std::make_pair(boss().x, boss().y), std::make_pair(320.0, 300.0)) << "pattern " << no;
    }
}

TEST_F(BossMovement, TheCircleGoesUpFromItsLeftPointAndClosesIn120Frames) {
    bossAt(320, 300);
    int cnt = 1;
    step(8, cnt);
    while (bossUgoki().moveStat == 0) step(8, ++cnt);
    // This frame the leg to (50, 400) completed and the boss took its first 3° round.
    EXPECT_LT(boss().y, 400) << "upward from the left point";
    for (int k = 2; k <= 120; ++k) {
        step(8, ++cnt);
        EXPECT_NEAR(std::hypot(boss().x - 320, boss().y - 400), 270, 1e-9);
        if (k == 30) {
            EXPECT_NEAR(boss().y, 130, 1e-9) << "a quarter turn: the top";
        }
        if (k == 60) {
            EXPECT_NEAR(boss().x, 590, 1e-9) << "half a turn: the right point";
        }
    }
    EXPECT_NEAR(boss().x, 50, 1e-9);
    EXPECT_NEAR(boss().y, 400, 1e-9);
}

TEST_F(BossMovement, TrailingLegsStandTwoFramesBetweenThem) {
    bossAt(320, 300);
    creatureAt(100.8, 700.9);  // targets are the creature's coordinates cut to whole numbers
    std::vector<Run> r;
    for (int cnt = 1; r.size() < 8; ++cnt) {
        double x = boss().x, y = boss().y;
        step(10, cnt);
        bool moving = boss().x != x || boss().y != y;
        if (r.empty() || r.back().moving != moving) r.push_back({moving, 0, 0, 0});
        r.back().frames += 1;
        r.back().x = boss().x;
        r.back().y = boss().y;
        creatureAt(100 + 60 * int(r.size() / 2), 700);  // a new place while each leg runs
        ASSERT_LT(cnt, 1000);
    }
    EXPECT_EQ(r[0].frames, 1) << "frame 1 sets out";
    EXPECT_EQ(r[1].frames, 26) << "266 at 10";
    EXPECT_NEAR(r[1].x, 100, 1e-9);
    EXPECT_NEAR(r[1].y, 450, 1e-9) << "250 above the creature";
    EXPECT_EQ(r[2].frames, 1) << "the slow leg is set out on the frame the first completes";
    for (size_t i = 4; i < r.size(); i += 2) EXPECT_EQ(r[i].frames, 2) << "run " << i;
    for (size_t i = 3; i < r.size(); i += 2) EXPECT_NEAR(r[i].y, 500, 3) << "200 above the creature, at 3";
}

TEST_F(BossMovement, HopsStartOnlyOnMultiplesOf48) {
    for (int trial = 0; trial < 3; ++trial) {
        // The first hop from far away lasts longer than 48 frames.
        bossAt(trial == 0 ? -1500 : 320, trial == 0 ? -1500 : 300);
        std::vector<int> starts, arrivals;
        for (int cnt = 0; cnt <= 1500; ++cnt) {
            int before = bossUgoki().moveStat;
            double x = boss().x, y = boss().y;
            step(12, cnt);
            if (bossUgoki().moveStat == 1 && (before == 0 || cnt == 0)) {
                starts.push_back(cnt);
                EXPECT_TRUE(boss().x != x || boss().y != y) << "a hop moves on the frame it starts";
            }
            if (before == 1 && bossUgoki().moveStat == 0) {
                arrivals.push_back(cnt);
                // On the drawn point, or a pixel short of it (the leg's cut distances).
                EXPECT_GE(boss().x, 99);
                EXPECT_LE(boss().x, 541);
                EXPECT_GE(boss().y, 99);
                EXPECT_LE(boss().y, 601);
            }
        }
        ASSERT_GE(starts.size(), 10u);
        EXPECT_EQ(starts[0], 0) << "the phase's first frame";
        for (int s : starts) EXPECT_EQ(s % 48, 0) << s;
        for (size_t i = 1; i < starts.size(); ++i)
            EXPECT_EQ(starts[i], (arrivals[i - 1] / 48 + 1) * 48) << "the first multiple of 48 after the arrival";
        if (trial == 0) {
            EXPECT_GT(arrivals[0], 48);
        }
    }
}
