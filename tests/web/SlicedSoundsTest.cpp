// Without threads the page makes the sounds itself, one slice between frames, or hands
// them to its sound worker. The library is one per program: ctest runs each test alone.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/sound/SoundLibrary.h"

namespace snd = content::sound;

TEST(SlicedSounds, EachSliceMakesOneAssetUntilAllAreMadeAndNoWorkerStarts) {
    snd::prepareInSlices();
    // Asked for before it is made: not made here, and no worker makes it behind our back.
    EXPECT_EQ(snd::assetIfMade("Main6Sound"), nullptr);
    EXPECT_EQ(snd::assetIfMade("Main6Sound"), nullptr);
    std::set<std::string> made;
    bool askedFirst = false;
    while (snd::prepareSlice()) {
        std::set<std::string> now;
        for (const snd::AssetInfo& a : snd::assets())
            if (snd::assetIfMade(a.name)) now.insert(std::string(a.name));
        ASSERT_EQ(now.size(), made.size() + 1) << "one asset a slice";
        if (made.empty()) askedFirst = now.count("Main6Sound") == 1;
        made = now;
    }
    EXPECT_TRUE(askedFirst) << "the asset asked for goes first";
    EXPECT_EQ(made.size(), snd::assets().size());
    EXPECT_FALSE(snd::prepareSlice());
}

// With the page's sound worker: each asset is handed out once, the one asked for first,
// and what comes back is what plays; one needed at once is made here, never waited for.
TEST(SlicedSounds, AssetsHandedToTheWorkerComeBackOnceAndNothingWaitsForThem) {
    snd::prepareInSlices();
    EXPECT_EQ(snd::assetIfMade("Main4Sound"), nullptr);
    std::string_view first, second;
    ASSERT_TRUE(snd::handOut(first));
    EXPECT_EQ(first, "Main4Sound");
    EXPECT_EQ(snd::assetIfMade("Main4Sound"), nullptr) << "handed out, so not made here";
    ASSERT_TRUE(snd::handOut(second));
    EXPECT_EQ(second, "Main1Sound") << "then the worker's own order, the title's music first";

    const snd::Pcm made = snd::synthesize("Main4Sound");
    snd::provide("Main4Sound", made);
    ASSERT_NE(snd::assetIfMade("Main4Sound"), nullptr);
    EXPECT_EQ(*snd::assetIfMade("Main4Sound"), made);

    // Needed at once while the worker still has it: made here (a wait would never end
    // with one thread); the worker's late copy changes nothing.
    auto now = snd::asset("Main1Sound");
    ASSERT_NE(now, nullptr);
    snd::provide("Main1Sound", snd::Pcm{1, 2, 3});
    EXPECT_EQ(snd::assetIfMade("Main1Sound"), now);

    std::set<std::string> handed = {std::string(first), std::string(second)};
    for (std::string_view n; snd::handOut(n);) EXPECT_TRUE(handed.insert(std::string(n)).second) << n << " twice";
    EXPECT_EQ(handed.size(), snd::assets().size());
}
