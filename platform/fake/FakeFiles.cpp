/*
 * Keeps files in a map and answers each call as a disk with the chosen faults would. Calls that
 * read or write contents check the name and the kind of file first, and only then look at the
 * faults. Both write paths ask injected() before they touch the map, so a failed write changes
 * neither the stored bytes nor the clock. Tests may also fill the map through put(), which meets
 * no fault and counts as no write.
 */
#include "platform/fake/FakeFiles.h"

#include <algorithm>
#include <utility>

namespace platform::fake {

bool FakeFiles::applies(std::string_view name) const {
    return faults.only.empty() || name.find(faults.only) != std::string_view::npos;
}

uint64_t FakeFiles::used() const {
    uint64_t n = 0;
    for (const auto& [_, f] : files) n += f.bytes.size();
    return n;
}

void FakeFiles::put(const std::string& name, std::vector<uint8_t> bytes, std::optional<int64_t> modified) {
    int64_t date = modified.value_or(nowMs);
    // kNoDate is stored as no date at all, while a date left out has already become nowMs above.
    files[name] = File{std::move(bytes), date == kNoDate ? std::nullopt : std::optional<int64_t>(date)};
}

FileRead FakeFiles::read(std::string_view name, uint64_t maxBytes) {
    FileRead r;
    if (!isSafeName(name)) {
        r.status = FileStatus::BadName;
        return r;
    }
    if (notRegular.count(name)) {
        r.status = FileStatus::NotRegular;
        return r;
    }
    auto it = files.find(name);
    if (it == files.end()) {
        r.status = FileStatus::NotFound;
        return r;
    }
    bool hit = applies(name);
    if (hit && faults.readError) {
        r.status = FileStatus::ReadError;
        return r;
    }
    if (it->second.bytes.size() > maxBytes) {
        r.status = FileStatus::TooLarge;
        return r;
    }
    r.status = FileStatus::Ok;
    r.bytes = it->second.bytes;
    bytesRead += r.bytes.size();
    // A failed close still hands out the bytes; only the flag tells.
    r.closeFailed = hit && faults.closeError;
    return r;
}

// Checks run in a fixed order and the first fault met is the answer. sizeBefore is what the write
// replaces, 0 for a new file.
FileStatus FakeFiles::injected(std::string_view name, size_t size, size_t sizeBefore) {
    if (!applies(name)) return FileStatus::Ok;
    // Counts only writes that reach this point with a matching name. With 2, the first lowers it
    // to 1 and goes on, the second reaches 0 and fails, and later ones no longer count.
    if (faults.failWriteNumber > 0 && --faults.failWriteNumber == 0) return FileStatus::WriteError;
    if (faults.writeError) return FileStatus::WriteError;
    if (faults.shortWrite && *faults.shortWrite < size) return FileStatus::WriteError;
    // The old bytes are taken off before the new ones are added: with capacity 100 and 90 used,
    // replacing a 20-byte file by 30 bytes just fits, by 31 does not.
    if (faults.capacity && used() - sizeBefore + size > *faults.capacity) return FileStatus::NoSpace;
    if (faults.closeError) return FileStatus::CloseError;
    return FileStatus::Ok;
}

FileStatus FakeFiles::writeAtomic(std::string_view name, std::span<const uint8_t> bytes) {
    if (!isSafeName(name)) return FileStatus::BadName;
    if (notRegular.count(name)) return FileStatus::NotRegular;
    ++writes;
    auto it = files.find(name);
    FileStatus st = injected(name, bytes.size(), it == files.end() ? 0 : it->second.bytes.size());
    if (st != FileStatus::Ok) return st;
    files[std::string(name)] = File{std::vector<uint8_t>(bytes.begin(), bytes.end()), nowMs};
    nowMs += 1000;
    return FileStatus::Ok;
}

FileStatus FakeFiles::overwrite(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes,
                                uint64_t fileSize) {
    if (!isSafeName(name)) return FileStatus::BadName;
    if (notRegular.count(name)) return FileStatus::NotRegular;
    auto it = files.find(name);
    // fileSize is the size the caller believes the file has; another size is answered like a
    // missing file.
    if (it == files.end() || it->second.bytes.size() != fileSize) return FileStatus::NotFound;
    // Testing offset first keeps the subtraction from wrapping. In a 10-byte file at offset 8, 2
    // bytes fit and 3 fail.
    if (offset > fileSize || bytes.size() > fileSize - offset) return FileStatus::WriteError;
    ++writes;
    ++overwrites;
    // the file keeps its size: a full disk does not stop an overwrite
    std::optional<uint64_t> capacity = std::exchange(faults.capacity, std::nullopt);
    FileStatus st = injected(name, bytes.size(), bytes.size());
    // Put back before the result is looked at, so the limit survives a failed overwrite too.
    faults.capacity = capacity;
    if (st != FileStatus::Ok) return st;
    std::copy(bytes.begin(), bytes.end(), it->second.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    it->second.modifiedMs = nowMs;
    nowMs += 1000;
    return FileStatus::Ok;
}

bool FakeFiles::exists(std::string_view name) {
    return isSafeName(name) && (files.find(name) != files.end() || notRegular.count(name));
}

bool FakeFiles::remove(std::string_view name) {
    if (!isSafeName(name) || notRegular.count(name)) return false;
    auto it = files.find(name);
    if (it != files.end()) files.erase(it);
    // A file that was not there counts as removed.
    return true;
}

std::optional<int64_t> FakeFiles::modifiedMs(std::string_view name) {
    ++dateQueries;
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second.modifiedMs;
}

std::optional<uint64_t> FakeFiles::freeSpace() {
    ++spaceQueries;
    uint64_t cap = faults.capacity.value_or(uint64_t(64) << 30);
    uint64_t u = used();
    // put() ignores the capacity, so the files may exceed it; the answer is then 0 instead of a
    // wrapped difference.
    return u >= cap ? 0 : cap - u;
}

}  // namespace platform::fake
