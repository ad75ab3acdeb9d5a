// The cost of sound: mixing 16 channels into one 10 ms device buffer, as a share of the
// buffer's own duration, and synthesizing each asset of the library, as a share of one
// frame (1/24 s).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/sound/SoundLibrary.h"
#include "platform/Mixer.h"
#include "platform/MixerOutput.h"

namespace {

constexpr double kBufferSeconds = 0.010;
constexpr size_t kBufferFrames = 480;
constexpr double kFrameSeconds = 1.0 / 24;

platform::Sound noiseSound(size_t frames, uint32_t seed) {
    auto pcm = std::make_shared<std::vector<int16_t>>(2 * frames);
    for (auto& s : *pcm) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>(seed >> 16);
    }
    return platform::Sound{pcm};
}

// Times each iteration, and reports the mean as a share of `seconds` (0.02 = 2 %).
class Share {
public:
    explicit Share(double seconds) : seconds_(seconds) {}
    void begin() { t0_ = std::chrono::steady_clock::now(); }
    void end() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count(), ++n_; }
    double value() const { return n_ ? total_ / n_ / seconds_ : 0; }

private:
    double seconds_, total_ = 0;
    long n_ = 0;
    std::chrono::steady_clock::time_point t0_;
};

void BM_Mix16Channels(benchmark::State& state) {
    const bool gliding = state.range(0) != 0;  // every channel changing its gain each buffer
    platform::Mixer mixer;
    std::vector<platform::Sound> sounds;
    std::vector<platform::Mixer::VoiceId> ids;
    for (int i = 0; i < 16; ++i) {
        sounds.push_back(noiseSound(48000 * 10, 7 + i));
        ids.push_back(mixer.start(sounds.back(), 4800 * i, 0.1 + 0.05 * i));
    }
    std::vector<float> out(2 * kBufferFrames);
    std::vector<platform::Mixer::Ended> ended;
    std::vector<platform::Sound> released;
    double g = 0;
    Share share(kBufferSeconds);
    for (auto _ : state) {
        share.begin();
        // A channel that has played to its end starts again, so all 16 always sound.
        for (size_t i = 0; i < ids.size(); ++i)
            if (!mixer.sounding(ids[i])) {
                mixer.collectEnded(ended, released);
                ids[i] = mixer.start(sounds[i], 0, 0.1 + 0.05 * i);
            }
        if (gliding)
            for (auto id : ids) mixer.setGain(id, g = g > 1 ? 0.1 : g + 0.01);
        mixer.render(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
        share.end();
    }
    state.counters["sounding"] = static_cast<double>(mixer.activeVoices());
    state.counters["of_buffer"] = share.value();
}
BENCHMARK(BM_Mix16Channels)->Arg(0)->Arg(1);

// The device path: the same through the output's lock, as SDL's audio thread pulls it, with
// the frame thread polling in between.
void BM_Mix16ChannelsThroughOutput(benchmark::State& state) {
    platform::MixerOutput output;
    std::vector<std::shared_ptr<platform::AudioChannel>> channels;
    // Every channel loops seamlessly: at its end the next pass carries on at once.
    std::vector<platform::Sound> sounds;
    for (int i = 0; i < 16; ++i) sounds.push_back(noiseSound(48000 * 10, 3 + i));
    std::function<std::shared_ptr<platform::AudioChannel>(int, int64_t)> start = [&](int i, int64_t from) {
        return output.play(sounds[i], {.offsetMs = from, .gain = 0.2, .thenFromMs = 0},
                           [&, i] { channels[i] = start(i, 0); });
    };
    for (int i = 0; i < 16; ++i) channels.push_back(start(i, 100 * i));
    std::vector<float> out(2 * kBufferFrames);
    Share share(kBufferSeconds);
    int buffers = 0;
    for (auto _ : state) {
        share.begin();
        output.render(out.data(), kBufferFrames);
        if (++buffers % 4 == 0) output.poll();  // the frame thread, about every 40 ms
        benchmark::DoNotOptimize(out.data());
        share.end();
    }
    state.counters["sounding"] = static_cast<double>(output.activeVoices());
    state.counters["of_buffer"] = share.value();
}
BENCHMARK(BM_Mix16ChannelsThroughOutput);

void BM_Synthesize(benchmark::State& state, std::string name) {
    Share share(kFrameSeconds);
    for (auto _ : state) {
        share.begin();
        benchmark::DoNotOptimize(content::sound::synthesize(name).data());
        share.end();
    }
    state.counters["of_frame"] = share.value();
}

void BM_SynthesizeAll(benchmark::State& state) {
    Share share(kFrameSeconds);
    for (auto _ : state) {
        share.begin();
        for (const auto& a : content::sound::assets())
            benchmark::DoNotOptimize(content::sound::synthesize(a.name).data());
        share.end();
    }
    state.counters["of_frame"] = share.value();
}

const bool registered = [] {
    for (const auto& a : content::sound::assets())
        benchmark::RegisterBenchmark(("BM_Synthesize/" + std::string(a.name)).c_str(), BM_Synthesize,
                                     std::string(a.name))
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SynthesizeAll", BM_SynthesizeAll)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
