// The software mixer and the outputs built on it, without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "platform/MemoryAudio.h"
#include "platform/Mixer.h"
#include "platform/MixerOutput.h"
#include "platform/Wav.h"
#include "tests/sound/SoundFixtures.h"

using platform::Mixer;
using namespace soundtest;

namespace {

// Renders the next stretch of the mix as interleaved stereo, so frame n is at out[2 * n] and out[2
// * n + 1]. Each call carries on where the last one stopped, which is how the tests step a mixer
// through time.
std::vector<float> renderMix(Mixer& m, size_t frames) {
    std::vector<float> out(2 * frames);
    m.render(out.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, SumsVoicesAtTheirGainsAndLimitsTheTotal) {
    struct Case {
        int16_t a, b;
        double gainA, gainB;
        float expected;
    };
    // A sample of 8192 is a quarter of full scale (8192 / 32768), which gives the sums below. In
    // the last row the NaN gain counts as silence, like the negative one, and only b's 0.25 is
    // left.
    const Case cases[] = {
        {8192, 8192, 1.0, 1.0, 0.5f},     // 0.25 + 0.25
        {8192, 0, 2.0, 1.0, 0.5f},        // amplified
        {8192, 0, 9.0, 1.0, 0.625f},      // gain capped at 2.5
        {16384, 16384, 2.5, 2.5, Mixer::kCeiling},   // 2.5 held at the master bus's ceiling
        {-16384, -16384, 2.5, 2.5, -Mixer::kCeiling},
        {8192, 8192, -3.0, 1.0, 0.25f},   // a negative gain is silence
        {8192, 8192, std::nan(""), 1.0, 0.25f},
    };
    for (const Case& c : cases) {
        Mixer m;
        m.start(constant(c.a, 1000), 0, c.gainA);
        m.start(constant(c.b, 1000), 0, c.gainB);
        auto out = renderMix(m, 200);
        // Frame 150, left and then right: far enough in for both voices to have finished their
        // fade-in.
        EXPECT_NEAR(out[300], c.expected, 1e-4) << c.a << " " << c.gainA << " " << c.b << " " << c.gainB;
        EXPECT_NEAR(out[301], c.expected, 1e-4);
    }
}

TEST(Mixer, TheMasterBusNeverClipsAndLetsAQuietMixThroughUnchanged) {
    // A loud chord of square waves (three voices at full scale, summing to 3) between
    // two quiet passages of one voice at a quarter of full scale.
    auto square = [](size_t frames, int period) {
        std::vector<int16_t> pcm(2 * frames);
        // The sign flips every period frames, so a full cycle is twice that: a period of 50
        // repeats every 100 frames.
        for (size_t i = 0; i < frames; ++i) pcm[2 * i] = pcm[2 * i + 1] = (i / period) % 2 ? 32767 : -32767;
        return platform::Sound{std::make_shared<const std::vector<int16_t>>(std::move(pcm))};
    };
    Mixer m;
    // This voice plays through the whole test, under the chord as well. Without a fade-in its
    // first sample is already 0.25, so quietBefore can be compared from its first frame on.
    m.start(constant(8192, 200000), 0, 1.0, -1, false);
    auto quietBefore = renderMix(m, 4800);
    std::vector<Mixer::VoiceId> loud;
    for (int period : {50, 77, 130}) loud.push_back(m.start(square(48000, period), 0, 1.0, -1, false));
    // Only half of the chord's 48000 frames, so the voices are still sounding when they are
    // stopped.
    auto during = renderMix(m, 24000);
    for (auto id : loud) m.stop(id);
    renderMix(m, 200);  // the loud voices ramp out
    // 48 frames make a millisecond, so this is sixteen release times. The bus must have let go of
    // its gain reduction completely before the exact comparison at the end.
    renderMix(m, size_t(48 * Mixer::kReleaseMs * 16));  // the bus recovers
    auto quietAfter = renderMix(m, 4800);
    for (const auto* part : {&quietBefore, &during, &quietAfter})
        for (float x : *part) ASSERT_LE(std::fabs(x), Mixer::kCeiling);
    float loudest = 0;
    for (float x : during) loudest = std::max(loudest, std::fabs(x));
    EXPECT_NEAR(loudest, Mixer::kCeiling, 1e-3);  // held at the ceiling, not squashed below it
    // Compared exactly, not nearly: a mix under the ceiling must come out of the recovered bus
    // with no rounding from a gain stage.
    for (const auto* part : {&quietBefore, &quietAfter})
        for (float x : *part) ASSERT_EQ(x, 0.25f);
}

TEST(Mixer, PlaysFromTheOffsetAndReportsItsEndOnce) {
    Mixer m;
    platform::Sound s = ramp(1000);
    // Starting at 600 leaves 400 of the 1000 frames: 100 are rendered now and 300 in the second
    // call.
    auto id = m.start(s, 600, 1.0, -1, /*fadeIn=*/false);
    auto out = renderMix(m, 100);
    EXPECT_FLOAT_EQ(out[0], rampValue(600));
    EXPECT_FLOAT_EQ(out[2 * 99], rampValue(699));
    // Positions count from the start of the sound, not from the offset: 600 + 100.
    EXPECT_EQ(m.position(id), 700);
    std::vector<Mixer::Ended> ended;
    std::vector<platform::Sound> released;
    m.collectEnded(ended, released);
    EXPECT_TRUE(ended.empty());
    out = renderMix(m, 500);  // 300 more frames of sound, then silence
    EXPECT_FLOAT_EQ(out[2 * 299], rampValue(999));
    EXPECT_EQ(out[2 * 300], 0.0f);
    // A voice that has run out still reports its length here, before its end is collected.
    EXPECT_EQ(m.position(id), 1000);
    m.collectEnded(ended, released);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].id, id);
    EXPECT_FALSE(ended[0].continuing);
    ASSERT_EQ(released.size(), 1u);  // handed back, to be let go outside the device's lock
    EXPECT_EQ(released[0].pcm, s.pcm);
    // Emptied so that a second report of the same end would show.
    ended.clear();
    renderMix(m, 100);
    m.collectEnded(ended, released);
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(m.activeVoices(), 0u);
    EXPECT_EQ(m.position(id), -1);  // the slot is free; the old id is stale
}

TEST(Mixer, ContinuationJoinsWithoutAGapAndIsAdoptedByClaim) {
    Mixer m;
    platform::Sound s = ramp(1000);
    // From 900 there are 100 frames left, so output frames 0 to 99 are frames 900 to 999 of the
    // sound, and output frames 100 to 199 are its frames 100 to 199.
    auto id = m.start(s, 900, 1.0, /*thenFrom=*/100, false);
    auto out = renderMix(m, 200);
    EXPECT_FLOAT_EQ(out[2 * 99], rampValue(999));
    EXPECT_FLOAT_EQ(out[2 * 100], rampValue(100));  // the next sample is the loop point
    EXPECT_FLOAT_EQ(out[2 * 199], rampValue(199));
    EXPECT_EQ(m.position(id), 1000);  // the old id has ended
    std::vector<Mixer::Ended> ended;
    std::vector<platform::Sound> released;
    m.collectEnded(ended, released);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].continuing);
    // The claim hands the pass that is already running to a new id. Its position is therefore 200,
    // where the render above left it, and not the loop point 100.
    auto next = m.claim(id, 1.0, -1);
    ASSERT_NE(next, 0u);
    EXPECT_EQ(m.position(next), 200);
    EXPECT_EQ(m.position(id), -1);
    out = renderMix(m, 10);
    EXPECT_NEAR(out[0], rampValue(200), 1e-6);
    EXPECT_EQ(m.claim(id, 1.0, -1), 0u);  // only once
}

TEST(Mixer, StopRampsOutAndNeverReportsAnEnd) {
    Mixer m;
    auto id = m.start(constant(16384, 100000), 0, 1.0, -1, false);
    renderMix(m, 10);
    m.stop(id);
    auto out = renderMix(m, Mixer::kRampFrames + 10);
    // The voice was at 0.5, and the first frame after the stop is still close to that.
    EXPECT_GT(out[0], 0.49f);                                    // falls off, not cut
    EXPECT_LT(out[2 * (Mixer::kRampFrames / 2)], 0.3f);
    EXPECT_EQ(out[2 * (Mixer::kRampFrames + 5)], 0.0f);
    // Left samples only: within the ramp none may rise above the one before it, apart from
    // rounding.
    for (size_t i = 2; i < 2 * Mixer::kRampFrames; i += 2) EXPECT_LE(out[i], out[i - 2] + 1e-6f);
    std::vector<Mixer::Ended> ended;
    std::vector<platform::Sound> released;
    m.collectEnded(ended, released);
    EXPECT_TRUE(ended.empty());
    m.setGain(id, 1.0);  // stale: ignored
    EXPECT_EQ(m.position(id), -1);
    EXPECT_EQ(m.activeVoices(), 0u);
}

TEST(Mixer, GainChangesGlideOverTheRamp) {
    Mixer m;
    auto id = m.start(constant(16384, 100000), 0, 1.0, -1, false);
    renderMix(m, 10);
    m.setGain(id, 0.0);
    auto out = renderMix(m, Mixer::kRampFrames + 4);
    // The glide is linear and takes its first step on the first frame: frame 0 is already 1 /
    // kRampFrames of the way down from 0.5, and frame kRampFrames - 1 reaches zero.
    EXPECT_NEAR(out[0], 0.5f * (1.0f - 1.0f / Mixer::kRampFrames), 1e-4);
    EXPECT_NEAR(out[2 * (Mixer::kRampFrames - 1)], 0.0f, 1e-6);
    EXPECT_EQ(out[2 * (Mixer::kRampFrames + 2)], 0.0f);
    EXPECT_EQ(m.position(id), 10 + static_cast<int64_t>(Mixer::kRampFrames) + 4);  // silent, still running
}

TEST(Mixer, AdvancingWithoutOutputKeepsTime) {
    Mixer m;
    auto id = m.start(ramp(1000), 0, 1.0);
    // With no buffer to fill the voices still move on. 999 frames stop one short of the end, and
    // the next 5 run past it, which must give one reported end.
    m.render(nullptr, 999);
    EXPECT_EQ(m.position(id), 999);
    m.render(nullptr, 5);
    std::vector<Mixer::Ended> ended;
    std::vector<platform::Sound> released;
    m.collectEnded(ended, released);
    EXPECT_EQ(ended.size(), 1u);
}

// ---- the outputs ----

TEST(MixerOutput, CompletionArrivesOnPollAndACallbackCanCarryOnSeamlessly) {
    platform::MemoryAudio audio(24);
    platform::Sound s = ramp(3000);
    int completions = 0;
    std::shared_ptr<platform::AudioChannel> next;
    // At 24 frames a second each renderFrame mixes 2000 samples a channel. The sound is 3000 long
    // (62.5 ms) and goes on from 10 ms, which is frame 480. The callback asks for the same sound
    // at that same offset, and so takes over the pass already running.
    auto first = audio.play(s, {.offsetMs = 0, .gain = 1.0, .thenFromMs = 10}, [&] {
        ++completions;
        next = audio.play(s, {.offsetMs = 10, .gain = 1.0}, {});
    });
    audio.renderFrame();  // 2000 frames
    audio.poll();
    EXPECT_EQ(completions, 0);
    // 2000 samples are 41.67 ms, and positions drop the fraction.
    EXPECT_EQ(first->positionMs(), 41);
    audio.renderFrame();  // the end at frame 3000, then on from 480
    EXPECT_EQ(first->positionMs(), 62);  // ended: reports its length
    audio.poll();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(first->playing());
    ASSERT_TRUE(next && next->playing());
    EXPECT_EQ(next->positionMs(), (480 + 1000) * 1000 / 48000);  // carried on, not restarted
    audio.renderFrame();
    const auto& pcm = audio.samples();
    // Across the join the output is the ramp's end followed by the loop point.
    EXPECT_NEAR(pcm[2 * 2999] / 32767.0, rampValue(2999), 1e-4);
    EXPECT_NEAR(pcm[2 * 3000] / 32767.0, rampValue(480), 1e-4);
    // 1500 frames past the join, 480 + 1500. This lies in the third frame, rendered after the
    // callback took over, so the handover itself left no jump either.
    EXPECT_NEAR(pcm[2 * 4500] / 32767.0, rampValue(1980), 1e-4);
}

TEST(MixerOutput, AContinuationNobodyAsksForFadesOut) {
    platform::MemoryAudio audio(24);
    platform::Sound s = constant(16384, 2500);
    bool completed = false;
    // The sound ends 500 samples into the second frame and its continuation runs from there. The
    // callback plays nothing, so the poll at sample 4000 finds no taker and the continuation has
    // to be let go.
    audio.play(s, {.offsetMs = 0, .gain = 1.0, .thenFromMs = 0}, [&] { completed = true; });
    audio.renderFrame();
    audio.renderFrame();
    audio.poll();
    EXPECT_TRUE(completed);
    audio.renderFrame();
    audio.poll();
    EXPECT_EQ(audio.activeVoices(), 0u);
    // After the release ramp the output is silent.
    const auto& pcm = audio.samples();
    // Sample 4000 is where that poll ran, so the release ramp is counted from there.
    EXPECT_EQ(pcm[2 * 4000 + 2 * (Mixer::kRampFrames + 1)], 0);
}

TEST(MixerOutput, StoppedChannelsFreezeAndNeverComplete) {
    platform::MemoryAudio audio(24);
    int completions = 0;
    // 2400 samples are 50 ms: one frame leaves 400, and both sounds would complete in the next
    // frame if they were not stopped.
    auto a = audio.play(constant(1000, 2400), {}, [&] { ++completions; });
    auto b = audio.play(constant(1000, 2400), {}, [&] { ++completions; });
    audio.renderFrame();
    a->stop();
    EXPECT_EQ(a->positionMs(), 41);
    audio.stopAll();
    EXPECT_FALSE(b->playing());
    for (int i = 0; i < 5; ++i) {
        audio.renderFrame();
        audio.poll();
    }
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(a->positionMs(), 41);
    EXPECT_EQ(b->positionMs(), 41);
}

TEST(MixerOutput, MutedTheDeviceHearsSilenceWhileChannelsRunOn) {
    platform::MemoryAudio audio(24);
    audio.setMuted(true);
    bool done = false;
    auto channel = audio.play(constant(16384, 3000), {}, [&] { done = true; });
    audio.renderFrame();
    EXPECT_EQ(channel->positionMs(), 41);
    audio.renderFrame();
    audio.poll();
    EXPECT_TRUE(done);
    const auto& pcm = audio.samples();
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](int16_t x) { return x == 0; }));
    audio.setMuted(false);
    audio.play(constant(16384, 3000), {}, {});
    audio.renderFrame();
    // The two muted frames take up samples 0 to 3999, so this is 50 samples into the new sound.
    // Input is scaled by 1 / 32768 and output by 32767, which turns 16384 into 16383.
    EXPECT_NEAR(audio.samples()[2 * 4000 + 100], 16384 * 32767 / 32768, 1);
}

TEST(MemoryAudio, RendersExactlyOneFramesShareOfSamples) {
    // 48000 does not divide by 7: a share is 6857.14 samples, and dropping the fraction each time
    // would give 47999 after a second. The shares have to vary so that the total is exact.
    for (int fps : {24, 30, 7}) {
        platform::MemoryAudio audio(fps);
        for (int i = 0; i < fps; ++i) audio.renderFrame();
        EXPECT_EQ(audio.renderedFrames(), 48000) << fps;
        EXPECT_EQ(audio.samples().size(), 96000u);
    }
    // Without kept samples the count of rendered frames still goes on.
    platform::MemoryAudio quiet(24, /*keepSamples=*/false);
    quiet.renderFrame();
    EXPECT_EQ(quiet.renderedFrames(), 2000);
    EXPECT_TRUE(quiet.samples().empty());
}

TEST(MemoryAudio, WritesWhatItRenderedAsAWavFile) {
    platform::MemoryAudio audio(24);
    audio.play(ramp(1500), {}, {});
    audio.renderFrame();
    const std::string path = testing::TempDir() + "/tovra_memory_audio.wav";
    ASSERT_TRUE(audio.writeWav(path));
    platform::WavData wav;
    ASSERT_TRUE(platform::readWav(path, wav));
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 48000);
    // The sound fills 1500 of the 2000 frames, so the file must hold the silent rest as well.
    EXPECT_EQ(wav.samples, audio.samples());
    std::remove(path.c_str());
    EXPECT_FALSE(audio.writeWav("/nonexistent-dir/x.wav"));
}

TEST(SilentAudio, ChannelsKeepTimeOnTheAppClock) {
    engine::SteppedClock clock(0);
    engine::Runtime rt(clock);
    platform::SilentAudio audio;
    EXPECT_TRUE(audio.silent());
    int completions = 0;
    std::shared_ptr<platform::AudioChannel> second;
    platform::Sound s = constant(1000, 4800);  // 100 ms
    auto ch = audio.play(s, {.offsetMs = 0, .gain = 1.0, .thenFromMs = 0}, [&] {
        ++completions;
        second = audio.play(s, {.offsetMs = 0, .gain = 1.0}, {});
    });
    clock.advanceMs(60);
    EXPECT_EQ(ch->positionMs(), 60);
    audio.poll();
    EXPECT_EQ(completions, 0);
    // Now at 110 ms, 10 ms past the end of the first pass. The poll notices that late, yet the
    // second channel must count from the end itself and not from the poll.
    clock.advanceMs(50);
    audio.poll();
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->positionMs(), 10);  // the pass carried on from where the clock is
    // Filled with 1 beforehand, so a zero shows that render writes silence and does not just leave
    // the buffer alone.
    std::vector<float> out(200, 1.0f);
    audio.render(out.data(), 100);
    EXPECT_EQ(out[57], 0.0f);
}
