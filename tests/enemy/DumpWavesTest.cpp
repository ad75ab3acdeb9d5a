// tovra --dump-waves STAGE: the stage's table on standard output, one entry a line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/enemy/WaveTables.h"

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the program through the shell and gathers its exit code and both output streams. popen
// pipes standard output only, so standard error goes to a file. That file is read after pclose,
// which waits for the child, so its text is complete by then.
Outcome tovra(const std::string& args) {
    // One file a process: ctest runs these cases side by side.
    std::string errPath = testing::TempDir() + "dump-waves-err-" + std::to_string(::getpid());
    std::string cmd = std::string(TOVRA_EXE) + " " + args + " 2>" + errPath;
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    int status = pclose(p);
    // A run ended by a signal has no exit code and reports -1, which matches neither the 0 nor the
    // 2 expected below.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* e = fopen(errPath.c_str(), "r")) {
        for (size_t n; (n = fread(buf, 1, sizeof buf, e)) > 0;) r.err.append(buf, n);
        fclose(e);
    }
    std::remove(errPath.c_str());
    return r;
}

}  // namespace

TEST(DumpWaves, PrintsTheStageTableAndStops) {
    for (const char* stage : {"1", "4", "10"}) {
        Outcome r = tovra(std::string("--dump-waves ") + stage);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, enemy::dumpWaves(std::stoi(stage)));
        EXPECT_EQ(r.err, "");
    }
    Outcome two = tovra("--dump-waves 2");
    // The first entry is 15 characters and its newline makes 16, so this also shows that nothing
    // precedes the table.
    EXPECT_EQ(two.out.substr(0, 16), "5 3 213 200 7 0\n");
}

TEST(DumpWaves, AStageOutsideTheTenIsABadFlag) {
    // The last value is the largest signed 64-bit integer.
    for (const char* stage : {"0", "11", "-3", "99999", "9223372036854775807"}) {
        Outcome r = tovra(std::string("--dump-waves ") + stage);
        EXPECT_EQ(r.code, 2) << stage;
        EXPECT_EQ(r.out, "") << stage;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("1 to 10"), std::string::npos) << r.err;
    }
}

TEST(DumpWaves, ANonNumberIsABadFlag) {
    // The shell turns the quoted pair into an empty argument, while the last case leaves the flag
    // with no argument.
    for (const char* arg : {"three", "3x", "\"\"", ""}) {
        Outcome r = tovra(std::string("--dump-waves ") + arg);
        EXPECT_EQ(r.code, 2) << arg;
        EXPECT_EQ(r.out, "") << arg;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("--dump-waves"), std::string::npos) << r.err;
    }
}
