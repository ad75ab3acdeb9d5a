#pragma once
// The software mixer: any number of voices, each a Sound played from a frame offset at a
// gain, summed into interleaved stereo float through a limiter on the master bus, so the
// sum never clips. Plain code with no device and no locking; MixerOutput puts a lock and
// the channel handles around it.
//
// Invariants:
// - render() never allocates or frees (voice slots grow only in start(); the sound a
//   finished voice held is handed back by collectEnded(), on the caller's thread).
// - A voice reaches its end once per start: it is reported once by collectEnded(). With a
//   continuation point it goes on playing from there without a gap, until claim() adopts
//   it under a new id or stop() lets it go; a second end before that silences it.
// - Gain changes, starts and stops ramp over kRampFrames so nothing clicks; a claimed
//   continuation keeps its gain and ramps to the new one.
// - Ids are never reused: a stale id is ignored by every call.
// - The master bus passes a mix that stays within kCeiling unchanged. A louder sample
//   lowers the bus gain at once, just enough to bring it to kCeiling; the gain then
//   comes back to 1 with a time constant of kReleaseMs (fully, within about sixteen of
//   them). Every sample rendered lies within ±kCeiling.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Audio.h"

namespace platform {

class Mixer {
public:
    using VoiceId = uint64_t;  // 0: none
    static constexpr size_t kRampFrames = 128;  // 2.7 ms
    static constexpr float kCeiling = 0.97f;    // the master bus's limit
    static constexpr double kReleaseMs = 80;

    struct Ended {
        VoiceId id;
        bool continuing;  // still sounding from its continuation point, awaiting claim()
    };

    explicit Mixer(size_t reserveVoices = 32);

    // Starts a voice at fromFrame (clamped to the sound's length). thenFromFrame >= 0 asks
    // for a seamless continuation at the end. fadeIn ramps up from silence.
    VoiceId start(const Sound& sound, int64_t fromFrame, double gain, int64_t thenFromFrame = -1,
                  bool fadeIn = true);
    // Adopts a continuing voice under a new id with a new gain and continuation point.
    VoiceId claim(VoiceId continuing, double gain, int64_t thenFromFrame);
    void setGain(VoiceId id, double gain);
    // The frame position; the sound's length once the voice has reached its end.
    int64_t position(VoiceId id) const;
    bool sounding(VoiceId id) const;
    void stop(VoiceId id);  // ramps out, then frees the slot
    void stopAll();

    // Overwrites out[0 .. 2*frames) with the mix. With out == nullptr the voices only move on
    // (a silent output keeps time this way).
    void render(float* out, size_t frames);

    // Reports every voice that reached its end since the last call, and frees the slots of
    // voices that are done; the sounds they held go to `released`, to be let go by the
    // caller (outside any lock the device thread waits on).
    void collectEnded(std::vector<Ended>& into, std::vector<Sound>& released);

    size_t activeVoices() const;

private:
    enum class State : uint8_t { Free, Playing, Continuing, Ended, Releasing, Spent };
    struct Voice {
        Sound sound;
        const int16_t* data = nullptr;
        int64_t frames = 0;
        int64_t pos = 0;
        int64_t thenFrom = -1;
        float gain = 0, target = 0, step = 0;
        uint32_t rampLeft = 0;
        uint32_t generation = 0;
        State state = State::Free;
        bool endPending = false;  // reached its end; not yet reported
        bool atEnd = false;       // its current id reports the end position
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    static VoiceId idOf(size_t index, uint32_t generation);
    static void rampTo(Voice& v, float target);
    static void mixVoice(Voice& v, float* out, size_t frames);

    std::vector<Voice> voices_;
    double busGain_ = 1.0;  // the limiter's gain (render's thread only)
};

}  // namespace platform
