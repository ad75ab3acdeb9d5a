/*
 * Reads, replaces, patches and deletes named files in one directory, syncing written data before
 * it reports Ok. Methods that take a name check it with isSafeName before they build a path. Paths
 * live in two shared buffers, one for the file and one for its temporary twin, so a returned
 * pointer lasts only until the next path built in the same buffer, and threads must not share an
 * object without a lock. Failed syncs and closes come back as CloseError, apart from failed
 * writes.
 */
#include "platform/sdl/PosixFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool PosixFiles::lockDirectory(std::string& why) {
    if (lockFd_ >= 0) return true;
    int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open the data directory '" + dir_ + "': " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting. An interrupted
    // call is simply tried again.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved now, because close may overwrite errno before the message is built.
        int e = errno;
        ::close(fd);
        why = e == EWOULDBLOCK ? "the data directory '" + dir_ + "' is in use by another tovra"
                               : "cannot lock the data directory '" + dir_ + "': " + std::strerror(e);
        return false;
    }
    // The open descriptor is the lock, so it must stay open as long as the object lives.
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

FileRead PosixFiles::read(std::string_view name) {
    FileRead r;
    if (!isSafeName(name)) {
        r.status = FileStatus::BadName;
        return r;
    }
    int fd = ::open(path(name), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.status = errno == ENOENT || errno == ENOTDIR ? FileStatus::NotFound : FileStatus::ReadError;
        return r;
    }
    struct stat st;
    // The size is only a hint for the reservation. The loop reads to the end of the file, so a
    // size that changes meanwhile does no harm.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) r.bytes.reserve(static_cast<size_t>(st.st_size));
    r.status = FileStatus::Ok;
    uint8_t buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.status = FileStatus::ReadError;
            // Half a file is never handed out: a failed read returns no bytes.
            r.bytes.clear();
            break;
        }
        if (n == 0) break;
        r.bytes.insert(r.bytes.end(), buf, buf + n);
    }
    if (::close(fd) != 0) r.closeFailed = true;
    return r;
}

// Until the swap the target keeps its old content, and the failures after the temporary file is
// opened delete that file. A CloseError from the last step is different: the new content is
// already in place, but its directory entry may not be on disk.
FileStatus PosixFiles::writeAtomic(std::string_view name, std::span<const uint8_t> bytes) {
    if (!isSafeName(name)) return FileStatus::BadName;
    if (!ensureDir()) return FileStatus::WriteError;
    const char* tmp = tempPath(name);
    const char* target = path(name);
    struct stat st;
    // lstat does not follow links, so a link under this name is seen as itself and refused.
    bool targetExists = ::lstat(target, &st) == 0;
    if (targetExists && !S_ISREG(st.st_mode)) return FileStatus::WriteError;  // only files are replaced
    // The temporary file is reused, not recreated: after the exchange below it is the
    // previous version, whose blocks are already allocated, so overwriting it and syncing
    // its data needs no file-system metadata to be written (most of the time the size is
    // the same too). That keeps a replacement near the cost of one data write.
    int fd = ::open(tmp, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return writeFailure(errno);
    int err = 0;
    bool written = writeAll(fd, bytes.data(), bytes.size(), err);
    // The reused file is not truncated on opening, so a longer previous version leaves a tail:
    // after writing 80 bytes over 100 it must be cut to 80 before the sync.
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
    // An exchange needs both names to exist, so a first write takes the plain rename. Once the
    // system reports exchange as unsupported, later calls no longer try it.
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

// Patches in place and is not atomic: a failure midway leaves the bytes written so far. fileSize
// is the size the caller expects, and a file of another size is answered with NotFound, untouched.
FileStatus PosixFiles::overwrite(std::string_view name, uint64_t offset, std::span<const uint8_t> bytes,
                                 uint64_t fileSize) {
    if (!isSafeName(name)) return FileStatus::BadName;
    // Testing the offset first keeps the subtraction from wrapping. With fileSize 100 and offset
    // 90, 10 bytes pass and 11 are refused.
    if (offset > fileSize || bytes.size() > fileSize - offset) return FileStatus::WriteError;
    // Never through a link: a link planted in the file's place is a failure, not a target.
    int fd = ::open(path(name), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? FileStatus::NotFound : writeFailure(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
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
    ::unlink(tempPath(name));  // the previous version kept for the next swap
    // A file that is already gone counts as removed.
    return ::unlink(path(name)) == 0 || errno == ENOENT;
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
