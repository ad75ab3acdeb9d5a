#pragma once
// The desktop's sound output: an SDL2 audio device (48 kHz stereo float) pulling the mix
// from the software mixer on SDL's audio thread. When no device can be opened the game
// runs silent and says so once in the log; channels then keep time on the app clock, so
// the sound layer behaves the same.
#include <cstdint>
#include <string>

#include "platform/MixerOutput.h"

namespace platform::sdl {

class SdlAudio : public MixerOutput {
public:
    // bufferFrames: the device's buffer, a power of two (512 is about 11 ms).
    explicit SdlAudio(int bufferFrames = 512);
    ~SdlAudio() override;

    bool deviceOpen() const { return device_ != 0; }
    bool realTime() const override { return deviceOpen(); }
    const std::string& driver() const { return driver_; }

private:
    static void fill(void* self, unsigned char* stream, int bytes);

    uint32_t device_ = 0;
    bool subsystem_ = false;
    std::string driver_;
};

}  // namespace platform::sdl
