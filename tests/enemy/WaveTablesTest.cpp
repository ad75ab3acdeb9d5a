// The stage wave tables as data: each stage's figures computed from its file, the
// entries the stages are known by, the reader's errors and the dump's form.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/enemy/TekiMaker.h"
#include "game/enemy/WaveTables.h"

namespace {

using Entry = std::tuple<int, int, int, int, int, int>;
// Follows the column order of a table line: frame, kind, x, y, movement, shot. Entries can then be
// written as plain number lists and compared whole.
Entry asTuple(const TekiOrder& o) { return {o.startCnt, o.shurui, o.posX, o.posY, o.ugokiNo, o.shotNo}; }

struct Summary {
    int entries = 0, enemies = 0, first = 0, last = 0;
    std::map<int, int> perKind;
    std::set<int> moves, shots;
    std::set<std::tuple<int, int, int>> keys;  // startCnt, x, y
    bool operator==(const Summary&) const = default;
};

// Reduces a table to its figures in one pass. Key entries count toward entries and keys but skip
// the rest, so stage 4 has 47 entries, 45 enemies and 2 keys, and its key frames never affect
// first or last.
Summary summarise(const std::vector<TekiOrder>& table) {
    Summary s;
    s.entries = int(table.size());
    // Starting first very high and last below zero lets the first enemy replace both. A table
    // holding only keys would keep these starting values.
    s.first = 1 << 30;
    s.last = -1;
    for (const TekiOrder& o : table) {
        // Without this skip, kind 100 would appear in perKind, and the zeros in a key's movement
        // and shot columns would be mistaken for patterns the stage uses.
        if (o.shurui == enemy::kKeyItem) {
            s.keys.insert({o.startCnt, o.posX, o.posY});
            continue;
        }
        ++s.enemies;
        s.first = std::min(s.first, o.startCnt);
        s.last = std::max(s.last, o.startCnt);
        ++s.perKind[o.shurui];
        s.moves.insert(o.ugokiNo);
        s.shots.insert(o.shotNo);
    }
    return s;
}

// Both ends are included: span(11, 22) holds twelve numbers.
std::set<int> span(int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

}  // namespace

TEST(WaveTables, EachStageHasItsFigures) {
    // Each row gives entries, enemies, first and last enemy frame, count per kind, movement
    // patterns, shot patterns and keys. In stage 1 the kinds add up to the enemies, 12 + 13 + 9 =
    // 34, and the one key makes 35 entries. Its last enemy frame is 1320 although the key comes at
    // 1400. A deliberate change to a stage's table must be carried over to its row here.
    const std::vector<Summary> want = {
        {35, 34, 24, 1320, {{0, 12}, {1, 13}, {2, 9}}, {0, 1, 3, 4, 5, 6}, {0}, {{1400, 100, 250}}},
        {44, 43, 5, 1300, {{3, 29}, {4, 12}, {5, 2}}, {2, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4}, {{1350, 600, 300}}},
        {53, 52, 24, 1308, {{6, 34}, {7, 17}, {8, 1}}, [] { auto s = span(11, 22); s.insert(7); return s; }(), {6, 7, 8},
         {{1300, 100, 350}}},
        {47, 45, 12, 1286, {{9, 26}, {10, 18}, {11, 1}}, {8, 10, 23, 24, 25}, {5, 9, 10, 11, 12},
         {{500, 320, 300}, {1300, 200, 200}}},
        {32, 30, 23, 1250, {{12, 20}, {13, 9}, {14, 1}}, {7, 15, 16, 17, 18, 27}, {14, 15}, {{500, 100, 200}, {1350, 560, 200}}},
        {45, 43, 24, 1259, {{15, 12}, {16, 30}, {17, 1}}, {3, 26, 29, 31, 32, 33, 35}, {17, 18, 19},
         {{850, 320, 250}, {1350, 100, 200}}},
        {26, 24, 24, 1224, {{18, 8}, {19, 15}, {20, 1}}, {7, 36, 37}, {20, 21, 22}, {{750, 200, 200}, {1350, 200, 200}}},
        {64, 62, 12, 1346, {{21, 59}, {22, 1}, {23, 2}}, {3, 7, 32, 35, 36, 38}, {0, 7, 9, 10, 18, 23, 24, 25},
         {{690, 100, 250}, {1350, 540, 250}}},
        {47, 45, 24, 1150, {{24, 30}, {25, 14}, {26, 1}}, {7, 15, 16, 17, 18, 38, 39}, {18, 27, 32},
         {{650, 100, 200}, {1350, 460, 250}}},
        {42, 40, 36, 1320, {{27, 35}, {28, 4}, {29, 1}}, {3, 4, 6, 7, 15, 16, 27, 35, 38}, {18, 28, 29, 30, 31},
         {{550, 540, 300}, {1350, 400, 300}}},
    };
    for (int stage = 1; stage <= enemy::kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const auto& table = enemy::stageWaves(stage);
        Summary got = summarise(table);
        const Summary& w = want[size_t(stage - 1)];
        // The fields are compared one at a time so that a failure names the figure that differs.
        EXPECT_EQ(got.entries, w.entries);
        EXPECT_EQ(got.enemies, w.enemies);
        EXPECT_EQ(got.first, w.first);
        EXPECT_EQ(got.last, w.last);
        EXPECT_EQ(got.perKind, w.perKind);  // and so no kind of another stage
        EXPECT_EQ(got.moves, w.moves);
        EXPECT_EQ(got.shots, w.shots);
        EXPECT_EQ(got.keys, w.keys);
        for (const TekiOrder& o : table) {
            EXPECT_LE(o.startCnt, 1400) << "every entry comes well before the boss";
            if (o.shurui == enemy::kKeyItem) {
                EXPECT_EQ(std::make_pair(o.ugokiNo, o.shotNo), std::make_pair(0, 0));
            }
        }
    }
}

TEST(WaveTables, TheEntriesEachStageIsKnownBy) {
    // These entries must be present, but the table may hold others between them. The loops further
    // down append to the same lists, so a stage's laid-out runs are looked up together with its
    // single entries.
    std::map<int, std::vector<Entry>> landmarks = {
        {1, {{24, 0, 540, 0, 3, 0}, {960, 1, 128, 0, 3, 0}, {960, 1, 256, 0, 3, 0}, {960, 1, 384, 0, 3, 0},
             {960, 1, 512, 0, 3, 0}, {1080, 2, 690, 250, 5, 0}, {1128, 2, -50, 250, 6, 0}, {1320, 2, 690, 250, 5, 0}}},
        {2, {{5, 3, 213, 200, 7, 0}, {5, 3, 320, 200, 7, 0}, {5, 3, 426, 200, 7, 0}, {820, 5, 320, 0, 2, 2},
             {1240, 5, 426, 0, 2, 2}}},
        {3, {{24, 8, 320, 200, 7, 6}, {312, 6, 100, 0, 13, 7}, {312, 6, 540, 0, 14, 7}, {1152, 6, 100, 960, 19, 7},
             {1152, 6, 540, 960, 20, 7}, {1308, 6, 100, 0, 21, 7}, {1308, 6, 540, 0, 22, 7}}},
        {4, {{12, 9, 213, -50, 23, 5}, {12, 9, 320, -50, 23, 5}, {12, 9, 426, -50, 23, 5}, {12, 9, 106, -50, 24, 5},
             {12, 9, 530, -50, 24, 5}, {570, 11, 320, 0, 24, 11}}},
        {5, {{400, 12, 50, 200, 7, 14}, {400, 12, 560, 200, 7, 14}, {200, 13, 0, 200, 15, 15}, {950, 14, 320, 200, 27, 15}}},
        {6, {{192, 15, 100, 860, 32, 17}, {552, 17, 320, 0, 3, 19}}},
        {7, {{120, 19, 490, 250, 7, 20}, {874, 20, 320, 200, 37, 22}}},
        {8, {{12, 23, 320, 0, 3, 23}, {1000, 23, 320, 0, 3, 23}}},
        {9, {{24, 24, 50, 200, 7, 32}, {812, 24, 100, 100, 7, 32}, {812, 24, 100, 810, 7, 32}, {908, 24, 320, 760, 7, 32},
             {1150, 26, 100, 300, 39, 27}}},
        {10, {{36, 27, 106, 100, 35, 28}, {48, 27, 212, 50, 35, 28}, {60, 27, 320, 0, 35, 28}, {72, 27, 424, -50, 35, 28},
              {84, 27, 530, -100, 35, 28}, {450, 27, 50, 750, 7, 30}, {750, 29, 320, 200, 27, 31}}},
    };
    // Runs of entries laid out by a rule.
    for (int t = 992; t <= 1160; t += 24)  // stage 2: pairs at x 150 and 490 every 24 frames
        for (int x : {150, 490}) landmarks[2].push_back({t, 3, x, 0, 10, 3});
    // The x positions go down from 534 to 106 and back, twice. One entry every 12 frames puts the
    // 17 of them on frames 372 to 564.
    const int zigzag[] = {534, 428, 320, 214, 106, 214, 320, 428, 534, 428, 320, 214, 106, 214, 320, 428, 534};
    for (int i = 0; i < 17; ++i) landmarks[4].push_back({372 + 12 * i, 10, zigzag[i], 0, 10, 10});  // stage 4's chain
    // Twelve entries rise from the bottom edge, 6 frames apart from 360 to 426, starting at x 540
    // and alternating with 100.
    for (int i = 0; i < 12; ++i) landmarks[8].push_back({360 + 6 * i, 21, i % 2 ? 100 : 540, 960, 32, 0});
    // x runs from 50 to 540 in steps of 70, on frames 1216 to 1258.
    for (int i = 0; i < 8; ++i) landmarks[8].push_back({1216 + 6 * i, 21, 50 + 70 * i, 0, 38, 7});  // across the top
    // Picks up the same 6-frame beat at 1264. It starts at 470, not 540, so the turning point is
    // not repeated, and reaches x 50 on frame 1300.
    for (int i = 0; i < 7; ++i) landmarks[8].push_back({1264 + 6 * i, 21, 470 - 70 * i, 0, 38, 7});  // and back
    // Looks each entry up by value, wherever it stands in the table, so this test does not depend
    // on the order of entries.
    for (const auto& [stage, entries] : landmarks) {
        std::vector<Entry> table;
        for (const TekiOrder& o : enemy::stageWaves(stage)) table.push_back(asTuple(o));
        for (const Entry& e : entries)
            EXPECT_NE(std::find(table.begin(), table.end(), e), table.end())
                << "stage " << stage << " lacks (" << std::get<0>(e) << ", " << std::get<1>(e) << ", " << std::get<2>(e)
                << ", " << std::get<3>(e) << ", " << std::get<4>(e) << ", " << std::get<5>(e) << ")";
    }
}

// Entries of one kind must alternate between two edges, and each must use a pattern that belongs
// to its edge. Stage 1's kind 2 starts at x 690 with pattern 5 on frame 1080, then at -50 with
// pattern 6 on frame 1128.
TEST(WaveTables, SideEntriesTakeTurnsFromEachEdge) {
    struct Edge {
        int x;
        std::set<int> moves;  // each heads away from its edge
    };
    struct Case {
        int stage, kind;
        Edge first, other;  // in the order the kind comes in
    };
    const Case cases[] = {
        {1, 2, {690, {5}}, {-50, {6}}},            // the big bins sweep across
        {5, 13, {0, {15, 17}}, {640, {16, 18}}},   // the scans
    };
    for (const Case& c : cases) {
        std::vector<TekiOrder> side;
        // Filtering keeps the table's order, which the even and odd positions below rely on: even
        // ones belong to the first edge and odd ones to the other.
        for (const TekiOrder& o : enemy::stageWaves(c.stage))
            if (o.shurui == c.kind) side.push_back(o);
        // Asserted first so that a missing or nearly empty kind cannot pass by leaving the loop
        // with little to check. Four entries mean two from each edge.
        ASSERT_GE(side.size(), 4u);
        for (size_t i = 0; i < side.size(); ++i) {
            const Edge& e = i % 2 ? c.other : c.first;
            EXPECT_EQ(side[i].posX, e.x) << "stage " << c.stage << " at " << side[i].startCnt;
            EXPECT_EQ(e.moves.count(side[i].ugokiNo), 1u) << "stage " << c.stage << " at " << side[i].startCnt;
        }
    }
}

// Two rules hold on the gaps between arrivals. Over the whole stream a gap may equal the one
// before it, but within the sweep each must be strictly shorter.
TEST(WaveTables, StageSixEndsInAStreamThatSweepsWithEverShorterGaps) {
    std::vector<TekiOrder> stream;
    // Kind 16 also arrives earlier in the stage, so the frame limit picks out the closing stream.
    for (const TekiOrder& o : enemy::stageWaves(6))
        if (o.shurui == 16 && o.startCnt >= 1022) stream.push_back(o);
    ASSERT_GE(stream.size(), 8u);
    EXPECT_EQ(stream.front().startCnt, 1022);
    EXPECT_EQ(stream.back().startCnt, 1259);
    for (const TekiOrder& o : stream) EXPECT_EQ(std::make_pair(o.ugokiNo, o.shotNo), std::make_pair(35, 17));
    // No gap of the stream is longer than the one before it.
    for (size_t i = 2; i < stream.size(); ++i)
        EXPECT_LE(stream[i].startCnt - stream[i - 1].startCnt, stream[i - 1].startCnt - stream[i - 2].startCnt)
            << "at " << stream[i].startCnt;
    // The sweep: from x 50 out to 590 and back to 50, each gap shorter than the one before
    // (the one that leads into it too), down to 6.
    auto out = std::find_if(stream.begin(), stream.end(), [](const TekiOrder& o) { return o.posX == 50; });
    // The entry before the sweep is read below to get the starting gap, so the sweep must not
    // begin at the stream's first entry.
    ASSERT_NE(out, stream.begin());
    auto turn = std::find_if(out, stream.end(), [](const TekiOrder& o) { return o.posX == 590; });
    // Also catches a stream with no entry at x 50: the search for 590 then starts at the end and
    // finds nothing.
    ASSERT_NE(turn, stream.end());
    EXPECT_EQ(stream.back().posX, 50);
    int gap = out->startCnt - (out - 1)->startCnt;
    for (auto it = out + 1; it != stream.end(); ++it) {
        // x must rise on every step up to and including the turn at 590, and must not rise on any
        // step after it.
        EXPECT_EQ(it->posX > (it - 1)->posX, it <= turn) << "at " << it->startCnt;
        int g = it->startCnt - (it - 1)->startCnt;
        EXPECT_LT(g, gap) << "at " << it->startCnt;
        gap = g;
    }
    EXPECT_EQ(gap, 6);
}

TEST(WaveTables, OutsideTheTenStagesThereIsNothing) {
    // The last value, 1 << 40, does not fit in a 32-bit int.
    for (int64_t stage : {int64_t{0}, int64_t{11}, int64_t{-1}, int64_t{1} << 40}) {
        EXPECT_TRUE(enemy::stageWaves(stage).empty()) << stage;
        EXPECT_EQ(enemy::dumpWaves(stage), "") << stage;
    }
}

TEST(WaveTables, TheDumpIsTheTableOneEntryALine) {
    for (int stage = 1; stage <= enemy::kStageCount; ++stage) {
        // Reading the dump back must give the same entries in the same order, which ties the
        // writer and the reader to one format. A change to either side alone fails here.
        std::vector<TekiOrder> back = enemy::parseWaveTable("dump", enemy::dumpWaves(stage));
        EXPECT_EQ(back, enemy::stageWaves(stage)) << "stage " << stage;
    }
    std::string two = enemy::dumpWaves(2);
    EXPECT_EQ(two.substr(0, two.find('\n') + 1), "5 3 213 200 7 0\n");
    // One newline per entry, keys included: stage 2 has 43 enemies and one key.
    EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 44);
    // The newlines on both sides make this match a whole line, so a frame number such as 112 could
    // not satisfy it.
    EXPECT_NE(enemy::dumpWaves(4).find("\n12 9 106 -50 24 5\n"), std::string::npos);
}

TEST(WaveTables, TheReaderTakesCommentsBlankLinesAndAnyWhiteSpace) {
    // The text combines a comment line, empty lines, leading spaces, a tab, a comment after an
    // entry, a carriage return before the newline and a last line without a newline. Just two
    // entries must come out of it.
    auto t = enemy::parseWaveTable("x.waves", "# a score\n\n  24\t0  540 0 3 0   # the first\r\n\n1400 100 100 250 0 0");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], TekiOrder(24, 0, 540, 0, 3, 0));
    EXPECT_EQ(t[1], TekiOrder(1400, 100, 100, 250, 0, 0));
    EXPECT_TRUE(enemy::parseWaveTable("x.waves", "").empty());
}

TEST(WaveTables, AMalformedTableNamesItsFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"24 0 540 0 3", "stage07.waves line 1: only 5 numbers"},
        {"# head\n\n24 0 540 0 3 0 9", "stage07.waves line 3: more than six numbers"},
        {"24 0 5x40 0 3 0", "stage07.waves line 1: '5x40' is not a whole number"},
        {"24 0 540 0 3 0\n24 zero 540 0 3 0", "stage07.waves line 2: 'zero' is not a whole number"},
        {"24 0 540 0 3 +1", "stage07.waves line 1: '+1' is not a whole number"},
        {"99999999999 0 540 0 3 0", "stage07.waves line 1: '99999999999' is not a whole number"},
        {"1401 0 540 0 3 0", "stage07.waves line 1: startCnt 1401 is outside 0 … 1400"},
        {"1440 100 320 250 0 0", "stage07.waves line 1: startCnt 1440 is outside 0 … 1400"},
        {"-1 0 540 0 3 0", "stage07.waves line 1: startCnt -1 is outside"},
        {"24 30 540 0 3 0", "stage07.waves line 1: shurui 30 is neither an enemy kind (0 … 29) nor the key item (100)"},
        {"24 0 540 0 40 0", "stage07.waves line 1: ugokiNo 40 is outside 0 … 39"},
        {"24 0 540 0 3 33", "stage07.waves line 1: shotNo 33 is outside 0 … 32"},
        // Text quoted from the table: control bytes written out, cut at 80 characters.
        {"24 0 \x1b[31m\x01 0 3 0", "stage07.waves line 1: '\\x1B[31m\\x01' is not a whole number"},
        {"24 0 540 0 3 0 9\r\x1b", "stage07.waves line 1: more than six numbers in '24 0 540 0 3 0 9\\r\\x1B'"},
    };
    for (const Case& c : cases) {
        try {
            enemy::parseWaveTable("stage07.waves", c.text);
            // Reached only when the reader accepts the text. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const enemy::WaveTableError& e) {
            // Only the start of the message is compared, so an expected text may stop early, as
            // the one for startCnt -1 does.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    std::string full;
    // The loop includes the limit itself, so it writes 201 valid lines and the last one is the
    // first too many.
    for (int i = 0; i <= TekiMaker::TEKI_ORDER_MAX; ++i) full += "24 0 540 0 3 0\n";
    EXPECT_THROW(
        {
            try {
                enemy::parseWaveTable("big.waves", full);
            } catch (const enemy::WaveTableError& e) {
                // EXPECT_THROW checks only the type, so the text is compared here and the
                // exception is thrown on for the outer check to see.
                EXPECT_STREQ(e.what(), "big.waves line 201: more than 200 entries");
                throw;
            }
        },
        enemy::WaveTableError);
}
