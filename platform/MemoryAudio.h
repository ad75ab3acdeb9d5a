#pragma once
// The mixer rendering into memory, in lockstep with headless frames: each renderFrame()
// mixes exactly one frame's share of samples (48000 / fps, the remainder carried, so 24
// frames are exactly one second), and writeWav() saves everything rendered.
//
// Per headless frame: clock.stepFrame(); runtime.step(); audio.renderFrame(). Sounds
// started during a step begin at that frame's first sample; completions found while
// rendering are delivered by poll() at the next step (the sound manager polls from its
// event source).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/MixerOutput.h"

namespace platform {

class MemoryAudio : public MixerOutput {
public:
    // keepSamples false: keep time, but mix and hold nothing (a run without --audio-out).
    explicit MemoryAudio(int framesPerSecond = 24, bool keepSamples = true);

    bool audible() const override { return keep_; }

    void renderFrame();
    void renderFrames(size_t frames);  // exactly this many sample frames

    const std::vector<int16_t>& samples() const { return samples_; }  // interleaved stereo
    int64_t renderedFrames() const { return rendered_; }
    bool writeWav(const std::string& path) const;

private:
    int fps_;
    int64_t carry_ = 0;  // remainder of 48000 / fps, in units of 1 / fps frames
    bool keep_;
    int64_t rendered_ = 0;
    std::vector<float> mix_;
    std::vector<int16_t> samples_;
};

}  // namespace platform
