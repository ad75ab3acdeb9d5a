#pragma once
// The save encoding: CBOR (RFC 8949), so any outside tool can read a save.
//
// Values map to CBOR as: integer -> major type 0/1; real -> float64 (decoding also takes
// float16 and float32); text -> text string (UTF-8; invalid bytes are written as U+FFFD);
// boolean, null, undefined -> simple values 20/21, 22, 23; array -> array (a hole is
// undefined); object -> map with text keys; picture -> tag 1953919585 ("tvra") around a
// byte string (a bare byte string also reads as a picture). Decoding also takes
// indefinite lengths and tag 55799 (self-described CBOR); it refuses everything else.
//
// A save file (primary copy, reserve files) is:
//   offset 0   4 bytes  magic "TVRS"
//          4   2 bytes  format version, big-endian
//          6   2 bytes  flags, 0
//          8   4 bytes  payload length N, big-endian
//         12   N bytes  payload: the record as one CBOR map
//       12+N   4 bytes  CRC-32 (IEEE 802.3, as zlib's crc32) of bytes 0 .. 12+N, big-endian
// Format versions:
//   1  the first layout.
#include <cstdint>
#include <span>
#include <vector>

#include "game/save/SaveValue.h"

namespace save {

inline constexpr uint64_t kPictureTag = 0x74767261;  // "tvra" = 1953919585
inline constexpr uint16_t kFileVersion = 1;
inline constexpr size_t kFileHeaderSize = 12;
inline constexpr size_t kFileOverhead = 16;
inline constexpr uint32_t kMaxPayload = 16u << 20;  // a longer length field is damage
inline constexpr int kMaxDepth = 64;                 // nesting deeper than this is damage

enum class DecodeStatus {
    Ok,
    Truncated,  // the bytes ended before a whole object (the file is short)
    Damaged,    // anything else: wrong magic or version, bad checksum, malformed CBOR
};

const char* decodeStatusName(DecodeStatus s);

// One value as CBOR, appended to `out`.
void encodeValue(const Value& v, std::vector<uint8_t>& out);
std::vector<uint8_t> encodeValue(const Value& v);
// Exactly one CBOR item, nothing after it.
DecodeStatus decodeValue(std::span<const uint8_t> bytes, Value& out);

// The whole save file for a record.
void encodeFile(const Record& record, std::vector<uint8_t>& out);
std::vector<uint8_t> encodeFile(const Record& record);
// On Ok, `out` is the record; otherwise `out` is left empty.
DecodeStatus decodeFile(std::span<const uint8_t> bytes, Record& out);

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace save
