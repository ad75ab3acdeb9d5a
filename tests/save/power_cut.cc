// Power cuts in the middle of the save store's writes. The program plays a store on the
// real files and the real SQLite store, with the desktop's save writer thread, and
// records every operation they make on the data directory's files (opening, creating,
// writing, truncating, syncing, renaming, removing) by standing in for the C library's
// calls. Then it rebuilds the directory as a power cut after every prefix of those
// operations may have left it, and opens each with the real store code: the record must
// be whole and hold at least the last flush that was acknowledged before the cut.
//
// What reaches the disk follows a journaling file system (ext4, data=ordered): operations
// on names (create, rename, exchange, remove) reach it in their order, all of those made
// so far once any file or the directory is synced; a file's data reaches it when that
// file is synced. At the cut, what was not synced may be lost in any amount: each state
// is one of the prefix with nothing unsynced, with everything, or with a random part of
// the unsynced name operations and, per file, a random part of its unsynced writes, the
// last of them torn at a random byte. (SQLite's shared-memory index is rebuilt at open, so
// it is left out.)
//
//   test_save_power_cut WORK_DIR [STATES_PER_PREFIX]     exit 0: no acknowledged flush lost
// Single file, its own program: it replaces open, write and the others for the process.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/save/MyFileObject.h"
#include "game/save/SaveRead.h"
#include "platform/Platform.h"
#include "platform/sdl/PosixFiles.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "platform/sdl/ThreadSaveWriter.h"

namespace {

enum class Kind { Create, Write, Truncate, Sync, DirSync, Rename, Exchange, Remove };
struct Op {
    Kind kind;
    std::string name, other;  // file names inside the traced directory
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
};

std::mutex g_mutex;
std::string g_dir;  // the traced directory ("" : tracing off)
std::vector<Op> g_ops;
std::map<int, std::string> g_fds;  // open descriptors in the traced directory: their names ("/" the directory)

template <class F>
F real(const char* name) {
    static std::map<std::string, void*> cache;
    void* p = dlsym(RTLD_NEXT, name);
    return reinterpret_cast<F>(p);
}

// The name inside the traced directory, or "" for anything else.
std::string inDir(const char* path) {
    if (g_dir.empty() || !path) return {};
    std::string p(path);
    if (p == g_dir) return "/";
    if (p.size() > g_dir.size() + 1 && p.compare(0, g_dir.size(), g_dir) == 0 && p[g_dir.size()] == '/' &&
        p.find('/', g_dir.size() + 1) == std::string::npos)
        return p.substr(g_dir.size() + 1);
    return {};
}

void record(Op op) {
    g_ops.push_back(std::move(op));
}

int traceOpen(const char* path, int flags, int fd) {
    if (fd < 0) return fd;
    std::lock_guard<std::mutex> l(g_mutex);
    std::string n = inDir(path);
    if (n.empty()) return fd;
    g_fds[fd] = n;
    if (n != "/") {
        if (flags & O_CREAT) record({Kind::Create, n, {}, 0, {}});
        if (flags & O_TRUNC) record({Kind::Truncate, n, {}, 0, {}});
    }
    return fd;
}

void traceWrite(int fd, uint64_t offset, const void* buf, ssize_t n) {
    if (n <= 0) return;
    std::lock_guard<std::mutex> l(g_mutex);
    auto it = g_fds.find(fd);
    if (it == g_fds.end() || it->second == "/") return;
    const auto* b = static_cast<const uint8_t*>(buf);
    record({Kind::Write, it->second, {}, offset, std::vector<uint8_t>(b, b + n)});
}

void traceSync(int fd, int rc) {
    if (rc != 0) return;
    std::lock_guard<std::mutex> l(g_mutex);
    auto it = g_fds.find(fd);
    if (it == g_fds.end()) return;
    if (it->second == "/") record({Kind::DirSync, {}, {}, 0, {}});
    else record({Kind::Sync, it->second, {}, 0, {}});
}

}  // namespace

extern "C" {
int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    static auto f = real<int (*)(const char*, int, ...)>("open");
    return traceOpen(path, flags, f(path, flags, mode));
}
int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    static auto f = real<int (*)(const char*, int, ...)>("open64");
    return traceOpen(path, flags, f(path, flags, mode));
}
int close(int fd) {
    static auto f = real<int (*)(int)>("close");
    {
        std::lock_guard<std::mutex> l(g_mutex);
        g_fds.erase(fd);
    }
    return f(fd);
}
ssize_t write(int fd, const void* buf, size_t n) {
    static auto f = real<ssize_t (*)(int, const void*, size_t)>("write");
    static auto seek = real<off_t (*)(int, off_t, int)>("lseek");
    bool traced;
    {
        std::lock_guard<std::mutex> l(g_mutex);
        traced = g_fds.count(fd) != 0;
    }
    off_t at = traced ? seek(fd, 0, SEEK_CUR) : 0;
    ssize_t r = f(fd, buf, n);
    if (traced) traceWrite(fd, static_cast<uint64_t>(at), buf, r);
    return r;
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    ssize_t r = f(fd, buf, n, at);
    traceWrite(fd, static_cast<uint64_t>(at), buf, r);
    return r;
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
    static auto f = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    ssize_t r = f(fd, buf, n, at);
    traceWrite(fd, static_cast<uint64_t>(at), buf, r);
    return r;
}
int ftruncate(int fd, off_t size) {
    static auto f = real<int (*)(int, off_t)>("ftruncate");
    int r = f(fd, size);
    std::lock_guard<std::mutex> l(g_mutex);
    auto it = g_fds.find(fd);
    if (r == 0 && it != g_fds.end() && it->second != "/")
        record({Kind::Truncate, it->second, {}, static_cast<uint64_t>(size), {}});
    return r;
}
int ftruncate64(int fd, off_t size) {
    static auto f = real<int (*)(int, off_t)>("ftruncate64");
    int r = f(fd, size);
    std::lock_guard<std::mutex> l(g_mutex);
    auto it = g_fds.find(fd);
    if (r == 0 && it != g_fds.end() && it->second != "/")
        record({Kind::Truncate, it->second, {}, static_cast<uint64_t>(size), {}});
    return r;
}
int fsync(int fd) {
    static auto f = real<int (*)(int)>("fsync");
    int r = f(fd);
    traceSync(fd, r);
    return r;
}
int fdatasync(int fd) {
    static auto f = real<int (*)(int)>("fdatasync");
    int r = f(fd);
    traceSync(fd, r);
    return r;
}
int rename(const char* a, const char* b) {
    static auto f = real<int (*)(const char*, const char*)>("rename");
    int r = f(a, b);
    std::lock_guard<std::mutex> l(g_mutex);
    std::string na = inDir(a), nb = inDir(b);
    if (r == 0 && !na.empty() && !nb.empty()) record({Kind::Rename, na, nb, 0, {}});
    return r;
}
int renameat2(int da, const char* a, int db, const char* b, unsigned flags) {
    static auto f = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    int r = f(da, a, db, b, flags);
    std::lock_guard<std::mutex> l(g_mutex);
    std::string na = inDir(a), nb = inDir(b);
    if (r == 0 && da == AT_FDCWD && db == AT_FDCWD && !na.empty() && !nb.empty())
        record({(flags & 2u) ? Kind::Exchange : Kind::Rename, na, nb, 0, {}});  // 2: RENAME_EXCHANGE
    return r;
}
int unlink(const char* p) {
    static auto f = real<int (*)(const char*)>("unlink");
    int r = f(p);
    std::lock_guard<std::mutex> l(g_mutex);
    std::string n = inDir(p);
    if (r == 0 && !n.empty() && n != "/") record({Kind::Remove, n, {}, 0, {}});
    return r;
}
}  // extern "C"

namespace {

// The file system as the trace leaves it: names to files, each file with what is on the
// disk (its data as of its last sync) and the writes made since.
struct Model {
    struct File {
        std::vector<uint8_t> durable, now;
        std::vector<size_t> pending;  // ops (indexes) since the last sync
    };
    std::vector<File> files;
    std::map<std::string, size_t> namesNow, namesDurable;
    std::vector<size_t> pendingNames;  // name ops since the last commit

    static void apply(std::vector<uint8_t>& data, const Op& op, size_t upTo = SIZE_MAX) {
        if (op.kind == Kind::Truncate) {
            data.resize(op.offset);
        } else if (op.kind == Kind::Write) {
            size_t n = std::min(upTo, op.bytes.size());
            if (data.size() < op.offset + n) data.resize(op.offset + n);
            std::memcpy(data.data() + op.offset, op.bytes.data(), n);
        }
    }
    static void applyName(std::map<std::string, size_t>& names, const Op& op, std::vector<File>& files) {
        switch (op.kind) {
            case Kind::Create:
                if (!names.count(op.name)) {
                    names[op.name] = files.size();
                    files.emplace_back();
                }
                break;
            case Kind::Rename:
                if (names.count(op.name)) {
                    names[op.other] = names[op.name];
                    names.erase(op.name);
                }
                break;
            case Kind::Exchange:
                if (names.count(op.name) && names.count(op.other)) std::swap(names[op.name], names[op.other]);
                break;
            case Kind::Remove: names.erase(op.name); break;
            default: break;
        }
    }
    void commitNames() {
        namesDurable = namesNow;
        pendingNames.clear();
    }
    void step(const std::vector<Op>& ops, size_t i) {
        const Op& op = ops[i];
        switch (op.kind) {
            case Kind::Create:
            case Kind::Rename:
            case Kind::Exchange:
            case Kind::Remove:
                applyName(namesNow, op, files);
                pendingNames.push_back(i);
                break;
            case Kind::Write:
            case Kind::Truncate: {
                auto it = namesNow.find(op.name);
                if (it == namesNow.end()) break;
                File& f = files[it->second];
                apply(f.now, op);
                f.pending.push_back(i);
                break;
            }
            case Kind::Sync: {
                auto it = namesNow.find(op.name);
                if (it != namesNow.end()) {
                    File& f = files[it->second];
                    f.durable = f.now;
                    f.pending.clear();
                }
                commitNames();  // the journal commit takes every name operation with it
                break;
            }
            case Kind::DirSync: commitNames(); break;
        }
    }
    // One state a power cut may leave: 0 nothing unsynced, 1 everything, else random parts.
    std::map<std::string, std::vector<uint8_t>> cut(const std::vector<Op>& ops, int variant, std::mt19937& rng) {
        std::vector<File> fs = files;
        std::map<std::string, size_t> names = namesDurable;
        size_t keepNames = variant == 0 ? 0 : variant == 1 ? pendingNames.size() : rng() % (pendingNames.size() + 1);
        for (size_t j = 0; j < keepNames; ++j) applyName(names, ops[pendingNames[j]], fs);
        std::map<std::string, std::vector<uint8_t>> out;
        for (const auto& [name, id] : names) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0) continue;
            File& f = fs[id];
            std::vector<uint8_t> data = f.durable;
            if (variant == 1) {
                data = f.now;
            } else if (variant > 1 && !f.pending.empty()) {
                size_t keep = rng() % (f.pending.size() + 1);
                for (size_t j = 0; j < keep; ++j) apply(data, ops[f.pending[j]]);
                if (keep < f.pending.size()) {
                    const Op& torn = ops[f.pending[keep]];
                    apply(data, torn, torn.bytes.empty() ? 0 : rng() % torn.bytes.size());
                }
            }
            out[name] = std::move(data);
        }
        return out;
    }
};

void fill(save::Record& r, int64_t n) {
    r["n"] = n;
    save::Array payload;
    for (int i = 0; i < n % 23; ++i) payload.emplace_back("p" + std::to_string(n) + "-" + std::to_string(i));
    r["payload"] = payload;
    r["check"] = n * 7919 % 1000003;
}
bool consistent(const save::Record& r) {
    int64_t n = save::readInt(r, "n", -1);
    if (n < 0) return r.count("payload") == 0;  // nothing flushed yet
    save::Record want;
    fill(want, n);
    for (const char* k : {"payload", "check"}) {
        auto it = r.find(k);
        if (it == r.end() || !(it->second == want.at(k))) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: test_save_power_cut WORK_DIR [STATES_PER_PREFIX]\n");
        return 2;
    }
    const std::filesystem::path work = argv[1];
    const int perPrefix = argc > 2 ? std::max(2, std::atoi(argv[2])) : 4;
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "run");
    const std::string runDir = std::filesystem::canonical(work / "run").string();
    engine::setLogSink([](std::string_view) {});

    // ---- the run, traced: frames that flush (one write of each frame's record, later
    // ones waiting while one is under way), and now and then going to the background.
    struct Ack {
        int counter;
        size_t ops;
    };
    std::vector<Ack> acks;
    {
        engine::SteppedClock clock{1'700'000'000'000};
        engine::Runtime rt(clock);
        {
            std::lock_guard<std::mutex> l(g_mutex);
            g_dir = runDir;
        }
        platform::sdl::PosixFiles files(runDir);
        platform::sdl::SqliteKeyValueStore kv(runDir);
        platform::sdl::ThreadSaveWriter writer(false);
        platform::Platform plat;
        plat.files = &files;
        plat.kv = &kv;
        plat.saveWriter = &writer;
        platform::install(&plat);
        rt.events().setSink([&](const std::string& line) {
            if (line.find("\"store\":\"tovra\"") == std::string::npos || line.find("\"ok\":true") == std::string::npos)
                return;
            size_t at = line.find("\"counter\":");
            if (at == std::string::npos) return;
            std::lock_guard<std::mutex> l(g_mutex);
            acks.push_back({std::atoi(line.c_str() + at + 10), g_ops.size()});
        });
        MyFileObject::forgetAll();
        auto so = MyFileObject::getLocal("tovra");
        int64_t n = 0;
        bool flushing = false;
        auto root = rt.lifecycle().add(engine::AppEvent::Deactivate, [&] { so->flush(); });
        auto meals = rt.stage().addEnterFrame([&] {
            if (!flushing) return;
            fill(so->data, n);
            so->flush();
        });
        for (int frame = 0; frame < 90; ++frame) {
            ++n;
            if (frame % 9 == 8) {
                fill(so->data, n);
                rt.lifecycle().dispatch(engine::AppEvent::Deactivate);
                rt.lifecycle().dispatch(engine::AppEvent::Activate);
            } else {
                flushing = true;
                rt.step();
                flushing = false;
            }
            // Outcomes are taken as soon as they come (a frame's end takes them too), so an
            // acknowledgement that came before its write was done would be seen as such.
            for (int i = 0; i < 300; ++i) {
                writer.deliver();
                std::this_thread::yield();
            }
            if (frame % 3 == 0) writer.settle(-1);  // now and then the writer catches up
        }
        MyFileObject::forgetAll();
        writer.settle(-1);
        platform::install(nullptr);
        std::lock_guard<std::mutex> l(g_mutex);
        g_dir.clear();
    }
    const std::vector<Op> ops = g_ops;
    size_t syncs = 0;
    std::map<std::string, int> perFile;
    for (const Op& op : ops) {
        syncs += op.kind == Kind::Sync || op.kind == Kind::DirSync;
        ++perFile[op.name.empty() ? "(directory)" : op.name];
    }
    for (const auto& [name, count] : perFile) std::printf("  %s: %d operations\n", name.c_str(), count);
    std::printf("power cut: %zu file operations traced (%zu syncs), %zu flushes acknowledged\n", ops.size(), syncs,
                acks.size());
    if (acks.size() < 10 || syncs < 10) {
        std::printf("power cut: the trace is too short to test anything\n");
        return 1;
    }

    // ---- every prefix, cut in several ways, opened by the real store
    Model model;
    std::mt19937 rng(2027);
    int states = 0, lost = 0, broken = 0;
    size_t ack = 0;
    int acked = 0;
    const std::filesystem::path stateDir = work / "state";
    for (size_t k = 0; k <= ops.size(); ++k) {
        if (k > 0) model.step(ops, k - 1);
        while (ack < acks.size() && acks[ack].ops <= k) acked = std::max(acked, acks[ack++].counter);
        for (int v = 0; v < perPrefix; ++v) {
            auto state = model.cut(ops, v, rng);
            std::filesystem::remove_all(stateDir);
            std::filesystem::create_directories(stateDir);
            for (const auto& [name, bytes] : state) {
                FILE* f = std::fopen((stateDir / name).c_str(), "wb");
                if (!f) return 1;
                if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
            engine::SteppedClock clock{1'700'000'000'000};
            engine::Runtime rt(clock);
            int stored = 0;
            bool whole = false;
            {
                platform::sdl::PosixFiles files(stateDir.string());
                platform::sdl::SqliteKeyValueStore kv(stateDir.string());
                platform::Platform plat;
                plat.files = &files;
                plat.kv = &kv;
                platform::install(&plat);
                MyFileObject::forgetAll();
                auto so = MyFileObject::getLocal("tovra");
                stored = save::readInt(so->data, MyFileObject::KEY_ITERATOR, 0);
                whole = consistent(so->data);
                MyFileObject::forgetAll();
                platform::install(nullptr);
            }
            ++states;
            if (stored < acked) {
                ++lost;
                if (lost <= 5)
                    std::printf("  after operation %zu (way %d): the store opens with counter %d, %d was acknowledged\n", k,
                                v, stored, acked);
            }
            if (!whole) {
                ++broken;
                if (broken <= 5) std::printf("  after operation %zu (way %d): the record is not whole\n", k, v);
            }
        }
    }
    std::printf("power cut: %d states opened, %d acknowledged flushes lost, %d records not whole\n", states, lost,
                broken);
    std::filesystem::remove_all(work);
    return lost == 0 && broken == 0 && states >= 1000 ? 0 : 1;
}
