// The cost of sound: mixing 16 channels into one 10 ms device buffer, as a share of the
// buffer's own duration, and synthesizing each asset of the library, as a share of one
// frame (1/24 s).
#include <benchmark/benchmark.h>

#include <chrono>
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
    std::vector<platform::Mixer::VoiceId> ids;
    for (int i = 0; i < 16; ++i)
        ids.push_back(mixer.start(noiseSound(48000 * 30, 7 + i), 48 * i, 0.1 + 0.05 * i, 0));
    std::vector<float> out(2 * kBufferFrames);
    double g = 0;
    Share share(kBufferSeconds);
    for (auto _ : state) {
        share.begin();
        if (gliding)
            for (auto id : ids) mixer.setGain(id, g = g > 1 ? 0.1 : g + 0.01);
        mixer.render(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
        share.end();
    }
    state.counters["of_buffer"] = share.value();
}
BENCHMARK(BM_Mix16Channels)->Arg(0)->Arg(1);

// The device path: the same through the output's lock, as SDL's audio thread pulls it.
void BM_Mix16ChannelsThroughOutput(benchmark::State& state) {
    platform::MixerOutput output;
    std::vector<std::shared_ptr<platform::AudioChannel>> channels;
    for (int i = 0; i < 16; ++i) channels.push_back(output.play(noiseSound(48000 * 30, 3 + i), {.gain = 0.2}, {}));
    std::vector<float> out(2 * kBufferFrames);
    Share share(kBufferSeconds);
    for (auto _ : state) {
        share.begin();
        output.render(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
        share.end();
    }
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
