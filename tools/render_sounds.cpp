// Renders every sound asset of the game to FOLDER/NAME.wav and prints what a listener
// would check first: length, peak, loudness and, for music, the step across the loop join.
//
//   render_sounds FOLDER [NAME...]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/sound/SoundLibrary.h"
#include "platform/Wav.h"

namespace {

// Levels are fractions of full scale, where 1.0 is 32768. A step is the jump between neighbouring
// samples of one channel, so it can reach almost 2.
struct Stats {
    double peak = 0, rms = 0, maxStep = 0, joinStep = 0;
};

// Expects interleaved stereo at 48 kHz. An empty buffer gives all zeros, and otherwise loopStartMs
// must fall inside the sound.
Stats measure(const content::sound::Pcm& pcm, int64_t loopStartMs) {
    Stats s;
    const size_t frames = pcm.size() / 2;
    double sum = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        double x = pcm[i] / 32768.0;
        s.peak = std::max(s.peak, std::fabs(x));
        sum += x * x;
        // Two back is the previous sample of the same channel; the first frame has none.
        if (i >= 2) s.maxStep = std::max(s.maxStep, std::fabs(x - pcm[i - 2] / 32768.0));
    }
    // Divides by samples, not frames, because sum covers both channels.
    s.rms = frames ? std::sqrt(sum / static_cast<double>(pcm.size())) : 0;
    if (frames > 0) {
        // The last sample of a pass against the first sample of the next one.
        const size_t start = static_cast<size_t>(loopStartMs * 48);
        // At 48 frames a millisecond, a loop start of 500 ms is frame 24000, so its left sample is
        // at index 48000.
        for (int ch = 0; ch < 2; ++ch)
            s.joinStep = std::max(s.joinStep, std::fabs((pcm[2 * start + ch] - pcm[2 * (frames - 1) + ch]) / 32768.0));
    }
    return s;
}

// Half of full scale gives about -6 dB. Silence gets -999, as its logarithm has no finite value.
double db(double x) { return x > 0 ? 20 * std::log10(x) : -999; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_sounds FOLDER [NAME...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) names.push_back(argv[i]);
    if (names.empty())
        for (const auto& a : content::sound::assets()) names.emplace_back(a.name);
    int failures = 0;
    std::printf("%-14s %8s %8s %8s %9s %9s %8s\n", "asset", "seconds", "peak dB", "rms dB", "max step", "join step",
                "synth ms");
    for (const std::string& name : names) {
        const auto* info = content::sound::findAsset(name);
        // A wrong name is counted and skipped, so the remaining sounds are still rendered.
        if (!info) {
            std::fprintf(stderr, "no asset named %s\n", name.c_str());
            ++failures;
            continue;
        }
        // Only the synthesis is timed, not the measuring or the writing.
        auto t0 = std::chrono::steady_clock::now();
        content::sound::Pcm pcm = content::sound::synthesize(name);
        auto t1 = std::chrono::steady_clock::now();
        Stats s = measure(pcm, info->loopStartMs);
        const std::string path = folder + "/" + name + ".wav";
        if (!platform::writeWav(path, pcm.data(), pcm.size() / 2, 2, 48000)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
        // The join step is shown for music only, cut to six characters: 0.012345 prints as 0.0123.
        // The temporary string lives until printf returns, so its c_str() stays valid.
        std::printf("%-14s %8.3f %8.1f %8.1f %9.4f %9s %8.1f\n", name.c_str(), pcm.size() / 2 / 48000.0, db(s.peak),
                    db(s.rms), s.maxStep, info->music ? std::to_string(s.joinStep).substr(0, 6).c_str() : "-",
                    std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return failures ? 1 : 0;
}
