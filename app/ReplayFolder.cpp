/*
 * Hands battle replays from the frame thread to one writer thread. battleEnded turns the battle
 * into text and queues it in jobs_; run takes the jobs in order and gives each to write, which
 * replaces one file. The mutex m_ guards jobs_, busy_, stop_ and messages_, and is not held while
 * a file is written. Failures travel back through messages_, which battleEnded, drain and the
 * destructor log on their own thread.
 */
#include "app/ReplayFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"
#include "engine/QuoteText.h"

namespace {

constexpr const char* kFolder = "replays";

// write() may take only part of the text: of 5000 bytes it may accept 4096, and the loop then
// offers the remaining 904. A call interrupted by a signal is simply repeated.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

ReplayFolder::ReplayFolder(std::string dataDir) : dir_(std::move(dataDir)) {
    writer_ = std::thread([this] { run(); });
}

// The join comes before the last logMessages, so a failure in the final job is still logged, and
// before the members go, since the thread uses them until it returns.
ReplayFolder::~ReplayFolder() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
    logMessages();
}

std::string ReplayFolder::fileName(int stage, bool best) {
    char name[32];
    std::snprintf(name, sizeof name, "stage%02d-%s.replay", stage, best ? "best" : "last");
    return name;
}

void ReplayFolder::battleEnded(const BattleReplay& battle, int64_t score) {
    logMessages();
    if (battle.stage < 1 || battle.stage > 10) return;
    // Formatted once, outside the lock, so the writer gets finished text and never looks at the
    // caller's battle.
    const std::string text = formatReplay({battle});
    {
        std::lock_guard<std::mutex> lock(m_);
        jobs_.push_back({fileName(battle.stage, false), text});
        // With a high score of 1200, a score of 1200 queues only the "last" file and 1201 queues
        // both.
        if (score > battle.hiscore) jobs_.push_back({fileName(battle.stage, true), text});
    }
    wake_.notify_all();
}

void ReplayFolder::drain() {
    {
        std::unique_lock<std::mutex> lock(m_);
        // An empty queue is not enough: run takes a job off before writing it, and busy_ covers
        // that gap.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    logMessages();
}

void ReplayFolder::logMessages() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(m_);
        // Swapped out under the lock and logged after it, so slow logging never holds up the
        // writer.
        lines.swap(messages_);
    }
    for (const std::string& line : lines) engine::log(line);
}

void ReplayFolder::run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, and every file is written
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        std::string why;
        bool ok = write(job, why);
        lock.lock();
        busy_ = false;
        if (!ok) messages_.push_back("replays: " + engine::quoteText(job.name) + " was not written: " + why);
        if (jobs_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

// The folder is opened without following a link, and everything in it is reached through
// that descriptor, so a link planted for the folder or a file is never written through.
bool ReplayFolder::write(const Job& job, std::string& why) {
    auto failed = [&why](const char* what) {
        why = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    int top = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) return failed("the data directory cannot be opened");
    if (::mkdirat(top, kFolder, 0700) != 0 && errno != EEXIST) {
        // Called before close, which could change errno.
        failed("the folder cannot be made");
        ::close(top);
        return false;
    }
    int dir = ::openat(top, kFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(top);
    if (dir < 0) {
        why = errno == ELOOP || errno == ENOTDIR ? "replays is not a folder (left as it is)"
                                                  : std::string("the folder cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstatat(dir, job.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        ::close(dir);
        why = "something other than a regular file lies in its place (left as it is)";
        return false;
    }
    const std::string tmp = "." + job.name + ".tmp";
    // O_NONBLOCK keeps a FIFO in this place from blocking the open. There is no O_TRUNC, because
    // the type is checked first and only then is the file emptied.
    int fd = ::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        failed("its temporary file cannot be made");
        ::close(dir);
        return false;
    }
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) why = "its temporary file's place is taken (left as it is)";
    if (ok && !(::ftruncate(fd, 0) == 0 && writeAll(fd, job.text) && ::fsync(fd) == 0)) ok = failed("writing failed");
    if (::close(fd) != 0 && ok) ok = failed("writing failed");
    if (ok && ::renameat(dir, tmp.c_str(), dir, job.name.c_str()) != 0) ok = failed("it cannot be replaced");
    // The wording of why decides here: a message with "left as it is" keeps the temporary name
    // untouched, so that phrase must stay in the message above.
    if (!ok && why.find("left as it is") == std::string::npos) ::unlinkat(dir, tmp.c_str(), 0);
    if (ok && ::fsync(dir) != 0) ok = failed("the folder cannot be synced");
    ::close(dir);
    return ok;
}
