// A run nobody hears makes no music ahead: the worker's order holds the effects only,
// while a track asked for by name is still made. The library is one per program, so the
// check runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/sound/SoundLibrary.h"

namespace snd = content::sound;

namespace {

// 0 when the order is right, else the number of the first thing found wrong.
int checkOrderWithoutMusic() {
    snd::leaveMusicOut();
    snd::prepareInSlices();
    if (snd::assetIfMade("Main3Sound") != nullptr) return 1;
    std::vector<std::string> handed;
    std::string_view name;
    while (snd::handOut(name)) handed.emplace_back(name);
    if (handed.empty() || handed.front() != "Main3Sound") return 2;  // asked for: still first
    size_t effects = 0;
    for (const snd::AssetInfo& a : snd::assets()) effects += !a.music;
    if (handed.size() != effects + 1) return 3;
    for (size_t i = 1; i < handed.size(); ++i)
        if (snd::findAsset(handed[i])->music) return 4;
    return 0;
}

}  // namespace

TEST(SilentRun, TheWorkersOrderLeavesTheMusicOutButATrackAskedForIsStillMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(checkOrderWithoutMusic()), ::testing::ExitedWithCode(0), "");
}
