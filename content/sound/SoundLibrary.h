#pragma once
// The game's sound library: 20 effects and 6 looping music tracks, all synthesized here.
// An asset is made the first time it is asked for and kept; every later request shares
// the same PCM. Effects peak at kEffectPeak and music at kMusicPeak, so the registered
// volumes alone set how loud each one plays.
//
// PCM is interleaved stereo int16 at 48 kHz. A music asset is one seamless pass: its last
// sample leads into its first (or, for assets with a lead-in, into the sample at
// loopStartMs: the lead-in is the end of the loop again).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace content::sound {

using Pcm = std::vector<int16_t>;

inline constexpr float kEffectPeak = 0.66f;
inline constexpr float kMusicPeak = 0.89f;

struct AssetInfo {
    std::string_view name;
    bool music;
    int64_t loopStartMs;  // where every pass after the first starts (music)
    // An effect's length in sample frames, known without making it (a test holds it to
    // what synthesis makes); 0 for music, whose length comes from its score.
    size_t effectFrames = 0;
};

// Every asset, effects first, in name order within each kind.
std::span<const AssetInfo> assets();
const AssetInfo* findAsset(std::string_view name);

// The shared PCM of an asset, made on first use; null for a name that is not an asset.
// Any thread: an asset being made elsewhere is waited for, never made twice.
std::shared_ptr<const Pcm> asset(std::string_view name);

// The asset if it is made already, else null. Never waits and never makes it on the
// calling thread: an asset not yet made goes to the front of the background worker's
// queue (the worker is started if it is not running).
std::shared_ptr<const Pcm> assetIfMade(std::string_view name);

// The frame count of an asset's PCM (0 for a name that is not an asset), known without
// making it: a track's comes from its score, an effect's from the table of lengths.
size_t frames(std::string_view name);

// Makes every asset not yet made on one background thread, so no first play has to wait
// for its synthesis (a track takes several frames to make): the title's music first, then
// the effects, then the rest of the music; an asset asked for by assetIfMade goes ahead of
// them. The thread is joined when the program ends. Calling it again does nothing.
void prepareInBackground();
// For a run nobody hears (no sound device): from now on the worker's own order leaves the
// music out (its tracks are played as silence of their length); the effects are still
// made ahead, and a track asked for by name is still made.
void leaveMusicOut();

// Where there are no threads (a browser): from now on prepareInBackground starts no
// worker, and the program makes the assets itself, one prepareSlice between frames.
void prepareInSlices();
// Makes the next asset in the worker's order (one asked for by assetIfMade first) on the
// calling thread; false when every asset is made.
bool prepareSlice();

// The browser's way, where a separate worker program (no shared memory) makes the
// assets: handOut names the next asset for it to make, in the worker's order with one
// asked for by assetIfMade first, each once; provide takes back what it made. An asset
// handed out but needed at once by asset() is made on the spot, not waited for.
bool handOut(std::string_view& name);
void provide(std::string_view name, Pcm pcm);

// A fresh rendering, not cached (the asset renderer and the benchmarks); empty if unknown.
Pcm synthesize(std::string_view name);

}  // namespace content::sound
