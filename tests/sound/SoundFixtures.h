#pragma once
// Small sounds with known samples, and a sound layer wired to the fake audio output.
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "game/sound/SoundMaster.h"
#include "platform/Audio.h"
#include "platform/fake/FakeAudio.h"

namespace soundtest {

inline platform::Sound constant(int16_t value, size_t frames) {
    return platform::Sound{std::make_shared<const std::vector<int16_t>>(2 * frames, value)};
}

// Every frame its own value, so a position can be read back from the output.
inline int16_t rampSample(size_t frame) { return static_cast<int16_t>(static_cast<int>(frame % 30000) - 15000); }
inline float rampValue(size_t frame) { return static_cast<float>(rampSample(frame)) / 32768.0f; }
inline platform::Sound ramp(size_t frames) {
    auto pcm = std::make_shared<std::vector<int16_t>>(2 * frames);
    for (size_t i = 0; i < frames; ++i) (*pcm)[2 * i] = (*pcm)[2 * i + 1] = rampSample(i);
    return platform::Sound{pcm};
}

inline platform::Sound lengthMs(int64_t ms) { return constant(1000, static_cast<size_t>(platform::msToFrames(ms))); }

struct FakeHost : SoundHost {
    int paused = 0;
    int ng = 0;
    int chudanFlg() const override { return paused; }
    int storedSoundNg() const override { return ng; }
};

// The game's sound facade on the fake output, every asset replaced by a plain sound of
// known length (effects 500 ms, tracks 10 s), so nothing is synthesized.
struct Layer {
    explicit Layer(int soundNg = 0, platform::AudioOutput* output = nullptr) {
        host.ng = soundNg;
        rt.events().setSink([this](const std::string& line) { events.push_back(line); });
        master = std::make_unique<SoundMaster>(host, output ? output : &audio);
        for (auto& [id, s] : master->sm.mySoundSEArr) s->asset.instantiate = [] { return lengthMs(500); };
        for (auto& [id, s] : master->sm.mySoundBGMArr) s->asset.instantiate = [] { return lengthMs(10000); };
    }
    // One frame of the app: completions are polled, then the fades tick.
    void frame() {
        clock.stepFrame();
        rt.step();
    }
    // Plays on for ms of sound time, then runs a frame.
    void playFor(int64_t ms) {
        audio.advance(ms);
        frame();
    }
    MySound& se(const std::string& id) { return *master->sm.findSE(id); }
    MySound& bgm(const std::string& id) { return *master->sm.findBGM(id); }
    platform::fake::FakeAudio::Channel* channel(MySound& s) {
        return static_cast<platform::fake::FakeAudio::Channel*>(s.channel.get());
    }

    engine::SteppedClock clock{1'700'000'000'000};
    engine::Runtime rt{clock};
    platform::fake::FakeAudio audio;
    FakeHost host;
    std::vector<std::string> events;
    std::unique_ptr<SoundMaster> master;
};

}  // namespace soundtest
