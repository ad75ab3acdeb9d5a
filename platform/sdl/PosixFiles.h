#pragma once
// App-private files on a POSIX file system, all in one directory (created on demand,
// mode 0700; files 0600). Replacing a file: write "." + name + ".tmp" in the same
// directory, fsync it, rename it over the old file, fsync the directory.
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
    std::string dir_;
};

}  // namespace platform::sdl
