#pragma once
// Running the real program from a test: its exit code, what it printed, and a scratch
// directory per test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace toolrun {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Result {
    int code = -1;
    std::string out, err;
    // The message line: one line, ending in a line break.
    bool oneLine() const { return !err.empty() && err.find('\n') == err.size() - 1; }
};

// Runs tovra (or `program`) with `args` (shell words), from a test's scratch directory, with
// no standard input. `prefix` stands before the command (environment, limits); with
// `killAfterSeconds` a run that hangs is killed then and ends with 137.
inline Result tovra(const std::string& args, const fs::path& scratch, const std::string& prefix = "",
                    int killAfterSeconds = 0, const std::string& program = TOVRA_EXE) {
    fs::path out = scratch / ".out", err = scratch / ".err";
    const std::string timer = killAfterSeconds > 0 ? "timeout -s KILL " + std::to_string(killAfterSeconds) + " " : "";
    std::string cmd = prefix + timer + program + " " + args + " >" + out.string() + " 2>" + err.string() + " </dev/null";
    int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return r;
}

struct ScratchTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tovra-tools-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    Result run(const std::string& args) { return tovra(args, dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

}  // namespace toolrun
