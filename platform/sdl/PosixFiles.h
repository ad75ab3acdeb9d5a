#pragma once
// App-private files on a POSIX file system, all in one directory (created on demand,
// mode 0700; files 0600). Replacing a file: write "." + name + ".tmp" in the same
// directory, sync its data to the disk, swap it with the old file (rename with
// RENAME_EXCHANGE where the system has it, else a plain rename over the old file), sync
// the directory. After a swap the temporary file holds the previous version and is
// overwritten by the next replacement.
//
// Every step is synced before writeAtomic returns, so an acknowledged replacement
// survives a process kill and a power cut alike. Swapping (rather than creating a new
// temporary file each time) is what keeps this cheap: the data sync of a reused file needs
// no file-system metadata, so a replacement costs about one data write and one directory
// sync.
#include <string>

#include "platform/Files.h"

namespace platform::sdl {

class PosixFiles : public Files {
public:
    explicit PosixFiles(std::string dir);

    FileRead read(std::string_view name) override;
    FileStatus writeAtomic(std::string_view name, std::span<const uint8_t> bytes) override;
    bool exists(std::string_view name) override;
    bool remove(std::string_view name) override;
    std::optional<int64_t> modifiedMs(std::string_view name) override;
    std::optional<uint64_t> freeSpace() override;

    const std::string& dir() const { return dir_; }
    // Creates the directory and its missing parents (mode 0700); true when it exists.
    static bool makeDirs(const std::string& dir);
    // The temporary file a replacement of `name` goes through.
    static std::string tempName(std::string_view name) { return "." + std::string(name) + ".tmp"; }

private:
    std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }
    bool ensureDir();
    bool syncDir();

    std::string dir_;
    bool exchange_ = true;  // the file system can swap two names atomically
};

}  // namespace platform::sdl
