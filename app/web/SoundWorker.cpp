// The page's sound maker: a second, small program of the synthesizer alone, run by
// sound-worker.js in a Web Worker beside the game. It shares no memory with the game
// (that would need a cross-origin isolated page): the game names a sound, the worker
// makes it here and posts the samples back, and the game's frames never wait for it.
#include <emscripten.h>

#include <cstdint>

#include "content/sound/SoundLibrary.h"

extern "C" {

// Makes the sound `name`: its interleaved stereo samples, *count of them (0 for a name
// that is not a sound). The samples stay valid until the next call.
EMSCRIPTEN_KEEPALIVE const int16_t* tovra_synth(const char* name, int* count) {
    static content::sound::Pcm pcm;
    pcm = content::sound::synthesize(name);
    *count = static_cast<int>(pcm.size());
    return pcm.data();
}

}  // extern "C"

int main() { return 0; }
