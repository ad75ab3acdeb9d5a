#pragma once
// A deterministic audio output for the sound layer's tests: every play is recorded, time
// moves only when the test advances it, completions are delivered by poll() like the real
// outputs, and a test can complete a channel or move its position by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Audio.h"

namespace platform::fake {

class FakeAudio : public AudioOutput {
public:
    class Channel : public AudioChannel {
    public:
        int64_t positionMs() const override { return position; }
        double gain() const override { return gain_; }
        void setGain(double g) override { gain_ = clampGain(g); gains.push_back(gain_); }
        void stop() override { live = false; }
        bool playing() const override { return live; }

        Sound sound;
        PlayRequest request;
        int64_t position = 0;
        bool live = true;      // false once stopped or its completion was delivered
        bool ended = false;    // reached its end; the notice waits for poll()
        std::vector<double> gains;  // every setGain, in order
        std::function<void()> onComplete;

    private:
        friend class FakeAudio;
        double gain_ = 1;
    };

    std::shared_ptr<AudioChannel> play(const Sound& sound, const PlayRequest& request,
                                       std::function<void()> onComplete) override;
    void stopAll() override;
    void poll() override;
    bool silent() const override { return true; }
    // It stands in for a device: what is played counts (tests look at it).
    bool audible() const override { return true; }
    bool realTime() const override { return realTimeDevice; }

    // Moves every live channel on by ms; those reaching their end wait for poll().
    void advance(int64_t ms);
    // Puts a channel at its end now (its notice comes with the next poll()).
    void finish(Channel& channel);
    // The channels still live, oldest first.
    std::vector<std::shared_ptr<Channel>> live() const;
    std::shared_ptr<Channel> lastStarted() const { return started.empty() ? nullptr : started.back(); }

    std::vector<std::shared_ptr<Channel>> started;  // every channel ever started, in order
    int stopAllCalls = 0;
    bool realTimeDevice = false;  // true: acts as a device playing as it goes
};

}  // namespace platform::fake
