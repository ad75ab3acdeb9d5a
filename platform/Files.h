#pragma once
// The app-private file system: whole files by plain name inside one directory.
//
// - A name is a plain file name: never empty, no '/', no "..", no NUL (isSafeName). Any
//   other name is refused with BadName and nothing is touched.
// - writeAtomic replaces a file whole: the bytes go to a temporary file in the same
//   directory, are synced to the disk, and the temporary file is renamed over the old one
//   (then the directory is synced). A crash at any instant leaves the old or the new file.
// - WriteError / NoSpace: the data could not be written; the old file is intact.
//   CloseError: syncing or closing failed (the new file may or may not have replaced the
//   old one; either is whole).
// - overwrite changes a range of an existing file in place and syncs its data: the file
//   keeps its size, so nothing but the data reaches the disk (one sync, no directory
//   update). A crash in the middle may leave that range half old, half new; the caller
//   keeps another copy elsewhere in the file (see the save store's two slots).
// - read gives the whole file, up to a length the caller names; a failure to close it
//   after reading is reported aside (closeFailed) because the bytes read are still good.
// - Only regular files are read, replaced, overwritten or removed. Anything else at a
//   name (a directory, a FIFO, a device, a symbolic link) is NotRegular: it is never
//   opened in a way that could wait, never read, never renamed over and never deleted.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileStatus {
    Ok,
    NotFound,    // read: the file does not exist
    ReadError,   // read: input/output failure
    WriteError,  // write: failure while writing (short write included)
    NoSpace,     // write: the volume is full
    CloseError,  // read or write: closing or syncing the file failed
    BadName,     // the name is not a plain file name
    NotRegular,  // something other than a regular file is at the name (nothing touched)
    TooLarge,    // read: the file is longer than the caller takes (no more of it read)
};

inline const char* fileStatusName(FileStatus s) {
    switch (s) {
        case FileStatus::Ok: return "ok";
        case FileStatus::NotFound: return "not found";
        case FileStatus::ReadError: return "read error";
        case FileStatus::WriteError: return "write error";
        case FileStatus::NoSpace: return "no space";
        case FileStatus::CloseError: return "close error";
        case FileStatus::BadName: return "bad name";
        case FileStatus::NotRegular: return "not a regular file";
        case FileStatus::TooLarge: return "too large";
    }
    return "?";
}

struct FileRead {
    FileStatus status = FileStatus::NotFound;  // Ok, NotFound, ReadError, BadName, NotRegular or TooLarge
    std::vector<uint8_t> bytes;                // the whole file when status is Ok
    bool closeFailed = false;                  // the file was read but closing it failed
};

class Files {
public:
    virtual ~Files() = default;
    // The whole regular file `name`, when it is at most `maxBytes` long (else TooLarge).
    virtual FileRead read(std::string_view name, uint64_t maxBytes) = 0;
    virtual FileStatus writeAtomic(std::string_view name, std::span<const uint8_t> bytes) = 0;
    // Writes `bytes` at `offset` of the regular file `name`, which must be exactly
    // `fileSize` bytes long, and syncs its data. NotFound: the file is missing or has
    // another size (nothing written). WriteError, NoSpace, CloseError as for writeAtomic.
    virtual FileStatus overwrite(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes,
                                 uint64_t fileSize) = 0;
    virtual bool exists(std::string_view name) = 0;
    // True when the file is gone afterwards (also when it never existed); false, and
    // nothing removed, for anything but a regular file.
    virtual bool remove(std::string_view name) = 0;
    // Last modification, milliseconds since 1970; nullopt when unknown or missing.
    virtual std::optional<int64_t> modifiedMs(std::string_view name) = 0;
    // Free bytes on the volume; nullopt when unknown.
    virtual std::optional<uint64_t> freeSpace() = 0;

    // A plain file (or entry) name: not empty, no '/', no "..", no NUL, not "." .
    static bool isSafeName(std::string_view name) {
        if (name.empty() || name == "." || name.size() > 200) return false;
        if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
        if (name.find('\0') != std::string_view::npos) return false;
        return name.find("..") == std::string_view::npos;
    }
};

}  // namespace platform
