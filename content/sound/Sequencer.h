#pragma once
// A step sequencer for looping music: tracks of notes on a grid of steps (16ths by
// default), each played on an instrument with a level, a pan and sends to one echo and one
// reverb. The song renders as a loop: notes, echoes and reverb that ring past the end
// come back at the start, so the last sample leads into the first with no seam.
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "content/sound/Instruments.h"
#include "content/sound/Synth.h"

namespace content::sound {

struct Note {
    double step;    // where it starts
    double length;  // in steps
    double midi;    // 60 = C4
    float vel;
};

using Instrument = std::function<Mono(double hz, double holdSec, float vel)>;

struct Track {
    Instrument instrument;
    float gain = 1;
    float pan = 0;
    float reverbSend = 0;
    float echoSend = 0;
    std::vector<Note> notes;
};

// "C4" = 60, "F#3" = 54, "Bb2" = 46; -1 for anything else.
int noteNumber(std::string_view name);

class Song {
public:
    Song(double bpm, int bars, int stepsPerBeat = 4, int beatsPerBar = 4);

    Track& track(Instrument instrument, float gain, float pan = 0, float reverbSend = 0, float echoSend = 0);

    // One token a step: note names, chords joined with '+' ("C4+E4+G4"), '-' holds the
    // notes before it one step longer, '.' rests. '|' separates bars and takes no step.
    // Returns the step after the last one read.
    int line(Track& t, int fromStep, std::string_view steps, float vel = 1.0f, int transpose = 0);
    // One character a step: 'X' accent, 'x' hit, 'o' ghost, '.' rest; '|' and ' ' take no step.
    int hits(Track& t, int fromStep, std::string_view steps, double midi = 60);
    void note(Track& t, double step, double length, double midi, float vel = 1.0f);

    int bars() const { return bars_; }
    int stepsPerBar() const { return stepsPerBeat_ * beatsPerBar_; }
    int totalSteps() const { return bars_ * stepsPerBar(); }
    double stepSeconds() const { return 60.0 / bpm_ / stepsPerBeat_; }
    size_t loopSamples() const;

    // Shuffle: the off-beat eighth of every beat comes this many steps late, and the
    // sixteenths around it follow (0 plays straight, 2/3 of a step is a triplet shuffle).
    double swing = 0;
    double echoSec = 0.3;
    float echoFeedback = 0.35f;
    double echoDampHz = 3500;
    float reverbRoom = 0.7f, reverbDamp = 0.5f, reverbLevel = 1.0f;

    Stereo render() const;

private:
    size_t sampleAt(double step) const;

    double bpm_;
    int bars_, stepsPerBeat_, beatsPerBar_;
    std::deque<Track> tracks_;  // references handed out stay valid
};

}  // namespace content::sound
