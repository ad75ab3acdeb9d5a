// How the boss fires: when each pattern's volleys come (a later phase starts at cnt 0),
// the hose's turning points, the gap in pattern 13's ring, the quickening spin, the
// alternating arrowheads, the edge-aware pairs, the flowers, the start points cut to
// whole pixels, the angles carried from one phase to the next, and no fire at all once
// the creature is dead.
#include <algorithm>
#include <cmath>
#include <map>

#include "tests/enemy/BattleFixture.h"

using enemy::deg;
using enemy::kPi;

namespace {

// The boss stands at (320, 300) with the creature straight below it, so an aimed shot heads at
// exactly 90 degrees; y grows downward. bossAt also zeroes the shared angles and houkou, which
// would otherwise carry over from an earlier test.
struct BossShots : BattleTest {
    void SetUp() override {
        BattleTest::SetUp();
        bossAt(320, 300);
        creatureAt(320, 650);
    }
    // Bullets stay in the field's pool until takeShots empties it, so a test that steps by hand
    // must call takeShots itself before it counts a single frame.
    void step(int shotNo, int cnt) { bossShot().bossShot(shotNo, cnt); }
    // Bullets per frame for cnt from .. to.
    std::map<int, int> volleys(int shotNo, int from, int to) {
        std::map<int, int> out;
        for (int cnt = from; cnt <= to; ++cnt) {
            step(shotNo, cnt);
            if (size_t n = takeShots().size()) out[cnt] = int(n);
        }
        return out;
    }
    // The first n volleys (frames that fire anything), running the pattern from `from`.
    std::vector<std::vector<Shot>> firstVolleys(int shotNo, int from, size_t n) {
        std::vector<std::vector<Shot>> out;
        // The limit of 5000 frames ends the loop for a pattern that stays silent, and the result
        // then holds fewer than n volleys.
        for (int cnt = from; out.size() < n && cnt < 5000; ++cnt) {
            step(shotNo, cnt);
            if (std::vector<Shot> v = takeShots(); !v.empty()) out.push_back(std::move(v));
        }
        return out;
    }
    // The bullets of frame `cnt` after running the pattern from `from`.
    std::vector<Shot> volleyAt(int shotNo, int from, int cnt) {
        // The earlier frames run only for the state they leave behind, and their bullets are
        // thrown away. With from equal to cnt the loop is skipped and the pattern fires straight
        // from the angles it inherits.
        for (int c = from; c < cnt; ++c) step(shotNo, c);
        takeShots();
        step(shotNo, cnt);
        return takeShots();
    }
};

// An angle in degrees brought into [0, 360).
double heading360(double radians) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs a full turn added to become
    // 270.
    double d = std::fmod(degreesOf(radians), 360);
    return d < 0 ? d + 360 : d;
}

}  // namespace

TEST_F(BossShots, VolleysComeOnTheirFramesWithTheirSize) {
    struct Case {
        int shotNo, from;  // from: 1 for a first phase, 0 for a later one
        std::vector<std::pair<int, int>> first;
    };
    const Case cases[] = {
        {0, 1, {{10, 1}, {20, 1}}},
        {1, 0, {{0, 3}, {10, 3}}},
        {2, 0, {{0, 5}, {10, 5}}},
        {3, 1, {{96, 30}, {144, 30}}},  // not on 48
        {4, 0, {{0, 15}, {7, 15}, {14, 15}}},
        {5, 0, {{0, 15}, {4, 15}, {8, 15}}},
        {6, 1, {{77, 12}, {84, 12}, {91, 12}, {96, 20}, {98, 12}}},
        {7, 0, {{0, 16}, {5, 16}}},
        {8, 0, {{0, 4}, {3, 4}}},
        {9, 1, {{49, 1}, {50, 1}}},
        {10, 0, {{48, 48}, {96, 48}}},
        {11, 0, {{50, 2}, {52, 2}}},
        {12, 1, {{48, 3}, {53, 2}, {56, 1}, {58, 2}, {63, 2}, {64, 1}, {68, 2}}},
        {13, 0, {{49, 2}, {50, 2}, {51, 2}, {52, 2}, {53, 2}, {54, 20}}},
        {14, 0, {{48, 1}, {56, 1}}},
        {15, 1, {{48, 1}, {50, 1}}},
        {16, 0, {{48, 3}, {51, 2}, {54, 2}, {57, 2}, {60, 2}, {63, 2}, {64, 1}, {66, 2}}},
        {17, 0, {{0, 7}, {2, 2}, {4, 2}}},
        {18, 1, {{72, 128}, {90, 128}}},
        {19, 0, {{0, 2}, {12, 2}, {24, 2}, {36, 2}, {48, 3}, {56, 1}, {60, 2}}},
        {20, 0, {{0, 2}, {8, 2}}},
        {21, 1, {{24, 1}, {27, 1}}},
        {22, 0, {{48, 32}, {60, 32}}},
        {23, 0, {{36, 120}, {72, 120}}},
        {24, 0, {{48, 12}, {52, 12}}},
        {25, 1, {{48, 3}, {50, 3}}},
        {26, 0, {{24, 30}, {48, 30}}},
        {27, 0, {{0, 12}, {3, 12}}},
        {28, 0, {{0, 12}, {3, 12}}},
        {29, 1, {{48, 84}, {72, 84}}},
        {30, 0, {}},
        {-1, 0, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from zeroed angles and houkou, so one pattern's leftovers cannot shift
        // the next one's volleys.
        bossAt(320, 300);
        std::map<int, int> got = volleys(c.shotNo, c.from, 200);
        std::vector<std::pair<int, int>> head(got.begin(), got.end());
        // Only as many volleys are compared as the case lists: pattern 3 is checked at 96 and 144,
        // and later ones are cut off. A pattern that fires too few leaves head shorter than the
        // list, and the comparison fails.
        head.resize(std::min(head.size(), c.first.size()));
        EXPECT_EQ(head, c.first) << "pattern " << c.shotNo;
    }
}

TEST_F(BossShots, TheHoseTurnsOnTheFrameAfterPassing54Degrees) {
    std::vector<double> hose;
    for (int cnt = 1; hose.size() < 100; ++cnt) {
        step(9, cnt);
        // Speed 5 picks out the hose's bullets; any others the pattern fires are dropped, so the
        // list holds one unbroken sweep.
        for (const Shot& s : takeShots())
            if (s.speed == 5) hose.push_back(degreesOf(s.radians));
    }
    std::vector<double> want;  // 4, 8, … 56, 52, … −56, −52, … 56, 52, …
    for (int d = 0, turn = 4; want.size() < 100; want.push_back(d)) {
        d += turn;
        // The sweep moves in steps of 4, so 56 is the first value past 54. It is still fired
        // before the direction flips, giving 52, 56, 52. A hundred bullets cover four turns, at
        // the 14th, 42nd, 70th and 98th.
        if (d == 56 || d == -56) turn = -turn;
    }
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(hose[i], want[i], 1e-9) << "bullet " << i;
}

TEST_F(BossShots, PatternThirteensRingLeavesAGapBelowTheBoss) {
    int rings = 0;
    // The twin streams fire on each frame from 49 on, so 252 volleys are frames 49 to 300. Rings
    // fall on 54, 60 and so on up to 300, which makes 42.
    for (const std::vector<Shot>& v : firstVolleys(13, 0, 300 - 48)) {
        std::vector<Shot> ring;
        for (const Shot& s : v)
            if (s.kind == 12) ring.push_back(s);
        if (ring.empty()) continue;
        ++rings;
        ASSERT_EQ(ring.size(), 18u);
        for (const Shot& s : ring) {
            double d = heading360(s.radians);
            // Straight down is 90 degrees, inside the gap. The heading must be wrapped first, or a
            // bullet at 450 degrees would pass as being outside it.
            EXPECT_TRUE(d < 59.5 || d > 135.5) << d;
            EXPECT_EQ(s.speed, 10);
        }
    }
    EXPECT_EQ(rings, (300 - 48) / 6) << "one every 6th frame";
}

TEST_F(BossShots, TwinStreamsStartFiftyEachSideCutToWholePixels) {
    bossAt(320.6, 300.4);
    std::vector<Shot> got = volleyAt(13, 0, 49);
    ASSERT_EQ(got.size(), 2u);
    // The 50 is applied before the cut: 370.6 becomes 370, 270.6 becomes 270, and the height 300.4
    // becomes 300.
    EXPECT_EQ(std::make_pair(got[0].x, got[0].y), std::make_pair(370.0, 300.0));
    EXPECT_EQ(std::make_pair(got[1].x, got[1].y), std::make_pair(270.0, 300.0));
    // Each aims at its point circling 100 around the point 200 below it: on frame 49 the
    // first is at 100°, the second at 80°.
    double d = 500 - 300.4;
    // The aim keeps the boss's fractional height, 199.6 rather than 200, and the tolerance is
    // tight enough to tell the two apart.
    EXPECT_NEAR(got[0].radians, std::atan2(d + 100 * std::sin(deg(100)), 100 * std::cos(deg(100))), 1e-12);
    EXPECT_NEAR(got[1].radians, std::atan2(d + 100 * std::sin(deg(80)), 100 * std::cos(deg(80))), 1e-12);
}

TEST_F(BossShots, TheSpinQuickensByAThirdOfADegreeEachVolley) {
    std::vector<double> firsts;
    for (const std::vector<Shot>& ring : firstVolleys(28, 0, 8)) {
        ASSERT_EQ(ring.size(), 12u);
        EXPECT_NEAR(ring[1].radians - ring[0].radians, deg(30), 1e-12);
        firsts.push_back(degreesOf(ring[0].radians));
    }
    EXPECT_NEAR(firsts[0], 3.3, 1e-9);
    // The step itself grows by 0.3 each volley, so the first bullets head at 3.3, 6.9, 10.8 and so
    // on. The angles are compared unwrapped.
    for (size_t i = 1; i < firsts.size(); ++i) EXPECT_NEAR(firsts[i] - firsts[i - 1], 3.3 + 0.3 * double(i), 1e-9);
}

TEST_F(BossShots, ArrowheadRingsAlternateBetweenZeroAndFifteenDegrees) {
    std::vector<double> bases;
    for (const std::vector<Shot>& v : firstVolleys(29, 1, 6)) {
        ASSERT_EQ(v.size(), 84u);
        // Seven bullets make one arrowhead and twelve arrowheads make the ring of 84. Index 3 is
        // the tip: it flies fastest along the base heading, while its neighbours spread 3 degrees
        // apart and lag behind.
        const double speeds[] = {5, 6, 7, 8, 7, 6, 5};
        for (int j = 0; j < 7; ++j) {
            EXPECT_NEAR(degreesOf(v[size_t(j)].radians - v[3].radians), 3 * (j - 3), 1e-9);
            EXPECT_EQ(v[size_t(j)].speed, speeds[j]);
        }
        EXPECT_NEAR(degreesOf(v[7 + 3].radians - v[3].radians), 30, 1e-9) << "the next arrowhead";
        bases.push_back(degreesOf(v[3].radians));
    }
    ASSERT_EQ(bases.size(), 6u);
    // Fifteen degrees is half the spacing between arrowheads, so each ring flies into the gaps of
    // the one before.
    for (size_t i = 0; i < bases.size(); ++i) EXPECT_NEAR(bases[i], i % 2 ? 15 : 0, 1e-9) << "volley " << i;
}

TEST_F(BossShots, CrossPairsFireTowardTheFarSides) {
    struct Case {
        double x, y;
        double sideFromX, sideHeading, upDownFromY, upDownHeading;
    };
    const Case cases[] = {
        {400, 300, 250, 180, 450, 90},   // right of 320: leftward; above 480: downward
        {200, 600, 350, 0, 450, 270},    // left of 320: rightward; below 480: upward
    };
    for (const Case& c : cases) {
        bossAt(c.x, c.y);
        std::vector<Shot> v = volleyAt(7, 0, 5);
        ASSERT_EQ(v.size(), 16u);
        for (int i = 0; i < 8; ++i) {
            // Bullets come in pairs, sideways first and then vertical. Both start 150 from the
            // boss on the side they fly toward: from x 400 the sideways one starts at 250. Speeds
            // climb from 3 to 24 over the eight pairs.
            const Shot& side = v[size_t(2 * i)];
            const Shot& upDown = v[size_t(2 * i + 1)];
            EXPECT_EQ(std::make_pair(side.x, side.y), std::make_pair(c.sideFromX, c.y));
            EXPECT_NEAR(degreesOf(side.radians), c.sideHeading, 1e-9);
            EXPECT_EQ(std::make_pair(upDown.x, upDown.y), std::make_pair(c.x, c.upDownFromY));
            // The angle is compared unwrapped, so upward has to be stored as 270; -90 would fail.
            EXPECT_NEAR(degreesOf(upDown.radians), c.upDownHeading, 1e-9);
            EXPECT_EQ(side.speed, 3 + 3 * i);
            EXPECT_EQ(upDown.speed, 3 + 3 * i);
        }
    }
}

TEST_F(BossShots, FlowersAreSixteenOctagonsFlyingOutAlongTheirSpokes) {
    bossAt(320.5, 300.5);
    std::vector<Shot> v = volleyAt(18, 1, 72);
    ASSERT_EQ(v.size(), 128u);
    for (int i = 0; i < 16; ++i) {
        double theta = 0.5 + deg(22.5 * i);
        // The octagon's centre is itself cut to whole pixels before its bullets are placed: for
        // the first spoke, 425.8 and 358.03 become 425 and 358.
        double cx = std::trunc(320.5 + 120 * std::cos(theta)), cy = std::trunc(300.5 + 120 * std::sin(theta));
        for (int j = 0; j < 8; ++j) {
            const Shot& s = v[size_t(8 * i + j)];
            EXPECT_NEAR(s.radians, theta, 1e-12);
            EXPECT_EQ(s.speed, 12);
            EXPECT_EQ(s.x, std::trunc(s.x)) << "start points are whole pixels";
            // Cutting a start point moves it by less than a pixel on each axis, so by less than
            // 1.42 in all, which the 1.5 allows for.
            EXPECT_LE(std::abs(std::hypot(s.x - cx, s.y - cy) - 30), 1.5);
        }
    }
    // The next flower, 18 frames on, has the same spokes: the base angle never turns.
    for (int cnt = 73; cnt < 90; ++cnt) step(18, cnt);
    step(18, 90);
    EXPECT_NEAR(takeShots()[0].radians, 0.5, 1e-12);
}

TEST_F(BossShots, LaterPhasesGoOnFromTheAnglesTheEarlierLeft) {
    // Pattern 17 continues pattern 16's mirrored sweep where it stopped.
    for (int cnt = 0; cnt <= 100; ++cnt) step(16, cnt);
    takeShots();
    // The angle and direction have to be read before pattern 17 steps, since that step turns the
    // angle by 3 degrees and fires with the result.
    double r0 = bossShot().radians[0];
    double turn = bossShot().houkou == 1 ? -deg(3) : deg(3);
    step(17, 0);
    std::vector<Shot> v = takeShots();
    ASSERT_GE(v.size(), 2u);
    EXPECT_NEAR(v[0].radians, r0 + turn, 1e-12);
    EXPECT_EQ(std::make_pair(v[0].x, v[0].y), std::make_pair(270.0, 350.0));
    // Pattern 24 rings from a point 120 out along the heading pattern 26 kept.
    bossAt(320, 300);
    creatureAt(320, 650);
    step(26, 0);
    step(26, 1);  // keeps the aim: straight down
    takeShots();
    // There must be no bossAt between the two patterns, because it would zero the kept heading.
    // With 90 degrees kept, the ring's centre lies at 300 + 120 = 420.
    std::vector<Shot> ring = volleyAt(24, 0, 48);
    ASSERT_EQ(ring.size(), 12u);
    EXPECT_EQ(std::make_pair(ring[0].x, ring[0].y), std::make_pair(320.0, 420.0));
    EXPECT_NEAR(degreesOf(ring[0].radians), 90, 1e-9);
    EXPECT_EQ(ring[0].axl, 0.1);
    // A later phase's pattern fires on its first frame with the angle it inherits.
    bossShot().radians[0] = deg(40);
    // The pattern turns the inherited angle by 7 degrees before it fires, so 40 gives 47.
    std::vector<Shot> first = volleyAt(4, 0, 0);
    ASSERT_EQ(first.size(), 15u);
    EXPECT_NEAR(degreesOf(first[0].radians), 47, 1e-9);
}

TEST_F(BossShots, TwinRingsComeFromTheBossAndFromTheCorner) {
    std::vector<Shot> v = volleyAt(23, 0, 36);
    ASSERT_EQ(v.size(), 120u);
    // Bullets alternate between the two origins, and both of a pair share one heading. Sixty pairs
    // at 6 degrees close the circle, running unwrapped from 90 to 444.
    for (size_t i = 0; i < v.size(); i += 2) {
        EXPECT_EQ(std::make_pair(v[i].x, v[i].y), std::make_pair(320.0, 300.0));
        EXPECT_EQ(std::make_pair(v[i + 1].x, v[i + 1].y), std::make_pair(620.0, 860.0));
        EXPECT_EQ(v[i].radians, v[i + 1].radians);
        EXPECT_NEAR(degreesOf(v[i].radians), 90 + 6.0 * double(i / 2), 1e-9) << "a ring of 60 from the aim kept on frame 1";
    }
}

TEST_F(BossShots, NothingFiresWhileTheCreatureIsDead) {
    pibu().stat = 0;
    // In the volley table above, the latest first volley comes on frame 96, so 200 frames are
    // enough for a pattern listed there to show itself.
    for (int shotNo = 0; shotNo < BossShotPro::SHOT_NUM; ++shotNo)
        EXPECT_TRUE(volleys(shotNo, 0, 200).empty()) << "pattern " << shotNo;
}
