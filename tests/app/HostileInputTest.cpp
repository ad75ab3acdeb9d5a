// Every input from a file or the command line, attacked through the real program: a bad
// one is refused in one line with exit 2, leaves every target as it was (a device stays a
// device, a FIFO a FIFO), writes nothing to the data directory, and never hangs (each run
// is killed after a minute, which fails the case).
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tests/app/ToolRun.h"

using toolrun::slurp;
namespace fs = std::filesystem;

namespace {

// The program under test (TOVRA_UNDER_TEST names another build of it).
std::string exe() {
    const char* other = std::getenv("TOVRA_UNDER_TEST");
    return other && *other ? other : TOVRA_EXE;
}

using Outcome = toolrun::Result;

// Runs `args` (shell words) under a kill timer: a run that hangs ends with 137.
Outcome tovra(const std::string& args, const fs::path& scratch, const std::string& prefix = "") {
    return toolrun::tovra(args, scratch, prefix, 60, exe());
}

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

mode_t kindOf(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

bool emptyOrMissing(const fs::path& dir) {
    std::error_code ec;
    return !fs::exists(dir, ec) || fs::is_empty(dir, ec);
}

class HostileInput : public ::testing::Test {
protected:
    fs::path dir, data;
    bool root = ::geteuid() == 0;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tovra-hostile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
    }
    void TearDown() override {
        ::umount2((dir / "full").c_str(), MNT_DETACH);
        fs::remove_all(dir);
    }
    std::string common() const {
        return "--headless --config /dev/null --seed 5 --epoch 1800000000000 --data-dir " + q(data);
    }
    // A character device node in the scratch directory (the null device's numbers, or
    // the zero device's): only root can make one.
    bool device(const fs::path& p, unsigned minor = 3) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0; }
    void fifo(const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }

    // A refusal: exit 2, one line naming the problem, nothing in the data directory.
    void expectRefused(const Outcome& r, const std::string& says, const std::string& what) {
        EXPECT_EQ(r.code, 2) << what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << what << ": wanted '" << says << "' in: " << r.err;
        EXPECT_TRUE(emptyOrMissing(data)) << what << ": the data directory was written";
    }
};

}  // namespace

// Targets that are not regular files, and links: refused before the first frame, and each
// keeps its type (a symbolic link is refused, not written through).
TEST_F(HostileInput, AnOutputTargetThatIsNoRegularFileIsRefusedAndKeepsItsType) {
    struct Target {
        std::string name;
        mode_t kind;
        std::string says;
    };
    std::vector<Target> targets = {{"fifo", S_IFIFO, "is a FIFO"},
                                   {"adir", S_IFDIR, "is a directory"},
                                   {"link", S_IFLNK, "is a symbolic link"}};
    if (root) targets.push_back({"null", S_IFCHR, "is a device"});
    const char* flags[] = {"--screenshot 1:{t}", "--audio-out {t}", "--events {t}", "--battle 1,0 --record {t}",
                           "--battle 1,0 --battle-trace {t}"};
    for (const Target& t : targets) {
        fs::path p = dir / t.name;
        if (t.kind == S_IFIFO) fifo(p);
        if (t.kind == S_IFDIR) fs::create_directory(p);
        if (t.kind == S_IFLNK) {
            std::ofstream(dir / "real") << "kept";
            fs::create_symlink(dir / "real", p);
        }
        if (t.kind == S_IFCHR) {
            ASSERT_TRUE(device(p));
        }
        for (std::string flag : flags) {
            flag.replace(flag.find("{t}"), 3, q(p));
            // A good events file beside it must not be emptied by the refusal either.
            std::ofstream(dir / "other.jsonl") << "kept";
            const std::string other = flag.rfind("--events", 0) == 0 ? "" : " --events " + q(dir / "other.jsonl");
            Outcome r = tovra(common() + " --frames 5" + other + " " + flag, dir);
            expectRefused(r, t.says, flag);
            EXPECT_EQ(kindOf(p), t.kind) << flag;
            EXPECT_EQ(slurp(dir / "other.jsonl"), "kept") << flag;
            if (t.kind == S_IFLNK) {
                EXPECT_EQ(slurp(dir / "real"), "kept") << flag;
            }
        }
        // A replay's outputs too.
        Outcome r = tovra("--config /dev/null --replay " TOVRA_SOURCE_DIR "/tests/replays/stage04-gameover.replay --events " +
                          q(p),
                      dir);
        expectRefused(r, t.says, "--replay --events " + t.name);
        EXPECT_EQ(kindOf(p), t.kind);
    }
    // No temporary file is left behind anywhere.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind('.', 0), 0u) << "left behind: " << e.path();
}

// A full disk: a write that fails stops the run at once (exit 2, one line), and what was
// at a replaced path stays as it was.
TEST_F(HostileInput, AWriteThatFailsStopsTheRunAndKeepsWhatWasThere) {
    fs::path full = dir / "full";
    fs::create_directory(full);
    if (!root || ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=8k") != 0) GTEST_SKIP() << "needs a small tmpfs (root)";
    std::ofstream(full / "shot.png") << "old";
    std::ofstream(full / "out.wav") << "old";
    std::ofstream(full / "fill", std::ios::binary) << std::string(64 * 1024, 'x');  // cut short at the size
    struct C {
        std::string flag, says, kept;
    } cases[] = {
        {"--events " + q(full / "e.jsonl"), "cannot write the events file", ""},
        {"--screenshot 3:" + q(full / "shot.png"), "cannot write the screenshot", "shot.png"},
        {"--audio-out " + q(full / "out.wav"), "cannot write the audio file", "out.wav"},
        {"--battle 1,0 --record " + q(full / "r.replay"), "cannot write the replay", ""},
    };
    for (const C& c : cases) {
        Outcome r = tovra(common() + " --frames 5 " + c.flag, dir);
        EXPECT_EQ(r.code, 2) << c.flag << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.flag << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.flag << ": " << r.err;
        if (!c.kept.empty()) {
            EXPECT_EQ(slurp(full / c.kept), "old") << c.flag;
        }
        fs::remove_all(data);
    }
}

// The events file holds every event of every whole frame as the run goes: what a kill
// leaves is what the frames before it made.
TEST_F(HostileInput, TheEventsFileIsWrittenAtTheEndOfEveryFrame) {
    std::ofstream(dir / "in.txt") << "12 press startTap\n";
    Outcome whole = tovra(common() + " --frames 60 --input " + q(dir / "in.txt") + " --events " + q(dir / "all.jsonl"), dir);
    ASSERT_EQ(whole.code, 0) << whole.err;
    const std::string all = slurp(dir / "all.jsonl");
    fs::remove_all(data);
    // The same run without an end, killed once its file holds at least as much.
    std::ofstream(dir / "in2.txt") << "12 press startTap\n";
    std::string cmd = "exec " + exe() + " " + common() + " --frames 1000000000 --input " + q(dir / "in2.txt") + " --events " +
                      q(dir / "part.jsonl") + " >/dev/null 2>&1";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Let it run past the frames of the whole run, then stop it where it is.
    for (int i = 0; i < 600 && slurp(dir / "part.jsonl").size() < all.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::string part = slurp(dir / "part.jsonl");
    // Whole lines only, and the whole run's events are all there, in order.
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(part.back(), '\n');
    EXPECT_EQ(part.substr(0, all.size()), all);
}

// Input files that are no regular files are refused at once, never read, never waited on.
TEST_F(HostileInput, AnInputThatIsNoRegularFileIsRefusedAtOnce) {
    fifo(dir / "fifo");
    fs::create_directory(dir / "adir");
    const bool nodes = root && device(dir / "zero", 5);
    // 65 MiB without a byte on the disk.
    { std::ofstream(dir / "big"); }
    fs::resize_file(dir / "big", (size_t(65) << 20));
    struct In {
        std::string file, says;
    };
    std::vector<In> files = {{"fifo", "is a FIFO"}, {"adir", "is a directory"}, {"big", "larger than 64 MiB"}};
    if (nodes) files.push_back({"zero", "is a device"});
    for (const In& f : files) {
        const std::string p = q(dir / f.file);
        for (const std::string& args :
             {common() + " --frames 5 --input " + p, "--headless --frames 5 --data-dir " + q(data) + " --config " + p,
              "--config /dev/null --replay " + p, "save show --data-dir " + q(data) + " --config " + p}) {
            Outcome r = tovra(args, dir);
            expectRefused(r, f.says, args);
        }
        EXPECT_NE(kindOf(dir / f.file), 0u);
    }
    if (!nodes) std::cout << "(not root: the device node cases were not made)\n";
}

// Empty values are refused, never taken as "no file".
TEST_F(HostileInput, AnEmptyValueIsRefused) {
    for (const char* flag : {"--input", "--events", "--audio-out", "--config", "--record", "--battle-trace", "--data-dir",
                             "--lang", "--ad-host", "--push-host", "--web-host"}) {
        Outcome r = tovra(common() + " --frames 5 " + flag + " ''", dir);
        expectRefused(r, "needs a value", flag);
    }
    expectRefused(tovra("--config /dev/null --replay ''", dir), "needs a value", "--replay ''");
    expectRefused(tovra(common() + " --frames 5 --screenshot 1:", dir), "--screenshot", "--screenshot 1:");
}

// Numbers from outside: the largest of each range is taken, one past it refused.
TEST_F(HostileInput, EveryNumberIsCheckedAgainstItsRange) {
    struct N {
        std::string args, says;  // says "": taken (exit 0)
    };
    const std::string c = common();
    const N cases[] = {
        // --frames 0 … 10^12: the largest is taken (the run is then refused for its screenshot).
        {c + " --frames 1000000000000 --screenshot 1:" + q(dir / "nodir" / "s.png"), "screenshot"},
        {c + " --frames 1000000000001", "--frames needs a whole number from 0 to 1000000000000"},
        {c + " --frames 9223372036854775807", "--frames needs"},
        {c + " --frames 1 --seed 18446744073709551615", ""},
        {c + " --frames 1 --seed 18446744073709551616", "--seed"},
        {"--headless --config /dev/null --data-dir " + q(data) + " --frames 1 --epoch 253402300800000", "--epoch"},
        {c + " --frames 1 --device ios --screen 20001x100", "--screen"},
        {c + " --frames 1 --device ios --screen 2147483648x1", "--screen"},
        {c + " --frames 1 --battle 11,0", "--battle"},
        {"--dump-waves 10", ""},
        {"--dump-waves 11", "--dump-waves"},
        {"--dump-waves 0", "--dump-waves"},
    };
    for (const N& n : cases) {
        Outcome r = tovra(n.args, dir);
        if (n.says.empty()) {
            EXPECT_EQ(r.code, 0) << n.args << ": " << r.err;
        } else {
            expectRefused(r, n.says, n.args);
        }
        fs::remove_all(data);
    }
    // Input script numbers.
    struct L {
        std::string line, says;
    } lines[] = {
        {"1000000000001 tap 1 1", "FRAME must be a whole number from 0 to 1000000000000"},
        {"1 tap 1000001 1", "within ±1000000"},
        {"1 tap 1 -1e300", "within ±1000000"},
        {"1 clock +253402300800000", "clock needs +MS"},
    };
    for (const L& l : lines) {
        std::ofstream(dir / "in.txt") << l.line << "\n";
        expectRefused(tovra(c + " --frames 5 --input " + q(dir / "in.txt"), dir), l.says, l.line);
    }
}

// save set: each key within what the game can reach, its text UTF-8; the largest taken.
TEST_F(HostileInput, SaveSetTakesOnlyWhatTheGameCanReach) {
    const std::string dd = " --config /dev/null --data-dir " + q(data);
    struct K {
        std::string key, most, past;
    } keys[] = {
        {"stageNo", "11", "12"},     {"chapterNo", "20", "21"},  {"lv", "99", "100"},
        {"exp", "2147483647", "2147483648"},                        {"lvExp", "99999998", "99999999"},
        {"kabegamiNo", "4", "5"},    {"tutoFlg", "2", "3"},      {"soundNg", "1", "2"},
        {"lastAppData", "253402300799", "253402300800"},
    };
    for (const K& k : keys) {
        Outcome ok = tovra("save set " + k.key + " " + k.most + dd, dir);
        EXPECT_EQ(ok.code, 0) << k.key << " " << k.most << ": " << ok.err;
        fs::remove_all(data);
        expectRefused(tovra("save set " + k.key + " " + k.past + dd, dir), k.key + " takes", k.key + " " + k.past);
    }
    for (const char* v : {"2147483647", "-1", "9223372036854775807"})
        expectRefused(tovra(std::string("save set stageNo ") + v + dd, dir), "stageNo takes", v);
    // Each stage's best score: up to what its enemies and boss can give.
    for (int stage : {1, 10}) {
        std::string key = "hiscore" + std::to_string(stage);
        Outcome r = tovra("save set " + key + " 2147483647" + dd, dir);
        expectRefused(r, key + " takes an integer from 0 to ", key);
        size_t at = r.err.find(" to ");
        ASSERT_NE(at, std::string::npos);
        long long most = std::atoll(r.err.c_str() + at + 4);
        EXPECT_GT(most, 1000) << r.err;
        EXPECT_EQ(tovra("save set " + key + " " + std::to_string(most) + dd, dir).code, 0);
        fs::remove_all(data);
        expectRefused(tovra("save set " + key + " " + std::to_string(most + 1) + dd, dir), key, key);
    }
    expectRefused(tovra("save set unic_id '\"\xff\xfe\"'" + dd, dir), "UTF-8", "unic_id not UTF-8");
    expectRefused(tovra("save set unic_id '\"\xc0\xaf\"'" + dd, dir), "UTF-8", "unic_id overlong");
    expectRefused(tovra("save set lastFeverTime 1e300.0" + dd, dir), "lastFeverTime takes", "lastFeverTime");
}

// A data directory that is a file, or one another tovra holds: exit 2 for every command.
TEST_F(HostileInput, ADataDirectoryThatCannotBeOpenedIsExitTwoForEveryCommand) {
    std::ofstream(dir / "afile") << "x";
    for (std::string cmd : {"save show", "save set lv 3", "--headless --frames 3"}) {
        Outcome r = tovra(cmd + " --config /dev/null --data-dir " + q(dir / "afile"), dir);
        EXPECT_EQ(r.code, 2) << cmd << ": " << r.err;
        EXPECT_EQ(slurp(dir / "afile"), "x");
    }
    // Held by another tovra.
    std::string first = exe() + " --headless --config /dev/null --frames 1000000000 --data-dir " + q(data) +
                        " >/dev/null 2>&1";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + first).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 1200 && !fs::exists(data / "tovra_master"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(data / "tovra_master"));
    for (std::string cmd : {"save show", "save set lv 3"}) {
        Outcome r = tovra(cmd + " --config /dev/null --data-dir " + q(data), dir);
        EXPECT_EQ(r.code, 2) << cmd << ": " << r.err;
        EXPECT_NE(r.err.find("in use by another tovra"), std::string::npos) << r.err;
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Server addresses: http or https, a host, a port 1 … 65535, nothing else.
TEST_F(HostileInput, AServerAddressIsExactlySchemeHostAndPort) {
    const std::string c = common() + " --frames 1 --ad-host ";
    for (const char* bad : {"http://h:0", "http://h:65536", "http://h:99999999999999999999", "ftp://h", "http://",
                            "http://h/path", "http://user@h", "h", "h:80", "http://h:", "http://h:8a", "http://h/",
                            "http://[zz]", "http://.h", "http://h:+80"})
        expectRefused(tovra(c + "'" + bad + "'", dir), "is not http(s)://host[:port]", bad);
    for (const char* env : {"TOVRA_AD_HOST=http://h:0 ", "TOVRA_WEB_HOST=h/x "}) {
        Outcome r = tovra(common() + " --frames 1", dir, env);
        expectRefused(r, "is not http(s)://host[:port]", env);
    }
    std::ofstream(dir / "c.conf") << "push_host = https://h:65536\n";
    expectRefused(tovra("--headless --frames 1 --data-dir " + q(data) + " --config " + q(dir / "c.conf"), dir),
                  "is not http(s)://host[:port]", "config push_host");
}

// Text quoted from input in messages: cut at 80 characters, control bytes written out.
TEST_F(HostileInput, QuotedInputIsCutAndItsControlBytesWrittenOut) {
    const std::string noisy = "\x1b[31m\r" + std::string(300, 'y');
    auto check = [&](const Outcome& r, const std::string& what) {
        EXPECT_EQ(r.code, 2) << what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << what;
        EXPECT_EQ(r.err.find('\r'), std::string::npos) << what;
        EXPECT_NE(r.err.find("\\x1B[31m\\r"), std::string::npos) << what << ": " << r.err;
        EXPECT_NE(r.err.find("..."), std::string::npos) << what << ": " << r.err;
        EXPECT_LT(r.err.size(), 400u) << what << ": " << r.err;
    };
    std::ofstream(dir / "r.replay") << "tovra-replay 1\nbattles 1\n" << noisy << "\n";
    check(tovra("--config /dev/null --replay " + q(dir / "r.replay"), dir), "replay line");
    std::ofstream(dir / "r2.replay") << "tovra-replay 1\nbattles 1\nbattle\nstage 1\ncreature 0\nseed 1\nlv 1\n"
                                        "stageNo 1\nchapterNo 1\nhiscore 0\nsoundNg 0\nscreen desktop\nfinger 0\n"
                                        "leadin 1\nbackdrop 0\ninput 1 1 fly "
                                     << noisy << "\n";
    check(tovra("--config /dev/null --replay " + q(dir / "r2.replay"), dir), "replay input");
    std::ofstream(dir / "c.conf") << noisy << "\n";
    check(tovra("--headless --frames 1 --data-dir " + q(data) + " --config " + q(dir / "c.conf"), dir), "settings line");
    check(tovra("save set '" + noisy + "' 1 --config /dev/null --data-dir " + q(data), dir), "save key");
    check(tovra("save set lv '" + noisy + "' --config /dev/null --data-dir " + q(data), dir), "save value");
    // A path is quoted the same way.
    fs::path odd = dir / ("in\x1b[31m\r" + std::string(100, 'z'));
    check(tovra(common() + " --frames 5 --input " + q(odd), dir), "input path");
}

// A replay's numbers: each past its range refused before anything runs.
TEST_F(HostileInput, AReplayNumberOutsideItsRangeIsRefused) {
    const std::string head = "tovra-replay 1\nbattles 1\nbattle\nstage 1\ncreature 0\nseed 1\n";
    auto replay = [&](const std::string& lv, const std::string& stageNo, const std::string& chapterNo,
                      const std::string& hiscore, const std::string& screen, const std::string& leadin,
                      const std::string& body) {
        return head + "lv " + lv + "\nstageNo " + stageNo + "\nchapterNo " + chapterNo + "\nhiscore " + hiscore +
               "\nsoundNg 0\nscreen " + screen + "\nfinger 0\nleadin " + leadin + "\nbackdrop 0\n" + body;
    };
    const std::string end = "end 10 5 0000000000000000\n";
    struct R {
        std::string text, says;
    } cases[] = {
        {replay("100", "1", "1", "0", "desktop", "1", end), "lv takes an integer from 0 to 99"},
        {replay("1", "12", "1", "0", "desktop", "1", end), "stageNo takes an integer from 1 to 11"},
        {replay("1", "0", "1", "0", "desktop", "1", end), "stageNo takes"},
        {replay("1", "1", "21", "0", "desktop", "1", end), "chapterNo takes an integer from 0 to 20"},
        {replay("1", "1", "1", "2147483647", "desktop", "1", end), "hiscore1 takes"},
        {replay("1", "1", "1", "0", "ios 20001x100", "1", end), "a screen needs"},
        {replay("1", "1", "1", "0", "ios 2000x100", "1", end), "points wide"},
        {replay("1", "1", "1", "0", "desktop", "1000000000001", end), "leadin"},
        {replay("1", "1", "1", "0", "desktop", "1", "end 1000000000001 5 0000000000000000\n"), "end TICK"},
        {replay("1", "1", "1", "0", "desktop", "1", "input 1000000000001 0 up 1 1\n" + end), "input TICK FRAME"},
        {replay("1", "1", "1", "0", "desktop", "1", "input 1 0 up 1e7 1\n" + end), "malformed input"},
        {replay("1", "1", "1", "0", "desktop", "1", "input 1 0 clock 253402300799999\n" + end), "year 9999"},
        {replay("1", "1", "1", "0", "desktop", "1",
                "input 1 0 clock 200000000000000\ninput 2 0 clock 200000000000000\n" + end),
         "year 9999"},
        {replay("1", "1", "1", "0", "desktop", "1", "check 1000000000008 0000000000000000\n" + end), "check FRAME"},
    };
    for (const R& c : cases) {
        std::ofstream(dir / "r.replay") << c.text;
        fs::create_directories(dir / "tmp");
        Outcome r = tovra("--config /dev/null --replay " + q(dir / "r.replay"), dir, "TMPDIR=" + q(dir / "tmp") + " ");
        expectRefused(r, c.says, c.says);
        EXPECT_TRUE(fs::is_empty(dir / "tmp")) << c.says;
    }
}

// A replay stopped by SIGINT or SIGTERM removes its scratch data directory.
// A replay keeps its battle's save in memory: stopped by a signal, wherever it is, it ends
// as the signal would have it and has left nothing in the temporary directory.
TEST_F(HostileInput, AReplayStoppedByASignalEndsAsTheSignalWouldAndLeavesNothing) {
    for (int sig : {SIGTERM, SIGINT}) {
        fs::path tmp = dir / ("tmp" + std::to_string(sig));
        fs::create_directories(tmp);
        // A battle that waits a long lead-in before its start: it runs until stopped.
        std::string text = slurp(TOVRA_SOURCE_DIR "/tests/replays/stage04-gameover.replay");
        size_t at = text.find("\nleadin ");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find('\n', at + 1) - at, "\nleadin 10000000");
        std::ofstream(dir / "long.replay") << text;
        const std::string replay = (dir / "long.replay").string();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            std::string e = exe();
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(e.c_str(), e.c_str(), "--config", "/dev/null", "--replay", replay.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Whenever the signal comes (before the game, in its lead-in), the outcome is the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(fs::is_empty(tmp)) << "signal " << sig << " left " << fs::directory_iterator(tmp)->path();
    }
}

// A FIFO or a device in the save file's place is never waited on: the run goes on (what
// the store makes of the copy is its own business) and the thing keeps its type.
TEST_F(HostileInput, ASaveFileThatIsNoRegularFileIsNeverWaitedOn) {
    for (const char* name : {"tovra_prim", "tovra_master"}) {
        fs::remove_all(data);
        fs::create_directories(data);
        fifo(data / name);
        Outcome r = tovra(common() + " --frames 3", dir);
        EXPECT_NE(r.code, 137) << name << ": the run hung on the FIFO";
        EXPECT_EQ(kindOf(data / name), mode_t(S_IFIFO)) << name;
    }
}
