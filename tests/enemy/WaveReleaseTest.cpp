// The wave maker on a real field: entries come in on their exact frame, in table order,
// into the first free slots; with all 20 slots busy an entry is lost, not delayed; key
// entries drop the key item; a stage outside 1 … 10 has nothing; and the five
// process-wide instances refuse any other construction.
#include <set>
#include <type_traits>

#include "tests/enemy/BattleFixture.h"

namespace {

// Drives the process-wide wave maker by hand against the fixture's field. Tests call makeTeki with
// the frame numbers they want, so no enemy moves or shoots between releases.
struct WaveRelease : BattleTest {
    TekiMaker& maker() { return TekiMaker::getInstance(); }
    void start(int stage) { maker()._start(&field(), field().tekiArray, stage); }
    // Slot numbers come out in ascending order, so the result can be compared directly with an
    // expected list.
    std::vector<int> activeSlots() {
        std::vector<int> out;
        for (int n = 0; n < CharaField::TEKI_MAX; ++n)
            if (teki(n).isActive()) out.push_back(n);
        return out;
    }
    void freeAll() {
        for (int n = 0; n < CharaField::TEKI_MAX; ++n) teki(n)._delete();
    }
};

}  // namespace

TEST_F(WaveRelease, EntriesSharingAFrameComeInTogetherInTableOrder) {
    struct Case {
        int stage, count;
        // Exact comparison of doubles works here because the positions are whole numbers.
        std::vector<std::pair<double, double>> where;  // slots 0, 1, … in this order
        int kind, ugokiNo, shotNo;
    };
    // The -1 for stage 4 skips the pattern check: its five entries on frame 12 mix patterns 23 and
    // 24, so no single number fits them all.
    const Case cases[] = {
        {2, 5, {{213, 200}, {320, 200}, {426, 200}}, 3, 7, 0},
        {4, 12, {{213, -50}, {320, -50}, {426, -50}, {106, -50}, {530, -50}}, 9, -1, 5},
    };
    for (const Case& c : cases) {
        freeAll();
        start(c.stage);
        // Every frame before the entry's own must release nothing, so stage 2 is stepped through 0
        // to 4 before frame 5 is tried.
        for (int count = 0; count < c.count; ++count) maker().makeTeki(count);
        EXPECT_TRUE(activeSlots().empty()) << "stage " << c.stage;
        maker().makeTeki(c.count);
        ASSERT_EQ(activeSlots().size(), c.where.size()) << "stage " << c.stage;
        for (size_t n = 0; n < c.where.size(); ++n) {
            Teki& t = teki(int(n));
            EXPECT_EQ(std::make_pair(t.x, t.y), c.where[n]) << "stage " << c.stage << " slot " << n;
            EXPECT_EQ(t.shurui, c.kind);
            if (c.ugokiNo >= 0) {
                EXPECT_EQ(t.ugokiNo, c.ugokiNo);
            }
            EXPECT_EQ(t.shotNo, c.shotNo);
            EXPECT_EQ(t.hp, TekiMaker::tekiHpArray[size_t(c.kind)]);
            EXPECT_EQ(t.cnt, 0) << "its patterns first run in the next frame step";
        }
    }
}

// Compares the log with the maker's own table, frame by frame. The expected lines are built by
// scanning the table in index order, so the check covers the order within a frame as well as the
// frame itself.
TEST_F(WaveRelease, EachEntryComesOnlyOnItsOwnFrame) {
    for (int stage = 1; stage <= 10; ++stage) {
        start(stage);
        // The log keeps growing across frames and stages, so only the lines past this mark belong
        // to the current step.
        size_t seen = events("wave").size();
        // Runs on past 1400, the latest startCnt the reader accepts, to show that nothing follows.
        for (int count = 0; count <= 1440; ++count) {
            maker().makeTeki(count);
            std::vector<std::string> now = events("wave");
            std::vector<std::string> want;
            for (int i = 0; i < maker().tekiOrderMax; ++i) {
                const TekiOrder& o = *maker().tekiOrderArray[size_t(i)];
                // The comma closing the entry number matters: without it, entry 1 would also match
                // a line for entry 12.
                if (o.startCnt == count)
                    want.push_back("\"stage\":" + std::to_string(stage) + ",\"entry\":" + std::to_string(i) + ",");
            }
            ASSERT_EQ(now.size() - seen, want.size()) << "stage " << stage << " count " << count;
            for (size_t k = 0; k < want.size(); ++k)
                EXPECT_NE(now[seen + k].find(want[k]), std::string::npos) << now[seen + k];
            seen = now.size();
            // Emptying the slots and clearing the key flag after each frame keeps a later entry
            // from being logged as lost because of an earlier one.
            freeAll();
            field().keyItemFlg = 0;
        }
    }
}

TEST_F(WaveRelease, WithAllTwentySlotsBusyAnEntryIsLostNotDelayed) {
    // x 5000 marks the original occupants, since stage 2's three entries for frame 5 stand at 213,
    // 320 and 426. An enemy replaced by one of them would show up by its x.
    for (int n = 0; n < CharaField::TEKI_MAX; ++n) spawn(5000, 0, 7, 99, n);
    start(2);
    maker().makeTeki(5);
    std::vector<std::string> w = events("wave");
    ASSERT_EQ(w.size(), 3u);
    for (const std::string& line : w) EXPECT_NE(line.find("\"slot\":\"lost\""), std::string::npos) << line;
    for (int n = 0; n < CharaField::TEKI_MAX; ++n) EXPECT_EQ(teki(n).x, 5000) << "nobody was replaced";
    // Slot 7 becomes the only free one. Frames 6 to 119 have no entries in stage 2, so anything
    // appearing there would have to be a delayed arrival from frame 5.
    teki(7)._delete();
    for (int count = 6; count < 120; ++count) maker().makeTeki(count);
    EXPECT_FALSE(teki(7).isActive()) << "the lost entries do not come later";
    maker().makeTeki(120);  // stage 2's next entry takes the free slot
    EXPECT_TRUE(teki(7).isActive());
    EXPECT_NE(events("wave").back().find("\"slot\":7"), std::string::npos);
}

// Stage 1's key entry is 1400 100 100 250 0 0: kind 100 at x 100, y 250. It sets the field's key
// item in place of an enemy, and a second release is logged as lost while the flag is still set.
TEST_F(WaveRelease, KeyEntriesDropTheKeyItemOnceAtATime) {
    start(1);
    maker().makeTeki(1400);
    EXPECT_EQ(field().keyItemFlg, 1);
    EXPECT_EQ(std::make_pair(field().keyItem->x, field().keyItem->y), std::make_pair(100.0, 250.0));
    EXPECT_TRUE(activeSlots().empty()) << "a key entry takes no enemy slot";
    EXPECT_NE(events("wave").back().find("\"slot\":\"key\""), std::string::npos);
    maker().makeTeki(1400);  // again, while the key is still on the field
    EXPECT_NE(events("wave").back().find("\"slot\":\"lost\""), std::string::npos);
}

TEST_F(WaveRelease, AStageOutsideTheTenHasNoEntriesAndRemovingEmptiesTheTable) {
    for (int stage : {0, 11, -4}) {
        start(stage);
        EXPECT_EQ(maker().tekiOrderMax, 0);
        for (int count = 0; count <= 1440; ++count) maker().makeTeki(count);
        EXPECT_TRUE(activeSlots().empty());
        EXPECT_EQ(field().keyItemFlg, 0);
    }
    EXPECT_TRUE(events("wave").empty());
    start(3);
    EXPECT_EQ(maker().tekiOrderMax, 53);
    maker()._remove();
    // The table slots are optionals, and removing must leave each without a value. Stage 3 has an
    // entry on frame 24, so the call below would fill a slot if anything remained.
    for (const auto& entry : maker().tekiOrderArray) EXPECT_FALSE(entry.has_value());
    maker().makeTeki(24);
    EXPECT_TRUE(activeSlots().empty());
    start(3);  // the next battle fills it again
    maker().makeTeki(24);
    // Stage 3 has a single entry on frame 24, so only the first slot fills.
    EXPECT_EQ(activeSlots(), std::vector<int>{0});
}

// Nor can a second object be made from the first, by copy or by move.
template <class T>
constexpr bool kOnlyOne = !std::is_copy_constructible_v<T> && !std::is_move_constructible_v<T> &&
                          !std::is_copy_assignable_v<T> && !std::is_move_assignable_v<T>;
// Checked while compiling: giving one of these classes a usable copy or move operation breaks the
// build.
static_assert(kOnlyOne<TekiMaker> && kOnlyOne<TekiUgokiPro> && kOnlyOne<TekiShotPro> && kOnlyOne<BossUgokiPro> &&
              kOnlyOne<BossShotPro>);

TEST(OneInstance, AnyOtherConstructionIsRefused) {
    // Returns the exception's text, or "constructed" when nothing was thrown, so a construction
    // that succeeds fails the comparison with a readable value.
    auto refused = [](auto make) {
        try {
            make();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("constructed");
    };
    // The shared instance is fetched before a second object is tried. TekiMaker is tried both
    // before and after this test fetches its instance, and is refused each time.
    TekiUgokiPro& ugoki = TekiUgokiPro::getInstance();
    EXPECT_EQ(&ugoki, &TekiUgokiPro::getInstance());
    EXPECT_EQ(refused([] { TekiUgokiPro p; }), "Should not be instantiated!!");
    EXPECT_EQ(refused([] { TekiShotPro p; }), "Should not be instantiated!!");
    EXPECT_EQ(refused([] { BossUgokiPro p; }), "Should not be instantiated!!");
    EXPECT_EQ(refused([] { BossShotPro p; }), "Should not be instantiated!!");
    EXPECT_EQ(refused([] { TekiMaker p; }), "Should not be instantiated!!");
    EXPECT_EQ(&TekiMaker::getInstance(), &TekiMaker::getInstance());
    EXPECT_EQ(refused([] { TekiMaker p; }), "Should not be instantiated!!");
}
