/*
 * Renders single notes and drum hits into mono buffers: each renderer sizes its buffer first, then
 * fills it sample by sample at kRate. The pitched ones differ in how a note ends: fm and pluck
 * multiply by releaseGain, while sub leaves both the length and the fade to its Adsr. The drums
 * take no hold time and die away under exponentials of their own, the hat, clap and shaker through
 * one shared noise routine. Oscillators, filters and noise generators are locals, so no state
 * passes from one note to the next.
 */
#include "content/sound/Instruments.h"

#include <algorithm>

namespace content::sound {

namespace {
// The tail after the hold: falls from where the note was to 0, smoothly.
double releaseGain(double t, double hold, double release) {
    if (t < hold) return 1.0;
    // With hold 1.0 and release 0.2, t = 1.1 gives x = 0.5 and a gain of 0.25. The floor of 1e-4
    // keeps a zero release from dividing by zero.
    double x = 1.0 - (t - hold) / std::max(release, 1e-4);
    // Past the end x is negative and its square would grow again, so the sign is tested first.
    return x > 0 ? x * x : 0.0;
}
}  // namespace

Mono fm(double hz, double hold, float vel, const FmVoice& s) {
    Mono out(samplesOf(hold + s.release));
    const double detune = std::pow(2.0, s.detuneCents / 1200.0);
    double c1 = 0, c2 = 0, m1 = 0, m2 = 0, tp = 0;
    const double dc = hz / kRate, dm = hz * s.ratio / kRate, dt = hz * 7.13 / kRate;
    // The decays run as products, one multiply a sample.
    const double ampStep = std::exp(-1.0 / (s.tau * kRate));
    const double indexStep = std::exp(-1.0 / (s.indexTau * kRate));
    const double tineStep = std::exp(-1.0 / (0.015 * kRate));
    // The index is a phase swing in radians while sineCycles counts in cycles, hence the division
    // by kTwoPi; depth is the part that decays and floor the part that stays.
    const double depth = (s.index - s.indexFloor) / kTwoPi, floor = s.indexFloor / kTwoPi;
    double decay = 1, indexDecay = 1, tine = s.tine;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double amp = std::min(1.0, t / s.attack) * decay * releaseGain(t, hold, s.release);
        const double index = floor + depth * indexDecay;  // in cycles
        double y = sineCycles(c1 + index * sineCycles(m1));
        if (s.detuneCents != 0) {
            y = 0.5 * (y + sineCycles(c2 + index * sineCycles(m2)));
            c2 += dc * detune;
            m2 += dm * detune;
        }
        if (tine > 1e-5) y += tine * sineCycles(tp);
        c1 += dc;
        m1 += dm;
        tp += dt;
        if (c1 >= 1) c1 -= std::floor(c1);
        if (m1 >= 1) m1 -= std::floor(m1);
        if (c2 >= 1) c2 -= std::floor(c2);
        if (m2 >= 1) m2 -= std::floor(m2);
        if (tp >= 1) tp -= std::floor(tp);
        decay *= ampStep;
        indexDecay *= indexStep;
        tine *= tineStep;
        out[i] = static_cast<float>(y * amp * vel);
    }
    return out;
}

Mono pluck(double hz, double hold, float vel, const PluckVoice& s, uint32_t seed) {
    Mono out(samplesOf(hold + s.release));
    const double period = kRate / hz;
    const double a = 0.5 + 0.45 * std::clamp(s.brightness, 0.0, 1.0);  // weight of the newer sample
    // Mixing in the sample before delays the loop by 1 - a of a sample: at brightness 0.5, a is
    // 0.725 and the read moves 0.275 nearer. Without this the string would sound flat.
    const double loopDelay = period - (1.0 - a);                        // the filter's own delay
    // The loop runs hz times a second, so at 100 Hz and a sustain of 1.5 s it makes 150 passes; g
    // is 10^-0.02, about 0.955, and 150 of them multiply to 0.001.
    const double g = std::pow(10.0, -3.0 / (s.sustain * hz));           // per pass: -60 dB in `sustain`
    std::vector<float> line(static_cast<size_t>(period) + 4, 0.0f);
    Noise noise(seed ^ static_cast<uint32_t>(hz * 16));
    OnePole shape;
    shape.set(std::min(hz * (2.0 + 24.0 * s.brightness), 16000.0));
    // The excitation: one period of shaped noise with its mean taken out.
    std::vector<float> burst(static_cast<size_t>(period) + 1);
    double mean = 0;
    // The filtered sample is stored in b first, then added to the mean. The loop filter passes a
    // constant at full gain, so an offset left in the burst would ring as long as the string.
    for (auto& b : burst) mean += b = shape.lowpass(noise.next());
    mean /= static_cast<double>(burst.size());
    OnePole dcBlock;
    dcBlock.set(20);
    size_t w = 0;
    double prev = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Read loopDelay samples back, linearly interpolated.
        double back = static_cast<double>(w) - loopDelay;
        while (back < 0) back += static_cast<double>(line.size());
        const size_t i0 = static_cast<size_t>(back);
        const double frac = back - static_cast<double>(i0);
        const double x = line[i0 % line.size()] * (1 - frac) + line[(i0 + 1) % line.size()] * frac;
        double y = g * (a * x + (1 - a) * prev);
        prev = x;
        if (i < burst.size()) y += burst[i] - mean;
        line[w] = static_cast<float>(y);
        if (++w == line.size()) w = 0;
        // The body sine goes into v and not into y, so it is heard but not fed back into the line.
        double v = y;
        if (s.body > 0) v += s.body * sineCycles(hz * t) * std::exp(-t / (s.sustain * 0.25)) * std::min(1.0, t / 0.004);
        out[i] = dcBlock.highpass(static_cast<float>(v * releaseGain(t, hold, s.release) * vel * 0.8));
    }
    return out;
}

Mono sub(double hz, double hold, float vel, const SubVoice& s) {
    Mono out(samplesOf(s.amp.length(hold)));
    const int voices = std::max(1, s.voices);
    std::vector<Osc> osc;
    std::vector<double> ratio;
    for (int v = 0; v < voices; ++v) {
        // Spreads the copies evenly from -1 to 1: four voices get -1, -1/3, 1/3 and 1, so
        // detuneCents is the offset of the outermost. A single voice is split off because the
        // divisor would be 0.
        double spread = voices == 1 ? 0.0 : (v - (voices - 1) / 2.0) / ((voices - 1) / 2.0);
        ratio.push_back(std::pow(2.0, s.detuneCents * spread / 1200.0));
        osc.emplace_back(s.wave, voices == 1 ? 0.0 : 0.37 * v - std::floor(0.37 * v));
    }
    Osc subOsc(Osc::Wave::Sine);
    Svf filter;
    const float norm = 1.0f / std::sqrt(static_cast<float>(voices));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double cents = 0;
        if (s.vibratoCents > 0)
            cents += s.vibratoCents * sineCycles(s.vibratoHz * t) * std::clamp((t - s.vibratoDelay) / 0.2, 0.0, 1.0);
        if (s.slideFromSemis != 0) cents += 100.0 * s.slideFromSemis * std::exp(-t / s.slideTime);
        const double f = cents == 0 ? hz : hz * std::exp2(cents / 1200.0);
        // The cutoff moves slowly enough to be refreshed every 32 samples; i = 0 is one of them,
        // so the filter is set before its first sample.
        if (i % 32 == 0) filter.set(s.cutoff + s.envCutoff * std::exp(-t / s.filterTau), s.q);
        float y = 0;
        for (int v = 0; v < voices; ++v) y += osc[v].next(f * ratio[v], s.width);
        y *= norm;
        if (s.sub > 0) y += static_cast<float>(s.sub) * subOsc.next(f * 0.5);
        out[i] = filter.lowpass(y) * static_cast<float>(s.amp.at(t, hold) * vel);
    }
    return out;
}

// ---- drums ----

Mono kick(float vel, double punchHz, double bodyHz, double tau) {
    Mono out(samplesOf(tau * 5));
    Noise noise(11);
    OnePole click;
    click.set(3000);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch drops fast: with the defaults 150 Hz becomes about 86 Hz after 25 ms. Because
        // it moves, the phase has to be summed step by step rather than taken as f times t.
        const double f = bodyHz + (punchHz - bodyHz) * std::exp(-t / 0.025);
        phase += f / kRate;
        double y = std::sin(kTwoPi * phase) * std::exp(-t / tau) * std::min(1.0, t / 0.001);
        y += 0.25 * click.highpass(noise.next()) * std::exp(-t / 0.003);
        out[i] = softClip(static_cast<float>(y * 1.3)) * vel;
    }
    return out;
}

Mono snare(float vel, double toneHz, double tau, double brightHz) {
    Mono out(samplesOf(tau * 5));
    Noise noise(23);
    Svf band;
    band.set(brightHz, 0.7);
    OnePole low;
    low.set(9000);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += (toneHz * (1.0 + 0.5 * std::exp(-t / 0.01))) / kRate;
        double tone = std::sin(kTwoPi * phase) * std::exp(-t / 0.045);
        double hiss = low.lowpass(band.process(noise.next()).bp * 1.6f) * std::exp(-t / tau);
        out[i] = static_cast<float>((0.55 * tone + 0.9 * hiss) * std::min(1.0, t / 0.0008)) * vel;
    }
    return out;
}

namespace {
// Noise through one filter under an envelope: the metal and skin of the small drums.
template <class Env>
Mono noiseHit(double seconds, uint32_t seed, double hz, double q, float Svf::Out::*band, Env&& env) {
    Mono out(samplesOf(seconds));
    Noise noise(seed);
    Svf filter;
    filter.set(hz, q);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = filter.process(noise.next()).*band * static_cast<float>(env(static_cast<double>(i) / kRate));
    return out;
}
}  // namespace

Mono hat(float vel, bool open) {
    const double tau = open ? 0.16 : 0.028;
    return noiseHit(tau * 6, open ? 41 : 37, 8500, 0.9, &Svf::Out::hp,
                    [&](double t) { return 0.6 * std::exp(-t / tau) * vel; });
}

Mono clap(float vel) {
    return noiseHit(0.35, 53, 1400, 1.4, &Svf::Out::bp, [&](double t) {
        // Three quick slaps, then the room.
        double env = 0;
        for (int k = 0; k < 3; ++k) {
            double u = t - 0.011 * k;
            // Taking the larger value instead of a sum keeps overlapping slaps from exceeding 1.
            // They start at 0, 11 and 22 ms, and the tail that begins with the third takes over
            // about 2 ms later.
            if (u >= 0) env = std::max(env, std::exp(-u / 0.004));
        }
        if (t > 0.022) env = std::max(env, 0.6 * std::exp(-(t - 0.022) / 0.09));
        return env * 1.8 * vel;
    });
}

Mono shaker(float vel) {
    return noiseHit(0.09, 61, 6500, 0.8, &Svf::Out::hp,
                    [&](double t) { return std::min(1.0, t / 0.012) * std::exp(-t / 0.03) * 0.5 * vel; });
}

Mono tom(float vel, double hz) {
    Mono out(samplesOf(0.5));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The tom starts at 1.6 times hz and sinks: 110 Hz begins at 176.
        phase += hz * (1.0 + 0.6 * std::exp(-t / 0.04)) / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.12) * std::min(1.0, t / 0.001)) * vel;
    }
    return out;
}

}  // namespace content::sound
