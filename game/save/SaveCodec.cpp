/*
 * Turns save records into checksummed bytes and back, for the primary file and for the rows of the
 * secondary entry. Values are written as CBOR by `put` and read by `Reader`, which share one way
 * of counting depth, so a record accepted here can be read again. Framing adds a magic, a version,
 * a length and a CRC-32 around the payload; a slot also carries a sequence number that decides
 * which of two slots is newer. `decodePrimary` tells the two file layouts apart and picks the
 * record, while `encodeEntry` and `decodeEntry` guard the rows with a check row of their own.
 * Refusals and damage come back as statuses, with the output emptied by the functions for whole
 * files, slots and entries.
 */
#include "game/save/SaveCodec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "game/save/SaveRead.h"

namespace save {

const char* encodeStatusName(EncodeStatus s) {
    switch (s) {
        case EncodeStatus::Ok: return "ok";
        case EncodeStatus::TooDeep: return "too deep";
        case EncodeStatus::TooLarge: return "too large";
    }
    // Reached only by a value that has no case above.
    return "?";
}

const char* decodeStatusName(DecodeStatus s) {
    switch (s) {
        case DecodeStatus::Ok: return "ok";
        case DecodeStatus::Truncated: return "truncated";
        case DecodeStatus::Damaged: return "damaged";
    }
    return "?";
}

// ---------------------------------------------------------------- CRC-32

namespace {

// Builds the tables for a CRC that takes four bytes a step. Table 0 is the usual reflected byte
// table; entry i of table s is the effect of byte i followed by s zero bytes, which is why each
// table is derived from the one before it by pushing one more zero byte through table 0.
constexpr std::array<std::array<uint32_t, 256>, 4> makeCrcTables() {
    std::array<std::array<uint32_t, 256>, 4> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (int s = 1; s < 4; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

// Computed at compile time, so checksums work even during static initialisation.
constexpr auto kCrc = makeCrcTables();

}  // namespace

// The inversion on entry undoes the one on exit, so a result can be passed back in to go on:
// crc32(b, crc32(a)) equals the checksum of a followed by b. `entryChecksum` relies on this to
// hash its pieces without joining them.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    crc = ~crc;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    while (n >= 4) {  // four bytes a step
        // The bytes are put together by shifts, so the result doesn't depend on the machine's byte
        // order. The first byte lands in the low bits and has three more bytes after it, hence
        // table 3 for it and table 0 for the last.
        crc ^= uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        crc = kCrc[3][crc & 0xFF] ^ kCrc[2][(crc >> 8) & 0xFF] ^ kCrc[1][(crc >> 16) & 0xFF] ^ kCrc[0][crc >> 24];
        p += 4;
        n -= 4;
    }
    while (n--) crc = kCrc[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// ---------------------------------------------------------------- encoding

namespace {

// Writes a CBOR head in its shortest form: the major type in the top three bits, then the number
// itself below 24, or a code for 1, 2, 4 or 8 big-endian bytes that follow. A text of 5 bytes
// starts with 0x65; one of 300 bytes starts with 0x79 0x01 0x2C.
void putHead(std::vector<uint8_t>& out, uint8_t major, uint64_t n) {
    major <<= 5;
    if (n < 24) {
        out.push_back(static_cast<uint8_t>(major | n));
    } else if (n <= 0xFF) {
        out.push_back(major | 24);
        out.push_back(static_cast<uint8_t>(n));
    } else if (n <= 0xFFFF) {
        out.push_back(major | 25);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    } else if (n <= 0xFFFFFFFFu) {
        out.push_back(major | 26);
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
    } else {
        out.push_back(major | 27);
        for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
    }
}

// Length of the valid UTF-8 sequence starting at s[i], or 0 if it is not one.
size_t utf8Sequence(const unsigned char* s, size_t n, size_t i) {
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong forms, so
    // two-byte sequences need no range check later. Continuation bytes and 0xF5 upwards can't lead
    // either.
    unsigned char c = s[i];
    if (c < 0x80) return 1;
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    else return 0;
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // never reads past it.
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (s[i + k] & 0x3F);
    }
    // Three bytes must not spell a code point that fits in two, nor a surrogate half; the
    // four-byte check below likewise refuses overlong forms and anything past U+10FFFF, such as F4
    // 90 80 80.
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}

bool validUtf8(const unsigned char* s, size_t n) {
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        size_t len = utf8Sequence(s, n, i);
        if (!len) return false;
        i += len;
    }
    return true;
}

void putText(std::vector<uint8_t>& out, const std::string& text) {
    auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    if (validUtf8(s, n)) {
        putHead(out, 3, n);
        out.insert(out.end(), s, s + n);
        return;
    }
    // A text with bytes that are no UTF-8 is written with U+FFFD in their place, so the
    // file stays valid CBOR that every reader (ours included) accepts.
    std::string fixed;
    // Each bad byte gets its own replacement, and the scan resumes at the very next byte. "a",
    // 0xFF, "b" grows from 3 bytes to 5, which is why the head is written only after the repaired
    // text is complete.
    for (size_t i = 0; i < n;) {
        size_t len = utf8Sequence(s, n, i);
        if (len) {
            fixed.append(text, i, len);
            i += len;
        } else {
            fixed += "\xEF\xBF\xBD";
            ++i;
        }
    }
    putHead(out, 3, fixed.size());
    out.insert(out.end(), fixed.begin(), fixed.end());
}

// The encoders count depth as the decoder does (see kMaxDepth) and stop at the first item
// the decoder would refuse: false then, `out` holding a part.
bool put(std::vector<uint8_t>& out, const Value& v, int depth);

// The map counts as one level and its values as the next. The number of entries goes into the head
// first, so a refusal halfway leaves a head that promises more than follows; callers must drop the
// output then.
bool putObject(std::vector<uint8_t>& out, const Object& o, int depth) {
    if (depth > kMaxDepth) return false;
    putHead(out, 5, o.size());
    for (const auto& [k, e] : o) {
        putText(out, k);
        if (!put(out, e, depth + 1)) return false;
    }
    return true;
}

bool put(std::vector<uint8_t>& out, const Value& v, int depth) {
    if (depth > kMaxDepth) return false;
    switch (v.kind()) {
        case Value::Kind::Undefined: out.push_back(0xF7); break;
        case Value::Kind::Null: out.push_back(0xF6); break;
        case Value::Kind::Bool: out.push_back(*v.asBool() ? 0xF5 : 0xF4); break;
        case Value::Kind::Int: {
            int64_t i = *v.asInt();
            if (i >= 0) putHead(out, 0, static_cast<uint64_t>(i));
            else putHead(out, 1, ~static_cast<uint64_t>(i));  // -1 - i
            break;
        }
        case Value::Kind::Real: {
            uint64_t bits;
            // The bit pattern is stored as it is, at full width, so negative zero, infinities and
            // NaN bits survive. The reader also takes half and single floats, which are never
            // written here.
            std::memcpy(&bits, v.asReal(), sizeof bits);
            out.push_back(0xFB);
            for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(bits >> s));
            break;
        }
        case Value::Kind::Text: putText(out, *v.asText()); break;
        case Value::Kind::Array: {
            const Array& a = *v.asArray();
            putHead(out, 4, a.size());
            for (const Value& e : a)
                if (!put(out, e, depth + 1)) return false;
            break;
        }
        // The depth is passed on unchanged, since `putObject` makes the same check for the map
        // itself and adds the level for its values.
        case Value::Kind::Object: return putObject(out, *v.asObject(), depth);
        case Value::Kind::Picture: {
            const auto& b = v.asPicture()->bytes;
            // The tag marks the byte string as a picture and takes no level of depth, matching
            // `Reader::tagged`.
            putHead(out, 6, kPictureTag);
            putHead(out, 2, b.size());
            out.insert(out.end(), b.begin(), b.end());
            break;
        }
    }
    return true;
}

// A record as the payload of a file, appended to `out`: refused past the limits.
EncodeStatus putRecord(std::vector<uint8_t>& out, const Record& record) {
    // `out` may already hold a file or slot header, so only the bytes added from here count
    // towards the payload limit. The size is known only once everything is encoded, so a record
    // that is too large is written in full before it is refused.
    const size_t start = out.size();
    if (!putObject(out, record, 0)) return EncodeStatus::TooDeep;
    if (out.size() - start > kMaxPayload) return EncodeStatus::TooLarge;
    return EncodeStatus::Ok;
}

// ---------------------------------------------------------------- decoding

class Reader {
public:
    // Reads straight from the caller's bytes, which must outlive the reader. After a failure
    // `status` says why and the position is somewhere inside the broken item, so the reader can't
    // be used further.
    Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    DecodeStatus status = DecodeStatus::Ok;
    bool atEnd() const { return p_ == end_; }

    // Reads one whole item, nested ones included, and moves just past it. `out` is assigned only
    // once the item is complete.
    bool item(Value& out, int depth) {
        if (depth > kMaxDepth) return damaged();
        uint8_t ib;
        if (!byte(ib)) return false;
        uint8_t major = ib >> 5, info = ib & 31;
        // Major type 7 must leave before the test for indefinite length: there, 31 is the break
        // byte, which is damage when it stands where a value should be, for example between a key
        // and its value.
        if (major == 7) return simple(info, out);
        bool indefinite = info == 31;  // strings, arrays and maps only
        uint64_t n = 0;
        // Integers and tags have no indefinite form. `argument` sets its own status when it fails,
        // so only the other case has to call `damaged`.
        if (indefinite ? (major < 2 || major == 6) : !argument(info, n)) return indefinite ? damaged() : false;
        switch (major) {
            case 0:
                // CBOR allows numbers up to 2^64 - 1, but a value here holds a signed 64-bit
                // integer. Refusing the rest keeps a large number from turning negative.
                if (n > uint64_t(INT64_MAX)) return damaged();
                out = Value(static_cast<int64_t>(n));
                return true;
            case 1:
                if (n > uint64_t(INT64_MAX)) return damaged();
                out = Value(static_cast<int64_t>(~n));  // -1 - n
                return true;
            case 2: {
                Picture pic;
                if (!(indefinite ? chunks(2, pic.bytes) : chunk(n, pic.bytes))) return false;
                out = Value(std::move(pic));
                return true;
            }
            case 3: {
                std::string s;
                if (!(indefinite ? chunks(3, s) : text(n, s))) return false;
                out = Value(std::move(s));
                return true;
            }
            case 4: {
                // A false count is caught here, before any memory is set aside: a head that claims
                // a million elements with 10 bytes left ends at once.
                if (!indefinite && n > remaining()) return truncated();  // every element takes a byte at least
                Array a;
                // The count is still only a claim, and an element in memory can be larger than its
                // single byte of input, so at most 256 places are reserved and the array grows
                // from there as elements really arrive.
                a.reserve(static_cast<size_t>(indefinite ? 0 : n < 256 ? n : 256));
                while (more(indefinite, n)) {
                    Value e;
                    if (!item(e, depth + 1)) return false;
                    a.push_back(std::move(e));
                }
                out = Value(std::move(a));
                return true;
            }
            case 5: {
                // An entry takes at least two bytes, one for the key's head and one for the value.
                // Dividing what remains, instead of doubling n, avoids overflow for a huge n.
                if (!indefinite && n > remaining() / 2) return truncated();
                Object o;
                while (more(indefinite, n))
                    if (!entry(o, depth)) return false;
                out = Value(std::move(o));
                return true;
            }
            // Only tags, major type 6, get this far.
            default: return tagged(n, out, depth);
        }
    }

private:
    size_t remaining() const { return static_cast<size_t>(end_ - p_); }
    // `truncated` and `damaged` both return false, so a failing step can record the reason and
    // leave in one statement.
    bool truncated() {
        status = DecodeStatus::Truncated;
        return false;
    }
    bool damaged() {
        status = DecodeStatus::Damaged;
        return false;
    }
    bool byte(uint8_t& b) {
        if (p_ == end_) return truncated();
        b = *p_++;
        return true;
    }
    bool argument(uint8_t info, uint64_t& n) {
        if (info < 24) {
            n = info;
            return true;
        }
        // Codes 28 to 30 are reserved. Codes 24 to 27 mean 1, 2, 4 and 8 bytes, which the shift
        // below works out. A longer form than needed is accepted: 0x18 0x05 reads as 5.
        if (info > 27) return damaged();
        size_t len = size_t(1) << (info - 24);
        if (remaining() < len) return truncated();
        n = 0;
        for (size_t i = 0; i < len; ++i) n = n << 8 | *p_++;
        return true;
    }
    bool chunk(uint64_t n, std::vector<uint8_t>& into) {
        if (n > remaining()) return truncated();
        into.insert(into.end(), p_, p_ + n);
        p_ += n;
        return true;
    }
    // Bytes are appended, so the chunks of one text gather in the same string. Each chunk is
    // checked alone, so a character split across two chunks is damage.
    bool text(uint64_t n, std::string& into) {
        if (n > remaining()) return truncated();
        if (!validUtf8(p_, static_cast<size_t>(n))) return damaged();
        into.append(reinterpret_cast<const char*>(p_), static_cast<size_t>(n));
        p_ += n;
        return true;
    }
    bool entry(Object& o, int depth) {
        uint8_t ib;
        if (!byte(ib)) return false;
        std::string key;
        if ((ib >> 5) != 3) return damaged();  // keys are texts
        if ((ib & 31) == 31) {
            if (!chunks(3, key)) return false;
        } else {
            uint64_t n;
            if (!argument(ib & 31, n) || !text(n, key)) return false;
        }
        Value v;
        if (!item(v, depth + 1)) return false;
        size_t before = o.size();
        // Keys written in the map's order always belong at the end, which makes the hint cheap;
        // keys in another order are still placed correctly. A key already present leaves the size
        // as it was, and that is how the next line notices it.
        o.emplace_hint(o.end(), std::move(key), std::move(v));
        if (o.size() == before) return damaged();  // a key twice
        return true;
    }
    // The chunks of an indefinite-length byte or text string, up to the break.
    template <class Into>
    bool chunks(uint8_t major, Into& into) {
        for (;;) {
            uint8_t ib;
            if (!byte(ib)) return false;
            if (ib == 0xFF) return true;
            // A chunk must have the same major type as the string and a definite length, so chunks
            // can't nest.
            if ((ib >> 5) != major || (ib & 31) == 31) return damaged();
            uint64_t n;
            if (!argument(ib & 31, n)) return false;
            if constexpr (std::is_same_v<Into, std::string>) {
                if (!text(n, into)) return false;
            } else {
                if (!chunk(n, into)) return false;
            }
        }
    }
    // Another element of an array or map: one of the n left, or anything up to the break.
    bool more(bool indefinite, uint64_t& left) {
        // At zero the count wraps round, which does no harm because the caller's loop ends on that
        // same result and doesn't look at it again.
        if (!indefinite) return left-- > 0;
        if (p_ != end_ && *p_ == 0xFF) {
            ++p_;
            return false;
        }
        return true;  // at the end of the input, the element's first byte reports it
    }
    bool tagged(uint64_t tag, Value& out, int depth) {
        // Taking a level of depth for this tag bounds the recursion: a long run of such tags ends
        // at kMaxDepth instead of using up the stack.
        if (tag == 55799) return item(out, depth + 1);  // self-described CBOR: no meaning
        if (tag != kPictureTag) return damaged();
        // A picture's tag wraps a byte string and nothing else, and adds no nesting: a
        // picture that reads bare at the deepest level reads the same tagged, as the
        // encoder writes it.
        if (p_ != end_ && (*p_ >> 5) != 2) return damaged();
        Value inner;
        if (!item(inner, depth)) return false;
        if (inner.kind() != Value::Kind::Picture) return damaged();
        out = std::move(inner);
        return true;
    }
    bool simple(uint8_t info, Value& out) {
        switch (info) {
            case 20: out = Value(false); return true;
            case 21: out = Value(true); return true;
            case 22: out = Value(nullptr); return true;
            case 23: out = Value(); return true;
            case 25: {
                uint64_t h;
                if (!argument(25, h)) return false;
                out = Value(halfToDouble(static_cast<uint16_t>(h)));
                return true;
            }
            case 26: {
                uint64_t b;
                if (!argument(26, b)) return false;
                uint32_t bits = static_cast<uint32_t>(b);
                float f;
                std::memcpy(&f, &bits, sizeof f);
                out = Value(static_cast<double>(f));
                return true;
            }
            case 27: {
                uint64_t bits;
                if (!argument(27, bits)) return false;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                out = Value(d);
                return true;
            }
        }
        return damaged();  // other simple values, and a break outside an indefinite item
    }
    // Widens a half float by hand: 1 sign bit, 5 exponent bits, 10 fraction bits. For 0x3C00 the
    // exponent is 15 and the fraction 0, giving 1024 * 2^-10 = 1; 0xC000 gives -2. Exponent 0 has
    // no implied leading bit, so its fraction counts in steps of 2^-24.
    static double halfToDouble(uint16_t h) {
        int exp = (h >> 10) & 0x1F;
        int mant = h & 0x3FF;
        double v;
        if (exp == 0) v = std::ldexp(mant, -24);
        else if (exp != 31) v = std::ldexp(mant + 1024, exp - 25);
        else v = mant == 0 ? INFINITY : NAN;
        return (h & 0x8000) ? -v : v;
    }

    const uint8_t* p_;
    const uint8_t* end_;
};

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

uint64_t be64(const uint8_t* p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }

// Overwrites four bytes that must already exist, for lengths and checksums known only after the
// space for them was laid out; `appendBe` grows the vector instead.
void putBe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 24);
    out[at + 1] = static_cast<uint8_t>(v >> 16);
    out[at + 2] = static_cast<uint8_t>(v >> 8);
    out[at + 3] = static_cast<uint8_t>(v);
}

void appendBe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int s = (bytes - 1) * 8; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Both layouts start with these four bytes, so it is the version after them that tells a
// single-record file from a slot.
constexpr uint8_t kMagic[4] = {'T', 'V', 'R', 'S'};

}  // namespace

// A single value has no depth limit of its own (deeper than any decoder takes is the
// caller's matter): it is written whole.
void encodeValue(const Value& v, std::vector<uint8_t>& out) { put(out, v, INT_MIN / 2); }

std::vector<uint8_t> encodeValue(const Value& v) {
    std::vector<uint8_t> out;
    encodeValue(v, out);
    return out;
}

namespace {

// The bytes must hold exactly one item: anything left over is damage. `out` keeps its old value on
// failure. `depth` is the level the item is taken to lie at.
DecodeStatus decodeAt(std::span<const uint8_t> bytes, Value& out, int depth) {
    Reader r(bytes.data(), bytes.size());
    Value v;
    if (!r.item(v, depth)) return r.status;
    if (!r.atEnd()) return DecodeStatus::Damaged;
    out = std::move(v);
    return DecodeStatus::Ok;
}

}  // namespace

DecodeStatus decodeValue(std::span<const uint8_t> bytes, Value& out) { return decodeAt(bytes, out, 0); }

// Starts at depth 1, where a record's values lie inside a file's map, so the secondary entry and
// the primary file accept the same nesting.
DecodeStatus decodeRecordValue(std::span<const uint8_t> bytes, Value& out) { return decodeAt(bytes, out, 1); }

EncodeStatus encodeFile(const Record& record, std::vector<uint8_t>& out) {
    out.clear();
    out.insert(out.end(), kMagic, kMagic + 4);
    out.push_back(static_cast<uint8_t>(kFileVersion >> 8));
    out.push_back(static_cast<uint8_t>(kFileVersion));
    out.push_back(0);
    out.push_back(0);
    out.resize(kFileHeaderSize);
    if (EncodeStatus st = putRecord(out, record); st != EncodeStatus::Ok) {
        out.clear();
        return st;
    }
    // The length has to be filled in before the checksum is taken, because the checksum covers the
    // header too. It is computed before the vector grows by the four bytes that hold it.
    putBe32(out, 8, static_cast<uint32_t>(out.size() - kFileHeaderSize));
    uint32_t crc = crc32(out);
    out.resize(out.size() + 4);
    putBe32(out, out.size() - 4, crc);
    return EncodeStatus::Ok;
}

std::vector<uint8_t> encodeFile(const Record& record) {
    std::vector<uint8_t> out;
    encodeFile(record, out);  // empty when refused
    return out;
}

namespace {

// One framed record (a single-record file or one slot) at the start of `bytes`:
// header, payload, checksum. For a slot, what follows the checksum is not looked at.
DecodeStatus decodeFramed(std::span<const uint8_t> bytes, uint16_t version, Record& out, uint64_t* sequence) {
    // Emptied first and filled only at the very end, so every failure leaves an empty record.
    out.clear();
    const size_t headerSize = version == kFileVersion ? kFileHeaderSize : kSlotHeaderSize;
    const size_t n = bytes.size();
    const uint8_t* p = bytes.data();
    if (n == 0) return DecodeStatus::Truncated;
    // A file that stops inside the header is short, unless what is there is already wrong.
    if (std::memcmp(p, kMagic, n < 4 ? n : 4) != 0) return DecodeStatus::Damaged;
    // Tested as soon as six bytes are there, so a short piece of another layout counts as damaged,
    // not merely cut off.
    if (n >= 6 && (p[4] << 8 | p[5]) != version) return DecodeStatus::Damaged;
    if (n < headerSize) return DecodeStatus::Truncated;
    if (p[6] != 0 || p[7] != 0) return DecodeStatus::Damaged;
    uint32_t len = be32(p + 8);
    // The length is limited before it is used in any sum, and a length past the limit is damage
    // however many bytes follow.
    if (len > kMaxPayload) return DecodeStatus::Damaged;
    const size_t whole = headerSize + size_t(len) + 4;
    if (n < whole) return DecodeStatus::Truncated;
    // A single-record file must end with its checksum. A slot may be followed by filling, such as
    // the zeros `slotFile` adds.
    if (version == kFileVersion && n > whole) return DecodeStatus::Damaged;
    // The checksum is compared before the payload is parsed, so the parser runs only on bytes that
    // match what was written. It covers the header as well, the sequence number of a slot
    // included.
    if (crc32(bytes.first(headerSize + len)) != be32(p + headerSize + len)) return DecodeStatus::Damaged;
    Value v;
    Reader r(p + headerSize, len);
    // The checksum vouches for the bytes, so a payload that ends early is damage too.
    if (!r.item(v, 0) || !r.atEnd()) return DecodeStatus::Damaged;
    Object* o = v.asObject();
    if (!o) return DecodeStatus::Damaged;
    // Only slots have a sequence number, right after the length at offset 12; callers reading a
    // single-record file pass null.
    if (sequence) *sequence = be64(p + 12);
    out = std::move(*o);
    return DecodeStatus::Ok;
}

// Gives 0 when the bytes are too few or don't start with the magic; a version unknown here is
// returned as found.
uint16_t versionOf(std::span<const uint8_t> bytes) {
    return bytes.size() >= 6 && std::memcmp(bytes.data(), kMagic, 4) == 0 ? uint16_t(bytes[4] << 8 | bytes[5]) : 0;
}

}  // namespace

// Reads either layout, for callers that need just the record and not where it lay.
DecodeStatus decodeFile(std::span<const uint8_t> bytes, Record& out) {
    PrimaryLayout layout;
    return decodePrimary(bytes, out, layout);
}

// The header takes 20 bytes: magic 4, version 2, zeros 2, length 4, sequence 8. The result ends at
// the checksum without filling, so its length is what the slot size has to hold. A refused record
// leaves `out` empty.
EncodeStatus encodeSlot(const Record& record, uint64_t sequence, std::vector<uint8_t>& out) {
    out.clear();
    out.insert(out.end(), kMagic, kMagic + 4);
    appendBe(out, kSlotVersion, 2);
    appendBe(out, 0, 2);
    appendBe(out, 0, 4);  // the length, filled in below
    appendBe(out, sequence, 8);
    if (EncodeStatus st = putRecord(out, record); st != EncodeStatus::Ok) {
        out.clear();
        return st;
    }
    putBe32(out, 8, static_cast<uint32_t>(out.size() - kSlotHeaderSize));
    uint32_t crc = crc32(out);
    appendBe(out, crc, 4);
    return EncodeStatus::Ok;
}

// Lays out a fresh file with the slot in the first half and zeros in the second, which reads as no
// slot for want of the magic. The slot must fit in `slotSize`, and `slotSize` must be a multiple
// of kSlotAlign for `decodePrimary` to see the file as two equal slots.
std::vector<uint8_t> slotFile(std::span<const uint8_t> slot, uint64_t slotSize) {
    std::vector<uint8_t> file(static_cast<size_t>(2 * slotSize), 0);
    std::copy(slot.begin(), slot.end(), file.begin());
    return file;
}

DecodeStatus decodePrimary(std::span<const uint8_t> bytes, Record& out, PrimaryLayout& layout) {
    layout = {};
    out.clear();
    // Set before anything can fail, so the caller learns which layout the header named even when
    // no record can be read.
    layout.version = versionOf(bytes);
    if (bytes.size() > kMaxPrimaryFile) return DecodeStatus::Damaged;  // longer than any file written
    if (layout.version == kFileVersion) return decodeFramed(bytes, kFileVersion, out, nullptr);
    // Two slots, told from either one: slot 0 at the start, slot 1 at half the file for a
    // file of two equal slots, else at a multiple of 4096 past slot 0 (a file cut inside
    // slot 1, or with bytes appended). A slot 0 whose first bytes are damaged does not
    // hide a whole slot 1.
    const uint64_t size = bytes.size();
    // True when the file splits into two aligned halves: with an alignment of 4096, a size of 8192
    // or 16384 qualifies, 12288 does not.
    const bool shaped = size > 0 && size % (2 * kSlotAlign) == 0;
    Record rec[2];
    uint64_t seq[2] = {0, 0};
    // In a well-shaped file slot 0 sees only its own half, so a length that runs into slot 1 can't
    // be satisfied with that slot's bytes.
    DecodeStatus st0 = decodeFramed(shaped ? bytes.first(static_cast<size_t>(size / 2)) : bytes, kSlotVersion, rec[0], &seq[0]);
    bool ok0 = st0 == DecodeStatus::Ok, ok1 = false;
    // Checksums over at most twice the file's length in all: a file full of false slot
    // headers costs no more than reading it twice.
    uint64_t budget = 2 * size;
    // Tries one offset as the start of slot 1 and keeps the result only if it is whole and newer
    // than the best candidate so far. Cheap header tests come first, so offsets without a slot
    // header use none of the checksum budget.
    auto trySlot1 = [&](uint64_t at) {
        const uint8_t* p = bytes.data() + at;
        if (size - at < kSlotOverhead || std::memcmp(p, kMagic, 4) != 0 || (p[4] << 8 | p[5]) != kSlotVersion) return;
        // a slot at S fits in S bytes
        uint64_t whole = kSlotOverhead + be32(p + 8);
        // Both slots have the same size and slot 0 starts at 0, so a slot starting at `at` can be
        // at most `at` bytes long: at 4096, one of 5000 bytes is refused. It must also end within
        // the file and within the budget left.
        if (whole > at || whole > size - at || whole > budget) return;
        budget -= whole;
        Record r;
        uint64_t q = 0;
        if (decodeFramed(bytes.subspan(static_cast<size_t>(at)), kSlotVersion, r, &q) != DecodeStatus::Ok) return;
        if (ok1 && q <= seq[1]) return;
        rec[1] = std::move(r);
        seq[1] = q;
        ok1 = true;
    };
    if (shaped) {
        trySlot1(size / 2);
    } else {
        // past slot 0's own bytes when it is whole
        uint64_t from = ok0 ? kSlotOverhead + be32(bytes.data() + 8) : 1;
        // Rounds up to the next aligned offset: 5000 becomes 8192, and 1 becomes 4096, so slot 0
        // is never tried again as slot 1. Starting past a whole slot 0 also keeps bytes inside its
        // payload from passing for a slot.
        for (uint64_t at = (from + kSlotAlign - 1) / kSlotAlign * kSlotAlign; at < size; at += kSlotAlign) trySlot1(at);
    }
    if (!ok0 && !ok1) return st0;  // slot 0 says whether the file is short or damaged
    // With both slots whole the higher sequence wins, so 7 and 8 pick slot 1; equal numbers pick
    // slot 0.
    int pick = ok0 && ok1 ? (seq[1] > seq[0] ? 1 : 0) : ok0 ? 0 : 1;
    layout.version = kSlotVersion;
    // A size of 0 says the slots' places can't be relied on, which MyFileObject's `Slots` takes as
    // a reason to replace the whole file at the next write.
    layout.slotSize = shaped ? size / 2 : 0;
    layout.slot = pick;
    layout.sequence = seq[pick];
    layout.otherWhole = ok0 && ok1;
    out = std::move(rec[pick]);
    return DecodeStatus::Ok;
}

// ---------------------------------------------------------------- the secondary entry

namespace {

// Hashes the rows in their map order, then the counter. The length ahead of each key and value
// keeps the boundaries in the sum: without it, key "ab" with value "c" would hash like key "a"
// with value "bc". The check row is skipped because it holds the result.
uint32_t entryChecksum(const Rows& rows, int64_t counter) {
    uint32_t crc = 0;
    uint8_t len[4];
    auto addLength = [&](size_t n) {
        for (int i = 0; i < 4; ++i) len[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
        crc = crc32(len, crc);
    };
    for (const auto& [key, value] : rows) {
        if (key == kEntryCheckKey) continue;
        addLength(key.size());
        crc = crc32({reinterpret_cast<const uint8_t*>(key.data()), key.size()}, crc);
        addLength(value.size());
        crc = crc32(value, crc);
    }
    uint8_t c[8];
    for (int i = 0; i < 8; ++i) c[i] = static_cast<uint8_t>(uint64_t(counter) >> (56 - 8 * i));
    return crc32(c, crc);
}

// The key has to match MyFileObject::KEY_ITERATOR. Writing and checking both come through here, so
// a record without a counter gives the same default on both sides.
int64_t counterOf(const Record& r) { return readInt(r, "savelastIterator", 0); }

}  // namespace

EncodeStatus encodeEntry(const Record& record, Rows& rows) {
    rows.clear();
    // The record's values lie at depth 1, as in a file; the record's map as a file's
    // payload would be is counted for the size limit.
    std::vector<uint8_t> key;
    // `key` serves as scratch space: first for the map's head, which is only measured, then for
    // each encoded key, whose size counts although the rows hold the key as plain text.
    putHead(key, 5, record.size());
    uint64_t payload = key.size();
    for (const auto& [k, v] : record) {
        std::vector<uint8_t> value;
        if (!put(value, v, 1)) {
            rows.clear();
            return EncodeStatus::TooDeep;
        }
        key.clear();
        putText(key, k);
        payload += key.size() + value.size();
        // Checked after each row, so an oversized record stops early, and the rows gathered so far
        // are dropped so that no partial entry can be stored.
        if (payload > kMaxPayload) {
            rows.clear();
            return EncodeStatus::TooLarge;
        }
        // A check row already in the record is left out, as a new one is made below.
        if (k != kEntryCheckKey) rows.emplace_hint(rows.end(), k, std::move(value));
    }
    // The checksum is widened to a signed 64-bit integer, so it stays positive over its full
    // 32-bit range and compares exactly in `decodeEntry`.
    rows[kEntryCheckKey] = encodeValue(Value(int64_t(entryChecksum(rows, counterOf(record)))));
    return EncodeStatus::Ok;
}

// Returns no rows at all when the record is refused; a record that is accepted has at least its
// check row.
Rows encodeEntry(const Record& record) {
    Rows rows;
    encodeEntry(record, rows);
    return rows;
}

// `Whole` and `Unchecked` both leave the record in `out`; `Broken` leaves it empty. One unreadable
// row breaks the whole entry, so values of a damaged copy are never mixed in.
EntryCheck decodeEntry(const Rows& rows, Record& out) {
    out.clear();
    for (const auto& [key, bytes] : rows) {
        if (key == kEntryCheckKey) continue;
        Value v;
        if (decodeRecordValue(bytes, v) != DecodeStatus::Ok) {
            out.clear();
            return EntryCheck::Broken;
        }
        out.emplace_hint(out.end(), key, std::move(v));
    }
    auto check = rows.find(kEntryCheckKey);
    // Rows without a check row are what earlier versions wrote, so they are reported apart from
    // damage and the caller decides what they are worth.
    if (check == rows.end()) return EntryCheck::Unchecked;
    Value stored;
    // The pointer looks into `stored`, which must stay alive until the comparison. A check row
    // that can't be decoded, or isn't an integer, gives null and counts as broken.
    const int64_t* crc = decodeValue(check->second, stored) == DecodeStatus::Ok ? stored.asInt() : nullptr;
    // The counter comes from the record just decoded, so this can run only after all rows have
    // been read.
    if (!crc || *crc != int64_t(entryChecksum(rows, counterOf(out)))) {
        out.clear();
        return EntryCheck::Broken;
    }
    return EntryCheck::Whole;
}

}  // namespace save
