// Every effect's length is in the library's table, so a run nobody hears knows how long
// each effect plays without synthesizing it: the table must be what synthesis makes.
#include <gtest/gtest.h>

#include "content/sound/SoundLibrary.h"

namespace snd = content::sound;

TEST(EffectLengths, TheTableHoldsTheLengthSynthesisMakes) {
    size_t effects = 0;
    for (const snd::AssetInfo& a : snd::assets()) {
        if (a.music) {
            EXPECT_EQ(a.effectFrames, 0u) << a.name;
            continue;
        }
        ++effects;
        const snd::Pcm pcm = snd::synthesize(a.name);
        EXPECT_GT(pcm.size(), 0u) << a.name;
        EXPECT_EQ(a.effectFrames, pcm.size() / 2) << a.name;
        EXPECT_EQ(snd::frames(a.name), pcm.size() / 2) << a.name;
    }
    EXPECT_EQ(effects, 20u);
}
