/*
 * Opens SDL's default output device and lets SDL's callback pull sound from the mixer's render, or
 * hands timekeeping to the app clock when that fails. The device opens paused and starts on the
 * constructor's last line, once driver_ is set.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include "engine/Log.h"

namespace platform::sdl {

SdlAudio::SdlAudio(int bufferFrames) {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = kAudioRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(bufferFrames);
        want.callback = &SdlAudio::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the device really takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) why = SDL_GetError();
    }
    if (device_ == 0) {
        engine::logOnce("audio.silent", "audio: no sound device (" + why + "); the game runs silent");
        runOnAppClock();
        return;
    }
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to return
    // SDL counts subsystem starts, so only a start that succeeded is undone, and only after the
    // device is closed.
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::fill(void* self, unsigned char* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    // A frame is two floats, 8 bytes, so 4096 bytes ask for 512 frames.
    static_cast<SdlAudio*>(self)->render(out, static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

}  // namespace platform::sdl
