// libFuzzer target for the checked secondary entry (one row per key and a check row).
// The input is cut into rows (a key length byte, the key, a two-byte value length, the
// value); the rows are decoded as they are, and again with a check row that matches them,
// so the decoder behind the check is reached. What decodes must encode into rows that
// decode Whole to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/save/SaveCodec.h"
#include "game/save/SaveRead.h"

namespace {

void roundTrip(const save::Record& r) {
    save::Rows rows = save::encodeEntry(r);
    save::Record back;
    if (save::decodeEntry(rows, back) != save::EntryCheck::Whole || !(save::Value(back) == save::Value(r))) std::abort();
}

// The check row the store writes for `rows` (without a check row) and a write counter.
std::vector<uint8_t> checkRow(const save::Rows& rows, uint64_t counter) {
    uint32_t crc = 0;
    auto length = [&crc](size_t n) {
        uint8_t b[4];
        for (int i = 0; i < 4; ++i) b[i] = uint8_t(n >> (24 - 8 * i));
        crc = save::crc32(b, crc);
    };
    // Each row: the key's length and the key, then the value's length and the value.
    for (const auto& [k, v] : rows) {
        length(k.size());
        crc = save::crc32({reinterpret_cast<const uint8_t*>(k.data()), k.size()}, crc);
        length(v.size());
        crc = save::crc32(v, crc);
    }
    std::vector<uint8_t> tail;
    for (int s = 56; s >= 0; s -= 8) tail.push_back(uint8_t(counter >> s));
    crc = save::crc32(tail, crc);
    return save::encodeValue(save::Value(int64_t(crc)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    save::Rows rows;
    size_t i = 0;
    while (i < size) {
        size_t keyLen = data[i++];
        if (i + keyLen + 2 > size) break;
        std::string key(reinterpret_cast<const char*>(data + i), keyLen);
        i += keyLen;
        size_t valueLen = size_t(data[i]) << 8 | data[i + 1];
        i += 2;
        valueLen = std::min(valueLen, size - i);
        rows[key] = std::vector<uint8_t>(data + i, data + i + valueLen);
        i += valueLen;
    }
    save::Record record;
    save::EntryCheck c = save::decodeEntry(rows, record);
    if (c == save::EntryCheck::Broken && !record.empty()) std::abort();
    if (c != save::EntryCheck::Broken) roundTrip(record);

    // The same rows with the check row the store would write for them: they decode Whole,
    // to what they held unchecked.
    rows.erase(std::string(save::kEntryCheckKey));
    save::Record unchecked;
    if (save::decodeEntry(rows, unchecked) != save::EntryCheck::Unchecked) return 0;  // a row is no CBOR item
    rows[save::kEntryCheckKey] = checkRow(rows, uint64_t(int64_t(save::readInt(unchecked, "savelastIterator", 0))));
    save::Record checked;
    if (save::decodeEntry(rows, checked) != save::EntryCheck::Whole || !(save::Value(checked) == save::Value(unchecked)))
        std::abort();
    roundTrip(checked);
    return 0;
}
