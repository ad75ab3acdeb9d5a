// The game's sound effects. Each is a short recipe on the synthesizer; the library scales
// every one to the same peak.
#include <algorithm>

#include "content/sound/Instruments.h"
#include "content/sound/Recipes.h"

namespace content::sound::recipes {

namespace {

// A running phase, for tones whose pitch moves.
struct Phase {
    double p = 0;
    double sine(double hz) { return sineCycles(advance(hz)); }
    double advance(double hz) {
        double now = p;
        p += hz / kRate;
        p -= std::floor(p);
        return now;
    }
};

template <class F>
Mono render(double seconds, F&& f) {
    Mono m(samplesOf(seconds));
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<float>(f(static_cast<double>(i) / kRate));
    return m;
}

void mixInto(Mono& to, const Mono& from, double atSec, float gain = 1.0f) {
    const size_t at = samplesOf(atSec);
    if (to.size() < at + from.size()) to.resize(at + from.size(), 0.0f);
    for (size_t i = 0; i < from.size(); ++i) to[at + i] += from[i] * gain;
}

// Places a mono effect in the middle, adds room and echo, and closes the tail softly.
struct Space {
    float reverb = 0;      // level of the room
    float room = 0.5f;     // its size
    float echo = 0;        // level of the echo
    double echoSec = 0.12;
    float echoFeedback = 0.3f;
    double tail = 0;       // seconds of room left after the dry sound
};

Stereo place(const Mono& sound, const Space& s) {
    // Nothing below 25 Hz: no offset, no thump at the end.
    Mono dry(sound);
    OnePole dc;
    dc.set(25);
    for (float& x : dry) x = dc.highpass(x);
    Stereo out(dry.size() + samplesOf(s.tail));
    out.addMono(dry, 0, 1.0f, 0.0f);
    Mono send(out.l);  // the room hears the dry sound and its echoes
    if (s.echo > 0) {
        Stereo e = echoWet(send, s.echoSec, s.echoFeedback, 4000, false);
        out.add(e, 0, s.echo);
        for (size_t i = 0; i < send.size(); ++i) send[i] += 0.5f * s.echo * (e.l[i] + e.r[i]);
    }
    if (s.reverb > 0) out.add(reverbWet(send, s.room, 0.5f, false), 0, s.reverb);
    // The last 8 ms fade to silence so nothing is cut off.
    const size_t fade = std::min(out.size(), samplesOf(0.008));
    for (size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        out.l[out.size() - 1 - i] *= g;
        out.r[out.size() - 1 - i] *= g;
    }
    return out;
}

// ---- buttons and ticks ----

Stereo clickSound() {
    // A soft, round "tok": a short sine that drops a little in pitch, with a dull tap.
    Phase a, b;
    Noise noise(3);
    OnePole dull;
    dull.set(2500);
    Mono m = render(0.07, [&](double t) {
        double f = 820 * (1 + 0.45 * std::exp(-t / 0.004));
        double body = a.sine(f) * std::exp(-t / 0.016);
        double ring = 0.25 * b.sine(f * 2.02) * std::exp(-t / 0.006);
        double tap = 0.3 * dull.lowpass(noise.next()) * std::exp(-t / 0.0015);
        return (body + ring + tap) * std::min(1.0, t / 0.0007);
    });
    return place(m, {.reverb = 0.15f, .room = 0.3f, .tail = 0.08});
}

Stereo clickSound2() {
    // Brighter: two quick glassy pings a fifth apart.
    Mono m;
    const FmVoice glass{.ratio = 3.0, .index = 1.2, .indexTau = 0.02, .attack = 0.0008, .tau = 0.05, .release = 0.03};
    mixInto(m, fm(1568, 0.05, 0.8f, glass), 0.0);
    mixInto(m, fm(2349, 0.07, 1.0f, glass), 0.035);
    return place(m, {.reverb = 0.25f, .room = 0.4f, .tail = 0.15});
}

Stereo countTick(double hz, double tau, double length) {
    // A woodblock: two inharmonic partials that die fast.
    Phase a, b;
    Mono m = render(length, [&](double t) {
        double y = a.sine(hz) * std::exp(-t / tau) + 0.4 * b.sine(hz * 2.76) * std::exp(-t / (tau * 0.5));
        return y * std::min(1.0, t / 0.0005);
    });
    return place(m, {.reverb = 0.12f, .room = 0.3f, .tail = 0.06});
}

Stereo countSound() { return countTick(1250, 0.009, 0.05); }
Stereo countSound2() {
    // Higher and a little longer: the last seconds of the w-key are running out.
    Stereo s = countTick(2500, 0.014, 0.07);
    return s;
}

// ---- home ----

Stereo eatSound() {
    // Three crunchy bites: crackling noise over a little thump, each smaller than the last.
    Mono m;
    Noise noise(17), grit(29);
    for (int bite = 0; bite < 3; ++bite) {
        Svf bandHigh, bandLow;
        bandHigh.set(2600 - bite * 300, 1.2);
        bandLow.set(700, 1.0);
        Phase thump;
        const float size = 1.0f - 0.22f * bite;
        Mono b = render(0.075, [&](double t) {
            // Sparse clicks make the crunch: the noise only gets through in little grains.
            double crackle = grit.uniform() > 0.72 ? 1.0 : 0.15;
            float n = noise.next();
            double y = (bandHigh.bandpass(n) * 1.4 + bandLow.bandpass(n) * 0.8) * crackle;
            double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.022);
            double body = 0.6 * thump.sine(190 - 600 * t) * std::exp(-t / 0.018);
            return (y + body) * env * size;
        });
        mixInto(m, b, 0.085 * bite + (bite == 2 ? 0.02 : 0.0));
    }
    // A small happy gulp at the end.
    Phase gulp;
    mixInto(m, render(0.09, [&](double t) {
                return 0.5 * gulp.sine(320 + 900 * t) * std::sin(kPi * t / 0.09);
            }), 0.29);
    return place(m, {.reverb = 0.1f, .room = 0.3f, .tail = 0.05});
}

// The level-up fanfare fills the whole level-up animation (112 frames, 4.67 s) and has
// died away before the level-up popup opens: it follows the creature as it crouches,
// leaps, hangs at the top, lands and bounces for joy.
constexpr double kLvUpLength = 4.55;

Stereo lvUpSound() {
    const FmVoice bell{.ratio = 3.5, .index = 1.6, .indexTau = 0.12, .indexFloor = 0.2, .tau = 0.6, .release = 0.3,
                      .detuneCents = 5};
    const FmVoice glock{.ratio = 3.5, .index = 1.2, .indexTau = 0.05, .tau = 0.25, .release = 0.12};
    SubVoice lead{.wave = Osc::Wave::Square, .width = 0.35, .cutoff = 2500, .envCutoff = 3000, .filterTau = 0.08,
                 .amp = {.attack = 0.004, .decay = 0.08, .sustain = 0.6, .release = 0.06}};
    SubVoice brass{.wave = Osc::Wave::Saw, .voices = 2, .detuneCents = 8, .cutoff = 1800, .envCutoff = 2600,
                  .filterTau = 0.12, .amp = {.attack = 0.015, .decay = 0.1, .sustain = 0.75, .release = 0.12},
                  .vibratoCents = 12, .vibratoDelay = 0.15};
    const PluckVoice bass{.brightness = 0.45, .sustain = 0.6, .release = 0.06, .body = 0.5};
    Mono m;
    auto note = [&](const Mono& n, double at, float gain = 1.0f) { mixInto(m, n, at, gain); };
    // 0.00 – the creature pops up: four notes up the major chord.
    const double up[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        note(sub(midiHz(up[i]), 0.07, 0.5f, lead), 0.075 * i);
        note(fm(midiHz(up[i] + 12), 0.07, 0.3f, bell), 0.075 * i);
    }
    // 0.33 – it crouches: a snare roll that swells.
    for (int i = 0; i < 8; ++i) note(snare(0.25f + 0.08f * i, 210, 0.05), 0.33 + 0.042 * i);
    // 0.67 – the leap: a fast run up two octaves.
    const double run[] = {72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96, 98};
    for (int i = 0; i < 12; ++i) note(fm(midiHz(run[i]), 0.05, 0.35f + 0.03f * i, glock), 0.67 + 0.068 * i);
    note(kick(0.7f), 0.67);
    // 1.50 – the top: a bright chord that rings, with a shimmer above it.
    for (double n : {84.0, 88.0, 91.0, 96.0}) note(fm(midiHz(n), 0.3, 0.35f, bell), 1.5);
    note(sub(midiHz(84), 0.3, 0.45f, brass), 1.5);
    const double sparkle[] = {96, 100, 103, 108, 103, 108};
    for (int i = 0; i < 6; ++i) note(fm(midiHz(sparkle[i]), 0.04, 0.12f, bell), 1.54 + 0.045 * i);
    // 1.83 – the fall: a soft run down.
    for (int i = 0; i < 6; ++i) note(fm(midiHz(96 - 3 * i), 0.05, 0.18f, glock), 1.83 + 0.08 * i);
    // 2.33 – the landing: a thump under a low chord.
    note(kick(1.0f), 2.33);
    note(tom(0.6f, 110), 2.33);
    note(pluck(midiHz(48), 0.3, 0.8f, bass), 2.33);
    // 2.67 – it bounces for joy: the fanfare, ta-ta-ta-taa, over a walking bass.
    struct Step {
        double at, note, hold;
    };
    const Step tune[] = {{2.67, 79, 0.1},  {2.80, 79, 0.1},  {2.92, 79, 0.1},  {3.04, 84, 0.3},
                         {3.42, 88, 0.18}, {3.62, 86, 0.1},  {3.74, 84, 0.1},  {3.86, 86, 0.18},
                         {4.06, 88, 0.16}};
    for (const Step& st : tune) {
        note(sub(midiHz(st.note), st.hold, 0.55f, brass), st.at);
        note(fm(midiHz(st.note + 12), st.hold, 0.2f, bell), st.at);
    }
    const Step walk[] = {{2.67, 48, 0.3}, {3.17, 53, 0.3}, {3.67, 55, 0.3}, {4.06, 48, 0.2}};
    for (const Step& st : walk) {
        note(pluck(midiHz(st.note), st.hold, 0.7f, bass), st.at);
        note(kick(0.6f), st.at);
    }
    for (double at : {2.92, 3.42, 3.92}) note(snare(0.35f), at);
    // 4.06 – the last chord, short, so it has died away as the popup opens.
    for (double n : {72.0, 76.0, 79.0, 84.0}) note(fm(midiHz(n), 0.12, 0.3f, bell), 4.06);
    Stereo out = place(m, {.reverb = 0.3f, .room = 0.55f, .echo = 0.15f, .echoSec = 0.15, .tail = 0.2});
    // Whatever the tails add, it ends in time: the last 60 ms fade to silence.
    const size_t length = samplesOf(kLvUpLength), fade = samplesOf(0.06);
    if (out.size() > length) out.resize(length);
    for (size_t i = 0; i < std::min(fade, out.size()); ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        out.l[out.size() - 1 - i] *= g;
        out.r[out.size() - 1 - i] *= g;
    }
    return out;
}

Stereo msgSound() {
    // Something good is ready: three light notes up, answered by a higher sparkle.
    const FmVoice chime{.ratio = 2.0, .index = 1.0, .indexTau = 0.1, .tau = 0.35, .release = 0.2};
    const FmVoice glint{.ratio = 3.5, .index = 1.4, .indexTau = 0.05, .tau = 0.25, .release = 0.15};
    Mono m;
    const double notes[] = {79, 84, 88};  // G5 C6 E6
    for (int i = 0; i < 3; ++i) mixInto(m, fm(midiHz(notes[i]), 0.09, 0.7f, chime), 0.065 * i);
    mixInto(m, fm(midiHz(91), 0.25, 0.55f, chime), 0.195);
    mixInto(m, fm(midiHz(103), 0.1, 0.2f, glint), 0.22);
    mixInto(m, fm(midiHz(100), 0.1, 0.15f, glint), 0.28);
    return place(m, {.reverb = 0.3f, .room = 0.55f, .echo = 0.2f, .echoSec = 0.13, .tail = 0.4});
}

Stereo mailSound() {
    // The mail chime: a two-note bell call over a soft chord.
    const FmVoice bell{.ratio = 3.5, .index = 1.8, .indexTau = 0.2, .indexFloor = 0.25, .tau = 0.9, .release = 0.4,
                      .detuneCents = 4};
    const FmVoice soft{.ratio = 1.0, .index = 0.8, .indexTau = 0.3, .attack = 0.01, .tau = 1.0, .release = 0.4};
    Mono m;
    mixInto(m, fm(midiHz(88), 0.2, 0.8f, bell), 0.0);   // E6
    mixInto(m, fm(midiHz(84), 0.6, 0.8f, bell), 0.17);  // C6
    for (double n : {60.0, 64.0, 67.0, 72.0}) mixInto(m, fm(midiHz(n), 0.6, 0.2f, soft), 0.17);
    return place(m, {.reverb = 0.3f, .room = 0.6f, .echo = 0.2f, .echoSec = 0.17, .tail = 0.6});
}

Stereo voiceSound() {
    // The creature: a cute two-syllable "pi-bu", a buzzing voice through vowel formants.
    struct Syllable {
        double start, length, fromHz, toHz, f1, f2;
        float level;
    };
    const Syllable syl[] = {{0.0, 0.11, 680, 880, 320, 2400, 0.9f},    // "pi", rising
                            {0.14, 0.17, 560, 430, 360, 850, 1.0f}};   // "bu", falling
    Mono m;
    Noise noise(71);
    for (const Syllable& s : syl) {
        Osc glottis(Osc::Wave::Saw);
        Svf f1, f2;
        f1.set(s.f1, 5);
        f2.set(s.f2, 7);
        Mono v = render(s.length + 0.02, [&](double t) {
            double x = std::min(1.0, t / s.length);
            double hz = s.fromHz + (s.toHz - s.fromHz) * x * x * (3 - 2 * x);
            hz *= 1 + 0.012 * std::sin(kTwoPi * 18 * t);  // a little wobble
            float src = glottis.next(hz);
            double y = f1.bandpass(src) * 1.2 + f2.bandpass(src) * 0.6;
            double env = std::min(1.0, t / 0.012) * std::clamp((s.length + 0.02 - t) / 0.05, 0.0, 1.0);
            // The consonant: a tiny puff of breath at the start.
            double puff = 0.35 * noise.next() * std::exp(-t / 0.006);
            return (y + puff) * env * s.level;
        });
        mixInto(m, v, s.start);
    }
    return place(m, {.reverb = 0.12f, .room = 0.3f, .tail = 0.08});
}

Stereo getSound() {
    // The key item: a quick run up to a sparkling top note.
    const FmVoice bell{.ratio = 3.5, .index = 1.5, .indexTau = 0.08, .indexFloor = 0.2, .tau = 0.4, .release = 0.2};
    const FmVoice body{.ratio = 1.0, .index = 0.7, .indexTau = 0.1, .tau = 0.3, .release = 0.1};
    Mono m;
    const double notes[] = {81, 85, 88, 93};  // A5 C#6 E6 A6
    for (int i = 0; i < 4; ++i) {
        mixInto(m, fm(midiHz(notes[i]), 0.05, 0.6f, bell), 0.045 * i);
        mixInto(m, fm(midiHz(notes[i] - 12), 0.05, 0.35f, body), 0.045 * i);
    }
    mixInto(m, fm(midiHz(100), 0.25, 0.3f, bell), 0.18);
    return place(m, {.reverb = 0.3f, .room = 0.5f, .echo = 0.25f, .echoSec = 0.09, .tail = 0.45});
}

// ---- panels ----

Stereo pageSound() {
    // Paper: a swish whose brightness sweeps up, then a soft flap as the page lands.
    Noise noise(83);
    Svf band;
    OnePole low;
    low.set(1800);
    Mono m = render(0.26, [&](double t) {
        band.set(900 + 9000 * t, 1.1);
        double swish = band.bandpass(noise.next()) * std::sin(kPi * std::min(1.0, t / 0.2)) * (t < 0.2 ? 1 : 0);
        double flapT = t - 0.19;
        double flap = flapT > 0 ? 1.2 * low.lowpass(noise.next()) * std::exp(-flapT / 0.018) : 0.0;
        return swish + flap;
    });
    return place(m, {.reverb = 0.12f, .room = 0.3f, .tail = 0.06});
}

Stereo sweep(double fromHz, double toHz, double length) {
    // A rounded "bloop" gliding from one pitch to another, with a soft octave above.
    Phase a, b;
    Mono m = render(length, [&](double t) {
        double x = t / length;
        double hz = fromHz * std::pow(toHz / fromHz, 1 - (1 - x) * (1 - x));
        double env = std::min(1.0, t / 0.004) * std::pow(1 - x, 1.5);
        return (a.sine(hz) + 0.2 * b.sine(hz * 2)) * env;
    });
    return place(m, {.reverb = 0.2f, .room = 0.4f, .tail = 0.1});
}

Stereo openSound() { return sweep(380, 1150, 0.16); }
Stereo closeSound() { return sweep(1050, 340, 0.16); }

Stereo chSlSound() {
    // Diving into the program: a whoosh falling through the air and a digital run down.
    Noise noise(97);
    Svf band;
    Mono m = render(0.9, [&](double t) {
        band.set(3200 * std::exp(-t * 2.6) + 250, 2.0);
        double env = std::min(1.0, t / 0.12) * std::exp(-t / 0.35);
        return band.bandpass(noise.next()) * env * 1.6;
    });
    SubVoice blip{.wave = Osc::Wave::Square, .width = 0.25, .cutoff = 3500, .envCutoff = 2000, .filterTau = 0.03,
                 .amp = {.attack = 0.002, .decay = 0.03, .sustain = 0.5, .release = 0.03}};
    const double notes[] = {96, 91, 88, 84, 79, 76, 72, 67};
    for (int i = 0; i < 8; ++i) mixInto(m, sub(midiHz(notes[i]), 0.035, 0.35f, blip), 0.05 + 0.05 * i);
    return place(m, {.reverb = 0.25f, .room = 0.5f, .echo = 0.3f, .echoSec = 0.1, .tail = 0.4});
}

// ---- the dungeon ----

Stereo alarmSound() {
    // The boss is coming: a siren that wails up and down three times over a low pulse.
    Osc saw(Osc::Wave::Saw), square(Osc::Wave::Square);
    Svf tone;
    tone.set(2600, 1.2);
    Phase pulse;
    const double cycle = 0.75, length = 3 * cycle;
    Mono m = render(length, [&](double t) {
        double c = std::fmod(t, cycle) / cycle;
        double rise = c < 0.5 ? c * 2 : 2 - c * 2;  // up, then down
        double hz = 560 + 420 * (rise * rise * (3 - 2 * rise));
        float src = 0.6f * saw.next(hz) + 0.4f * square.next(hz * 1.005);
        double y = tone.lowpass(src);
        double low = 0.5 * pulse.sine(hz / 4) * (0.5 + 0.5 * std::sin(kTwoPi * t / cycle * 2));
        double env = std::min(1.0, t / 0.05) * std::clamp((length - t) / 0.15, 0.0, 1.0);
        return softClip(static_cast<float>((y + low) * 1.4)) * env;
    });
    return place(m, {.reverb = 0.2f, .room = 0.6f, .tail = 0.3});
}

Stereo shot(double fromHz, double toHz, double length, Osc::Wave wave, double width, double cutoff, double grit) {
    Osc osc(wave);
    Svf tone;
    tone.set(cutoff, 0.9);
    Noise noise(101);
    Mono m = render(length, [&](double t) {
        double x = t / length;
        double hz = fromHz * std::pow(toHz / fromHz, std::sqrt(x));
        double env = std::min(1.0, t / 0.002) * std::pow(1 - x, 2.0);
        double y = tone.lowpass(osc.next(hz, width)) + grit * noise.next() * std::exp(-t / 0.01);
        return y * env;
    });
    return place(m, {.tail = 0.0});
}

// The creature's shot: soft and high, it plays many times a second.
Stereo mshotSound() { return shot(1900, 760, 0.085, Osc::Wave::Triangle, 0.5, 6000, 0.05); }
// Enemy shots: lower and buzzier, so they read as the other side's.
Stereo shotSound() { return shot(1150, 380, 0.1, Osc::Wave::Square, 0.25, 2800, 0.12); }

Mono burst(double length, double fromHz, double toHz, double tau, uint32_t seed, double crackle) {
    // Noise through a low-pass falling from bright to dark: the body of an explosion.
    Noise noise(seed), grit(seed * 7 + 1);
    Svf low;
    return render(length, [&, length](double t) {
        low.set(fromHz * std::pow(toHz / fromHz, t / length), 0.7);
        double n = noise.next();
        if (crackle > 0 && grit.uniform() > 0.97) n += crackle * (grit.next() > 0 ? 1 : -1);
        return low.lowpass(static_cast<float>(n)) * std::min(1.0, t / 0.002) * std::exp(-t / tau);
    });
}

Mono boom(double length, double fromHz, double toHz, double tau) {
    Phase p;
    return render(length, [&](double t) {
        double hz = toHz + (fromHz - toHz) * std::exp(-t / 0.05);
        return p.sine(hz) * std::exp(-t / tau) * std::min(1.0, t / 0.002);
    });
}

Stereo shibouSound() {
    // An enemy pops: a small bright burst and a short thump.
    Mono m = burst(0.3, 6000, 300, 0.07, 5, 2.0);
    mixInto(m, boom(0.25, 160, 55, 0.06), 0, 0.9f);
    return place(m, {.reverb = 0.15f, .room = 0.4f, .tail = 0.15});
}

Stereo shibouSound2() {
    // The creature falls: a sad falling wail over a bigger burst.
    Osc square(Osc::Wave::Square);
    Svf tone;
    tone.set(1800, 1.0);
    const double length = 1.1;
    Mono m = render(length, [&](double t) {
        double x = t / length;
        double hz = 880 * std::pow(110.0 / 880.0, x) * (1 + 0.04 * std::sin(kTwoPi * 7 * t));
        double env = std::min(1.0, t / 0.01) * (1 - x);
        return tone.lowpass(square.next(hz, 0.4)) * env * 0.7;
    });
    mixInto(m, burst(0.8, 4500, 150, 0.2, 9, 2.5), 0, 0.9f);
    mixInto(m, boom(0.6, 140, 42, 0.18), 0, 0.9f);
    return place(m, {.reverb = 0.3f, .room = 0.7f, .tail = 0.6});
}

Stereo shibouSound3() {
    // The boss goes down: a deep boom, a long rumble and three more blasts as it breaks up.
    Mono m = boom(2.2, 110, 30, 0.55);
    mixInto(m, burst(2.6, 3500, 90, 0.7, 13, 3.0), 0, 1.0f);
    const double later[] = {0.35, 0.75, 1.2};
    for (int i = 0; i < 3; ++i) {
        mixInto(m, burst(0.6, 5000, 200, 0.12, 19 + i, 2.0), later[i], 0.7f - 0.12f * i);
        mixInto(m, boom(0.5, 150, 45, 0.12), later[i], 0.6f - 0.1f * i);
    }
    // The rumble breathes a little so it does not sound like plain noise.
    for (size_t i = 0; i < m.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        m[i] = softClip(m[i] * static_cast<float>(1.0 + 0.25 * std::sin(kTwoPi * 3.1 * t) * std::min(1.0, t)));
    }
    return place(m, {.reverb = 0.4f, .room = 0.85f, .tail = 1.0});
}

}  // namespace

Stereo effect(std::string_view name) {
    static constexpr struct {
        std::string_view name;
        Stereo (*make)();
    } kRecipes[] = {
        {"AlarmSound", alarmSound},   {"ChSlSound", chSlSound},       {"ClickSound", clickSound},
        {"ClickSound2", clickSound2}, {"CloseSound", closeSound},     {"CountSound", countSound},
        {"CountSound2", countSound2}, {"EatSound", eatSound},         {"GetSound", getSound},
        {"LvUpSound", lvUpSound},     {"MailSound", mailSound},       {"MsgSound", msgSound},
        {"MShotSound", mshotSound},   {"OpenSound", openSound},       {"PageSound", pageSound},
        {"ShibouSound", shibouSound}, {"ShibouSound2", shibouSound2}, {"ShibouSound3", shibouSound3},
        {"ShotSound", shotSound},     {"VoiceSound", voiceSound},
    };
    for (const auto& r : kRecipes)
        if (r.name == name) return r.make();
    return {};
}

}  // namespace content::sound::recipes
