/*
 * Loads a whole text file into memory, checking its type before reading and its size as it grows.
 * Failures come back as one-line messages, and the descriptor is closed on each path out once it
 * is open.
 */
#include "app/TextInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sdl/FileKind.h"

namespace {
// The null device reads as an empty file (`--config /dev/null`: no settings file); it can
// neither block nor grow.
bool isNullDevice(const struct stat& st) {
    struct stat null;
    // Compares device numbers, not paths, so another name for the same device is accepted too.
    return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && st.st_rdev == null.st_rdev;
}
}  // namespace

bool readTextFile(const std::string& path, const char* what, std::string& text, std::string& error) {
    if (path.empty()) {
        error = std::string("the ") + what + " path is empty";
        return false;
    }
    // O_NONBLOCK: opening a FIFO with no writer, or a device, must not wait.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::string("cannot read the ") + what + " " + quoteText(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // The type comes from the open descriptor, so it describes the very file that is read below
    // even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || isNullDevice(st));
    if (!ok) {
        error = std::string("the ") + what + " " + quoteText(path) + " is " + platform::sdl::fileKindName(st.st_mode) +
                ", not a regular file";
        ::close(fd);
        return false;
    }
    text.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // An interrupted or not yet ready read is tried again and does not count as a failure.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            error = std::string("cannot read the ") + what + " " + quoteText(path) + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // Tested before appending, so text never exceeds the limit, while a file of exactly that
        // size is accepted.
        if (text.size() + size_t(n) > kMaxTextFileBytes) {
            error = std::string("the ") + what + " " + quoteText(path) + " is larger than " +
                    std::to_string(kMaxTextFileBytes >> 20) + " MiB";
            ::close(fd);
            return false;
        }
        text.append(buf, size_t(n));
    }
    ::close(fd);
    return true;
}
