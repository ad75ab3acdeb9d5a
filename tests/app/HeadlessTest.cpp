// The real program, run headless: determinism, screenshots, events and bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code = -1;
    std::string err;
};

RunResult run(const std::string& args) {
    fs::path errFile = fs::temp_directory_path() / ("tovra-err-" + std::to_string(::getpid()));
    std::string cmd = std::string(TOVRA_EXE) + " " + args + " 2>" + errFile.string() + " >/dev/null";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    fs::remove(errFile);
    return r;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// PNG width and height from the IHDR chunk.
std::pair<int, int> pngSize(const fs::path& p) {
    std::string d = slurp(p);
    if (d.size() < 24 || d.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t i) {
        return (unsigned char)d[i] << 24 | (unsigned char)d[i + 1] << 16 | (unsigned char)d[i + 2] << 8 | (unsigned char)d[i + 3];
    };
    return {int(be(16)), int(be(20))};
}

struct HeadlessTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tovra-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string common(const std::string& data) {
        return "--headless --config /dev/null --seed 5 --epoch 1800000000000 --data-dir " + (dir / data).string();
    }
};

}  // namespace

TEST_F(HeadlessTest, SameFlagsInputAndSeedGiveTheSameRun) {
    std::ofstream(dir / "in.txt") << "12 press startTap\n30 tap 320 480\n40 deactivate\n44 activate\n";
    for (const char* n : {"a", "b"}) {
        RunResult r = run(common(std::string("data-") + n) + " --frames 60 --input " + (dir / "in.txt").string() +
                    " --events " + (dir / (std::string(n) + ".jsonl")).string() + " --screenshot 11:" +
                    (dir / (std::string(n) + "-title.png")).string() + " --screenshot 59:" +
                    (dir / (std::string(n) + "-home.png")).string());
        ASSERT_EQ(r.code, 0) << r.err;
    }
    std::string events = slurp(dir / "a.jsonl");
    EXPECT_EQ(events, slurp(dir / "b.jsonl"));
    EXPECT_EQ(slurp(dir / "a-title.png"), slurp(dir / "b-title.png"));
    EXPECT_EQ(slurp(dir / "a-home.png"), slurp(dir / "b-home.png"));
    EXPECT_NE(slurp(dir / "a-title.png"), slurp(dir / "a-home.png"));
    EXPECT_NE(events.find("{\"frame\":0,\"type\":\"scene\",\"no\":1}"), std::string::npos) << events;
    EXPECT_NE(events.find("{\"frame\":12,\"type\":\"scene\",\"no\":2}"), std::string::npos) << events;
    EXPECT_NE(events.find("{\"frame\":40,\"type\":\"lifecycle\",\"event\":\"deactivate\"}"), std::string::npos);
    EXPECT_NE(events.find("{\"frame\":44,\"type\":\"lifecycle\",\"event\":\"activate\"}"), std::string::npos);
    EXPECT_EQ(pngSize(dir / "a-title.png"), std::make_pair(640, 960));
}

TEST_F(HeadlessTest, AnEmulatedPhoneShowsItsVisibleArea) {
    RunResult r = run(common("data") + " --device ios --screen 1125x2436 --frames 12 --screenshot 11:" +
                (dir / "ios.png").string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(pngSize(dir / "ios.png"), std::make_pair(640, 1160));
    r = run(common("data") + " --device android --screen 1536x2048 --frames 2 --screenshot 1:" + (dir / "tab.png").string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(pngSize(dir / "tab.png"), std::make_pair(720, 960));
}

TEST_F(HeadlessTest, QuitEndsTheRunWithCodeZero) {
    std::ofstream(dir / "in.txt") << "# stop early\n5 quit\n";
    RunResult r = run(common("data") + " --input " + (dir / "in.txt").string() + " --events " + (dir / "e.jsonl").string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(slurp(dir / "e.jsonl").find("\"event\":\"exiting\""), std::string::npos);
}

TEST_F(HeadlessTest, BadInputIsOneLineExitTwoAndWritesNoData) {
    std::ofstream(dir / "bad.txt") << "1 tap 10 10\n2 jump\n";
    std::ofstream(dir / "ghost.txt") << "12 press noSuchButton\n";
    struct Case {
        std::string args;
        const char* mentions;
    } cases[] = {
        {"--frames 5 --wobble", "--wobble"},
        {"--frames 5 --device ios --screen 12by34", "--screen"},
        {"--frames 5 --input " + (dir / "missing.txt").string(), "missing.txt"},
        {"--frames 5 --input " + (dir / "bad.txt").string(), "line 2"},
        {"--frames 5 --screenshot 1:/nonexistent-dir/x.png", "x.png"},
        {"--frames 5 --events /nonexistent-dir/e.jsonl", "e.jsonl"},
    };
    for (const Case& c : cases) {
        RunResult r = run(common("data") + " " + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << c.args;
    }
    // A path that resolves to nothing is an error too (found while running).
    RunResult r = run(common("data2") + " --frames 20 --input " + (dir / "ghost.txt").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("noSuchButton"), std::string::npos) << r.err;
}

// A long run of random touches, keys, pauses and clock jumps: the game must neither crash
// nor stop (run under the sanitizers in CI, this also catches memory faults).
TEST_F(HeadlessTest, ALongRandomSessionRunsToTheEnd) {
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::ofstream in(dir / "monkey.txt");
    in << "12 press startTap\n";
    int frame = 12;
    for (int i = 0; i < 1200; ++i) {
        frame += pick(1, 5);
        int k = pick(0, 99);
        if (k < 60) in << frame << " tap " << pick(-40, 680) << ' ' << pick(-100, 1060) << '\n';
        else if (k < 80) {
            in << frame << " keydown W\n" << frame + 1 << " keyup W\n";
            frame += 1;
        }
        else if (k < 85) in << frame << " keydown Escape\n";
        else if (k < 90) in << frame << " move " << pick(0, 640) << ' ' << pick(0, 960) << '\n';
        else if (k < 95) {
            in << frame << " deactivate\n" << frame + 3 << " activate\n";
            frame += 3;  // frame numbers never go back
        }
        else in << frame << " clock +" << (k < 98 ? 60000 : 2400000) << '\n';
    }
    in.close();
    RunResult r = run(common("data") + " --frames " + std::to_string(frame + 24) + " --input " +
                      (dir / "monkey.txt").string() + " --events " + (dir / "e.jsonl").string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(slurp(dir / "e.jsonl").find("\"type\":\"scene\",\"no\":2"), std::string::npos);
}
