#pragma once
// Files the runner writes at paths given on the command line (screenshots, the audio
// file, the events file, replays, the battle trace). Only a regular file is ever written
// or replaced: a path holding a directory, a FIFO, a device, a socket or a symbolic link
// is refused before anything is written (a link is refused, not followed, so a file is
// never put in its place and nothing is written through it).
//
// A whole file (replaceFile) goes to a new temporary file beside the target, is synced
// and renamed over it, so a failed write leaves whatever was at the path untouched. A
// file written as it goes (OutputStream) is created or emptied when opened, before the
// first frame, and takes what was appended at each flush; a failed write is reported at
// that flush, never dropped.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::sdl {

// Before the first frame: false with a one-line message (naming `what` and the path) when
// the path is empty, holds something other than a regular file, or its directory cannot
// take a new file (tried by creating and removing a temporary file there).
bool checkOutputTarget(const std::string& path, const char* what, std::string& error);

// Replaces (or creates) the regular file at `path` with `bytes`, by a temporary file in
// the same directory renamed over it. False with a one-line message on any failure; what
// was at the path is left as it was.
bool replaceFile(const std::string& path, const char* what, std::span<const uint8_t> bytes, std::string& error);
inline bool replaceFile(const std::string& path, const char* what, std::string_view text, std::string& error) {
    return replaceFile(path, what, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error);
}

class OutputStream {
public:
    OutputStream() = default;
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // Creates the file or empties the regular file at `path`; refuses anything else
    // without blocking. False with a one-line message naming `what`.
    bool open(const std::string& path, const char* what, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    // Kept until the next flush.
    void append(std::string_view s) { pending_.append(s); }
    // Writes everything appended so far. False with a one-line message when the write
    // fails (the disk is full); the stream then takes nothing more.
    bool flush(std::string& error);

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string path_, what_, pending_;
};

}  // namespace platform::sdl
