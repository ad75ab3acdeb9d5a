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
// A single-record save file (the reserve files, and the primary copy of earlier versions):
//   offset 0   4 bytes  magic "TVRS"
//          4   2 bytes  format version 1, big-endian
//          6   2 bytes  flags, 0
//          8   4 bytes  payload length N, big-endian
//         12   N bytes  payload: the record as one CBOR map
//       12+N   4 bytes  CRC-32 (IEEE 802.3, as zlib's crc32) of bytes 0 .. 12+N, big-endian
//
// The primary copy is two slots that take turns (format version 2). The file is 2 × S
// bytes, S a multiple of 4096; slot 0 starts at 0, slot 1 at S. A slot is:
//   offset 0   4 bytes  magic "TVRS"
//          4   2 bytes  format version 2
//          6   2 bytes  flags, 0
//          8   4 bytes  payload length N
//         12   8 bytes  sequence number of the write, big-endian (higher is newer)
//         20   N bytes  payload: the record as one CBOR map
//       20+N   4 bytes  CRC-32 of bytes 0 .. 20+N
//   then anything up to S (never read).
// A write overwrites the slot that does not hold the newest whole record, in place, so
// a torn write leaves the other slot whole; the reader takes the whole slot with the
// higher sequence number. Slot 0 reads without knowing S, so a file cut short still
// gives it back.
//
// The secondary copy is an entry of the key-value store: one row per record key, its
// value as one CBOR item, and the row kEntryCheckKey holding a CBOR unsigned integer, the
// CRC-32 over every other row (in key order: key length and value length as 4 bytes
// big-endian each before the key and the value) followed by the record's write counter as
// 8 bytes big-endian. Entries of earlier versions have no check row.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "game/save/SaveValue.h"

namespace save {

inline constexpr uint64_t kPictureTag = 0x74767261;  // "tvra" = 1953919585
inline constexpr uint16_t kFileVersion = 1;
inline constexpr uint16_t kSlotVersion = 2;
inline constexpr size_t kFileHeaderSize = 12;
inline constexpr size_t kFileOverhead = 16;
inline constexpr size_t kSlotHeaderSize = 20;
inline constexpr size_t kSlotOverhead = 24;
inline constexpr uint64_t kSlotAlign = 4096;
inline constexpr const char* kEntryCheckKey = "mfo_entry_check";
// The limits of a record, kept alike by the encoder and the decoder: a record that breaks
// one is refused when it is written (nothing is written), and bytes that break one are
// damage when they are read.
// - kMaxPayload: the record's CBOR map is at most this many bytes.
// - kMaxDepth: the record's map is at depth 0, each element of an array or value of a map
//   one deeper than its container; a picture's tag adds no level (the picture lies at the
//   depth of its tag); nothing may lie deeper than this.
inline constexpr uint32_t kMaxPayload = 16u << 20;
inline constexpr int kMaxDepth = 64;

enum class EncodeStatus {
    Ok,
    TooDeep,   // nested deeper than kMaxDepth
    TooLarge,  // the record's map is longer than kMaxPayload
};

const char* encodeStatusName(EncodeStatus s);

enum class DecodeStatus {
    Ok,
    Truncated,  // the bytes ended before a whole object (the file is short)
    Damaged,    // anything else: wrong magic or version, bad checksum, malformed CBOR
};

const char* decodeStatusName(DecodeStatus s);

// One value as CBOR, appended to `out` (no limits: a record's encoders apply them).
void encodeValue(const Value& v, std::vector<uint8_t>& out);
std::vector<uint8_t> encodeValue(const Value& v);
// Exactly one CBOR item, nothing after it.
DecodeStatus decodeValue(std::span<const uint8_t> bytes, Value& out);
// The same for one value of a record (a row of the secondary entry): it lies at depth 1,
// as the record's values in a file, so it is held to the same depth limit.
DecodeStatus decodeRecordValue(std::span<const uint8_t> bytes, Value& out);

// A single-record save file for a record. Refused (out empty) past the limits.
EncodeStatus encodeFile(const Record& record, std::vector<uint8_t>& out);
std::vector<uint8_t> encodeFile(const Record& record);  // empty when refused
// Either layout: a single-record file, or the newest whole slot of a two-slot file. On Ok,
// `out` is the record; otherwise `out` is left empty.
DecodeStatus decodeFile(std::span<const uint8_t> bytes, Record& out);

// ---- the two-slot primary file

// One slot's bytes (without the padding up to S). Refused (out empty) past the limits.
EncodeStatus encodeSlot(const Record& record, uint64_t sequence, std::vector<uint8_t>& out);
// The slot size for a file whose slots hold `slotBytes` now: room to grow by half.
constexpr uint64_t slotSizeFor(uint64_t slotBytes) {
    uint64_t want = slotBytes + slotBytes / 2;
    want = (want + kSlotAlign - 1) / kSlotAlign * kSlotAlign;
    return want < kSlotAlign ? kSlotAlign : want;
}
// The longest primary file a reader takes: two slots sized for the largest record the
// limits allow. A longer file is damage, and no more of it is read.
inline constexpr uint64_t kMaxPrimaryFile = 2 * slotSizeFor(kSlotOverhead + kMaxPayload);
// A whole new two-slot file: `slot` (from encodeSlot) in slot 0, zeros in slot 1.
std::vector<uint8_t> slotFile(std::span<const uint8_t> slot, uint64_t slotSize);

// What a read of the primary file found.
struct PrimaryLayout {
    uint16_t version = 0;     // the layout the header names, readable or not: 1 single record, 2 two slots
    uint64_t slotSize = 0;    // S (version 2)
    int slot = -1;            // the slot read (version 2)
    uint64_t sequence = 0;    // its sequence number
    bool otherWhole = false;  // the other slot holds a whole (older) record too
};
// Decodes the primary file in either layout and says which. The two-slot layout is told
// from either slot: slot 0 at the start; slot 1 at half the file's length, or, when the
// file is not two equal slots (cut short, or with bytes appended), at a multiple of 4096
// past slot 0. The newest whole slot is read; `layout.slotSize` is S only for a file of
// exactly two slots (any other is replaced whole by the next write).
DecodeStatus decodePrimary(std::span<const uint8_t> bytes, Record& out, PrimaryLayout& layout);

// ---- the secondary entry

using Rows = std::map<std::string, std::vector<uint8_t>, std::less<>>;
// The rows of the entry for a record, the check row included. A record key equal to
// kEntryCheckKey is left out (the store owns that name). The record's limits are those of
// the files (the same record goes to both copies): refused (out empty) past them.
EncodeStatus encodeEntry(const Record& record, Rows& out);
Rows encodeEntry(const Record& record);  // empty when refused
enum class EntryCheck { Whole, Unchecked, Broken };
// Decodes the rows. Whole: the check row matches. Unchecked: an entry of an earlier
// version, without a check row. Broken: the check fails or a row is no CBOR item; `out`
// is left empty then.
EntryCheck decodeEntry(const Rows& rows, Record& out);

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace save
