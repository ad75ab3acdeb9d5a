/*
 * Keeps entries of rows in memory and lets the faults decide each call's outcome before anything
 * is stored or erased. Damage concerns the whole store: reads, writes and removals with a safe
 * name keep failing until startAfresh() sets the entries aside and clears the flag.
 */
#include "platform/fake/FakeKeyValueStore.h"

#include "platform/Files.h"

namespace platform::fake {

KeyValueStore::Status FakeKeyValueStore::read(std::string_view entry, Entry& out) {
    // Cleared first, so no failed read leaves old rows in out.
    out = Entry{};
    if (!Files::isSafeName(entry) || (applies(entry) && faults.failRead)) return Status::Failed;
    if (faults.damaged) return Status::Damaged;
    auto it = entries.find(entry);
    if (it == entries.end()) return Status::NotFound;
    out = it->second;
    return Status::Ok;
}

KeyValueStore::Status FakeKeyValueStore::write(std::string_view entry, const Rows& rows, bool replaceAll) {
    if (!Files::isSafeName(entry)) return Status::Failed;
    ++writes;
    if (applies(entry) && faults.failWrite) return Status::Failed;
    if (faults.damaged) return Status::Damaged;
    // Pending stores nothing and leaves the clock alone.
    if (applies(entry) && faults.pendingWrite) return Status::Pending;
    Entry& e = entries[std::string(entry)];
    // Without replaceAll the new rows are merged: same keys are overwritten, others stay.
    if (replaceAll) e.rows.clear();
    for (const auto& [k, v] : rows) e.rows[k] = v;
    e.modifiedMs = nowMs;
    nowMs += 1000;
    return Status::Ok;
}

KeyValueStore::Status FakeKeyValueStore::remove(std::string_view entry) {
    if (!Files::isSafeName(entry) || (applies(entry) && faults.failWrite)) return Status::Failed;
    if (faults.damaged) return Status::Damaged;
    auto it = entries.find(entry);
    if (it != entries.end()) entries.erase(it);
    return Status::Ok;
}

KeyValueStore::Status FakeKeyValueStore::startAfresh(std::string& keptAs) {
    keptAs.clear();
    if (!faults.damaged || faults.failStartAfresh) return Status::Failed;
    keptAside.push_back(std::move(entries));
    entries.clear();
    faults.damaged = false;
    // Numbered after the push, so the first store set aside is "fake.damaged-1".
    keptAs = "fake.damaged-" + std::to_string(keptAside.size());
    return Status::Ok;
}

}  // namespace platform::fake
