#pragma once
// The game's sound library: 20 effects and 6 looping music tracks, all synthesized here.
// An asset is made the first time it is asked for and kept; every later request shares
// the same PCM. Effects peak at kEffectPeak and music at kMusicPeak, so the registered
// volumes alone set how loud each one plays.
//
// PCM is interleaved stereo int16 at 48 kHz. A music asset is one seamless pass: its last
// sample leads into its first (or, for assets with a lead-in, into the sample at
// loopStartMs: the lead-in is the end of the loop again).
#include <cstdint>
#include <memory>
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
};

// Every asset, effects first, in name order within each kind.
const std::vector<AssetInfo>& assets();
const AssetInfo* findAsset(std::string_view name);

// The shared PCM of an asset, made on first use; null for a name that is not an asset.
std::shared_ptr<const Pcm> asset(std::string_view name);

// A fresh rendering, not cached (the asset renderer and the benchmarks); empty if unknown.
Pcm synthesize(std::string_view name);

}  // namespace content::sound
