// The real program, run headless: determinism, screenshots, events and bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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
    // The process id keeps test processes that run side by side apart. Runs within one process
    // follow each other and can share the name.
    fs::path errFile = fs::temp_directory_path() / ("tovra-err-" + std::to_string(::getpid()));
    // The command goes through the shell, so a path or value with characters the shell acts on has
    // to be quoted by the caller. Standard output is dropped.
    std::string cmd = std::string(TOVRA_EXE) + " " + args + " 2>" + errFile.string() + " >/dev/null";
    int status = std::system(cmd.c_str());
    RunResult r;
    // WEXITSTATUS has a meaning only after a normal exit. Any other end gives -1, which matches
    // none of the codes the tests expect.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    fs::remove(errFile);
    return r;
}

// Reads in binary so that pictures and sound compare byte for byte. A file that cannot be opened
// gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// PNG width and height from the IHDR chunk.
std::pair<int, int> pngSize(const fs::path& p) {
    std::string d = slurp(p);
    // The 24 bytes are the signature (8), the first chunk's length and type (8), the width (4) and
    // the height (4). Anything shorter or without the "PNG" mark gives 0 by 0.
    if (d.size() < 24 || d.compare(1, 3, "PNG") != 0) return {0, 0};
    // PNG numbers are big-endian: 00 00 02 80 is 640. The casts matter because a plain char may be
    // signed and would turn 0x80 into -128.
    auto be = [&](size_t i) {
        return (unsigned char)d[i] << 24 | (unsigned char)d[i + 1] << 16 | (unsigned char)d[i + 2] << 8 | (unsigned char)d[i + 3];
    };
    return {int(be(16)), int(be(20))};
}

struct HeadlessTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // Named after the process and the test, so tests running in parallel do not share files;
        // the removal below clears what an earlier run with the same id may have left.
        dir = fs::temp_directory_path() / ("tovra-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Names the data directory without creating it; the bad-input test relies on finding it
    // absent. Tests append their own flags after these.
    std::string common(const std::string& data) {
        return "--headless --config /dev/null --seed 5 --epoch 1800000000000 --data-dir " + (dir / data).string();
    }
};

}  // namespace

TEST_F(HeadlessTest, SameFlagsInputAndSeedGiveTheSameRun) {
    std::ofstream(dir / "in.txt") << "12 press startTap\n30 tap 320 480\n40 deactivate\n44 activate\n";
    // Each run has its own data directory, or the second would start from what the first one
    // saved.
    for (const char* n : {"a", "b"}) {
        // Frame 11 is the last before the press on the title, and 59 the last of the 60 frames.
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
    // Guards the comparisons above: two runs that both drew the same blank picture throughout
    // would pass them.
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
    // At 640 wide the screen's full shape would need 640 * 2436 / 1125, about 1386 rows; the
    // picture is expected to stop at 1160.
    EXPECT_EQ(pngSize(dir / "ios.png"), std::make_pair(640, 1160));
    r = run(common("data") + " --device android --screen 1536x2048 --frames 2 --screenshot 1:" + (dir / "tab.png").string());
    ASSERT_EQ(r.code, 0) << r.err;
    // Here the height stays at 960 and the width follows the screen: 1536 * 960 / 2048 = 720.
    EXPECT_EQ(pngSize(dir / "tab.png"), std::make_pair(720, 960));
}

TEST_F(HeadlessTest, QuitEndsTheRunWithCodeZero) {
    std::ofstream(dir / "in.txt") << "# stop early\n5 quit\n";
    // No --frames here: the script's quit line is what ends the run.
    RunResult r = run(common("data") + " --input " + (dir / "in.txt").string() + " --events " + (dir / "e.jsonl").string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(slurp(dir / "e.jsonl").find("\"event\":\"exiting\""), std::string::npos);
}

TEST_F(HeadlessTest, BadInputIsOneLineExitTwoAndWritesNoData) {
    std::ofstream(dir / "bad.txt") << "1 tap 10 10\n2 jump\n";
    std::ofstream(dir / "ghost.txt") << "12 press noSuchButton\n";
    std::ofstream(dir / "back.txt") << "5 tap 10 10\n3 tap 10 10\n";
    std::ofstream(dir / "far.txt") << "1 clock +200000000000000\n2 clock +200000000000000\n";
    std::ofstream(dir / "noisy.txt") << "1 tap 1 1\n2 \x01\x1b[31m" << std::string(300, 'x') << "\n";
    fs::create_directories(dir / "adir");
    // Frames count from 0, so with --frames 5 a screenshot of frame 5 can never be taken and must
    // be refused before the run starts.
    struct Case {
        std::string args;
        const char* mentions;
    } cases[] = {
        {"--frames 5 --wobble", "--wobble"},
        {"--frames 5 --device ios --screen 12by34", "--screen"},
        {"--frames 5 --device ios --screen 2000x100", "--screen"},  // 19200 points wide to draw
        {"--frames 5 --input " + (dir / "missing.txt").string(), "missing.txt"},
        {"--frames 5 --input " + (dir / "bad.txt").string(), "line 2"},
        {"--frames 5 --input " + (dir / "adir").string(), "is a directory"},
        {"--frames 5 --input /dev/zero", "is a device, not a regular file"},
        {"--frames 5 --input " + (dir / "back.txt").string(), "line 2"},
        {"--frames 5 --input " + (dir / "far.txt").string(), "line 2"},
        {"--frames 5 --config " + (dir / "adir").string(), "is a directory"},
        {"--frames 5 --epoch 99999999999999999", "--epoch"},
        {"--frames 5 --screenshot 1:/nonexistent-dir/x.png", "x.png"},
        {"--frames 5 --screenshot 5:" + (dir / "late.png").string(), "late.png"},
        {"--frames 5 --events /nonexistent-dir/e.jsonl", "e.jsonl"},
        {"", "--frames"},  // no end: neither --frames nor a quit line
    };
    for (const Case& c : cases) {
        RunResult r = run(common("data") + " " + c.args);  // a later --config wins
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The cases share this directory, and none may create it: the refusal has to come before
        // the save is opened.
        EXPECT_FALSE(fs::exists(dir / "data")) << c.args;
    }
    // The offending line is quoted short, its control bytes written out.
    RunResult noisy = run(common("data") + " --frames 5 --input " + (dir / "noisy.txt").string());
    EXPECT_EQ(noisy.code, 2);
    EXPECT_NE(noisy.err.find("line 2"), std::string::npos) << noisy.err;
    EXPECT_NE(noisy.err.find("\\x01\\x1B[31m"), std::string::npos) << noisy.err;
    EXPECT_NE(noisy.err.find("..."), std::string::npos) << noisy.err;
    EXPECT_LE(std::count(noisy.err.begin(), noisy.err.end(), 'x'), 2 * 80) << noisy.err;  // the line and its verb
    // The last character is left out because it is the message's own newline. Where char is
    // signed, bytes from 0x80 up are negative, and the first condition lets them pass.
    EXPECT_TRUE(std::none_of(noisy.err.begin(), noisy.err.end() - 1, [](char ch) { return ch >= 0 && ch < 0x20; }));
    // A path that resolves to nothing is an error too (found while running).
    RunResult r = run(common("data2") + " --frames 20 --input " + (dir / "ghost.txt").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("noSuchButton"), std::string::npos) << r.err;
}

// The samples of a 16-bit WAV file written by the runner (after its 44-byte header).
std::vector<int16_t> wavSamples(const fs::path& p) {
    std::string d = slurp(p);
    std::vector<int16_t> out;
    // Samples are little-endian: the bytes 18 FC make 0xFC18, which is -1000. An odd byte at the
    // end is dropped, and a file of no more than 44 bytes gives no samples.
    for (size_t i = 44; i + 1 < d.size(); i += 2)
        out.push_back(int16_t(uint16_t((unsigned char)d[i]) | uint16_t((unsigned char)d[i + 1]) << 8));
    return out;
}
// Widening to int before abs matters for -32768, whose positive value does not fit 16 bits. A
// start beyond the end gives 0, so a recording that is too short reads as silence.
int peakOf(const std::vector<int16_t>& s, size_t from = 0) {
    int peak = 0;
    for (size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

TEST_F(HeadlessTest, AnAppInTheBackgroundGetsNoTouchesAndNoKeys) {
    std::ofstream(dir / "in.txt") << "12 deactivate\n14 press sound_btn\n15 press startTap\n16 keydown W\n"
                                     "18 activate\n30 press startTap\n";
    RunResult r = run(common("data") + " --frames 40 --input " + (dir / "in.txt").string() + " --events " +
                      (dir / "e.jsonl").string() + " --audio-out " + (dir / "a.wav").string());
    ASSERT_EQ(r.code, 0) << r.err;
    std::string events = slurp(dir / "e.jsonl");
    // the home scene comes only with the tap after the return
    const std::string home = "\"type\":\"scene\",\"no\":2}";
    // The 12 is the length of {"frame":30, in front of the type, so this says that the first home
    // scene in the whole log is the one at frame 30. An earlier one, let in by the press at frame
    // 15, would move the left side.
    EXPECT_EQ(events.find(home), events.find("{\"frame\":30,\"type\":\"scene\",\"no\":2}") + 12) << events;
    EXPECT_NE(events.find("{\"frame\":30,\"type\":\"scene\",\"no\":2}"), std::string::npos) << events;
    // the press on the sound button while away muted nothing: the title music plays on after it
    std::vector<int16_t> samples = wavSamples(dir / "a.wav");
    // Sound is checked from frame 20 on, after the press at 14 and the return at 18: 2000 samples
    // a frame for each of two channels puts the start at 80000.
    EXPECT_GT(peakOf(samples, size_t(20) * 2000 * 2), 1000);
}

TEST_F(HeadlessTest, MuteSilencesAHeadlessRun) {
    std::ofstream(dir / "in.txt") << "12 press startTap\n20 keydown W\n21 keyup W\n";
    int peaks[2] = {};
    for (int muted = 0; muted < 2; ++muted) {
        std::string wav = (dir / ("a" + std::to_string(muted) + ".wav")).string();
        RunResult r = run(common("data" + std::to_string(muted)) + " --frames 48 --input " + (dir / "in.txt").string() +
                          " --audio-out " + wav + (muted ? " --mute" : ""));
        ASSERT_EQ(r.code, 0) << r.err;
        peaks[muted] = peakOf(wavSamples(wav));
    }
    // The run with sound proves that the script makes some, so the zero below can be put down to
    // --mute.
    EXPECT_GT(peaks[0], 1000);
    EXPECT_EQ(peaks[1], 0);
}

TEST_F(HeadlessTest, AnEmulatedIPhoneLogsItsAudioModeWhenVerbose) {
    std::ofstream(dir / "in.txt") << "12 deactivate\n14 activate\n";
    for (bool verbose : {false, true}) {
        RunResult r = run(common(verbose ? "v" : "q") + " --device ios --screen 1125x2436 --frames 20 --input " +
                          (dir / "in.txt").string() + (verbose ? " --verbose" : ""));
        ASSERT_EQ(r.code, 0) << r.err;
        size_t lines = 0;
        // Counts each mention of the word by searching on from one past the last hit. The quiet
        // run must have none.
        for (size_t at = r.err.find("ambient"); at != std::string::npos; at = r.err.find("ambient", at + 1)) ++lines;
        EXPECT_EQ(lines, verbose ? 2u : 0u) << r.err;  // at start-up and on the resume
    }
}

// A long run of random touches, keys, pauses and clock jumps: the game must neither crash
// nor stop (run under the sanitizers in CI, this also catches memory faults).
TEST_F(HeadlessTest, ALongRandomSessionRunsToTheEnd) {
    // The fixed seed repeats the same session on every run with a given standard library; the
    // distribution's results may differ between libraries.
    std::mt19937 rng(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::ofstream in(dir / "monkey.txt");
    in << "12 press startTap\n";
    int frame = 12;
    for (int i = 0; i < 1200; ++i) {
        frame += pick(1, 5);
        // Out of 100 draws about 60 are taps, 20 the W key, 5 Escape, 5 moves, 5 trips to the
        // background and 5 clock jumps, the last split three to two between the short and the long
        // one.
        int k = pick(0, 99);
        // The ranges reach past the 640 by 960 picture on every side, so some taps land outside
        // it.
        if (k < 60) in << frame << " tap " << pick(-40, 680) << ' ' << pick(-100, 1060) << '\n';
        else if (k < 80) {
            in << frame << " keydown W\n" << frame + 1 << " keyup W\n";
            // The keyup was written for the next frame, so the counter has to catch up before
            // another line is added.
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
    // The stream lives to the end of the test, so without this the last lines could still sit in
    // its buffer when the program reads the script.
    in.close();
    // Leaves 24 frames after the last counted one, so that the final inputs are played out too.
    RunResult r = run(common("data") + " --frames " + std::to_string(frame + 24) + " --input " +
                      (dir / "monkey.txt").string() + " --events " + (dir / "e.jsonl").string());
    EXPECT_EQ(r.code, 0) << r.err;
    // Reaching the home scene shows that the session got past the title and did not spend all its
    // input there.
    EXPECT_NE(slurp(dir / "e.jsonl").find("\"type\":\"scene\",\"no\":2"), std::string::npos);
}
