// Without threads the page makes the sounds itself, one slice between frames.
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
