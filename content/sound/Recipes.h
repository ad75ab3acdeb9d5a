#pragma once
// The recipes behind the library's assets (SoundLibrary.h normalizes and stores them).
#include <string_view>

#include "content/sound/Synth.h"

namespace content::sound::recipes {

// An effect, from its first sample to the end of its tail; empty for an unknown name.
Stereo effect(std::string_view name);
// One seamless pass of a music track (no lead-in); empty for an unknown name.
Stereo music(std::string_view name);
// The length of music(name) in samples, from its score alone (nothing is rendered).
size_t musicSamples(std::string_view name);

}  // namespace content::sound::recipes
