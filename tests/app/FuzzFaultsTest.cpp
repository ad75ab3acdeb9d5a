// Faults the fuzz targets (fuzz/) found, each kept as a case.
#include <gtest/gtest.h>

#include <vector>

#include "app/Replay.h"
#include "game/save/SaveCodec.h"

// A picture is written tagged; the tag must not count as a level of nesting, or a record
// that read back at the deepest level (its picture bare) is saved as one that no longer
// reads (found by fuzz_save_primary and fuzz_save_entry).
TEST(FuzzFaults, APictureAtTheDeepestLevelReadsBackAfterItIsWritten) {
    int deepest = 0;
    for (int depth = 1; depth <= save::kMaxDepth + 2; ++depth) {
        std::vector<uint8_t> bare(size_t(depth), 0x81);  // arrays of one element, nested
        bare.push_back(0x41);                             // a byte string of one byte: a picture
        bare.push_back(0x07);
        save::Value v;
        if (save::decodeValue(bare, v) != save::DecodeStatus::Ok) continue;
        deepest = depth;
        std::vector<uint8_t> written = save::encodeValue(v);
        save::Value back;
        ASSERT_EQ(save::decodeValue(written, back), save::DecodeStatus::Ok) << "nested " << depth;
        EXPECT_TRUE(back == v) << "nested " << depth;
        // The same as a whole record's value, as the store saves it.
        std::vector<uint8_t> map = {0xa1, 0x61, 'k'};
        for (uint8_t b : bare) map.push_back(b);
        if (save::decodeValue(map, v) != save::DecodeStatus::Ok) continue;
        save::Record r = *v.asObject(), again;
        EXPECT_EQ(save::decodeFile(save::encodeFile(r), again), save::DecodeStatus::Ok) << "nested " << depth;
    }
    EXPECT_GE(deepest, save::kMaxDepth - 1);
    // A picture's tag around anything but a byte string is damage, however deep it goes.
    std::vector<uint8_t> tags;
    for (int i = 0; i < 100000; ++i) tags.insert(tags.end(), {0xda, 0x74, 0x76, 0x72, 0x61});
    tags.push_back(0x40);
    save::Value v;
    EXPECT_EQ(save::decodeValue(tags, v), save::DecodeStatus::Damaged);
}

// A key name is what follows the words before it, whatever white space cuts them: it was
// cut at spaces only, so a form feed before it left an empty name that wrote out as a
// line no longer read (found by fuzz_replay_file).
TEST(FuzzFaults, AReplayedKeyNameIsCutAtTheSameWhiteSpaceAsTheWords) {
    const std::string head =
        "tovra-replay 1\nbattles 1\nbattle\nstage 4\ncreature 2\nseed 1\nlv 30\nstageNo 5\nchapterNo 8\n"
        "hiscore 1200\nsoundNg 0\nscreen desktop\nfinger 1\nleadin 16\nbackdrop 0\n";
    struct Case {
        const char* line;
        const char* key;
    } cases[] = {
        {"input 40 38 keydown\f1 W", "W"},
        {"input 40 38 keydown 1\tLeft Shift \r", "Left Shift"},
        {"input 41 39 keyup\vW", "W"},
        {"input 41 39 keyup  a\fb", "a\fb"},
    };
    for (const Case& c : cases) {
        std::vector<BattleReplay> battles, back;
        std::string error;
        ASSERT_TRUE(parseReplay(head + c.line + "\nend 1500 1441 0123456789abcdef\n", battles, error)) << error;
        ASSERT_EQ(battles[0].inputs.size(), 1u);
        EXPECT_EQ(battles[0].inputs[0].key, c.key);
        const std::string written = formatReplay(battles);
        ASSERT_TRUE(parseReplay(written, back, error)) << c.line << ": " << error;
        EXPECT_EQ(formatReplay(back), written);
    }
}
