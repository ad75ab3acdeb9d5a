// How enemies fire: when each pattern's volleys come and how big they are, the angles
// of fans, rings, lines and stars with their speeds, the headings kept from an earlier
// frame, the random cone, and no fire at all once the creature is dead.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tests/enemy/BattleFixture.h"

using enemy::deg;
using enemy::kPi;

namespace {

// Steps one enemy through its shot patterns and checks the bullets that each frame releases. A
// test places the creature, spawns an enemy that stays put under movement pattern 7, and advances
// it with play_loop; takeShots then hands over what was fired. Calling takeShots just before the
// step of interest keeps earlier volleys out of the result, so the order of these two calls
// matters. The last test lets a bullet fly on the field instead, to follow its acceleration.
constexpr int kStill = 7;

struct EnemyShots : BattleTest {
    // Frame by frame (cnt 1 … frames), how many bullets the enemy in slot 0 fired.
    std::map<int, int> volleys(int shotNo, int frames) {
        Teki& t = spawn(300, 200, kStill, shotNo);
        std::map<int, int> out;
        for (int f = 1; f <= frames; ++f) {
            t.play_loop();
            // Silent frames get no key, so an empty map means that the pattern never fired.
            if (size_t n = takeShots().size()) out[f] = int(n);
        }
        return out;
    }
    // The bullets of the volley on frame `frame`, the enemy at (300, 200).
    std::vector<Shot> volleyAt(int shotNo, int frame) {
        Teki& t = spawn(300, 200, kStill, shotNo);
        for (int f = 1; f < frame; ++f) t.play_loop();
        // Drops the volleys of earlier frames. Pattern 12 asked for frame 8 has already fired on
        // 2, 4 and 6, and those 15 bullets would otherwise be counted too.
        takeShots();
        t.play_loop();
        return takeShots();
    }
};

}  // namespace

TEST_F(EnemyShots, VolleysComeOnTheirFramesWithTheirSize) {
    creatureAt(300, 600);
    struct Case {
        int shotNo;
        std::vector<std::pair<int, int>> first;  // the first volleys: frame, bullets
    };
    // Some counts are two volleys falling on one frame. Pattern 16 fires a fan of 5 on frame 2,
    // but 7 on frame 4, when a pair joins the fan; on frame 12 the pair comes alone. Pattern 19
    // has 25 on frame 96: its ring of 24 and the first of the single bullets that follow on 99 and
    // 102.
    const Case cases[] = {
        {0, {{8, 1}, {16, 1}, {24, 1}}},
        {1, {{8, 3}, {16, 3}}},
        {2, {{36, 30}, {72, 30}}},
        {3, {{24, 1}, {48, 1}}},
        {4, {{24, 3}, {48, 3}}},
        {5, {{24, 5}, {96, 5}, {168, 5}}},  // never on frame 72
        {6, {{3, 1}, {6, 1}}},
        {7, {{6, 1}, {12, 1}}},
        {8, {{12, 1}, {24, 1}}},
        {9, {{5, 30}, {10, 30}}},
        {10, {{3, 1}, {6, 1}}},
        {11, {{48, 30}, {56, 30}, {64, 30}, {96, 30}, {104, 30}}},  // not on 8 and 16
        {12, {{2, 5}, {4, 5}, {6, 5}, {8, 5}, {24, 5}, {26, 5}}},
        {13, {{6, 5}, {12, 5}}},
        {14, {{6, 7}, {12, 7}}},
        {15, {{2, 1}, {4, 1}, {6, 1}, {8, 1}, {24, 1}}},
        {16, {{2, 5}, {4, 7}, {6, 5}, {8, 7}, {12, 2}, {16, 2}, {20, 2}, {24, 7}}},
        {17, {{2, 1}, {4, 1}}},
        {18, {{24, 5}, {26, 5}, {28, 5}, {30, 5}, {32, 5}, {48, 5}}},
        {19, {{24, 24}, {48, 24}, {72, 24}, {96, 25}, {99, 1}, {102, 1}}},
        {20, {{12, 5}, {15, 5}, {18, 5}}},
        {21, {{24, 24}}},
        {22, {{24, 48}, {48, 48}}},
        {23, {{26, 2}, {28, 2}}},
        {24, {{3, 1}, {6, 1}}},
        {25, {{3, 1}, {6, 1}}},
        {26, {{12, 5}, {24, 5}}},
        {27, {{12, 48}, {24, 48}}},
        {28, {{24, 30}}},
        {29, {{12, 5}, {15, 5}}},
        {30, {{12, 5}, {24, 5}}},
        {31, {{1, 1}, {2, 1}, {3, 1}}},
        {32, {{12, 5}, {24, 5}}},
        {33, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        std::map<int, int> got = volleys(c.shotNo, 240);
        std::vector<std::pair<int, int>> head(got.begin(), got.end());
        // Only the listed volleys are compared, as most patterns go on firing. Taking the smaller
        // size matters: growing head would pad it with (0, 0) pairs and hide how many volleys
        // really came.
        head.resize(std::min(head.size(), c.first.size()));
        EXPECT_EQ(head, c.first) << "pattern " << c.shotNo;
        // For these patterns the list is complete. Patterns 33 and -1 need this check most: their
        // list is empty, so head was cut to nothing and the comparison above passes whatever they
        // fire.
        if (c.shotNo == 21 || c.shotNo == 28 || c.shotNo == 33 || c.shotNo == -1) {
            EXPECT_EQ(got.size(), c.first.size()) << "pattern " << c.shotNo << " fires only these";
        }
    }
}

TEST_F(EnemyShots, FansRingsLinesAndStarsAroundTheAim) {
    creatureAt(300, 600);  // straight below the enemy: the aim is a quarter turn
    struct Bullet {
        double offset;  // degrees from the aim
        double speed;
        int kind;
        double axl;
    };
    // The bullets are listed in firing order, starting on the aim and turning one way: for n = 30
    // the offsets are 0, 12, 24 … 348. The order counts, because the test compares bullet by
    // bullet.
    auto ring = [](int n, double speed, int kind, double axl = 0) {
        std::vector<Bullet> b;
        for (int i = 0; i < n; ++i) b.push_back({360.0 * i / n, speed, kind, axl});
        return b;
    };
    // About 14.3 degrees, the spread of the three-bullet fans of patterns 1 and 4.
    const double r = 0.25 * 180 / kPi;  // 0.25 rad in degrees
    struct Case {
        int shotNo, frame;
        std::vector<Bullet> bullets;
    };
    // A pattern appears more than once where its speed depends on the frame: pattern 12 fires at
    // 11 on frame 2, 14 on frame 8 and 10 on frame 24. In patterns 5, 26, 30 and 32 the speed
    // changes from bullet to bullet within one volley, and in the last three all five share one
    // heading, so they string out into a line.
    const std::vector<Case> cases = {
        {0, 8, {{0, 7, 1, 0}}},
        {1, 8, {{-r, 5, 1, 0}, {0, 5, 1, 0}, {r, 5, 1, 0}}},
        {2, 36, ring(30, 10, 1)},
        {4, 24, {{-r, 10, 1, 0}, {0, 10, 1, 0}, {r, 10, 1, 0}}},
        {5, 24, {{-18, 15, 1, 0}, {-9, 14, 1, 0}, {0, 13, 1, 0}, {9, 12, 1, 0}, {18, 11, 1, 0}}},
        {9, 5, ring(30, 10, 1)},
        {12, 2, {{-30, 11, 2, 0}, {-15, 11, 2, 0}, {0, 11, 2, 0}, {15, 11, 2, 0}, {30, 11, 2, 0}}},
        {12, 24, {{-30, 10, 2, 0}, {-15, 10, 2, 0}, {0, 10, 2, 0}, {15, 10, 2, 0}, {30, 10, 2, 0}}},
        {12, 8, {{-30, 14, 2, 0}, {-15, 14, 2, 0}, {0, 14, 2, 0}, {15, 14, 2, 0}, {30, 14, 2, 0}}},
        {13, 6, {{-30, 15, 1, 0}, {-15, 15, 1, 0}, {0, 15, 1, 0}, {15, 15, 1, 0}, {30, 15, 1, 0}}},
        {15, 6, {{0, 13, 2, 0}}},
        {16, 4, {{-30, 12, 2, 0}, {-15, 12, 2, 0}, {0, 12, 2, 0}, {15, 12, 2, 0}, {30, 12, 2, 0}, {-15, 10, 1, 0}, {15, 10, 1, 0}}},
        {17, 2, {{0, 0, 2, 0.3}}},
        {18, 30, {{-10, 8, 2, 0.4}, {-5, 8, 2, 0.4}, {0, 8, 2, 0.4}, {5, 8, 2, 0.4}, {10, 8, 2, 0.4}}},
        {19, 24, ring(24, 3, 2, 0.3)},
        {20, 12, {{-144, 15, 2, 0}, {-72, 15, 2, 0}, {0, 15, 2, 0}, {72, 15, 2, 0}, {144, 15, 2, 0}}},
        {21, 24, ring(24, 3, 2)},
        {22, 24, ring(48, 12, 1, -0.5)},
        {23, 26, {{11, 5, 2, 0}, {180 - 11, 5, 2, 0}}},
        {25, 3, {{0, 1, 2, 0.1}}},
        {26, 12, {{0, 10, 3, 0}, {0, 10.4, 3, 0}, {0, 10.8, 3, 0}, {0, 11.2, 3, 0}, {0, 11.6, 3, 0}}},
        {27, 12, ring(48, 9, 1, -0.5)},
        {28, 24, ring(30, 2, 1)},
        {29, 12, {{-10, -3, 2, 0.4}, {-5, -3, 2, 0.4}, {0, -3, 2, 0.4}, {5, -3, 2, 0.4}, {10, -3, 2, 0.4}}},
        {30, 12, {{0, 10, 3, 0}, {0, 11, 3, 0}, {0, 12, 3, 0}, {0, 13, 3, 0}, {0, 14, 3, 0}}},
        {32, 12, {{0, 14, 3, 0}, {0, 14.4, 3, 0}, {0, 14.8, 3, 0}, {0, 15.2, 3, 0}, {0, 15.6, 3, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Shot> got = volleyAt(c.shotNo, c.frame);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.bullets.size()) << "pattern " << c.shotNo << " frame " << c.frame;
        for (size_t i = 0; i < got.size(); ++i) {
            const Bullet& b = c.bullets[i];
            // Angles are not wrapped at 360: the last bullet of a ring of 30 is expected at 90 +
            // 348 = 438 degrees. A change that normalises headings would break this comparison
            // even though the bullets flew the same way.
            EXPECT_NEAR(degreesOf(got[i].radians), 90 + b.offset, 1e-9) << "pattern " << c.shotNo << " bullet " << i;
            EXPECT_NEAR(got[i].speed, b.speed, 1e-12) << "pattern " << c.shotNo << " bullet " << i;
            EXPECT_EQ(got[i].kind, b.kind) << "pattern " << c.shotNo << " bullet " << i;
            EXPECT_EQ(got[i].axl, b.axl) << "pattern " << c.shotNo << " bullet " << i;
            EXPECT_EQ(std::make_pair(got[i].x, got[i].y), std::make_pair(300.0, 200.0)) << "from the enemy";
        }
    }
}

TEST_F(EnemyShots, FixedHeadingsIgnoreTheCreature) {
    // Seen from (300, 200) this lies at about 112 degrees, far from each heading expected below,
    // so a pattern that aimed by mistake could not pass.
    creatureAt(100, 700);
    struct Case {
        int shotNo, frame;
        double degrees, speed;
        int kind, count;
    };
    // With y growing downward, 270 degrees is straight up and 90 straight down. Pattern 11 speeds
    // up by 4 from ring to ring: 3, 7, 11. Only the first bullet of each volley is checked, which
    // for a ring fixes where it starts.
    const Case cases[] = {{10, 3, 270, 3, 3, 1}, {24, 3, 90, 3, 3, 1}, {11, 48, 0, 3, 1, 30}, {11, 56, 0, 7, 1, 30},
                          {11, 64, 0, 11, 1, 30}};
    for (const Case& c : cases) {
        std::vector<Shot> got = volleyAt(c.shotNo, c.frame);
        ASSERT_EQ(int(got.size()), c.count) << "pattern " << c.shotNo;
        EXPECT_NEAR(degreesOf(got[0].radians), c.degrees, 1e-9) << "pattern " << c.shotNo;
        EXPECT_EQ(got[0].speed, c.speed);
        EXPECT_EQ(got[0].kind, c.kind);
    }
}

TEST_F(EnemyShots, KeptHeadingsAreTakenOnTheirOwnFrame) {
    struct Case {
        int shotNo, keepFrame, fireFrame;
        double centre;  // degrees: the heading taken on keepFrame, the creature at (300, 600)
        int bullets;
        double step;
    };
    // The enemy is at (300, 200); toward (320, 600) is atan2(400, 20).
    const Case cases[] = {
        {13, 1, 6, 90, 5, 15},
        {14, 1, 6, std::atan2(400, 20) * 180 / kPi, 7, 10},
        {20, 12, 15, 90, 5, 72},
    };
    for (const Case& c : cases) {
        creatureAt(300, 600);
        Teki& t = spawn(300, 200, kStill, c.shotNo);
        for (int f = 1; f <= c.keepFrame; ++f) t.play_loop();
        // From here a fresh aim would be 0 degrees, well away from the kept centres.
        creatureAt(600, 200);  // the creature moves away: the kept heading stays
        // Clearing before each step, not after it, leaves just the volley of fireFrame for the
        // check below.
        for (int f = c.keepFrame + 1; f <= c.fireFrame; ++f) {
            takeShots();
            t.play_loop();
        }
        std::vector<Shot> got = takeShots();
        ASSERT_EQ(int(got.size()), c.bullets) << "pattern " << c.shotNo;
        for (int i = 0; i < c.bullets; ++i)
            EXPECT_NEAR(degreesOf(got[size_t(i)].radians), c.centre + c.step * (i - c.bullets / 2), 1e-9)
                << "pattern " << c.shotNo << " bullet " << i;
    }
}

TEST_F(EnemyShots, CounterRotatingSpiralsTurn11DegreesEachWay) {
    creatureAt(300, 600);
    Teki& t = spawn(300, 200, kStill, 23);
    for (int f = 1; f <= 24; ++f) t.play_loop();
    EXPECT_TRUE(takeShots().empty()) << "frame 24 only keeps the two headings";
    // Moved only after frame 24 has taken the headings, so the spirals must turn from the kept
    // ones.
    creatureAt(0, 0);
    // Round k fires on frame 24 + 2k. The first pair is at 101 and 259 degrees, the fifth at 145
    // and 215: one heading grows by 11 a volley while the opposite one shrinks.
    for (int k = 1; k <= 5; ++k) {
        t.play_loop();
        EXPECT_TRUE(takeShots().empty()) << "odd frames are silent";
        t.play_loop();
        std::vector<Shot> got = takeShots();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NEAR(degreesOf(got[0].radians), 90 + 11 * k, 1e-9);
        EXPECT_NEAR(degreesOf(got[1].radians), 270 - 11 * k, 1e-9);
    }
}

TEST_F(EnemyShots, RandomHeadingsAreWholeDegreesOfTheDownwardCone) {
    for (int shotNo : {6, 19, 31}) {
        std::set<int> seen;
        int drawn = 0;
        // One enemy is stepped only while f is below CNT_MAX, then a fresh one replaces it until
        // enough bullets are drawn. The last check needs each of the 91 degrees to turn up, not
        // just the two ends; even draws would give each about 22 hits in 2000.
        while (drawn < 2000) {  // enough draws that both ends of the cone show up
            Teki& t = spawn(300, 200, kStill, shotNo);
            for (int f = 1; f < Teki::CNT_MAX; ++f) {
                t.play_loop();
                for (const Shot& s : takeShots()) {
                    if (shotNo == 19 && s.kind != 1) continue;  // its rings are aimed
                    double d = degreesOf(s.radians);
                    EXPECT_NEAR(d, std::round(d), 1e-9) << "pattern " << shotNo;
                    // Rounds rather than truncates: a heading that comes back as 89.9999999 must
                    // count as 90.
                    seen.insert(int(std::lround(d)));
                    ++drawn;
                }
            }
        }
        EXPECT_EQ(*seen.begin(), 45) << "pattern " << shotNo;
        EXPECT_EQ(*seen.rbegin(), 135) << "pattern " << shotNo;
        // 45 to 135 with both ends included is 91 values, so no degree in between may be missing.
        EXPECT_EQ(seen.size(), 91u) << "pattern " << shotNo;
    }
}

TEST_F(EnemyShots, NothingFiresWhileTheCreatureIsDead) {
    pibu().stat = 0;
    // Covers the same 240 frames in which patterns 0 … 32 are seen to fire at a living creature.
    for (int shotNo = 0; shotNo < TekiShotPro::SHOT_NUM; ++shotNo)
        EXPECT_TRUE(volleys(shotNo, 240).empty()) << "pattern " << shotNo;
}

TEST_F(EnemyShots, AnOpposedAccelerationStopsABulletAndSendsItBack) {
    struct Case {
        int shotNo, frame;  // the volley; its first bullet is followed
        int turnFrame;      // frames after firing when it is farthest out along its heading
        double farthest;    // how far, along the heading (negative: it first went backward)
    };
    // The figures hold only if a bullet changes speed before it moves. Pattern 29 steps -2.6, -2.2
    // … -0.2 in seven frames, which adds up to -9.8, and its eighth step is +0.2. Moving first
    // would start with a full -3 and shift each of these numbers.
    const Case cases[] = {
        {22, 24, 24, 138},   // 12 − 0.5 a frame: at rest after 24 frames, 138 out
        {27, 12, 18, 76.5},  // 9 − 0.5
        {29, 12, 7, -9.8},   // −3 + 0.4: backward first, then forward
        {31, 1, 6, -5.7},    // −2 + 0.3
    };
    creatureAt(320, 900);
    for (const Case& c : cases) {
        Teki& t = spawn(320, 400, kStill, c.shotNo);
        for (int f = 1; f < c.frame; ++f) t.play_loop();
        takeShots();
        t.play_loop();
        t._delete();  // only the volley flies on
        // Relies on the volley's first bullet sitting in slot 0; the rest are deleted so that a
        // single bullet flies on.
        TekiBullet* b = field().tekiBulletArray[0];
        for (size_t i = 1; i < field().tekiBulletArray.size(); ++i) field().tekiBulletArray[i]->_delete();
        double x0 = b->x, y0 = b->y, h = b->radians;
        // Signed distance along the heading at firing; it is negative while the bullet is behind
        // its starting point.
        auto along = [&] { return (b->x - x0) * std::cos(h) + (b->y - y0) * std::sin(h); };
        std::vector<double> path;
        for (int f = 1; f <= c.turnFrame + 3; ++f) {
            field().play_loop();
            ASSERT_TRUE(b->isActive()) << "pattern " << c.shotNo << " frame " << f;
            path.push_back(along());
        }
        // path[0] is the position after one frame, hence the - 1.
        EXPECT_NEAR(path[size_t(c.turnFrame - 1)], c.farthest, 1e-9) << "pattern " << c.shotNo;
        bool outward = c.farthest > 0;
        for (size_t i = 1; i < path.size(); ++i) {
            double away = outward ? path[i] - path[i - 1] : path[i - 1] - path[i];  // toward the farthest point
            // Index i is the step made in frame i + 1. Zero is allowed up to the turn, because
            // patterns 22 and 27 stand still in their last outward frame; the step after it must
            // already go back.
            if (int(i) < c.turnFrame) {
                EXPECT_GE(away, 0) << "pattern " << c.shotNo << " frame " << i + 1;
            } else {
                EXPECT_LT(away, 0) << "pattern " << c.shotNo << " frame " << i + 1;
            }
        }
        // Past the turn it goes back faster every frame.
        size_t n = path.size();
        EXPECT_GT(std::abs(path[n - 1] - path[n - 2]), std::abs(path[n - 2] - path[n - 3])) << "pattern " << c.shotNo;
        // Clears up so that the next case starts without this bullet.
        takeShots();
    }
}
