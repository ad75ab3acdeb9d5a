#pragma once
// In-memory app-private files with fault injection. Writes are atomic like the real ones:
// a failed write leaves the old file as it was.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/Files.h"

namespace platform::fake {

class FakeFiles : public Files {
public:
    struct Faults {
        // Faults apply to names that contain this text (empty: every name).
        std::string only;
        bool writeError = false;  // writing fails (WriteError)
        bool closeError = false;  // closing fails: writes give CloseError (nothing replaced), reads closeFailed
        bool readError = false;   // reading fails (ReadError)
        // A short write: the device takes only this many bytes of the next writes (WriteError).
        std::optional<size_t> shortWrite;
        // A full disk: a write that would take the files past this many bytes fails (NoSpace).
        std::optional<uint64_t> capacity;
        // The n-th write from now fails with WriteError (1 = the next one); 0: none.
        int failWriteNumber = 0;
    };
    Faults faults;

    FileRead read(std::string_view name, uint64_t maxBytes) override;
    FileStatus writeAtomic(std::string_view name, std::span<const uint8_t> bytes) override;
    FileStatus overwrite(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes,
                         uint64_t fileSize) override;
    bool exists(std::string_view name) override;
    bool remove(std::string_view name) override;
    std::optional<int64_t> modifiedMs(std::string_view name) override;
    std::optional<uint64_t> freeSpace() override;

    // Direct access for tests.
    struct File {
        std::vector<uint8_t> bytes;
        std::optional<int64_t> modifiedMs;  // nullopt: the date cannot be read
    };
    std::map<std::string, File, std::less<>> files;
    // Names at which something other than a regular file lies (a FIFO, a directory): they
    // exist, but are never read, written or removed (NotRegular).
    std::set<std::string, std::less<>> notRegular;
    // Puts a file as it is; its date is `modified` (nowMs when not given; kNoDate: unreadable).
    static constexpr int64_t kNoDate = INT64_MIN;
    void put(const std::string& name, std::vector<uint8_t> bytes, std::optional<int64_t> modified = std::nullopt);
    // The time stamped on the next write; each write moves it on by one second.
    int64_t nowMs = 1'600'000'000'000;
    int writes = 0;      // writes attempted (replacements and overwrites)
    int overwrites = 0;  // of them, overwrites in place
    int spaceQueries = 0;  // freeSpace calls
    int dateQueries = 0;   // modifiedMs calls
    uint64_t bytesRead = 0;  // bytes handed out by read
    uint64_t used() const;

private:
    bool applies(std::string_view name) const;
    // The fault a write of `size` bytes to `name` meets (Ok: none).
    FileStatus injected(std::string_view name, size_t size, size_t sizeBefore);
};

}  // namespace platform::fake
