/*
 * Gives the save tests byte and hex conversion, sample data, scratch files and a captured log.
 * Expected bytes are written as hex text and turned into vectors or back, while realisticRecord
 * supplies a record that depends on its argument alone, so two calls with the same number agree.
 * TempDir and LogCapture work by lifetime: the constructor creates the directory or installs the
 * log sink, and the destructor undoes it. The file helpers report no errors, so a missing file
 * reads as no bytes.
 */
#pragma once
// Helpers for the save tests and the save benchmark: hex, a realistic game record, a
// temporary directory, and a quiet log.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "game/save/SaveValue.h"

namespace save {
// gtest prints values this way
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.debugString(); }
}  // namespace save

namespace savetest {

inline std::string hex(const std::vector<uint8_t>& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (uint8_t c : b) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

// Expects lower-case digits in pairs, as hex() writes them: "f9" becomes 15 << 4 | 9, or 249. A
// last digit without a partner is dropped.
inline std::vector<uint8_t> unhex(std::string_view s) {
    std::vector<uint8_t> b;
    auto nib = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for empty
    // text.
    for (size_t i = 0; i + 1 < s.size(); i += 2) b.push_back(static_cast<uint8_t>(nib(s[i]) << 4 | nib(s[i + 1])));
    return b;
}

// The game record as it looks after a while of play: the ~40 keys of the game (progress,
// home, application, registration and the store's own keys). `n` varies the values.
inline save::Record realisticRecord(int n) {
    save::Record r;
    r["stageNo"] = 1 + n % 11;
    r["chapterNo"] = n % 21;
    r["opMangaFlg"] = 1;
    r["lv"] = 1 + n % 99;
    r["exp"] = 12345 + n * 7;
    r["lvExp"] = n % 7480;
    for (int s = 1; s <= 10; ++s) r["hiscore" + std::to_string(s)] = s * 1000 + n;
    r["kabegamiNo"] = 1 + n % 4;
    // A real among the integers; an odd n leaves a fraction of one half, so it can't pass as a
    // whole number.
    r["lastFeverTime"] = 1.7e12 + n * 1000.5;
    r["tutoFlg"] = 3;
    r["soundNg"] = n % 2;
    r["lastAppData"] = int64_t(1700000000) + n;
    r["reviewFlg"] = 1;
    r["pushFirst"] = 1;
    r["pushYes"] = 0;
    r["pushComp"] = 0;
    r["install"] = 1;
    r["unic_id"] = "a3f9c2e1-" + std::to_string(100000 + n);
    // Four counters, each with a _db twin of the same value, which makes eight keys.
    for (const char* k : {"kiroku", "total", "conbo", "bouei"}) {
        r[k] = n * 3;
        r[std::string(k) + "_db"] = n * 3;
    }
    r["savelastIterator"] = n;
    r["used_mfo_version_no_logx"] = "1.0.6";
    r["oldLocalStoreConvertedFlg"] = 1;
    r["create_num"] = 0;
    return r;
}

// A fresh directory under the system's temporary directory, removed with its files.
class TempDir {
public:
    explicit TempDir(const char* tag = "save") {
        // An unset and an empty TMPDIR both fall back to /tmp; an empty base would put the
        // directory at the root.
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/tovra_" + tag + "_XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable buffer with its own
        // terminating NUL.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        // If the directory can't be made the path stays empty. Tests can check for that, and
        // removeTree then does nothing.
        path_ = mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
    }
    ~TempDir() { removeTree(path_); }
    // A copy would remove the same directory a second time, perhaps while the first object is
    // still in use.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Names come in the order readdir gives them, which is not sorted. A directory that can't be
    // opened gives an empty list.
    std::vector<std::string> list() const {
        std::vector<std::string> out;
        if (DIR* d = opendir(path_.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string n = e->d_name; n != "." && n != "..") out.push_back(n);
            closedir(d);
        }
        return out;
    }

    static void removeTree(const std::string& p) {
        if (p.empty()) return;
        if (DIR* d = opendir(p.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n == "." || n == "..") continue;
                std::string c = p + "/" + n;
                struct stat st;
                // lstat looks at a link itself, not its target, so a link to a directory is
                // unlinked and nothing outside the tree is deleted. Real directories are emptied
                // first, because rmdir refuses one that still has entries.
                if (lstat(c.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(c);
                else unlink(c.c_str());
            }
            closedir(d);
        }
        rmdir(p.c_str());
    }

private:
    std::string path_;
};

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Collects the debug log while alive (and keeps the test output quiet).
class LogCapture {
public:
    LogCapture() {
        // The sink holds a pointer to this object, so the destructor must take it out before lines
        // is gone. It resets the sink to null and does not bring back an earlier one.
        engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool contains(std::string_view text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

}  // namespace savetest
