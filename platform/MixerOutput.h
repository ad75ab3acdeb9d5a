#pragma once
// An AudioOutput over the software mixer, shared by every real output: a device thread
// pulls the mix with render(), the frame thread plays, stops and polls. One short lock
// guards the mixer; render() never allocates.
//
// Without a device the output runs on a clock instead (runOnClock): voices move on by the
// clock's milliseconds each time the output is used, nothing is mixed, and channels report
// positions and completions exactly as with a device. SilentAudio is that mode on the app
// clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Audio.h"
#include "platform/Mixer.h"

namespace platform {

class MixerOutput : public AudioOutput {
public:
    MixerOutput();
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    std::shared_ptr<AudioChannel> play(const Sound& sound, const PlayRequest& request,
                                       std::function<void()> onComplete) override;
    void stopAll() override;
    void poll() override;
    bool silent() const override;

    // The device side: overwrites out[0 .. 2*frames) with the clipped mix. Any thread.
    void render(float* out, size_t frames);
    // The same frames gone by with nothing mixed: every voice moves on and ends exactly
    // as render() would have it (an output nobody hears). Any thread.
    void advance(size_t frames);

    // From now on the voices follow this millisecond clock and nothing is mixed.
    void runOnClock(std::function<int64_t()> nowMs);
    // The same on the app clock of the installed engine::Runtime.
    void runOnAppClock();
    // Muted, the device hears silence while every channel runs on as before.
    void setMuted(bool muted);

    size_t activeVoices() const;

    struct Shared;  // the locked mixer and the clock mode; channels keep it alive

private:
    struct Record {
        Mixer::VoiceId id = 0;
        std::shared_ptr<AudioChannel> channel;  // held, so a dropped handle still completes
        std::function<void()> onComplete;
        Sound sound;
        int64_t thenFromFrames = -1;
    };
    struct Continuation {
        Mixer::VoiceId voice = 0;
        const std::vector<int16_t>* pcm = nullptr;
        int64_t fromFrames = -1;
        bool claimed = false;
    };

    std::shared_ptr<Shared> shared_;
    // Keeps a channel nobody else holds any more for the next start.
    void spare(std::shared_ptr<AudioChannel>&& channel);

    // Frame thread only. Starts and ends reuse their storage: the records, the ended
    // voices and channels nobody holds any more are kept for the next ones.
    std::vector<Record> records_;
    std::vector<std::shared_ptr<AudioChannel>> spare_;
    std::vector<Mixer::Ended> ended_, delivering_;
    std::vector<Sound> released_;
    Continuation pending_;
};

// No device: silent channels that keep time on the app clock (engine::Runtime).
class SilentAudio : public MixerOutput {
public:
    SilentAudio();
};

}  // namespace platform
