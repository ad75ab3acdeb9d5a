// The lawn: the grid and its placement, the search and the reservations, eating.
#include <array>
#include <set>

#include "game/home/Tensuu.h"
#include "tests/home/HomeFixture.h"

namespace {

using Grid = decltype(KusaField::haichiArray);

// The invariant: a tuft is active exactly when one cell holds it, at that cell's centre.
void expectConsistent(const KusaField* f) {
    std::vector<int> seen(KusaField::KUSA_NUM_MAX, 0);
    for (int r = 0; r < KusaField::kusaHeightKosuu; ++r)
        for (int c = 0; c < KusaField::kusaWidthKosuu; ++c) {
            int t = f->haichiArray[r][c];
            if (t < 0) continue;
            ASSERT_LT(t, KusaField::KUSA_NUM_MAX);
            seen[t] += 1;
            const Kusa* k = f->kusaArray[t];
            EXPECT_TRUE(k->isActive());
            EXPECT_DOUBLE_EQ(k->x, f->cellX(c));
            EXPECT_DOUBLE_EQ(k->y, f->cellY(r));
        }
    for (int i = 0; i < KusaField::KUSA_NUM_MAX; ++i) {
        EXPECT_EQ(seen[i], f->kusaArray[i]->isActive() ? 1 : 0) << "tuft " << i;
        if (!f->kusaArray[i]->isActive()) {
            EXPECT_FALSE(f->kusaArray[i]->visible);
            EXPECT_EQ(f->kusaArray[i]->x, 5000);
        }
    }
}

TEST_F(HomeFixture, GridIsFifteenByTwentyTwoSpreadOverTheLawn) {
    KusaField* f = field(enterPlaying());
    EXPECT_EQ(KusaField::kusaWidthKosuu, 15);
    EXPECT_EQ(KusaField::kusaHeightKosuu, 22);
    EXPECT_EQ(KusaField::KUSA_NUM_MAX, 330);
    EXPECT_EQ(f->kusaArray.size(), 330u);
    EXPECT_EQ(f->tenEffArray.size(), 20u);
    EXPECT_DOUBLE_EQ(f->cellX(0), 68);
    EXPECT_DOUBLE_EQ(f->cellX(14), 572);
    EXPECT_NEAR(f->cellY(0), 162.727, 1e-3);
    EXPECT_NEAR(f->cellY(21), 697.273, 1e-3);
    // every tuft shares one of the two pictures
    clearField(f);
    f->addKusa(1, 1);
    f->addKusa(2, 3);
    std::set<const engine::Image*> pics;
    for (Kusa* k : f->kusaArray)
        if (k->isActive()) pics.insert(static_cast<engine::Bitmap*>(k->getChildAt(0))->image().get());
    EXPECT_EQ(pics, (std::set<const engine::Image*>{f->kusaBD1.get(), f->kusaBD2.get()}));
}

TEST_F(HomeFixture, PlacementFillsEveryCellOnceThenRefuses) {
    KusaField* f = field(enterPlaying());
    clearField(f);
    std::set<int> cells;
    for (int i = 0; i < KusaField::KUSA_NUM_MAX; ++i) {
        ASSERT_TRUE(f->addKusa(1, 1)) << i;
        // the new tuft is the lowest free pool index
        EXPECT_TRUE(f->kusaArray[i]->isActive());
        cells.insert(f->kusaArray[i]->cell);
    }
    EXPECT_EQ(cells.size(), 330u);
    expectConsistent(f);
    // the 331st changes nothing
    Grid before = f->haichiArray;
    EXPECT_FALSE(f->addKusa(2, 3));
    EXPECT_EQ(f->haichiArray, before);
    EXPECT_EQ(f->activeKusaCount(), 330);
    for (Kusa* k : f->kusaArray) EXPECT_EQ(k->kusaShurui, 1);
    // freeing and placing again keeps the invariant; the freed index is taken first
    f->deleteKusa(17);
    f->deleteKusa(200);
    expectConsistent(f);
    ASSERT_TRUE(f->addKusa(2, 3));
    EXPECT_TRUE(f->kusaArray[17]->isActive());
    EXPECT_FALSE(f->kusaArray[200]->isActive());
    EXPECT_EQ(f->kusaArray[17]->point, 3);
    expectConsistent(f);
}

TEST_F(HomeFixture, TheLastFreeCellAlwaysGetsTheTuft) {
    KusaField* f = field(enterPlaying());
    for (auto [r, c] : {std::pair{0, 0}, std::pair{21, 14}, std::pair{10, 7}, std::pair{3, 12}}) {
        clearField(f);
        while (f->addKusa(1, 1)) {}
        int t = f->haichiArray[r][c];
        f->deleteKusa(t);
        ASSERT_TRUE(f->addKusa(1, 1));
        EXPECT_EQ(f->haichiArray[r][c], t);
        EXPECT_DOUBLE_EQ(f->kusaArray[t]->x, f->cellX(c));
        EXPECT_DOUBLE_EQ(f->kusaArray[t]->y, f->cellY(r));
    }
}

TEST_F(HomeFixture, PlacementIsUniformOverTheFreeCells) {
    KusaField* f = field(enterPlaying());
    // two free cells: each should win about half of many placements
    int first = 0;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        clearField(f);
        while (f->addKusa(1, 1)) {}
        f->deleteKusa(f->haichiArray[2][3]);
        f->deleteKusa(f->haichiArray[19][11]);
        int t = -1;
        for (int k = 0; k < KusaField::KUSA_NUM_MAX; ++k)
            if (!f->kusaArray[k]->isActive()) { t = k; break; }
        f->addKusa(1, 1);
        if (f->haichiArray[2][3] == t) ++first;
    }
    EXPECT_NEAR(first, n / 2, 4 * 23);  // four standard deviations
}

// ---- search ----

struct SightCase {
    const char* what;
    double dx, dy;  // creature position relative to the tuft
    bool seen;
};

TEST_F(HomeFixture, SightIsAStrictCircleOfTwoHundred) {
    GameScene1* s = enterPlaying();
    KusaField* f = field(s);
    Pibu* p = f->pibuArray[0];
    const SightCase cases[] = {
        {"199 left", -199, 0, true},     {"200 left", -200, 0, false},  {"201 left", -201, 0, false},
        {"200 below", 0, 200, false},    {"199.9 above", 0, -199.9, true},
        {"141 diagonal", 141, 141, true},  // 199.4 away
        {"142 diagonal", 142, 142, false},  // 200.8 away
    };
    std::vector<int> t = tuftsAt(f, {{10, 7}});
    for (const auto& c : cases) {
        p->x = f->kusaArray[t[0]]->x + c.dx;
        p->y = f->kusaArray[t[0]]->y + c.dy;
        EXPECT_EQ(f->searchKusa(0, Pibu::SHIKAI), c.seen ? t[0] : -1) << c.what;
    }
}

TEST_F(HomeFixture, NearestByStepsAndTiesGoToTheLowerIndex) {
    GameScene1* s = enterPlaying();
    KusaField* f = field(s);
    Pibu* p = f->pibuArray[0];
    // two tufts in cells (10, 5) and (10, 9): the creature in the middle is 72 from each
    std::vector<int> t = tuftsAt(f, {{10, 5}, {10, 9}});
    p->x = f->cellX(7);
    p->y = f->cellY(10);
    EXPECT_EQ(f->searchKusa(0, 200), std::min(t[0], t[1]));
    // a hair nearer the other one: it wins whatever its index
    p->x = f->cellX(7) + 0.01;
    EXPECT_EQ(f->searchKusa(0, 200), t[1]);
    p->x = f->cellX(7) - 0.01;
    EXPECT_EQ(f->searchKusa(0, 200), t[0]);
    // distance is |dx| + |dy|: a diagonal tuft 30 + 30 loses to a straight one at 50
    std::vector<int> u = tuftsAt(f, {{4, 4}, {4, 8}});
    p->x = f->kusaArray[u[0]]->x + 30;
    p->y = f->kusaArray[u[0]]->y + 30;  // 42 away in a straight line, 60 in steps
    f->kusaArray[u[1]]->x = p->x + 50;  // 50 in both measures
    f->kusaArray[u[1]]->y = p->y;
    EXPECT_EQ(f->searchKusa(0, 200), u[1]);
}

TEST_F(HomeFixture, ReservedTuftsAreNotFoundAndTheFirstHolderIsReported) {
    GameScene1* s = enterPlaying({{"stageNo", 3}});
    KusaField* f = field(s);
    ASSERT_EQ(f->PIBU_NUM, 3);
    std::vector<int> t = tuftsAt(f, {{10, 6}, {10, 9}});
    Pibu* p = f->pibuArray[0];
    p->x = f->kusaArray[t[0]]->x;
    p->y = f->kusaArray[t[0]]->y + 20;
    EXPECT_EQ(f->searchKusa(0, 200), t[0]);
    f->yoyakuKusa(2, t[0]);
    EXPECT_EQ(f->kusaYoyakuzumi(t[0]), 2);
    EXPECT_EQ(f->searchKusa(0, 200), t[1]);  // the farther free one
    f->yoyakuKusa(1, t[1]);
    EXPECT_EQ(f->searchKusa(0, 200), -1);
    f->yoyakuKusa(0, t[0]);  // two holders: the first in creature order answers
    EXPECT_EQ(f->kusaYoyakuzumi(t[0]), 0);
    EXPECT_EQ(f->getYoyakuKusaNum(2), t[0]);
    f->deleteYoyaku(0);
    EXPECT_EQ(f->kusaYoyakuzumi(t[0]), 2);
    // positions outside the pool
    EXPECT_EQ(f->getKusaPosX(-1), 320);
    EXPECT_EQ(f->getKusaPosY(330), 480);
    EXPECT_EQ(f->getKusaPosX(t[1]), int(f->cellX(9)));
    EXPECT_EQ(f->getKusaPosY(t[1]), int(f->cellY(10)));
}

// ---- eating ----

TEST_F(HomeFixture, TwoCreaturesOverOneTuftTheLowerNumberEatsIt) {
    GameScene1* s = enterFrozen({{"stageNo", 2}});
    KusaField* f = field(s);
    Pibu* a = f->pibuArray[0];
    Pibu* b = f->pibuArray[1];
    // T under both; U under the second only (within its hit box, a column away)
    std::vector<int> t = tuftsAt(f, {{10, 7}, {10, 8}}, 1, 1);
    const double tx = f->kusaArray[t[0]]->x, ty = f->kusaArray[t[0]]->y;
    putPibu(a, tx - 1, ty);
    putPibu(b, tx + 17, ty);  // T is 17 left of it, U 19 right: both inside its hit box
    ASSERT_LT(17, b->atariWidth / 2.0);
    ASSERT_LT(19, b->atariWidth / 2.0);
    ASSERT_GT(36 - 1, a->atariWidth / 2.0);  // U is outside the first one's box
    f->yoyakuKusa(1, t[0]);                   // the second one had reserved T
    int64_t exp0 = s->exp;
    takeSounds();
    f->play_loop();
    EXPECT_EQ(takeSounds(), Sounds{"eatSound"});  // once, however many ate
    EXPECT_FALSE(f->kusaArray[t[0]]->isActive());
    EXPECT_FALSE(f->kusaArray[t[1]]->isActive());
    EXPECT_EQ(s->exp, exp0 + 2);
    EXPECT_EQ(a->eatCnt, 0);
    EXPECT_EQ(b->eatCnt, 0);
    EXPECT_EQ(f->getYoyakuKusaNum(1), -1);  // the eaten tuft's reservation went with it
    EXPECT_EQ(a->moveFlg, 0);
    EXPECT_EQ(b->moveFlg, 0);
    // each meal shows a pop-up where the tuft stood
    int shown = 0;
    for (Tensuu* p : f->tenEffArray)
        if (p->isActive()) {
            ++shown;
            EXPECT_EQ(p->tensuu_text->text(), "1");
        }
    EXPECT_EQ(shown, 2);
}

TEST_F(HomeFixture, OnlyTheFirstTuftUnderACreatureIsEatenPerFrame) {
    GameScene1* s = enterFrozen();
    KusaField* f = field(s);
    std::vector<int> t = tuftsAt(f, {{10, 7}, {10, 8}});
    Pibu* a = f->pibuArray[0];
    putPibu(a, (f->cellX(7) + f->cellX(8)) / 2, f->cellY(10));  // 18 from each
    f->play_loop();
    int first = std::min(t[0], t[1]), second = std::max(t[0], t[1]);
    EXPECT_FALSE(f->kusaArray[first]->isActive());
    EXPECT_TRUE(f->kusaArray[second]->isActive());
    a->moveFlg = 0;
    f->play_loop();
    EXPECT_FALSE(f->kusaArray[second]->isActive());
}

TEST_F(HomeFixture, HitBoxIsStrict) {
    GameScene1* s = enterFrozen();
    KusaField* f = field(s);
    Pibu* a = f->pibuArray[0];
    std::vector<int> t = tuftsAt(f, {{10, 7}});
    const double hw = a->atariWidth / 2.0, hh = a->atariHeight / 2.0;
    const double kx = f->kusaArray[t[0]]->x, ky = f->kusaArray[t[0]]->y;
    for (auto [dx, dy, eats] : {std::tuple{hw, 0.0, false}, std::tuple{hw - 0.01, 0.0, true},
                                std::tuple{0.0, -hh, false}, std::tuple{0.0, hh - 0.01, true}}) {
        t = tuftsAt(f, {{10, 7}});
        putPibu(a, kx + dx, ky + dy);
        f->play_loop();
        EXPECT_EQ(!f->kusaArray[t[0]]->isActive(), eats) << dx << "," << dy;
    }
}

TEST_F(HomeFixture, TwentyFirstMealWithinFifteenFramesShowsNoPopupButCounts) {
    GameScene1* s = enterFrozen({{"stageNo", 10}, {"lv", 99}});
    KusaField* f = field(s);
    ASSERT_EQ(f->PIBU_NUM, 10);
    // n creatures, each over a tuft of its own
    auto meal = [&](int n) {
        clearField(f);
        while (f->addKusa(1, 1)) {}
        for (int r = 0; r < KusaField::kusaHeightKosuu; ++r)
            for (int c = 0; c < KusaField::kusaWidthKosuu; ++c) {
                int i = c - 1;
                if (!(i >= 0 && i < n && r == 2 + 2 * i)) f->deleteKusa(f->haichiArray[r][c]);
            }
        for (int i = 0; i < 10; ++i) putPibu(f->pibuArray[i], f->cellX(1 + i), f->cellY(2 + 2 * i));
        f->play_loop();
        frames(1);  // the pop-ups advance; the scene's own loop waits
    };
    auto playing = [&] {
        int n = 0;
        for (Tensuu* p : f->tenEffArray) n += p->isActive();
        return n;
    };
    int64_t exp0 = s->exp;
    meal(10);
    meal(10);
    EXPECT_EQ(playing(), 20);
    meal(1);
    EXPECT_EQ(f->activeKusaCount(), 0);
    EXPECT_EQ(s->exp, exp0 + 21);
    EXPECT_EQ(playing(), 20);
    // a pop-up frees itself on its frame 17, 15 frames after it was shown
    frames(11);
    EXPECT_EQ(playing(), 20);
    frames(1);
    EXPECT_EQ(playing(), 10);  // the first ten have gone
    for (Tensuu* p : f->tenEffArray)
        if (!p->isActive()) {
            EXPECT_FALSE(p->visible);
            EXPECT_EQ(p->x, 5000);
            EXPECT_EQ(p->currentFrame(), 1);
        }
}

}  // namespace
