// A sound nobody hears is silence of its length holding no samples: it keeps time as the
// sound would, tells itself from other sounds, and adds nothing to a mix that is heard.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/sound/SoundLibrary.h"
#include "game/sound/SoundMaster.h"
#include "platform/MemoryAudio.h"
#include "platform/Mixer.h"
#include "tests/sound/SoundFixtures.h"

using platform::Mixer;

namespace {
platform::Sound silence(size_t frames) {
    platform::Sound s;
    s.pcm = std::make_shared<const std::vector<int16_t>>();
    s.silentFrames = frames;
    return s;
}
}  // namespace

TEST(SilentSound, KeepsTimeHeardOrNotAndAddsNothing) {
    const platform::Sound s = silence(1000);
    EXPECT_TRUE(s);
    EXPECT_EQ(s.frames(), 1000u);
    EXPECT_EQ(s.lengthMs(), 1000 * 1000 / platform::kAudioRate);
    EXPECT_FALSE(silence(0));  // no length: no sound
    EXPECT_FALSE(platform::Sound{});
    for (bool heard : {false, true}) {
        Mixer m;
        auto quiet = m.start(s, 0, 1.0, -1, /*fadeIn=*/false);
        auto loud = m.start(soundtest::constant(8192, 2000), 0, 1.0, -1, /*fadeIn=*/false);
        std::vector<float> out(2 * 1200);
        m.render(heard ? out.data() : nullptr, 600);
        EXPECT_EQ(m.position(quiet), 600);
        m.render(heard ? out.data() + 2 * 600 : nullptr, 600);
        std::vector<Mixer::Ended> ended;
        std::vector<platform::Sound> released;
        m.collectEnded(ended, released);
        ASSERT_EQ(ended.size(), 1u) << heard;  // the silence ended at its length, the other plays on
        EXPECT_EQ(ended[0].id, quiet);
        EXPECT_EQ(m.position(loud), 1200);
        if (heard) {
            for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], 0.25f) << i;  // the other voice alone
        }
    }
}

TEST(SilentSound, ALibrarySoundNobodyHearsIsSilenceOfTheAssetsLengthAndItsOwn) {
    std::vector<std::shared_ptr<const std::vector<int16_t>>> seen;
    for (const char* name : {"ShibouSound3", "ClickSound", "Main2Sound"}) {
        SoundAsset a = SoundMaster::libraryAsset(name, /*audible=*/false);
        platform::Sound s = a.instantiate();
        ASSERT_TRUE(s) << name;
        EXPECT_TRUE(s.pcm->empty()) << name;  // nothing synthesized, nothing held
        EXPECT_EQ(s.frames(), content::sound::frames(name)) << name;
        EXPECT_EQ(a.instantiate().pcm, s.pcm) << name;  // made once, then shared
        for (const auto& other : seen) EXPECT_NE(other, s.pcm) << name;  // each sound its own
        seen.push_back(s.pcm);
    }
}
