#pragma once
// An in-memory key-value store with fault injection. A failed write changes nothing.
#include <map>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"

namespace platform::fake {

class FakeKeyValueStore : public KeyValueStore {
public:
    struct Faults {
        std::string only;          // faults apply to entries whose name contains this (empty: all)
        bool failRead = false;     // the store throws while reading (Failed)
        bool failWrite = false;    // the store throws while writing (Failed)
        bool pendingWrite = false;  // the store asks for more room (Pending)
        // The store's data is damaged: every call gives Damaged until startAfresh.
        bool damaged = false;
        bool failStartAfresh = false;  // the damaged data cannot be set aside
    };
    Faults faults;

    Status read(std::string_view entry, Entry& out) override;
    Status write(std::string_view entry, const Rows& rows, bool replaceAll) override;
    Status remove(std::string_view entry) override;
    // Keeps the entries as they were in `keptAside` and starts with none.
    Status startAfresh(std::string& keptAs) override;

    std::map<std::string, Entry, std::less<>> entries;
    int64_t nowMs = 1'600'000'000'000;
    int writes = 0;
    std::vector<std::map<std::string, Entry, std::less<>>> keptAside;  // damaged stores set aside

private:
    bool applies(std::string_view name) const {
        return faults.only.empty() || name.find(faults.only) != std::string_view::npos;
    }
};

}  // namespace platform::fake
