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
// temporary file each time) keeps a replacement near one data write and one directory
// sync. overwrite is cheaper still: it writes into blocks the file already has and syncs
// only their data (fdatasync), so neither the inode nor the directory is written.
//
// Only regular files are touched: every file is opened without following a link and
// without waiting (O_NOFOLLOW | O_NONBLOCK) and its type checked on the open descriptor
// before any byte moves, so a FIFO, a device, a directory or a link in a file's place is
// reported (NotRegular) and left as it is, and never makes a call wait.
//
// lockDirectory takes an exclusive lock (flock) on the directory itself, held until this
// object is gone, so that two processes never write the same files; it creates nothing.
#include <string>

#include "platform/Files.h"

namespace platform::sdl {

class PosixFiles : public Files {
public:
    explicit PosixFiles(std::string dir);
    ~PosixFiles() override;
    PosixFiles(const PosixFiles&) = delete;
    PosixFiles& operator=(const PosixFiles&) = delete;

    FileRead read(std::string_view name, uint64_t maxBytes) override;
    FileStatus writeAtomic(std::string_view name, std::span<const uint8_t> bytes) override;
    FileStatus overwrite(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes,
                         uint64_t fileSize) override;
    bool exists(std::string_view name) override;
    bool remove(std::string_view name) override;
    std::optional<int64_t> modifiedMs(std::string_view name) override;
    std::optional<uint64_t> freeSpace() override;

    const std::string& dir() const { return dir_; }
    // Locks the directory against every other process (and every other PosixFiles of it)
    // until this object is destroyed. False, with the reason, when another holds it or the
    // directory cannot be opened.
    bool lockDirectory(std::string& why);
    // The reason lockDirectory gives when another game holds the directory `dir`.
    static std::string inUseReason(const std::string& dir);
    // Creates the directory and its missing parents (mode 0700); true when it exists.
    static bool makeDirs(const std::string& dir);
    // The temporary file a replacement of `name` goes through.
    static std::string tempName(std::string_view name) { return "." + std::string(name) + ".tmp"; }

private:
    // The full path of `name` (with a prefix and a suffix, for the temporary file), built
    // in one of two buffers kept for it, so a flush makes no new strings.
    const char* path(std::string_view name, int buffer = 0, std::string_view prefix = {},
                     std::string_view suffix = {}) const {
        std::string& p = paths_[buffer];
        p.assign(dir_).append("/").append(prefix).append(name).append(suffix);
        return p.c_str();
    }
    const char* tempPath(std::string_view name, int buffer = 1) const { return path(name, buffer, ".", ".tmp"); }
    mutable std::string paths_[2];
    bool ensureDir();
    bool syncDir();
    // Opens the regular file at `p` (flags added to O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // -1 with the reason in `why` (NotRegular for anything else at the name).
    static int openRegular(const char* p, int flags, FileStatus& why);
    // Unlinks `p` when it is a regular file; true when nothing regular is left there.
    static bool removeRegular(const char* p);

    std::string dir_;
    bool exchange_ = true;  // the file system can swap two names atomically
    int lockFd_ = -1;
};

}  // namespace platform::sdl
