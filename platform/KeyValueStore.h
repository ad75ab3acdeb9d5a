#pragma once
// The platform's key-value store: named entries, each a set of rows (text key, bytes
// value) plus the time the entry was last written.
//
// - write() changes one entry in one transaction: it succeeds (Ok) only when the
//   transaction has committed durably. Pending: the store could not take the data now
//   (no room); nothing changed. Failed: the store itself failed (the equivalent of an
//   exception); nothing changed, or the outcome is unknown.
// - Damaged: the store's own data is damaged (its file fails the store's checks): nothing
//   in it can be trusted. startAfresh() then sets that data aside, kept whole under a name
//   that says so, and starts an empty store.
// - Entry names follow Files::isSafeName; other names give Failed and touch nothing.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class KeyValueStore {
public:
    enum class Status { Ok, NotFound, Pending, Failed, Damaged };
    using Rows = std::map<std::string, std::vector<uint8_t>, std::less<>>;
    struct Entry {
        Rows rows;
        int64_t modifiedMs = 0;  // milliseconds since 1970
    };

    virtual ~KeyValueStore() = default;
    // NotFound when the entry does not exist (an entry with no rows still exists).
    virtual Status read(std::string_view entry, Entry& out) = 0;
    // Sets the given rows (adding or replacing). With replaceAll, rows not given are
    // removed first, so the entry holds exactly `rows`.
    virtual Status write(std::string_view entry, const Rows& rows, bool replaceAll) = 0;
    virtual Status remove(std::string_view entry) = 0;
    // After Damaged: keeps the damaged data aside (its name in `keptAs`) and starts an empty
    // store. Failed where the store cannot (the default), or when the data is not damaged.
    virtual Status startAfresh(std::string& keptAs) {
        keptAs.clear();
        return Status::Failed;
    }
};

inline const char* kvStatusName(KeyValueStore::Status s) {
    switch (s) {
        case KeyValueStore::Status::Ok: return "ok";
        case KeyValueStore::Status::NotFound: return "not found";
        case KeyValueStore::Status::Pending: return "pending";
        case KeyValueStore::Status::Failed: return "failed";
        case KeyValueStore::Status::Damaged: return "damaged";
    }
    return "?";
}

}  // namespace platform
