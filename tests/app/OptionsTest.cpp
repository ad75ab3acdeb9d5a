/*
 * Checks how tovra turns its command line, its input scripts and its layered settings into plain
 * structs, and how each parser reports what it refuses. The parsers share one shape: they return
 * false on failure and put the reason in a string, which the tests search for the flag, line or
 * value at fault. The settings tests take an Options filled by hand rather than parsed, and work
 * on real files in the temporary directory, named by process id so that parallel runs do not
 * collide.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/InputScript.h"
#include "app/Options.h"
#include "app/Settings.h"

namespace {
// Takes the arguments by value because argv points into their buffers: the copy is writable and
// lives until parseOptions returns. "tovra" fills the program name's place, so the flags begin at
// index 1.
bool parse(std::vector<std::string> args, Options& o, std::string& err) {
    std::vector<char*> argv{const_cast<char*>("tovra")};
    for (auto& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), o, err);
}
}  // namespace

TEST(Options, HeadlessRunIsParsed) {
    Options o;
    std::string err;
    ASSERT_TRUE(parse({"--headless", "--frames", "48", "--seed", "9", "--epoch", "1700000000000", "--screenshot",
                       "10:a.png", "--screenshot", "20:b.png", "--device", "ios", "--screen", "1125x2436"},
                      o, err))
        << err;
    EXPECT_EQ(o.frames, 48);
    EXPECT_EQ(*o.seed, 9u);
    EXPECT_EQ(*o.epochMs, 1700000000000);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].frame, 20);
    EXPECT_EQ(o.screenshots[1].path, "b.png");
    EXPECT_EQ(o.screenWidth, 1125);
    EXPECT_EQ(o.screenHeight, 2436);
}

// The flag to be named is not always one that was given: "--screen" alone must mention the missing
// "--device", and "--frames 10" the missing "--headless". "0x100" has the shape of a size, but
// with a width of 0.
TEST(Options, BadFlagsNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--headless", "--frames"}, "--frames"},
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--headless", "--frames", "-1"}, "--frames"},
        {{"--device", "ios", "--screen", "1125"}, "--screen"},
        {{"--device", "ios", "--screen", "0x100"}, "--screen"},
        {{"--device", "ios", "--screen", "12x34x5"}, "--screen"},
        {{"--device", "pda", "--screen", "100x100"}, "--device"},
        {{"--screen", "100x100"}, "--device"},
        {{"--headless", "--screenshot", "x:a.png"}, "--screenshot"},
        {{"--headless", "--screenshot", "5:"}, "--screenshot"},
        {{"--frames", "10"}, "--headless"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string err;
        EXPECT_FALSE(parse(c.args, o, err)) << c.args[0];
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << "one line: " << err;
    }
}

TEST(InputScript, CommandsAndComments) {
    std::vector<InputCommand> cmds;
    std::string err;
    ASSERT_TRUE(parseInputScript("# a run\n"
                                 "3 tap 320 480   # comment\n"
                                 "12 press startTap\n"
                                 "\n"
                                 "40 clock +900000\n"
                                 "41 keydown W\n"
                                 "50 deactivate\n"
                                 "60 quit\n",
                                 cmds, err))
        << err;
    // Eight lines give six commands: the comment line and the blank one add none, and a comment
    // after a command is cut off.
    ASSERT_EQ(cmds.size(), 6u);
    EXPECT_EQ(cmds[0].frame, 3);  // in frame order
    EXPECT_EQ(cmds[0].verb, InputCommand::Verb::Tap);
    EXPECT_DOUBLE_EQ(cmds[0].y, 480);
    EXPECT_EQ(cmds[1].arg, "startTap");
    EXPECT_EQ(cmds[2].ms, 900000);
    EXPECT_EQ(cmds[5].verb, InputCommand::Verb::Quit);
}

TEST(InputScript, MalformedLinesNameTheLine) {
    const char* bad[] = {"x tap 1 2", "5 tap 1", "5 tap 1 two", "5 fly", "5 clock 100", "5 clock +", "5 quit now",
                         "5 press", "-1 tap 1 2", "5", "0 tap 1 2", "5 clock +999999999999999999"};
    for (const char* line : bad) {
        std::vector<InputCommand> cmds;
        std::string err;
        // A good line goes first, so the number in the message must really be counted: the bad
        // line is the second.
        EXPECT_FALSE(parseInputScript(std::string("1 tap 1 1\n") + line + "\n", cmds, err)) << line;
        EXPECT_EQ(err.rfind("line 2:", 0), 0u) << err;
    }
}

TEST(Settings, FlagsBeatEnvironmentBeatConfigFile) {
    auto dir = std::filesystem::temp_directory_path() / ("tovra-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto conf = dir / "tovra.conf";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before resolveSettings reads it.
    std::ofstream(conf) << "# servers\nad_host = http://file-ads.test\npush_host = file-push.test:8080\n"
                           "web_host=https://file-web.test\ndata_dir = " << (dir / "data").string() << "\n";
    setenv("TOVRA_PUSH_HOST", "https://env-push.test", 1);
    Options o;
    o.configPath = conf.string();
    o.webHost = "https://flag-web.test";
    ResolvedSettings s;
    std::string err;
    ASSERT_TRUE(resolveSettings(o, s, err)) << err;
    EXPECT_EQ(s.servers.adServer.url("/x"), "http://file-ads.test/x");
    EXPECT_EQ(s.servers.pushServer.url("/x"), "https://env-push.test/x");
    EXPECT_EQ(s.servers.webSite.url("/x"), "https://flag-web.test/x");
    EXPECT_EQ(s.dataDir, (dir / "data").string());
    // The environment belongs to the whole process, so the variable must not outlast this part of
    // the test.
    unsetenv("TOVRA_PUSH_HOST");

    o.adHost = "ftp://nope";
    EXPECT_FALSE(resolveSettings(o, s, err));
    EXPECT_NE(err.find("ftp://nope"), std::string::npos);
    std::ofstream(conf) << "colour = blue\n";
    // An empty host counts as no flag; left in place, the ftp address could fail first and hide
    // the config file's error.
    o.adHost.clear();
    EXPECT_FALSE(resolveSettings(o, s, err));
    EXPECT_NE(err.find(":1:"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

TEST(Settings, UnsetServersStayUnset) {
    Options o;
    // An empty settings file.
    auto empty = std::filesystem::temp_directory_path() / ("tovra-empty-" + std::to_string(::getpid()) + ".conf");
    // Braces matter here: with parentheses this would declare a variable called empty instead of
    // creating the file.
    std::ofstream{empty};
    o.configPath = empty.string();
    o.dataDir = "/tmp/x";
    ResolvedSettings s;
    std::string err;
    ASSERT_TRUE(resolveSettings(o, s, err)) << err;
    std::filesystem::remove(empty);
    EXPECT_FALSE(s.servers.adServer.set());
    // An unset server gives an empty address, not the bare path "/ad".
    EXPECT_EQ(s.servers.adServer.url("/ad"), "");
}
