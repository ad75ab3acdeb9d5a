// A replay verifies battles, not disks: each battle plays on a save in memory holding the
// record it started on, so nothing of it is written, and it needs no scratch directory.
#include "tests/app/ToolRun.h"

namespace {

namespace fs = std::filesystem;

struct ReplayInMemoryTest : toolrun::ScratchTest {};

TEST_F(ReplayInMemoryTest, ABattleReplaysWithNoDirectoryToWriteInAndLeavesNothing) {
    const std::string replay = std::string(TOVRA_SOURCE_DIR) + "/tests/replays/stage01-clear.replay";
    // No temporary directory and no home to make a data directory in: a replay that
    // wanted a scratch save on the disk could not run.
    const fs::path home = dir / "home";
    fs::create_directories(home);
    const std::string env = "TMPDIR=" + (dir / "no-such-dir").string() + " HOME=" + home.string() +
                            " XDG_DATA_HOME=" + (home / "data").string() + " XDG_CONFIG_HOME=" +
                            (home / "config").string() + " ";
    toolrun::Result r = toolrun::tovra("--replay " + replay, dir, env);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("the state matches"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(home)) << "the replay wrote under its home";
    EXPECT_FALSE(fs::exists(dir / "no-such-dir"));
}

// The record a replayed battle starts on is in its save before the game runs: writing it
// is none of the game's events, so a replay's events are the recorded run's.
TEST_F(ReplayInMemoryTest, TheStartingRecordIsNoneOfTheReplaysEvents) {
    const std::string replay = std::string(TOVRA_SOURCE_DIR) + "/tests/replays/stage04-gameover.replay";
    toolrun::Result r = run("--replay " + replay + " --events " + path("e.jsonl"));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string events = toolrun::slurp(dir / "e.jsonl");
    const size_t firstScene = events.find("\"type\":\"scene\"");
    ASSERT_NE(firstScene, std::string::npos) << events.substr(0, 400);
    EXPECT_EQ(events.rfind("\"type\":\"flush\",\"store\":\"tovra\"", firstScene), std::string::npos)
        << "the save was written as the game's own before its first scene:\n"
        << events.substr(0, firstScene);
}

}  // namespace
