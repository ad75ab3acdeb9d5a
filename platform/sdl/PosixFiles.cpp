#include "platform/sdl/PosixFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/QuoteText.h"

namespace platform::sdl {

namespace {

// Loops because write may accept only part of the data. err is set only on failure.
bool writeAll(int fd, const uint8_t* p, size_t n, int& err) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        // A write that accepts nothing would otherwise repeat forever, so it is reported as an I/O
        // error.
        if (w == 0) {
            err = EIO;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A used-up quota (EDQUOT) looks to the caller like a full disk.
FileStatus writeFailure(int err) { return err == ENOSPC || err == EDQUOT ? FileStatus::NoSpace : FileStatus::WriteError; }

bool syncData(int fd) {
#ifdef __linux__
    return ::fdatasync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

}  // namespace

// "/data//" becomes "/data", while the root "/" keeps its only character.
PosixFiles::PosixFiles(std::string dir) : dir_(std::move(dir)) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

PosixFiles::~PosixFiles() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing drops the lock
}

std::string PosixFiles::inUseReason(const std::string& dir) {
    return "the data directory " + engine::quoteText(dir) + " is in use by another tovra";
}

bool PosixFiles::lockDirectory(std::string& why) {
    if (lockFd_ >= 0) return true;
    int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open the data directory " + engine::quoteText(dir_) + ": " + std::strerror(errno);
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        int e = errno;
        ::close(fd);
        why = e == EWOULDBLOCK ? inUseReason(dir_)
                               : "cannot lock the data directory " + engine::quoteText(dir_) + ": " + std::strerror(e);
        return false;
    }
    lockFd_ = fd;
    return true;
}

// A rename is durable only after the directory holding the names is synced. The close runs even
// when the sync failed, so no descriptor leaks.
bool PosixFiles::syncDir() {
    int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    bool synced = ::fsync(dfd) == 0;
    bool closed = ::close(dfd) == 0;
    return synced && closed;
}

bool PosixFiles::makeDirs(const std::string& dir) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Starts at 1 so that a leading slash makes no empty name: "/a/b" creates "/a" at i = 2 and
    // "/a/b" at i = 4.
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            // EEXIST may also mean a plain file is in the way; the final stat finds that out.
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFiles::ensureDir() { return makeDirs(dir_); }

int PosixFiles::openRegular(const char* p, int flags, FileStatus& why) {
    int fd = ::open(p, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        int e = errno;
        // a link (ELOOP), a FIFO without a reader (ENXIO), a directory opened for writing
        why = e == ENOENT || e == ENOTDIR ? FileStatus::NotFound
            : e == ELOOP || e == ENXIO || e == EISDIR ? FileStatus::NotRegular
            : (flags & (O_WRONLY | O_RDWR)) ? writeFailure(e)
                                            : FileStatus::ReadError;
        return -1;
    }
    struct stat st;
    bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        why = !statted ? ((flags & (O_WRONLY | O_RDWR)) ? FileStatus::WriteError : FileStatus::ReadError)
                       : FileStatus::NotRegular;
        ::close(fd);
        return -1;
    }
    why = FileStatus::Ok;
    return fd;
}

bool PosixFiles::removeRegular(const char* p) {
    struct stat st;
    if (::lstat(p, &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) return false;  // never deleted: not ours to remove
    return ::unlink(p) == 0 || errno == ENOENT;
}

FileRead PosixFiles::read(std::string_view name, uint64_t maxBytes) {
    FileRead r;
    if (!isSafeName(name)) {
        r.status = FileStatus::BadName;
        return r;
    }
    int fd = openRegular(path(name), O_RDONLY, r.status);
    if (fd < 0) return r;
    struct stat st;
    const uint64_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    if (size > maxBytes) {
        r.status = FileStatus::TooLarge;  // no byte of it is read
        if (::close(fd) != 0) r.closeFailed = true;
        return r;
    }
    r.bytes.reserve(static_cast<size_t>(size));
    r.status = FileStatus::Ok;
    uint8_t buf[16384];
    for (;;) {
        // never more than one byte past the limit: a file that grows while it is read
        uint64_t left = maxBytes - std::min<uint64_t>(maxBytes, r.bytes.size());
        size_t want = left >= sizeof buf ? sizeof buf : static_cast<size_t>(left) + 1;
        ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = FileStatus::ReadError;
            r.bytes.clear();
            break;
        }
        if (n == 0) break;
        r.bytes.insert(r.bytes.end(), buf, buf + n);
        if (r.bytes.size() > maxBytes) {
            r.status = FileStatus::TooLarge;
            r.bytes.clear();
            break;
        }
    }
    if (::close(fd) != 0) r.closeFailed = true;
    return r;
}

FileStatus PosixFiles::writeAtomic(std::string_view name, std::span<const uint8_t> bytes) {
    if (!isSafeName(name)) return FileStatus::BadName;
    if (!ensureDir()) return FileStatus::WriteError;
    const char* tmp = tempPath(name);
    const char* target = path(name);
    struct stat st;
    bool targetExists = ::lstat(target, &st) == 0;
    if (targetExists && !S_ISREG(st.st_mode)) return FileStatus::NotRegular;  // only files are replaced
    // The temporary file is reused, not recreated: after the exchange below it is the
    // previous version, whose blocks are already allocated, so overwriting it and syncing
    // its data needs no file-system metadata to be written (most of the time the size is
    // the same too). That keeps a replacement near the cost of one data write.
    FileStatus opened;
    int fd = openRegular(tmp, O_WRONLY | O_CREAT, opened);
    if (fd < 0) return opened;  // a temporary name taken by something else is left alone
    int err = 0;
    bool written = writeAll(fd, bytes.data(), bytes.size(), err);
    if (written && (::fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(bytes.size()))) {
        if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
            err = errno;
            written = false;
        }
    }
    if (!written) {
        ::close(fd);
        ::unlink(tmp);
        return writeFailure(err);
    }
    if (!syncData(fd)) {
        ::close(fd);
        ::unlink(tmp);
        return FileStatus::CloseError;
    }
    if (::close(fd) != 0) {
        ::unlink(tmp);
        return FileStatus::CloseError;
    }
    // Swap the new file in: the old one becomes the next temporary file. Where the file
    // system cannot exchange, a plain rename does the same job.
    bool swapped = false;
#ifdef RENAME_EXCHANGE
    if (exchange_ && targetExists) {
        if (::renameat2(AT_FDCWD, tmp, AT_FDCWD, target, RENAME_EXCHANGE) == 0) swapped = true;
        else if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) exchange_ = false;
    }
#endif
    if (!swapped && ::rename(tmp, target) != 0) {
        int e = errno;
        ::unlink(tmp);
        return writeFailure(e);
    }
    // The swap itself lasts only once the directory is on disk.
    return syncDir() ? FileStatus::Ok : FileStatus::CloseError;
}

FileStatus PosixFiles::overwrite(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes,
                                 uint64_t fileSize) {
    if (!isSafeName(name)) return FileStatus::BadName;
    if (offset > fileSize || bytes.size() > fileSize - offset) return FileStatus::WriteError;
    // Never through a link: a link planted in the file's place is a failure, not a target.
    FileStatus opened;
    int fd = openRegular(path(name), O_WRONLY, opened);
    if (fd < 0) return opened;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileStatus::WriteError;
    }
    if (static_cast<uint64_t>(st.st_size) != fileSize) {
        ::close(fd);
        return FileStatus::NotFound;
    }
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    auto at = static_cast<off_t>(offset);
    while (n > 0) {
        ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            int e = w < 0 ? errno : EIO;
            ::close(fd);
            return writeFailure(e);
        }
        p += w;
        n -= static_cast<size_t>(w);
        at += w;
    }
    bool synced = syncData(fd);
    bool closed = ::close(fd) == 0;
    return synced && closed ? FileStatus::Ok : FileStatus::CloseError;
}

bool PosixFiles::exists(std::string_view name) {
    if (!isSafeName(name)) return false;
    struct stat st;
    return ::stat(path(name), &st) == 0;
}

bool PosixFiles::remove(std::string_view name) {
    if (!isSafeName(name)) return false;
    removeRegular(tempPath(name));  // the previous version kept for the next swap
    return removeRegular(path(name));
}

std::optional<int64_t> PosixFiles::modifiedMs(std::string_view name) {
    if (!isSafeName(name)) return std::nullopt;
    struct stat st;
    if (::stat(path(name), &st) != 0) return std::nullopt;
    // Nanoseconds are cut, not rounded: 1 s and 234,500,000 ns give 1234.
    return int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

std::optional<uint64_t> PosixFiles::freeSpace() {
    struct statvfs vfs;
    if (::statvfs(dir_.c_str(), &vfs) != 0) return std::nullopt;
    // f_bavail counts the blocks open to ordinary users, without those reserved for root. Widening
    // first makes the product 64 bits.
    return uint64_t(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace platform::sdl
