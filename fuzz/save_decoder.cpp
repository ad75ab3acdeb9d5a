// libFuzzer target for the save decoder. Every input is tried three ways: as a whole save
// file, as one bare CBOR value, and as a payload wrapped in a valid header and checksum
// (so the decoder behind the checksum is reached). Whatever decodes must encode and decode
// back to the same value, and re-encoding must be stable.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/save/SaveCodec.h"
#include "game/save/SaveRead.h"

namespace {

void roundTripRecord(const save::Record& r) {
    std::vector<uint8_t> again = save::encodeFile(r);
    save::Record back;
    if (save::decodeFile(again, back) != save::DecodeStatus::Ok || !(save::Value(back) == save::Value(r))) std::abort();
    for (const auto& [k, v] : r) {  // the readers never fail on what a file holds
        (void)save::readInt(r, k, 0, 0);
        (void)save::readReal(r, k, 0, 0);
        (void)save::toInt(v);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);

    save::Record record;
    if (save::decodeFile(in, record) == save::DecodeStatus::Ok) roundTripRecord(record);

    save::Value value;
    if (save::decodeValue(in, value) == save::DecodeStatus::Ok) {
        std::vector<uint8_t> bytes = save::encodeValue(value);
        save::Value back;
        if (save::decodeValue(bytes, back) != save::DecodeStatus::Ok || !(back == value)) std::abort();
        if (save::encodeValue(back) != bytes) std::abort();
    }

    std::vector<uint8_t> file = {'T', 'V', 'R', 'S', 0, 1, 0, 0};
    uint32_t len = static_cast<uint32_t>(size);
    for (int s = 24; s >= 0; s -= 8) file.push_back(static_cast<uint8_t>(len >> s));
    file.insert(file.end(), data, data + size);
    uint32_t crc = save::crc32(file);
    for (int s = 24; s >= 0; s -= 8) file.push_back(static_cast<uint8_t>(crc >> s));
    save::Record wrapped;
    save::DecodeStatus st = save::decodeFile(file, wrapped);
    if (st == save::DecodeStatus::Ok) roundTripRecord(wrapped);
    if (st == save::DecodeStatus::Truncated) std::abort();  // a whole file is never short
    return 0;
}
