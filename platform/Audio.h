#pragma once
// Sound output: decoded sounds played on channels.
//
// - A Sound is decoded PCM, interleaved stereo int16 at 48 kHz, shared by every channel
//   that plays it (copying a Sound copies a reference).
// - play() starts one channel at an offset (ms) and a linear gain (0 … 2.5, clamped; a
//   limiter keeps the mix below full scale, see Mixer.h). A channel reports its position in ms, takes a new gain
//   at any time and can be stopped; a stopped channel never completes.
// - A channel that reaches the end of its sound posts exactly one completion notice. The
//   notice is delivered by poll(), on the frame thread, between frames (the owner calls
//   poll() from a Stage event source); onComplete runs inside poll().
// - Seamless passes: a request with thenFromMs >= 0 keeps the sound going from that
//   offset, without a gap, when the channel reaches its end. A play() of the same sound
//   from that same offset made inside the completion callback carries on with it (the
//   new channel reports the continued position); if the callback does not ask for it, the
//   continuation fades out within a few ms.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

inline constexpr int kAudioRate = 48000;  // frames per second, every sound and every mix
inline constexpr double kMaxGain = 2.5;

struct Sound {
    std::shared_ptr<const std::vector<int16_t>> pcm;  // interleaved L R
    // Silence this many frames long, no sample of it held (a sound nobody hears): pcm is
    // then an empty vector of the sound's own, which still tells one sound from another.
    size_t silentFrames = 0;

    size_t frames() const { return pcm ? (pcm->empty() ? silentFrames : pcm->size() / 2) : 0; }
    int64_t lengthMs() const { return static_cast<int64_t>(frames()) * 1000 / kAudioRate; }
    explicit operator bool() const { return frames() > 0; }
};

inline int64_t msToFrames(int64_t ms) { return ms * kAudioRate / 1000; }
inline int64_t framesToMs(int64_t frames) { return frames * 1000 / kAudioRate; }
// A gain the mixer accepts: NaN and negatives become 0, anything above 2.5 becomes 2.5.
inline double clampGain(double g) { return g > 0 ? (g < kMaxGain ? g : kMaxGain) : 0.0; }

class AudioChannel {
public:
    virtual ~AudioChannel() = default;
    virtual int64_t positionMs() const = 0;   // frozen once stopped or completed
    virtual double gain() const = 0;
    virtual void setGain(double gain) = 0;
    virtual void stop() = 0;                  // idempotent; no completion notice follows
    virtual bool playing() const = 0;         // false once stopped or completed
};

struct PlayRequest {
    int64_t offsetMs = 0;     // where to start; at or past the end completes at once
    double gain = 1.0;
    int64_t thenFromMs = -1;  // >= 0: continue seamlessly from here at the end (see above)
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Never returns null: without a device the channel runs silently on the app clock.
    virtual std::shared_ptr<AudioChannel> play(const Sound& sound, const PlayRequest& request,
                                               std::function<void()> onComplete) = 0;
    // Stops every channel at once (no completion notices), as when the app is put away.
    virtual void stopAll() = 0;
    // Delivers due completion notices; frame thread only.
    virtual void poll() = 0;
    // True when nothing can be heard (no device could be opened).
    virtual bool silent() const { return false; }
    // True when a device plays the mix as it goes: a start must never wait for a sound to
    // be made then (the frame would hitch), it waits for the sound instead.
    virtual bool realTime() const { return false; }
    // False when what is played can never be heard (no device; a headless run that keeps
    // no audio): channels still keep time, so only a sound's length matters.
    virtual bool audible() const { return !silent(); }
};

}  // namespace platform
