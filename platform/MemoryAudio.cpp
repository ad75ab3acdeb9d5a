/*
 * Turns the frame rate into a sample count per frame, pulls that many from the inherited mixer
 * output and appends them as 16-bit stereo for writeWav().
 */
#include "platform/MemoryAudio.h"

#include <cmath>

#include "platform/Wav.h"

namespace platform {

MemoryAudio::MemoryAudio(int framesPerSecond, bool keepSamples)
    : fps_(framesPerSecond > 0 ? framesPerSecond : 24), keep_(keepSamples) {}

void MemoryAudio::renderFrame() {
    // At 7 fps the first six calls give 6857 frames and the seventh 6858, so the rounding never
    // adds up.
    carry_ += kAudioRate;
    const int64_t frames = carry_ / fps_;
    carry_ %= fps_;
    renderFrames(static_cast<size_t>(frames));
}

void MemoryAudio::renderFrames(size_t frames) {
    if (!keep_) {
        // Nobody hears it: the voices keep time, nothing is mixed.
        advance(frames);
        rendered_ += static_cast<int64_t>(frames);
        return;
    }
    mix_.resize(2 * frames);
    render(mix_.data(), frames);
    rendered_ += static_cast<int64_t>(frames);
    if (!keep_) return;
    // The limiter holds the mix within ±0.97, so the product fits 16 bits.
    for (float s : mix_) samples_.push_back(static_cast<int16_t>(std::lrint(s * 32767.0f)));
}

bool MemoryAudio::writeWav(const std::string& path) const {
    return platform::writeWav(path, samples_.data(), samples_.size() / 2, 2, kAudioRate);
}

}  // namespace platform
