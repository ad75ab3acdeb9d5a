#include "content/sound/Synth.h"

#include <algorithm>

namespace content::sound {

// ---- tables ----

namespace {
const float* makeSine() {
    static float table[detail::kSineSize + 1];
    for (int i = 0; i <= detail::kSineSize; ++i) table[i] = static_cast<float>(std::sin(kTwoPi * i / detail::kSineSize));
    return table;
}
}  // namespace

const float* const detail::kSine = makeSine();

// ---- buffers ----

PanGains panGains(float pan, float gain) {
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4;
    return {static_cast<float>(std::cos(angle) * std::sqrt(2.0)) * gain,
            static_cast<float>(std::sin(angle) * std::sqrt(2.0)) * gain};
}

void Stereo::addMono(const std::vector<float>& mono, size_t at, float gain, float pan) {
    const auto [gl, gr] = panGains(pan, gain);
    if (at + mono.size() > size()) resize(at + mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        l[at + i] += mono[i] * gl;
        r[at + i] += mono[i] * gr;
    }
}

void Stereo::add(const Stereo& other, size_t at, float gain) {
    if (at + other.size() > size()) resize(at + other.size());
    for (size_t i = 0; i < other.size(); ++i) {
        l[at + i] += other.l[i] * gain;
        r[at + i] += other.r[i] * gain;
    }
}

float Stereo::peak() const {
    float p = 0;
    for (size_t i = 0; i < size(); ++i) p = std::max({p, std::fabs(l[i]), std::fabs(r[i])});
    return p;
}

void Stereo::scale(float g) {
    for (auto& s : l) s *= g;
    for (auto& s : r) s *= g;
}

// ---- oscillators ----

namespace {
// The polyBLEP residual that rounds off a unit step at phase 0 (t in cycles, dt per sample).
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

float Osc::next(double hz, double width) {
    const double dt = std::min(hz / kRate, 0.5);
    const double t = phase_;
    double y = 0;
    switch (wave_) {
        case Wave::Sine: y = sineCycles(t); break;
        case Wave::Saw: y = 2.0 * t - 1.0 - polyBlep(t, dt); break;
        case Wave::Square: {
            double t2 = t + 1.0 - width;
            t2 -= std::floor(t2);
            // Less the pulse's mean, so a narrow pulse carries no offset.
            y = (t < width ? 1.0 : -1.0) + polyBlep(t, dt) - polyBlep(t2, dt) - (2.0 * width - 1.0);
            break;
        }
        case Wave::Triangle: {
            // Naive: its harmonics fall off fast enough not to alias audibly. Starts at 0, rising.
            double u = t + 0.25;
            u -= std::floor(u);
            y = 1.0 - 4.0 * std::fabs(u - 0.5);
            break;
        }
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(y);
}

// ---- envelopes ----

double Adsr::at(double t, double hold) const {
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) {
            double x = (u - attack) / decay;
            return sustain + (1.0 - sustain) * (1.0 - x) * (1.0 - x);
        }
        return sustain;
    };
    if (t < 0) return 0;
    if (t < hold) return held(t);
    double r = t - hold;
    if (r >= release) return 0;
    double x = 1.0 - r / release;
    return held(hold) * x * x;
}

// ---- filters ----

void Svf::set(double hz, double q) {
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    g_ = std::tan(kPi * hz / kRate);
    k_ = 1.0 / std::max(q, 0.1);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

Svf::Out Svf::process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
}

// ---- echo and reverb ----

Stereo echoWet(const std::vector<float>& in, double delaySec, float feedback, double dampHz, bool circular) {
    const size_t n = in.size();
    Stereo wet(n);
    const size_t d = std::max<size_t>(1, samplesOf(delaySec));
    if (n == 0) return wet;
    std::vector<float> dl(d, 0.0f), dr(d, 0.0f);
    OnePole fl, fr;
    fl.set(dampHz);
    fr.set(dampHz);
    size_t w = 0;
    // Ping-pong: the left tap feeds the right line and back, so repeats alternate sides. A
    // loop is warmed up on its last seconds first, so its echoes come round to the start.
    auto run = [&](size_t from, size_t to, bool keep) {
        for (size_t i = from; i < to; ++i) {
            const float yl = dl[w], yr = dr[w];
            dl[w] = fl.lowpass(in[i] + yr * feedback);
            dr[w] = fr.lowpass(yl * feedback);
            if (++w == d) w = 0;
            if (keep) {
                wet.l[i] = yl;
                wet.r[i] = yr;
            }
        }
    };
    if (circular) run(n - std::min(n, samplesOf(6.0)), n, false);
    run(0, n, true);
    return wet;
}

namespace {
// One comb (or allpass) over a whole block: its state stays in registers.
void combBlock(const float* in, float* out, size_t from, size_t to, std::vector<float>& line, size_t& at,
               float& store, float feedback, float damp) {
    float* d = line.data();
    const size_t len = line.size();
    size_t p = at;
    float st = store;
    for (size_t i = from; i < to; ++i) {
        const float v = d[p];
        st = v * (1.0f - damp) + st * damp;
        d[p] = in[i] + st * feedback;
        if (++p == len) p = 0;
        out[i] += v;
    }
    at = p;
    store = st;
}

void allpassBlock(float* io, size_t from, size_t to, std::vector<float>& line, size_t& at) {
    float* d = line.data();
    const size_t len = line.size();
    size_t p = at;
    for (size_t i = from; i < to; ++i) {
        const float b = d[p];
        d[p] = io[i] + b * 0.5f;
        io[i] = b - io[i];
        if (++p == len) p = 0;
    }
    at = p;
}
}  // namespace

Stereo reverbWet(const std::vector<float>& send, float roomSize, float damping, bool circular) {
    // The classic tunings (in samples at 44.1 kHz): six combs into four allpasses, the
    // right channel's a little longer.
    static constexpr int kTaps[10] = {1116, 1277, 1356, 1422, 1557, 1617, 556, 441, 341, 225};
    constexpr int kSpread = 23;
    const size_t n = send.size();
    Stereo out(n);
    if (n == 0) return out;
    // Half rate: pairs of samples in, every other sample out, the rest interpolated.
    const size_t h = (n + 1) / 2;
    const double scale = kRate / 2 / 44100.0;
    const float feedback = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
    const float damp = 0.4f * std::clamp(damping, 0.0f, 1.0f);
    std::vector<float> in(h), wet(h);
    for (size_t i = 0; i < h; ++i) in[i] = (send[2 * i] + (2 * i + 1 < n ? send[2 * i + 1] : 0.0f)) * 0.02f;
    // A loop's reverb is first warmed up on the loop's own last seconds, so the tail that
    // rings past the end sounds at the start. Four seconds outlast any tail here.
    const size_t warm = circular ? std::min(h, samplesOf(4.0) / 2) : 0;
    std::vector<float> scratch(warm);
    for (int ch = 0; ch < 2; ++ch) {
        std::fill(wet.begin(), wet.end(), 0.0f);
        std::fill(scratch.begin(), scratch.end(), 0.0f);
        for (int c = 0; c < 10; ++c) {
            std::vector<float> line(static_cast<size_t>((kTaps[c] + ch * kSpread) * scale), 0.0f);
            size_t at = 0;
            float store = 0;
            // The combs run side by side; the allpasses one after another on their sum.
            if (c < 6) {
                if (warm) combBlock(in.data() + (h - warm), scratch.data(), 0, warm, line, at, store, feedback, damp);
                combBlock(in.data(), wet.data(), 0, h, line, at, store, feedback, damp);
            } else {
                if (warm) allpassBlock(scratch.data(), 0, warm, line, at);
                allpassBlock(wet.data(), 0, h, line, at);
            }
        }
        std::vector<float>& dst = ch == 0 ? out.l : out.r;
        for (size_t i = 0; i < h; ++i) {
            const float next = i + 1 < h ? wet[i + 1] : circular ? wet[0] : 0.0f;
            dst[2 * i] = wet[i];
            if (2 * i + 1 < n) dst[2 * i + 1] = 0.5f * (wet[i] + next);
        }
    }
    return out;
}

}  // namespace content::sound
