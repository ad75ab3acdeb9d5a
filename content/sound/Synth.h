#pragma once
// A small synthesizer: oscillators, envelopes, noise, filters, echo and reverb over planar
// stereo float buffers at 48 kHz. Everything is deterministic (noise comes from a seeded
// generator), so a sound is the same on every run and every machine.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace content::sound {

inline constexpr int kRate = 48000;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

inline size_t samplesOf(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

namespace detail {
inline constexpr int kSineBits = 12;
inline constexpr int kSineSize = 1 << kSineBits;
extern const float* const kSine;  // kSineSize + 1 entries: one cycle and its first again
}  // namespace detail

// sin(2π·cycles) from a table (error below 1e-6), several times faster than std::sin.
inline float sineCycles(double cycles) {
    const double x = (cycles - std::floor(cycles)) * detail::kSineSize;
    const int i = static_cast<int>(x);
    const float f = static_cast<float>(x - i);
    const int k = i & (detail::kSineSize - 1);  // x can round up to the table's end
    return detail::kSine[k] + (detail::kSine[k + 1] - detail::kSine[k]) * f;
}

// Equal-power gains of a pan position (-1 left … 1 right), each times `gain`; centred, both
// are `gain`.
struct PanGains {
    float l, r;
};
PanGains panGains(float pan, float gain);

struct Stereo {
    std::vector<float> l, r;
    Stereo() = default;
    explicit Stereo(size_t n) : l(n, 0.0f), r(n, 0.0f) {}
    size_t size() const { return l.size(); }
    void resize(size_t n) { l.resize(n, 0.0f), r.resize(n, 0.0f); }
    // Adds a mono signal at a pan position (-1 left … 1 right, equal power).
    void addMono(const std::vector<float>& mono, size_t at, float gain, float pan);
    void add(const Stereo& other, size_t at, float gain = 1.0f);
    float peak() const;
    void scale(float g);
};

// xorshift noise, white in -1 … 1.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9e3779b9u) : s_(seed ? seed : 1u) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(static_cast<int32_t>(s_)) * (1.0f / 2147483648.0f);
    }
    float uniform() { return 0.5f * (next() + 1.0f); }  // 0 … 1

private:
    uint32_t s_;
};

// Band-limited oscillators on a running phase in cycles (0 … 1).
class Osc {
public:
    enum class Wave { Sine, Triangle, Saw, Square };
    explicit Osc(Wave w = Wave::Sine, double phase = 0) : wave_(w), phase_(phase) {}
    // One sample at this frequency; `width` is the pulse width of the square.
    float next(double hz, double width = 0.5);

private:
    Wave wave_;
    double phase_;
};

// ADSR envelope in seconds; the note is held for `hold` seconds, then released.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double at(double t, double hold) const;
    double length(double hold) const { return hold + release; }
};

// Topology-preserving state-variable filter (lowpass, bandpass and highpass at once).
class Svf {
public:
    struct Out {
        float lp, bp, hp;
    };
    void set(double hz, double q);
    Out process(float x);
    float lowpass(float x) { return process(x).lp; }
    float bandpass(float x) { return process(x).bp; }
    float highpass(float x) { return process(x).hp; }

private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

class OnePole {
public:
    void set(double hz) { a_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
    float lowpass(float x) { return y_ += static_cast<float>(a_) * (x - y_); }
    float highpass(float x) { return x - lowpass(x); }

private:
    double a_ = 1;
    float y_ = 0;
};

// A gentle saturator that keeps small signals linear.
inline float softClip(float x) { return x / (1.0f + std::fabs(x) * 0.35f); }

// The wet signal of a ping-pong echo of a mono send. With `circular` the buffer is treated as a
// loop: what echoes past the end comes back at the start, so a looping track joins
// seamlessly.
Stereo echoWet(const std::vector<float>& mono, double delaySec, float feedback, double dampHz, bool circular);

// The wet signal of a plate-like reverb of a mono send (parallel combs into allpasses per
// channel, run at half rate: the room has little above 10 kHz anyway); `circular` as above. Leave room after the sound for the tail when it is not circular.
Stereo reverbWet(const std::vector<float>& mono, float roomSize, float damping, bool circular);

}  // namespace content::sound
