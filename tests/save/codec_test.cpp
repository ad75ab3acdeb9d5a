// The save encoding: exact round trips, the bytes other CBOR tools expect, and refusal
// of everything malformed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "game/save/SaveCodec.h"
#include "tests/save/SaveTestUtil.h"

using namespace save;
using savetest::hex;
using savetest::unhex;

namespace {

// A quiet NaN with extra bits (0xBEEF) in its low end. The bits are copied in with memcpy because
// arithmetic or a cast would not keep a chosen pattern. A codec that turned every NaN into the
// default one would lose them and fail the round trip.
double nanWithPayload() {
    uint64_t bits = 0x7FF800000000BEEFull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

// Encodes each value, decodes it again and compares both the value and its kind. The comparison
// rests on Value's own equality, which is stricter than that of double; the next test pins down
// that strictness, without which this one would prove little.
TEST(SaveCodec, EveryKindOfValueRoundTripsExactly) {
    const double inf = std::numeric_limits<double>::infinity();
    // The unset elements 1, 2 and 4 stay default-constructed Values, which differ from null. The
    // trailing hole matters as well: an encoder that stopped at the last set element would bring
    // back four elements instead of five.
    Array holes(5);  // [1, hole, hole, "x", hole]
    holes[0] = 1;
    holes[3] = "x";
    // The integers sit on both sides of each point where a CBOR head grows: 23 fits in the first
    // byte and 24 needs one more, then 255/256, 65535/65536 and 2^32-1/2^32. A negative n is
    // stored as -1 - n, so -24 becomes 23 and still fits in one byte, while -25 becomes 24 and
    // takes two.
    const Value cases[] = {
        Value(0), Value(23), Value(24), Value(-1), Value(-24), Value(-25), Value(255), Value(256), Value(65535),
        Value(65536), Value(int64_t(4294967295)), Value(int64_t(4294967296)),
        Value(std::numeric_limits<int64_t>::max()), Value(std::numeric_limits<int64_t>::min()),
        Value(0.0), Value(-0.0), Value(3.0), Value(0.1), Value(-1e300), Value(5e-324), Value(inf), Value(-inf),
        Value(nanWithPayload()), Value(std::numeric_limits<double>::quiet_NaN()),
        Value(""), Value("ｗｗｗ ぴぶ１号"), Value("emoji \xF0\x9F\x8C\xB1 and a NUL: " + std::string(1, '\0') + "!"),
        Value(true), Value(false), Value(nullptr), Value(),
        Value(Array{}), Value(holes), Value(Array{Value(Array{Value(Array{Value(1.5)})}), Value(Object{})}),
        Value(Object{{"a", 1}, {"b", Array{Value(), Value(nullptr)}}, {"", "empty key"}}),
        Value(Picture{}), Value(Picture{{0x89, 'P', 'N', 'G', 0, 255}}),
    };
    for (const Value& v : cases) {
        std::vector<uint8_t> bytes = encodeValue(v);
        Value back;
        ASSERT_EQ(decodeValue(bytes, back), DecodeStatus::Ok) << v.debugString() << " " << hex(bytes);
        EXPECT_EQ(back, v) << v.debugString() << " came back as " << back.debugString();
        EXPECT_EQ(back.kind(), v.kind()) << v.debugString();
    }
}

// With plain double comparison 0.0 would equal -0.0 and a NaN would differ from itself, so a lost
// sign would pass unseen and a correct NaN would fail. Equality also has to reach into arrays,
// where a hole and a null are different elements.
TEST(SaveCodec, EqualityTellsIntegersFromRealsAndComparesRealsByBits) {
    EXPECT_NE(Value(3), Value(3.0));
    EXPECT_NE(Value(0.0), Value(-0.0));
    EXPECT_EQ(Value(nanWithPayload()), Value(nanWithPayload()));
    EXPECT_NE(Value(nullptr), Value());
    EXPECT_NE(Value(Array{Value()}), Value(Array{Value(nullptr)}));
}

TEST(SaveCodec, WritesTheBytesOtherCborToolsExpect) {
    struct Case {
        Value v;
        const char* bytes;
    };
    // Examples of RFC 8949 appendix A (with reals always as float64).
    const Case cases[] = {
        {0, "00"}, {23, "17"}, {24, "1818"}, {100, "1864"}, {1000, "1903e8"}, {1000000, "1a000f4240"},
        {int64_t(1000000000000), "1b000000e8d4a51000"}, {-1, "20"}, {-1000, "3903e7"},
        {std::numeric_limits<int64_t>::min(), "3b7fffffffffffffff"}, {1.5, "fb3ff8000000000000"},
        {-0.0, "fb8000000000000000"}, {false, "f4"}, {true, "f5"}, {nullptr, "f6"}, {Value(), "f7"},
        {"", "60"}, {"a", "6161"}, {"\xE6\xB0\xB4", "63e6b0b4"}, {Array{}, "80"},
        {Array{1, Array{2, 3}, Array{4, 5}}, "8301820203820405"}, {Object{}, "a0"},
        {Object{{"a", 1}, {"b", Array{2, 3}}}, "a26161016162820203"},
        {Picture{{1, 2}}, "da7476726142" "0102"},
    };
    // Comparing as hex shows the exact bytes on failure. Worked example: -1000 is stored as 999,
    // which is 0x03e7, behind the head 39 for a negative integer with two bytes, giving 3903e7.
    // The picture is a head da with a four-byte tag, then 42 for a byte string of two bytes, then
    // 01 02.
    for (const Case& c : cases) EXPECT_EQ(hex(encodeValue(c.v)), c.bytes) << c.v.debugString();
}

// The decoder takes more forms than the encoder writes: half and single floats are widened to
// double, and items of indefinite length are read up to their break byte ff. Encoding such a value
// again therefore need not give the same bytes.
TEST(SaveCodec, ReadsWhatOtherCborWritersMayUse) {
    struct Case {
        const char* bytes;
        Value v;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // In 5f42010243030405ff the chunks 01 02 and 03 04 05 are joined into one picture of five
    // bytes. A byte string without the picture tag also reads as a picture, and the self-describe
    // tag d9d9f7 is dropped, leaving the empty map behind it.
    const Case cases[] = {
        {"f93c00", 1.0}, {"f97bff", 65504.0}, {"f90001", std::ldexp(1.0, -24)}, {"f9fc00", -inf},
        {"f98000", -0.0}, {"fa47c35000", 100000.0}, {"fa7f800000", inf},
        {"9fff", Array{}}, {"9f018202039f0405ffff", Array{1, Array{2, 3}, Array{4, 5}}},
        {"bf61610161629f0203ffff", Object{{"a", 1}, {"b", Array{2, 3}}}},
        {"7f657374726561646d696e67ff", "streaming"}, {"5f42010243030405ff", Picture{{1, 2, 3, 4, 5}}},
        {"4401020304", Picture{{1, 2, 3, 4}}}, {"d9d9f7a0", Object{}},
        {"1800", 0}, {"190001", 1},  // longer heads than needed are fine
    };
    for (const Case& c : cases) {
        Value back;
        ASSERT_EQ(decodeValue(unhex(c.bytes), back), DecodeStatus::Ok) << c.bytes;
        EXPECT_EQ(back, c.v) << c.bytes << " read as " << back.debugString();
    }
    // NaN is checked apart from the table because equality goes by bits, and this test does not
    // fix which bit pattern a widened half-precision NaN gets, only that the result is a real and
    // a NaN.
    Value nan;
    ASSERT_EQ(decodeValue(unhex("f97e00"), nan), DecodeStatus::Ok);
    EXPECT_TRUE(std::isnan(*nan.asReal()));
}

// Truncated means the input ended before the item was complete; Damaged means that bytes which are
// there cannot be right. So 8301 is short of two elements, while 8301020304 holds a complete array
// of three followed by a stray byte.
TEST(SaveCodec, RefusesMalformedInputWithAClearStatus) {
    struct Case {
        const char* bytes;
        DecodeStatus status;
        const char* why;
    };
    // The absurd lengths claim 2^63-1 elements or bytes with next to nothing behind them, so a
    // decoder must not reserve memory on the strength of a length alone. 3b8000000000000000 stands
    // for -1 - 2^63, just one below the smallest int64_t.
    const Case cases[] = {
        {"", DecodeStatus::Truncated, "nothing"},
        {"19", DecodeStatus::Truncated, "head cut short"},
        {"6261", DecodeStatus::Truncated, "text cut short"},
        {"8301020304", DecodeStatus::Damaged, "bytes after the item"},
        {"8301", DecodeStatus::Truncated, "array cut short"},
        {"9b7fffffffffffffff", DecodeStatus::Truncated, "absurd array length"},
        {"5b7fffffffffffffff00", DecodeStatus::Truncated, "absurd byte-string length"},
        {"bb7fffffffffffffff", DecodeStatus::Truncated, "absurd map length"},
        {"a2616101616102", DecodeStatus::Damaged, "a key twice"},
        {"a10101", DecodeStatus::Damaged, "a key that is no text"},
        {"62c328", DecodeStatus::Damaged, "invalid UTF-8"},
        {"63eda080", DecodeStatus::Damaged, "a UTF-16 surrogate in UTF-8"},
        {"62c0af", DecodeStatus::Damaged, "overlong UTF-8"},
        {"1c", DecodeStatus::Damaged, "reserved additional information"},
        {"ff", DecodeStatus::Damaged, "a break outside an indefinite item"},
        {"1bffffffffffffffff", DecodeStatus::Damaged, "an integer beyond 64 signed bits"},
        {"3b8000000000000000", DecodeStatus::Damaged, "a negative integer beyond 64 signed bits"},
        {"c11a514b67b0", DecodeStatus::Damaged, "a tag we do not know"},
        {"da7476726101", DecodeStatus::Damaged, "a picture tag around no bytes"},
        {"f0", DecodeStatus::Damaged, "an unassigned simple value"},
        {"f820", DecodeStatus::Damaged, "a one-byte simple value"},
        {"5f6161ff", DecodeStatus::Damaged, "a text chunk inside a byte string"},
        {"9f01", DecodeStatus::Truncated, "an indefinite array without its break"},
        {"1f", DecodeStatus::Damaged, "an indefinite integer"},
    };
    for (const Case& c : cases) {
        // The preset 42 shows that decodeValue leaves its output alone on failure. The record
        // decoders tested further down keep a different rule: they empty theirs.
        Value v = 42;
        EXPECT_EQ(decodeValue(unhex(c.bytes), v), c.status) << c.why;
        EXPECT_EQ(v, Value(42)) << "output touched: " << c.why;
    }
}

TEST(SaveCodec, RefusesNestingBeyondTheLimitButTakesItUpToTheLimit) {
    auto nested = [](int depth) {
        // 0x81 is the head of an array with one element, so nested(2) is 81 81 00, or [[0]]. The
        // integer at the end then lies at depth 2, and nested(kMaxDepth) puts it exactly on the
        // limit.
        std::vector<uint8_t> b(depth, 0x81);  // [[[...]]]
        b.push_back(0x00);
        return b;
    };
    Value v;
    EXPECT_EQ(decodeValue(nested(kMaxDepth), v), DecodeStatus::Ok);
    EXPECT_EQ(decodeValue(nested(kMaxDepth + 1), v), DecodeStatus::Damaged);
    EXPECT_EQ(decodeValue(nested(100000), v), DecodeStatus::Damaged);  // no stack overflow
}

TEST(SaveCodec, TextThatIsNoUtf8IsWrittenWithReplacementCharacters) {
    // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte sequence that the following space
    // does not continue. Each of the two bytes becomes its own U+FFFD, and the space after them
    // survives.
    Value bad(std::string("ok \xFF\xC3 end"));
    Value back;
    ASSERT_EQ(decodeValue(encodeValue(bad), back), DecodeStatus::Ok);
    EXPECT_EQ(back, Value("ok \xEF\xBF\xBD\xEF\xBF\xBD end"));
    // Keys need the same repair as values. The decoder refuses invalid UTF-8, so a key written as
    // it stands would make the whole file unreadable and not just this one entry.
    Record r{{"name\xFF", bad}};
    Record rr;
    ASSERT_EQ(decodeFile(encodeFile(r), rr), DecodeStatus::Ok);
    EXPECT_EQ(rr.size(), 1u);
}

TEST(SaveCodec, Crc32MatchesTheStandardCheckValue) {
    const char* s = "123456789";
    EXPECT_EQ(crc32({reinterpret_cast<const uint8_t*>(s), 9}), 0xCBF43926u);
    EXPECT_EQ(crc32({}), 0u);
    // in pieces, as well as whole
    std::vector<uint8_t> big(1000);
    // A pattern that varies from byte to byte, so that bytes skipped or taken twice at the seam
    // would change the sum.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + 3);
    uint32_t whole = crc32(big);
    // The second argument carries on from an earlier sum: the first 333 bytes are summed, and that
    // result seeds the sum of the other 667. The empty input giving 0 fits this, since 0 is then
    // the seed for a fresh start.
    uint32_t parts = crc32(std::span(big).subspan(333), crc32(std::span(big).first(333)));
    EXPECT_EQ(whole, parts);
}

// The cases follow the header's layout: magic in bytes 0 to 3, version in 4 and 5, flags in 6 and
// 7, payload length in 8 to 11, payload from byte 12, and the checksum in the last four bytes.
// Numbers are big-endian, so index 5 is the low byte of the version. A change to the layout must
// move these offsets too.
TEST(SaveCodec, FileHeaderTellsShortFilesFromDamagedOnes) {
    Record r = savetest::realisticRecord(7);
    std::vector<uint8_t> file = encodeFile(r);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "TVRS");
    Record back;
    ASSERT_EQ(decodeFile(file, back), DecodeStatus::Ok);
    EXPECT_EQ(back, r);

    auto with = [&](size_t at, uint8_t value) {
        auto f = file;
        f[at] = value;
        return f;
    };
    auto bigLength = file;
    // Byte 8 is the highest of the length, so the field now claims about 2 GiB. That is refused as
    // Damaged and not as Truncated, because no valid file could have such a length, however many
    // bytes were still to come.
    bigLength[8] = 0x7F;  // length field far beyond the file and the limit
    auto longer = file;
    longer.push_back(0);
    // An empty record has a payload of one byte, a0, so this file is 12 + 1 + 4 = 17 bytes long
    // and its payload is byte 12 alone.
    auto wrongPayload = encodeFile(Record{});
    wrongPayload[12] = 0x80;  // an array where the record belongs (checksum fixed below)
    {
        // The checksum covers header and payload, here the first 13 bytes, and goes into bytes 13
        // to 16 with the highest byte first. If it were left stale, the file would be refused for
        // its checksum and the check for a map would never be reached.
        uint32_t crc = crc32(std::span(wrongPayload).first(13));
        for (int i = 0; i < 4; ++i) wrongPayload[13 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    struct Case {
        std::vector<uint8_t> bytes;
        DecodeStatus status;
        const char* why;
    };
    const Case cases[] = {
        {{}, DecodeStatus::Truncated, "empty file"},
        {{'T', 'V'}, DecodeStatus::Truncated, "cut inside the magic"},
        {{'X', 'V'}, DecodeStatus::Damaged, "wrong magic, short"},
        {std::vector<uint8_t>(file.begin(), file.end() - 1), DecodeStatus::Truncated, "checksum cut"},
        {with(0, 'X'), DecodeStatus::Damaged, "wrong magic"},
        {with(5, 3), DecodeStatus::Damaged, "unknown version"},
        {with(7, 1), DecodeStatus::Damaged, "unknown flags"},
        {bigLength, DecodeStatus::Damaged, "absurd length"},
        {longer, DecodeStatus::Damaged, "bytes after the checksum"},
        {with(20, file[20] ^ 0x10), DecodeStatus::Damaged, "payload changed"},
        {wrongPayload, DecodeStatus::Damaged, "payload is no map"},
    };
    for (const Case& c : cases) {
        // The leftover entry proves that a failed decodeFile empties the record, so a caller
        // cannot mistake old contents for what the file held.
        Record out{{"left", 1}};
        EXPECT_EQ(decodeFile(c.bytes, out), c.status) << c.why;
        EXPECT_TRUE(out.empty()) << c.why;
    }
}

TEST(SaveCodec, ATwoSlotFileGivesItsNewestWholeSlot) {
    Record older{{"who", "older"}}, newer{{"who", "newer"}};
    std::vector<uint8_t> a, b;
    encodeSlot(older, 7, a);
    encodeSlot(newer, 8, b);
    // Both slots of a file have the same size, so it is derived from the longer of the two encoded
    // records.
    const uint64_t size = slotSizeFor(std::max(a.size(), b.size()));
    ASSERT_EQ(size % kSlotAlign, 0u);
    auto file = [&](const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
        auto f = slotFile(first, size);
        // slotFile fills in slot 0 only; slot 1 starts exactly `size` bytes into the file. The
        // records are shorter than a slot, and the rest of each slot is padding.
        std::copy(second.begin(), second.end(), f.begin() + static_cast<std::ptrdiff_t>(size));
        return f;
    };
    auto broken = [](std::vector<uint8_t> slot) {
        // The bit is flipped before the slot is padded, so it always falls inside the encoded
        // record, where the checksum must notice it. A flip in the padding would prove nothing.
        slot[slot.size() / 2] ^= 0x08;
        return slot;
    };
    auto cut = [](std::vector<uint8_t> f, size_t n) {
        f.resize(n);
        return f;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DecodeStatus status;
        const char* who;  // the record read
        int slot;
        bool otherWhole;
    };
    // The sequence number decides, not the position: 8 beats 7 from either slot. A torn slot falls
    // back to the other one, which is what lets a write that was interrupted leave the earlier
    // record readable. otherWhole tells whether the slot not chosen could have been read as well.
    const Case cases[] = {
        {"newer in slot 1", file(a, b), DecodeStatus::Ok, "newer", 1, true},
        {"newer in slot 0", file(b, a), DecodeStatus::Ok, "newer", 0, true},
        {"newer slot torn", file(a, broken(b)), DecodeStatus::Ok, "older", 0, false},
        {"older slot torn", file(broken(a), b), DecodeStatus::Ok, "newer", 1, false},
        {"slot 1 never written", slotFile(a, size), DecodeStatus::Ok, "older", 0, false},
        {"both torn", file(broken(a), broken(b)), DecodeStatus::Damaged, nullptr, -1, false},
        {"cut after slot 0", cut(file(a, b), a.size() + 10), DecodeStatus::Ok, "older", 0, false},
        {"cut inside slot 0", cut(file(a, b), a.size() - 1), DecodeStatus::Truncated, nullptr, -1, false},
        {"cut inside its header", cut(file(a, b), 10), DecodeStatus::Truncated, nullptr, -1, false},
    };
    for (const Case& c : cases) {
        Record out{{"left", 1}};
        PrimaryLayout layout;
        ASSERT_EQ(decodePrimary(c.bytes, out, layout), c.status) << c.what;
        EXPECT_EQ(layout.version, kSlotVersion) << c.what;
        // Without a readable record there is no slot or sequence to compare, but the layout
        // version checked above is reported even then.
        if (!c.who) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(out.at("who"), Value(c.who)) << c.what;
        EXPECT_EQ(layout.slot, c.slot) << c.what;
        EXPECT_EQ(layout.otherWhole, c.otherWhole) << c.what;
        EXPECT_EQ(layout.sequence, std::string(c.who) == "newer" ? 8u : 7u) << c.what;
    }
    // a file of the earlier layout still reads, and says so
    Record out;
    PrimaryLayout layout;
    ASSERT_EQ(decodePrimary(encodeFile(newer), out, layout), DecodeStatus::Ok);
    EXPECT_EQ(layout.version, kFileVersion);
    EXPECT_EQ(out, newer);
}

TEST(SaveCodec, TheSecondaryEntryCarriesACheckOverItsRowsAndCounter) {
    Record r = savetest::realisticRecord(9);
    const Rows good = encodeEntry(r);
    ASSERT_EQ(good.size(), r.size() + 1);
    // Every change works on a fresh copy of the good rows, so the cases cannot affect one another.
    auto with = [&](auto change) {
        Rows rows = good;
        change(rows);
        return rows;
    };
    struct Case {
        const char* what;
        Rows rows;
        EntryCheck check;
    };
    const Case cases[] = {
        {"as written", good, EntryCheck::Whole},
        {"an earlier version's entry", with([](Rows& x) { x.erase(kEntryCheckKey); }), EntryCheck::Unchecked},
        {"a value changed", with([](Rows& x) { x["lv"] = encodeValue(Value(98)); }), EntryCheck::Broken},
        {"the counter changed", with([](Rows& x) { x["savelastIterator"] = encodeValue(Value(10)); }), EntryCheck::Broken},
        {"a key changed", with([](Rows& x) {
             // The value stays the same and only its key differs, which shows that the check
             // covers the keys too.
             x["l\x01"] = x["lv"];
             x.erase("lv");
         }),
         EntryCheck::Broken},
        {"a row lost", with([](Rows& x) { x.erase("exp"); }), EntryCheck::Broken},
        {"a row nobody wrote", with([](Rows& x) { x["zz"] = encodeValue(Value(1)); }), EntryCheck::Broken},
        {"a row that is no CBOR", with([](Rows& x) { x["exp"] = {0x1c}; }), EntryCheck::Broken},
        {"the check itself damaged", with([](Rows& x) { x[kEntryCheckKey] = {0x1c}; }), EntryCheck::Broken},
    };
    for (const Case& c : cases) {
        Record out{{"left", 1}};
        EXPECT_EQ(decodeEntry(c.rows, out), c.check) << c.what;
        // Whole and Unchecked both deliver the full record, and the check row itself does not turn
        // up in it. Only Broken empties the output, even where a single row is bad and the others
        // could be decoded.
        if (c.check == EntryCheck::Broken) EXPECT_TRUE(out.empty()) << c.what;
        else EXPECT_EQ(out, r) << c.what;
    }
}

TEST(SaveCodec, TheTwoSlotLayoutIsFoundFromEitherSlot) {
    Record older{{"who", "older"}}, newer{{"who", "newer"}};
    std::vector<uint8_t> a, b;
    encodeSlot(older, 7, a);
    encodeSlot(newer, 8, b);
    // S = 4096 (the size these records get) and S = 8192 (slot 1 further on)
    auto file = [&](uint64_t size) {
        // The slot size is not handed to the decoder, which has to work it out from the bytes. Two
        // sizes are tried so that a fixed guess of 4096 for the start of slot 1 would fail.
        auto f = slotFile(a, size);
        std::copy(b.begin(), b.end(), f.begin() + static_cast<std::ptrdiff_t>(size));
        return f;
    };
    using Change = std::function<void(std::vector<uint8_t>&, uint64_t)>;
    auto slot0First = [](std::vector<uint8_t>& f, uint64_t) { f[0] ^= 0xFF; };
    auto slot0Version = [](std::vector<uint8_t>& f, uint64_t) { f[5] ^= 0x01; };
    auto slot0Length = [](std::vector<uint8_t>& f, uint64_t) { f[8] = 0xFF; };
    // With S = 4096 this wipes slot 0 completely; with S = 8192 it wipes the half that holds the
    // record. Either way slot 0 gives no hint of where slot 1 begins.
    auto firstPageZeroed = [](std::vector<uint8_t>& f, uint64_t) { std::fill(f.begin(), f.begin() + 4096, 0); };
    auto junk = [](size_t n) { return [n](std::vector<uint8_t>& f, uint64_t) { f.insert(f.end(), n, 0xA5); }; };
    auto cutAfterSlot1 = [&](size_t extra) {
        // `extra` is captured by value because the returned lambda outlives this call, and a
        // reference to the parameter would dangle. The cut falls at or after the last byte of slot
        // 1's record, so only padding is lost.
        return [&, extra](std::vector<uint8_t>& f, uint64_t size) { f.resize(static_cast<size_t>(size) + b.size() + extra); };
    };
    struct Case {
        const char* what;
        std::vector<Change> changes;
        bool twoSlots;  // the file is still exactly two slots
    };
    const Case cases[] = {
        {"slot 0's magic damaged", {slot0First}, true},
        {"slot 0's version damaged", {slot0Version}, true},
        {"slot 0's length damaged", {slot0Length}, true},
        {"the first page zeroed", {firstPageZeroed}, true},
        {"a few bytes appended", {junk(100)}, false},
        {"a page of junk appended", {junk(4096)}, false},
        {"cut inside slot 1's padding", {cutAfterSlot1(10)}, false},
        {"cut right after slot 1's checksum", {cutAfterSlot1(0)}, false},
        {"slot 0 zeroed and bytes appended", {firstPageZeroed, junk(77)}, false},
        {"slot 0 damaged and cut inside slot 1's padding", {slot0First, cutAfterSlot1(1)}, false},
    };
    for (uint64_t size : {uint64_t(4096), uint64_t(8192)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", S = " << size);
            auto bytes = file(size);
            for (const Change& change : c.changes) change(bytes, size);
            Record out;
            PrimaryLayout layout;
            ASSERT_EQ(decodePrimary(bytes, out, layout), DecodeStatus::Ok);
            EXPECT_EQ(out, newer);
            EXPECT_EQ(layout.version, kSlotVersion);
            EXPECT_EQ(layout.slot, 1);
            EXPECT_EQ(layout.sequence, 8u);
            // the next write goes over slot 0 in place, or replaces a file of another shape whole
            EXPECT_EQ(layout.slotSize, c.twoSlots ? size : 0u);
        }
    }
    // Slot 1 cut inside its record, or damaged, leaves the older slot 0; both gone is damage.
    auto cutInside = file(4096);
    // One byte less than slot 1's record needs. The cases above lose only padding and keep the
    // newer record; this one loses a byte of the checksum and so falls back to sequence 7.
    cutInside.resize(4096 + b.size() - 1);
    Record out;
    PrimaryLayout layout;
    ASSERT_EQ(decodePrimary(cutInside, out, layout), DecodeStatus::Ok);
    EXPECT_EQ(out, older);
    auto bothDamaged = file(4096);
    bothDamaged[0] ^= 0xFF;
    bothDamaged[4096 + b.size() / 2] ^= 0x10;
    EXPECT_EQ(decodePrimary(bothDamaged, out, layout), DecodeStatus::Damaged);
    // Appended bytes must not make two damaged slots look like some other layout that can be read.
    bothDamaged.insert(bothDamaged.end(), 50, 0);
    EXPECT_EQ(decodePrimary(bothDamaged, out, layout), DecodeStatus::Damaged);
}

TEST(SaveCodec, APrimaryLongerThanTwoLargestSlotsIsDamage) {
    Record r{{"who", "first"}};
    std::vector<uint8_t> slot;
    ASSERT_EQ(encodeSlot(r, 1, slot), EncodeStatus::Ok);
    // two slots for the largest record the limits allow: 16 MiB, its overhead and room to grow
    EXPECT_EQ(kMaxPrimaryFile, 2 * slotSizeFor(kSlotOverhead + kMaxPayload));
    // The line above would still hold if slotSizeFor itself came out too small, since both sides
    // would shrink together. This one measures the limit against the raw record size.
    EXPECT_GE(kMaxPrimaryFile, 2 * (kSlotOverhead + uint64_t(kMaxPayload)));
    auto bytes = slotFile(slot, 4096);
    bytes.resize(static_cast<size_t>(kMaxPrimaryFile), 0);
    Record out;
    PrimaryLayout layout;
    EXPECT_EQ(decodePrimary(bytes, out, layout), DecodeStatus::Ok);  // at the limit: slot 0 with bytes appended
    // One byte past the limit is enough for refusal, although slot 0 is still whole. `out` holds
    // the record from the call before, so finding it empty shows that this refusal clears it as
    // well.
    bytes.push_back(0);
    EXPECT_EQ(decodePrimary(bytes, out, layout), DecodeStatus::Damaged);
    EXPECT_TRUE(out.empty());
}

namespace {

// A single-record file around any payload, written without the encoder's limits.
std::vector<uint8_t> framed(const std::vector<uint8_t>& payload) {
    // Magic, version 1 and flags 0, written by hand so that a payload which encodeFile would turn
    // down can still be put in front of the decoder.
    std::vector<uint8_t> f{'T', 'V', 'R', 'S', 0, 1, 0, 0};
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(payload.size() >> s));
    f.insert(f.end(), payload.begin(), payload.end());
    // The sum must be taken here, after the length and payload and before its own four bytes are
    // appended.
    uint32_t crc = crc32(f);
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(crc >> s));
    return f;
}

// `levels` arrays one inside the other around `inner`.
Value nestedIn(int levels, Value inner) {
    // Each turn wraps the value in an array of one element: nestedIn(2, 1) gives [[1]], and
    // nestedIn(0, 1) the plain integer.
    for (int i = 0; i < levels; ++i) inner = Value(Array{std::move(inner)});
    return inner;
}

}  // namespace

// If an encoder let through a record that the decoder refuses, a save would appear to succeed and
// could not be opened again; if it were stricter, good records could not be saved. Each record is
// therefore run through the three encoders and, framed by hand, through the decoder, and the
// verdicts must agree.
TEST(SaveCodec, TheEncodersRefuseExactlyTheRecordsTheDecoderRefuses) {
    // The record's map is at depth 0 and its values at depth 1: n arrays around an integer
    // put the integer at depth 1 + n; a picture's tag adds no level. The secondary entry's
    // rows are values of the record and held to the same depth.
    const size_t text = kMaxPayload - 8;  // map head, key "t", 5-byte text head: exactly kMaxPayload
    Object deepObject{{"x", 1}};
    // The object starts as one map and the loop adds kMaxDepth - 2 more. As a value of the record
    // its outermost map is at depth 1, so the integer inside 63 maps lies at depth 64, the deepest
    // allowed; the extra map "y" pushes it to 65.
    for (int i = 2; i < kMaxDepth; ++i) deepObject = Object{{"x", Value(std::move(deepObject))}};  // 63 maps
    struct Case {
        const char* what;
        Record record;
        EncodeStatus status;
    };
    const Case cases[] = {
        {"an integer at the deepest depth", {{"a", nestedIn(kMaxDepth - 1, 1)}}, EncodeStatus::Ok},
        {"an integer one deeper", {{"a", nestedIn(kMaxDepth, 1)}}, EncodeStatus::TooDeep},
        {"a picture at the deepest depth", {{"a", nestedIn(kMaxDepth - 1, Picture{{1, 2}})}}, EncodeStatus::Ok},
        {"a picture one deeper", {{"a", nestedIn(kMaxDepth, Picture{{1, 2}})}}, EncodeStatus::TooDeep},
        {"maps down to the deepest depth", {{"a", Value(deepObject)}}, EncodeStatus::Ok},
        {"maps one deeper", {{"a", Value(Object{{"y", Value(deepObject)}})}}, EncodeStatus::TooDeep},
        {"a record of exactly the longest payload", {{"t", std::string(text, 'x')}}, EncodeStatus::Ok},
        {"one byte longer", {{"t", std::string(text + 1, 'x')}}, EncodeStatus::TooLarge},
        {"a 17 MiB text", {{"t", std::string(17u << 20, 'x')}}, EncodeStatus::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file, slot;
        Rows rows;
        EXPECT_EQ(encodeFile(c.record, file), c.status);
        EXPECT_EQ(encodeSlot(c.record, 1, slot), c.status);
        EXPECT_EQ(encodeEntry(c.record, rows), c.status);
        // what the decoder says of the same record, framed without the encoder's limits
        Record back;
        const DecodeStatus read = decodeFile(framed(encodeValue(Value(c.record))), back);
        if (c.status != EncodeStatus::TooLarge) {  // rows written without the encoder's limits
            Rows raw;
            for (const auto& [k, v] : c.record) raw[k] = encodeValue(v);
            Record fromRows;
            // These rows have no check row, so a good record comes back as Unchecked and not as
            // Whole. Only Broken counts as a refusal here.
            EXPECT_EQ(decodeEntry(raw, fromRows) == EntryCheck::Broken, c.status != EncodeStatus::Ok);
        }
        if (c.status == EncodeStatus::Ok) {
            EXPECT_EQ(read, DecodeStatus::Ok);
            EXPECT_EQ(back, c.record);
            ASSERT_EQ(decodeFile(file, back), DecodeStatus::Ok);
            EXPECT_EQ(back, c.record);
            // decodeFile is given a two-slot file here and reads it like the single-record file
            // above.
            ASSERT_EQ(decodeFile(slotFile(slot, slotSizeFor(slot.size())), back), DecodeStatus::Ok);
            EXPECT_EQ(back, c.record);
            ASSERT_EQ(decodeEntry(rows, back), EntryCheck::Whole);
            EXPECT_EQ(back, c.record);
        } else {
            // The decoder has one answer, Damaged, for both too deep and too large, while the
            // encoders tell the two apart. A refused record must leave each encoder's output
            // empty, so that no partial bytes can reach a file.
            EXPECT_EQ(read, DecodeStatus::Damaged);
            EXPECT_TRUE(file.empty());
            EXPECT_TRUE(slot.empty());
            EXPECT_TRUE(rows.empty());
        }
    }
}
