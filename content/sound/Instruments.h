#pragma once
// The instruments the music and the effects are played on. Each renders one note as a
// mono buffer: the note is held `hold` seconds and the buffer includes its release tail.
#include <cstdint>
#include <vector>

#include "content/sound/Synth.h"

namespace content::sound {

using Mono = std::vector<float>;

// Two-operator FM: electric pianos, bells, marimbas, glockenspiels.
struct FmVoice {
    double ratio = 1.0;       // modulator / carrier frequency
    double index = 1.0;       // modulation depth at the attack
    double indexTau = 0.3;    // how fast the brightness falls (s)
    double indexFloor = 0.0;  // the depth it settles at
    double attack = 0.002;
    double tau = 0.8;         // amplitude decay while held (s)
    double release = 0.15;
    double detuneCents = 0;   // a second carrier this far off, for width
    double tine = 0;          // level of a short high partial at the strike
};
Mono fm(double hz, double hold, float vel, const FmVoice& voice);

// Karplus-Strong string: plucked bass, guitar, harp.
struct PluckVoice {
    double brightness = 0.5;  // 0 dull … 1 bright (the loop filter)
    double sustain = 1.5;     // seconds to fall by 60 dB
    double release = 0.08;
    double body = 0;          // a little low-passed sine under it, for round basses
};
Mono pluck(double hz, double hold, float vel, const PluckVoice& voice, uint32_t seed = 7);

// Oscillators through a resonant low-pass with its own envelope: leads, basses, pads.
struct SubVoice {
    Osc::Wave wave = Osc::Wave::Saw;
    int voices = 1;            // detuned copies (pads)
    double detuneCents = 0;
    double width = 0.5;        // pulse width of the square
    double sub = 0;            // a sine an octave below
    double cutoff = 2000;      // Hz at rest
    double envCutoff = 0;      // Hz added at the attack, falling with filterTau
    double filterTau = 0.15;
    double q = 0.8;
    Adsr amp{};
    double vibratoCents = 0, vibratoHz = 5.5, vibratoDelay = 0.25;
    double slideFromSemis = 0, slideTime = 0.04;  // starts this far off and glides in
};
Mono sub(double hz, double hold, float vel, const SubVoice& voice);

// Drums.
Mono kick(float vel, double punchHz = 150, double bodyHz = 48, double tau = 0.22);
Mono snare(float vel, double toneHz = 190, double tau = 0.13, double brightHz = 5500);
Mono hat(float vel, bool open);
Mono clap(float vel);
Mono shaker(float vel);
Mono tom(float vel, double hz);

}  // namespace content::sound
