// libFuzzer target for the two-slot primary save file. Every input is read three ways: as
// a whole primary file; as the payload of a whole slot put in slot 1 of a file whose slot
// 0 holds an older record (so the reader's choice between the slots is reached); and,
// when it decodes, its record is written into a new two-slot file that must read back to
// the same record from the slot that was written.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/save/SaveCodec.h"

namespace {

void roundTrip(const save::Record& r, uint64_t sequence) {
    std::vector<uint8_t> slot;
    save::encodeSlot(r, sequence, slot);
    const uint64_t size = save::slotSizeFor(slot.size());
    if (size % save::kSlotAlign != 0 || size < slot.size()) std::abort();
    std::vector<uint8_t> file = save::slotFile(slot, size);
    save::Record back;
    save::PrimaryLayout layout;
    if (save::decodePrimary(file, back, layout) != save::DecodeStatus::Ok) std::abort();
    if (!(save::Value(back) == save::Value(r)) || layout.version != save::kSlotVersion || layout.slot != 0 ||
        layout.sequence != sequence || layout.slotSize != size)
        std::abort();
    // The same record in slot 1 with a higher number than slot 0's wins.
    std::vector<uint8_t> newer;
    save::encodeSlot(r, sequence + 1, newer);
    if (newer.size() > size) return;
    std::copy(newer.begin(), newer.end(), file.begin() + std::ptrdiff_t(size));
    if (save::decodePrimary(file, back, layout) != save::DecodeStatus::Ok || layout.slot != 1 ||
        layout.sequence != sequence + 1 || !layout.otherWhole)
        std::abort();
}

uint32_t be32(uint32_t v, std::vector<uint8_t>& out) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    save::Record record;
    save::PrimaryLayout layout;
    save::DecodeStatus st = save::decodePrimary(in, record, layout);
    if (st == save::DecodeStatus::Ok) roundTrip(record, layout.sequence < UINT64_MAX - 1 ? layout.sequence : 1);
    else if (!record.empty()) std::abort();  // a failed read leaves nothing behind

    // The input as slot 1's payload, under a good header and checksum, beside an empty
    // record in slot 0.
    std::vector<uint8_t> older;
    save::encodeSlot(save::Record{}, 7, older);
    std::vector<uint8_t> slot = {'T', 'V', 'R', 'S', 0, 2, 0, 0};
    be32(uint32_t(size), slot);
    for (int s = 56; s >= 0; s -= 8) slot.push_back(uint8_t(uint64_t(8) >> s));
    slot.insert(slot.end(), data, data + size);
    be32(save::crc32(slot), slot);
    const uint64_t slotSize = save::slotSizeFor(std::max(slot.size(), older.size()));
    std::vector<uint8_t> file = save::slotFile(older, slotSize);
    std::copy(slot.begin(), slot.end(), file.begin() + std::ptrdiff_t(slotSize));
    save::Record wrapped;
    st = save::decodePrimary(file, wrapped, layout);
    if (st != save::DecodeStatus::Ok) std::abort();  // slot 0 is whole: the file always reads
    if (layout.slot == 1) roundTrip(wrapped, 9);
    else if (!wrapped.empty()) std::abort();  // slot 0 holds the empty record
    return 0;
}
