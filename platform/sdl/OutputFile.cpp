/*
 * Puts bytes on disk in two ways: replaceFile fills a temporary file and renames it into place,
 * while OutputStream keeps one descriptor open and writes its buffered text at each flush. Both
 * look at the path with checkKind first and send their bytes through writeAll, and failures come
 * back as false with a message. A stream has to be opened before flush writes anything, and
 * flushed before it is destroyed.
 */
#include "platform/sdl/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/QuoteText.h"
#include "platform/sdl/FileKind.h"

namespace platform::sdl {

namespace {

std::string named(const char* what, const std::string& path) { return std::string(what) + " " + engine::quoteText(path); }

// The target's directory, and a template for a temporary file beside it.
std::string tempTemplate(const std::string& path) {
    // "out/a.png" gives "out/.a.png.XXXXXX" and a bare "a.png" gives ".a.png.XXXXXX". Staying in
    // the target's directory keeps the later rename within one file system, and mkostemp needs the
    // six X at the very end.
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + base + ".XXXXXX";
}

// Refuses a path that holds anything but a regular file (checked with lstat: a link is
// refused, not followed).
bool checkKind(const std::string& path, const char* what, std::string& error) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        // Nothing there yet is fine, as the file will be created. A missing parent directory also
        // passes here and is caught when the file is opened.
        if (errno == ENOENT) return true;
        error = "cannot write the " + named(what, path) + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "the " + named(what, path) + " is " + fileKindName(st.st_mode) + ", not a regular file";
        return false;
    }
    return true;
}

bool writeAll(int fd, const uint8_t* p, size_t n, int& err) {
    while (n > 0) {
        // A write may take only part of the data, so the loop advances by what was taken. A zero
        // return sets no errno, hence EIO.
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            err = w < 0 ? errno : EIO;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// A new temporary file beside `path` (mode 0644 less the umask); -1 with a message.
int makeTemp(const std::string& path, const char* what, std::string& tmp, std::string& error) {
    tmp = tempTemplate(path);
    // mkostemp replaces the X's inside `tmp` itself, so the caller gets the real name to rename or
    // unlink.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write the " + named(what, path) + ": " + std::strerror(errno);
        return -1;
    }
    // The umask can only be read by setting it, so it is put back at once. mkostemp creates the
    // file as 0600; a umask of 027 turns 0644 into 0640.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);
    return fd;
}

}  // namespace

bool checkOutputTarget(const std::string& path, const char* what, std::string& error) {
    if (path.empty()) {
        error = std::string("the ") + what + " path is empty";
        return false;
    }
    // Needs the empty check above, since back() on an empty string is undefined.
    if (path.back() == '/') {
        error = "the " + named(what, path) + " names a directory, not a file";
        return false;
    }
    if (!checkKind(path, what, error)) return false;
    std::string tmp;
    int fd = makeTemp(path, what, tmp, error);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(tmp.c_str());
    return true;
}

bool replaceFile(const std::string& path, const char* what, std::span<const uint8_t> bytes, std::string& error) {
    if (!checkOutputTarget(path, what, error)) return false;
    std::string tmp;
    int fd = makeTemp(path, what, tmp, error);
    if (fd < 0) return false;
    int err = 0;
    bool ok = writeAll(fd, bytes.data(), bytes.size(), err);
    // The first error is kept: a later close still runs but does not overwrite `err`. Syncing
    // before the rename keeps the new name from pointing at data not yet on disk.
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    // Checked again right before the rename: only a regular file is ever replaced.
    if (ok && !checkKind(path, what, error)) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        error = "cannot write the " + named(what, path) + ": " + std::strerror(err);
        return false;
    }
    return true;
}

OutputStream::~OutputStream() {
    // Closes without flushing, so text still pending is not written.
    if (fd_ >= 0) ::close(fd_);
}

bool OutputStream::open(const std::string& path, const char* what, std::string& error) {
    path_ = path;
    what_ = what;
    if (path.empty()) {
        error = std::string("the ") + what + " path is empty";
        return false;
    }
    if (!checkKind(path, what, error)) return false;
    // Neither a link followed nor a FIFO or device waited on: the type is checked on the
    // open file before it is emptied.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "cannot write the " + named(what, path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the " + named(what, path) + " is " + fileKindName(st.st_mode) + ", not a regular file";
        ::close(fd);
        return false;
    }
    // O_NONBLOCK was only for the open; the other status flags are kept and later writes block
    // normally.
    int flags = ::fcntl(fd, F_GETFL);
    if (::ftruncate(fd, 0) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = "cannot write the " + named(what, path) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Set only after every check, so isOpen() is true only for a usable file.
    fd_ = fd;
    return true;
}

bool OutputStream::flush(std::string& error) {
    // A failure is permanent: part of the text may already be written, and a retry would write it
    // twice. A stream that was never opened returns true and keeps its text pending.
    if (fd_ < 0 || failed_) {
        if (failed_) error = "cannot write the " + named(what_.c_str(), path_);
        return !failed_;
    }
    if (pending_.empty()) return true;
    int err = 0;
    if (!writeAll(fd_, reinterpret_cast<const uint8_t*>(pending_.data()), pending_.size(), err)) {
        failed_ = true;
        error = "cannot write the " + named(what_.c_str(), path_) + ": " + std::strerror(err);
        return false;
    }
    pending_.clear();
    return true;
}

}  // namespace platform::sdl
