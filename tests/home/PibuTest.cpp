// The creatures: wandering, finding and walking to a tuft, losing it, taps and looks.
#include <cmath>
#include <string>

#include "tests/home/HomeFixture.h"

namespace {

double dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

TEST_F(HomeFixture, WithNothingInSightACreatureDriftsOnePointAFrame) {
    GameScene1* s = enterPlaying();
    Pibu* p = field(s)->pibuArray[0];
    clearField(field(s));
    const int n = 2400;
    int turns = 0, moving = 0;
    for (int i = 0; i < n; ++i) {
        double x0 = p->x, y0 = p->y;
        int tx = p->targetX, ty = p->targetY;
        frames(1);
        double d = dist(p->x, p->y, x0, y0);
        EXPECT_LE(d, 1 + 1e-9);
        if (d > 1 - 1e-9) ++moving;
        if (p->targetX != tx || p->targetY != ty) {
            ++turns;
            EXPECT_EQ(p->speed, Pibu::SPEED_LOW);
            EXPECT_GE(p->targetX, 50);
            EXPECT_LE(p->targetX, 590);
            EXPECT_GE(p->targetY, 150);
            EXPECT_LE(p->targetY, 710);
        }
        // never off the lawn
        EXPECT_GE(p->x, 50 + p->atariWidth / 2.0);
        EXPECT_LE(p->x, 590 - p->atariWidth / 2.0);
        EXPECT_GE(p->y, 150 + p->atariHeight / 2.0);
        EXPECT_LE(p->y, 710 - p->atariHeight / 2.0);
    }
    EXPECT_NEAR(turns, n / 24, 40);  // 1 in 24 per frame, about ±4 standard deviations
    EXPECT_GT(moving, n / 2);        // mostly walking (only the lawn's edge stops it)
}

TEST_F(HomeFixture, AWanderTargetDrawsItsXBeforeItsYWhateverTheCompiler) {
    GameScene1* s = enterPlaying();
    Pibu* p = field(s)->pibuArray[0];
    clearField(field(s));
    int checked = 0;
    for (int i = 0; i < 2400 && checked < 5; ++i) {
        // The lone creature is all that draws: the chance of a new target, then x, then y.
        engine::Random next = rt->random();
        const int tx = p->targetX, ty = p->targetY;
        frames(1);
        if (p->targetX == tx && p->targetY == ty) continue;
        ASSERT_EQ(next.range(1, Pibu::MOVE_HINDO), Pibu::MOVE_HINDO);
        const int x = next.range(50, 590);
        const int y = next.range(150, 710);
        EXPECT_EQ(p->targetX, x);
        EXPECT_EQ(p->targetY, y);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

TEST_F(HomeFixture, ATuftJustInsideSightIsReservedAndApproachedAtFour) {
    for (auto [away, found] : {std::pair{199.0, true}, std::pair{201.0, false}}) {
        SCOPED_TRACE(away);
        GameScene1* s = enterPlaying();
        KusaField* f = field(s);
        std::vector<int> t = tuftsAt(f, {{10, 14}});
        Pibu* p = f->pibuArray[0];
        putPibu(p, f->cellX(14) - away, f->cellY(10));
        frames(1);  // decide
        EXPECT_EQ(p->moveFlg, 2);
        EXPECT_DOUBLE_EQ(p->x, f->cellX(14) - away);
        frames(1);  // search
        if (!found) {
            EXPECT_EQ(f->getYoyakuKusaNum(0), -1);
            EXPECT_NE(p->moveFlg, 1);
            restart();
            continue;
        }
        EXPECT_EQ(f->getYoyakuKusaNum(0), t[0]);
        EXPECT_EQ(p->moveFlg, 1);
        EXPECT_EQ(p->speed, Pibu::SPEED_HIGH);
        EXPECT_EQ(p->targetX, int(f->cellX(14)));
        EXPECT_EQ(p->targetY, int(f->cellY(10)));
        EXPECT_EQ(p->muki, 1);
        EXPECT_TRUE(p->mirrored());  // the art faces left; heading right mirrors it
        double x0 = p->x;
        for (int i = 1; i <= 5; ++i) {
            frames(1);
            EXPECT_DOUBLE_EQ(p->x, x0 + 4 * i);
            EXPECT_NEAR(p->y, f->cellY(10), 1e-9);
        }
        // it reaches the tuft and eats it; the reservation goes with the tuft
        int64_t exp0 = s->exp;
        frames(60);
        EXPECT_FALSE(f->kusaArray[t[0]]->isActive());
        EXPECT_EQ(s->exp, exp0 + 1);
        EXPECT_EQ(f->getYoyakuKusaNum(0), -1);
        restart();
    }
}

TEST_F(HomeFixture, LosingItsTuftACreatureStepsOnceStandsOnceThenSearches) {
    GameScene1* s = enterPlaying({{"stageNo", 2}});
    KusaField* f = field(s);
    std::vector<int> t = tuftsAt(f, {{10, 10}, {4, 2}});
    Pibu* a = f->pibuArray[0];
    Pibu* b = f->pibuArray[1];
    // a walks right towards T from far; b stands on T
    putPibu(a, f->cellX(5), f->cellY(10));
    f->yoyakuKusa(0, t[0]);
    a->setMove(int(f->cellX(10)), int(f->cellY(10)), Pibu::SPEED_HIGH);
    a->moveFlg = 1;
    putPibu(b, f->cellX(10), f->cellY(10));
    double x0 = a->x;
    frames(1);  // a steps; b eats T
    EXPECT_DOUBLE_EQ(a->x, x0 + 4);
    EXPECT_FALSE(f->kusaArray[t[0]]->isActive());
    EXPECT_EQ(f->getYoyakuKusaNum(0), -1);
    frames(1);  // one more step in the old direction, then it notices
    EXPECT_DOUBLE_EQ(a->x, x0 + 8);
    EXPECT_EQ(a->moveFlg, 0);
    frames(1);  // stands still
    EXPECT_DOUBLE_EQ(a->x, x0 + 8);
    EXPECT_EQ(a->moveFlg, 2);
    EXPECT_EQ(f->getYoyakuKusaNum(0), -1);
    frames(1);  // searches: U is in sight
    EXPECT_EQ(f->getYoyakuKusaNum(0), t[1]);
    EXPECT_EQ(a->moveFlg, 1);
}

TEST_F(HomeFixture, EatingAnotherTuftKeepsTheReservation) {
    GameScene1* s = enterPlaying();
    KusaField* f = field(s);
    std::vector<int> t = tuftsAt(f, {{10, 12}, {10, 5}});
    Pibu* a = f->pibuArray[0];
    putPibu(a, f->cellX(5), f->cellY(10));  // standing on U
    f->yoyakuKusa(0, t[0]);                 // but holding T
    a->setMove(int(f->cellX(12)), int(f->cellY(10)), Pibu::SPEED_HIGH);
    a->moveFlg = 1;
    double x0 = a->x;
    frames(1);  // a step, then the meal of U under it
    EXPECT_FALSE(f->kusaArray[t[1]]->isActive());
    EXPECT_EQ(f->getYoyakuKusaNum(0), t[0]);
    EXPECT_EQ(a->moveFlg, 0);
    frames(2);  // decide, then back to walking
    EXPECT_EQ(a->moveFlg, 1);
    EXPECT_DOUBLE_EQ(a->x, x0 + 4);
    frames(1);  // in its old direction
    EXPECT_DOUBLE_EQ(a->x, x0 + 8);
}

TEST_F(HomeFixture, ACreatureAboveTheLawnIsPulledOntoItByItsFirstStep) {
    GameScene1* s = enterPlaying();
    clearField(field(s));
    Pibu* p = field(s)->pibuArray[0];
    putPibu(p, 300, 100);
    frames(2);
    EXPECT_DOUBLE_EQ(p->y, 150 + p->atariHeight / 2.0);
}

// ---- taps and looks ----

// The look clip's frame over the next n frames, as digits.
std::string looks(HomeFixture& fx, Pibu* p, int n, std::function<void(int)> before = {}) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (before) before(i);
        fx.frames(1);
        out += char('0' + p->_in->currentFrame());
    }
    return out;
}

TEST_F(HomeFixture, TwoTapsShowTappedThenTappedAgainAndTheCreatureStandsStill) {
    GameScene1* s = enterPlaying();
    KusaField* f = field(s);
    std::vector<int> t = tuftsAt(f, {{10, 14}});
    Pibu* p = f->pibuArray[0];
    putPibu(p, f->cellX(14) - 150, f->cellY(10));
    frames(3);  // decide, find, first step: walking right, mirrored
    ASSERT_EQ(p->moveFlg, 1);
    ASSERT_TRUE(p->mirrored());
    const double x0 = p->x;
    auto tapIt = [&] { tapAt(p->x, p->y); };
    takeSounds();
    tapIt();
    std::string seen = looks(*this, p, 5);
    EXPECT_EQ(takeSounds(), Sounds{"voiceSound"});
    EXPECT_FALSE(p->mirrored());  // it faces the player, to the left
    tapIt();
    seen += looks(*this, p, 12);
    EXPECT_EQ(seen, "33333" "444444444444");
    EXPECT_EQ(p->tapCnt, 2);
    EXPECT_DOUBLE_EQ(p->x, x0);  // no step during the reaction
    frames(1);                    // 12 frames after the last tap it walks again
    EXPECT_EQ(p->_in->currentFrame(), 1);
    EXPECT_EQ(p->tapCnt, 0);
    EXPECT_DOUBLE_EQ(p->x, x0 + 4);
    // the next tap starts over at the first reaction
    tapIt();
    frames(1);
    EXPECT_EQ(p->_in->currentFrame(), 3);
}

TEST_F(HomeFixture, LooksOfMealsAndTaps) {
    struct Case {
        const char* what;
        int tapAt;  // frame of the tap counted from the meal's frame (-1: none)
        const char* want;
    };
    const Case cases[] = {
        // the meal's own frame shows the old look; 11 frames of eating follow
        {"a meal", -1, "1" "22222222222" "1111"},
        // a tap during the eating look: the tapped look stays until the eating frames run out
        {"a tap while eating", 4, "1222" "333333333333" "33333333" "111"},
        // a meal and a tap in one frame: the reaction, then the whole eating look
        {"a meal and a tap together", 0, "333333333333" "22222222222" "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene1* s = enterPlaying();
        KusaField* f = field(s);
        std::vector<int> t = tuftsAt(f, {{10, 7}});
        Pibu* p = f->pibuArray[0];
        putPibu(p, f->cellX(7), f->cellY(10));
        std::string want = c.want;
        std::string seen = looks(*this, p, int(want.size()), [&](int i) {
            if (i == c.tapAt) tapAt(p->x, p->y);
        });
        EXPECT_FALSE(f->kusaArray[t[0]]->isActive());
        EXPECT_EQ(seen, want);
        restart();
    }
}

TEST_F(HomeFixture, OnlyTheTapAreaTakesTouchesAndRemovalUnwiresIt) {
    GameScene1* s = enterPlaying();
    KusaField* f = field(s);
    clearField(f);
    Pibu* p = f->pibuArray[0];
    putPibu(p, 300, 400);
    frames(1);
    EXPECT_EQ(rt->stage().hitTarget(p->x, p->y), p->_in->tapArea);
    EXPECT_EQ(p->atariWidth, int(p->atariArea->width()));
    EXPECT_GT(p->atariWidth, 20);
    EXPECT_GT(p->atariHeight, 16);
    p->_remove();
    tapAt(p->x, p->y);
    frames(1);
    EXPECT_EQ(p->tapMotionCnt, Pibu::TAP_MOTION_TIME);
}

}  // namespace
