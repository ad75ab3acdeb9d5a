// The sound layer on the real mixer, rendering in lockstep with the frames, and the
// library's own sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/sound/SoundLibrary.h"
#include "game/home/LvAnimePop.h"
#include "platform/MemoryAudio.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;

namespace {

// A frame of the headless runner: the game steps, then the frame's samples are mixed.
struct HeadlessRun {
    explicit HeadlessRun(int soundNg = 0) : layer(soundNg, &audio) {}
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            layer.frame();
            audio.renderFrame();
        }
    }
    float left(size_t frame) const { return audio.samples()[2 * frame] / 32767.0f; }

    platform::MemoryAudio audio{24};
    Layer layer;
};

constexpr size_t kFrame = 2000;  // samples a frame at 24 fps

}  // namespace

TEST(SoundEndToEnd, AResumedTrackContinuesAtTheSavedPosition) {
    HeadlessRun run;
    run.layer.bgm("main1Sound").asset.instantiate = [] { return ramp(480000); };
    run.layer.master->playBGM("main1Sound");
    run.frames(30);
    run.layer.host.paused = 1;
    run.layer.master->chudanBGM();
    const int saved = run.layer.bgm("main1Sound").chudan_position;
    EXPECT_EQ(saved, 30 * 1000 / 24);
    run.frames(10);
    EXPECT_EQ(run.left(35 * kFrame), 0.0f);  // silent while paused
    run.layer.host.paused = 0;
    run.layer.master->rePlayBGM();
    run.frames(5);
    // After the short ramp-in the output is the track from the saved position, at 0.5.
    const size_t resumed = 40 * kFrame;
    const size_t from = static_cast<size_t>(platform::msToFrames(saved));
    for (size_t k : {size_t{200}, size_t{1000}, size_t{7000}})
        EXPECT_NEAR(run.left(resumed + k), 0.5f * rampValue(from + k), 1e-4) << k;
}

TEST(SoundEndToEnd, AMutedTrackRunsSilentlyAndIsHeardWhereItGotTo) {
    HeadlessRun run(/*soundNg=*/1);
    run.layer.bgm("main2Sound").asset.instantiate = [] { return ramp(480000); };
    run.layer.master->playBGM("main2Sound");
    run.frames(48);
    const auto& pcm = run.audio.samples();
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](int16_t s) { return s == 0; }));
    run.layer.master->volOnBGM();
    run.frames(2);
    const size_t unmuted = 48 * kFrame;  // the sound has run for two seconds
    for (size_t k : {size_t{500}, size_t{3000}})
        EXPECT_NEAR(run.left(unmuted + k), 0.5f * rampValue(unmuted + k), 1e-4) << k;
}

TEST(SoundEndToEnd, TrackPassesJoinSampleForSample) {
    HeadlessRun run;
    // A 1.5 s track whose passes start 100 ms in, like the boss themes.
    auto& sm = run.layer.master->sm;
    sm.addBGM("short", SoundAsset{"s", [] { return ramp(72000); }}, 100, 30000, 0.5);
    sm.playBGM("short");
    run.frames(24 * 4);
    // Pass 1 runs from frame 4800 to 72000; pass 2 goes on at once from 4800 again.
    const size_t join = 72000 - 4800;
    EXPECT_NEAR(run.left(join - 1), 0.5f * rampValue(71999), 1e-4);
    EXPECT_NEAR(run.left(join), 0.5f * rampValue(4800), 1e-4);
    EXPECT_NEAR(run.left(2 * join), 0.5f * rampValue(4800), 1e-4);
    EXPECT_EQ(run.layer.bgm("short").loop_cnt, 2);
}

TEST(SoundEndToEnd, TheBossThemeLoopsWithoutAClick) {
    HeadlessRun run;
    run.layer.bgm("main5Sound").asset = SoundMaster::libraryAsset("Main5Sound");
    run.layer.master->playBGM("main5Sound");
    const auto pcm = content::sound::asset("Main5Sound");
    const size_t length = pcm->size() / 2, start = 4800;
    const size_t join = length - start;
    run.frames(static_cast<int>(join / kFrame) + 3);
    // Where one pass meets the next, the output runs from the asset's last sample
    // straight into its loop point...
    EXPECT_NEAR(run.left(join - 1), 0.5f * (*pcm)[2 * (length - 1)] / 32767.0f, 2e-4);
    EXPECT_NEAR(run.left(join), 0.5f * (*pcm)[2 * start] / 32767.0f, 2e-4);
    EXPECT_NEAR(run.left(join + 500), 0.5f * (*pcm)[2 * (start + 500)] / 32767.0f, 2e-4);
    // ...and that step is an ordinary one of the music around it, well inside the 99th
    // percentile of its steps over the surrounding 100 ms.
    std::vector<float> steps;
    for (size_t i = join - 2400; i < join + 2400; ++i)
        if (i != join) steps.push_back(std::fabs(run.left(i) - run.left(i - 1)));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(std::fabs(run.left(join) - run.left(join - 1)), steps[steps.size() * 99 / 100]);
}

TEST(SoundLibrary, EveryAssetIsMadeOnceAndShared) {
    auto a = content::sound::asset("ClickSound");
    auto b = content::sound::asset("ClickSound");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_FALSE(content::sound::asset("NoSuchSound"));
    EXPECT_TRUE(content::sound::synthesize("NoSuchSound").empty());
    EXPECT_EQ(content::sound::assets().size(), 26u);
}

TEST(SoundLibrary, EffectsShareOnePeakAndEndInSilence) {
    Layer l;
    for (auto& [id, s] : l.master->sm.mySoundSEArr) {
        const auto pcm = content::sound::asset(s->asset.name);
        ASSERT_TRUE(pcm) << id;
        const size_t frames = pcm->size() / 2;
        int peak = 0;
        for (int16_t x : *pcm) peak = std::max(peak, std::abs(static_cast<int>(x)));
        EXPECT_NEAR(peak / 32767.0, content::sound::kEffectPeak, 0.002) << id;
        EXPECT_LE(peak / 32767.0 * s->defVol, 1.0) << id;  // nothing clips at its volume
        EXPECT_GT(frames, 48u * 40) << id;
        EXPECT_LT(frames, 48000u * (id == "lvUpSound" ? 5 : 4)) << id;  // the fanfare fills its animation
        EXPECT_LT(std::abs((*pcm)[pcm->size() - 1]), 40) << id;  // no cut-off at the end
        EXPECT_LT(std::abs((*pcm)[0]), 2000) << id;              // nor a jump at the start
    }
}

TEST(SoundLibrary, TheLevelUpFanfareFillsTheLevelUpAnimation) {
    // The animation plays 112 frames with the music stopped, then the popup opens and
    // the music's return stops every effect: the fanfare lasts until just before that.
    const double animationMs = (LvAnimePop::kCallbackFrame - 2) * 1000.0 / 24;
    auto pcm = content::sound::asset("LvUpSound");
    ASSERT_TRUE(pcm);
    const size_t frames = pcm->size() / 2;
    const double ms = frames * 1000.0 / platform::kAudioRate;
    EXPECT_LE(ms, animationMs);
    EXPECT_GE(ms, animationMs - 200);
    // and it is no jingle followed by silence: every half second but the last holds sound
    const size_t window = platform::kAudioRate / 2;
    for (size_t start = 0; start + 2 * window <= frames; start += window) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) sum += double((*pcm)[2 * i]) * (*pcm)[2 * i];
        const double rms = std::sqrt(sum / window) / 32768;
        EXPECT_GT(rms, 0.01) << "from " << start * 1000 / platform::kAudioRate << " ms";
    }
}

TEST(SoundLibrary, TracksLastTwentyToFortySecondsAndLoopSeamlessly) {
    for (const auto& info : content::sound::assets()) {
        if (!info.music) continue;
        const auto pcm = content::sound::asset(info.name);
        const size_t frames = pcm->size() / 2;
        // The length told from the score alone is the made track's, and so is the silence
        // standing in for it where nothing is heard.
        EXPECT_EQ(content::sound::frames(info.name), frames) << info.name;
        const platform::Sound standIn = SoundMaster::libraryAsset(std::string(info.name), false).instantiate();
        EXPECT_EQ(standIn.frames(), frames) << info.name;
        EXPECT_TRUE(std::all_of(standIn.pcm->begin(), standIn.pcm->end(), [](int16_t x) { return x == 0; }));
        const double seconds = static_cast<double>(frames) / 48000;
        EXPECT_GE(seconds, 20.0) << info.name;
        EXPECT_LE(seconds, 40.0) << info.name;
        int peak = 0;
        double sum = 0;
        for (int16_t x : *pcm) {
            peak = std::max(peak, std::abs(static_cast<int>(x)));
            sum += x;
        }
        EXPECT_NEAR(peak / 32767.0, content::sound::kMusicPeak, 0.002) << info.name;
        EXPECT_LT(std::fabs(sum / pcm->size()), 30.0) << info.name;  // no offset
        // The step from the last sample into the loop point is an ordinary step of the
        // music, not a jump: at most the 99th percentile of all its steps.
        const size_t start = static_cast<size_t>(platform::msToFrames(info.loopStartMs));
        std::vector<int> steps;
        for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs((*pcm)[2 * i] - (*pcm)[2 * (i - 1)]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE(std::abs((*pcm)[2 * start + ch] - (*pcm)[2 * (frames - 1) + ch]), p99) << info.name;
        // A lead-in repeats the end of the loop, so even a start from 0 runs on seamlessly.
        for (size_t i = 0; i < start; ++i) ASSERT_EQ((*pcm)[2 * i], (*pcm)[2 * (frames - start + i)]) << info.name;
    }
}

TEST(SoundLibrary, PreparingInTheBackgroundMakesEachAssetOnce) {
    // The frame thread asks for assets while the worker is making them: both end up with
    // the same PCM, which is what a fresh rendering gives.
    content::sound::prepareInBackground();
    std::vector<std::shared_ptr<const content::sound::Pcm>> first;
    for (const auto& a : content::sound::assets()) first.push_back(content::sound::asset(a.name));
    content::sound::prepareInBackground();  // a second call starts nothing
    size_t i = 0;
    for (const auto& a : content::sound::assets()) {
        ASSERT_TRUE(first[i]) << a.name;
        EXPECT_EQ(content::sound::asset(a.name).get(), first[i].get()) << a.name;
        EXPECT_EQ(content::sound::assetIfMade(a.name).get(), first[i].get()) << a.name;
        ++i;
    }
    EXPECT_EQ(*content::sound::asset("MsgSound"), content::sound::synthesize("MsgSound"));
}
