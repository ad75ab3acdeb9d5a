// The game's six music tracks, written on the step sequencer. Each is one seamless loop:
// the chords of its last bar lead back into its first.
//
//   Main1  home and title   calm and friendly, F major, 100 BPM, 12 bars
//   Main2  dungeon 1-5      driving, A minor, 140 BPM, 16 bars (the old PC: chip leads)
//   Main3  dungeon 6-10     driving, D minor, 150 BPM, 16 bars (the network: acid bass, plucks)
//   Main4  fever            bouncy, C major, 128 BPM shuffled, 16 bars
//   Main5  boss 1-5         urgent, E minor, 160 BPM, 16 bars
//   Main6  boss 6-10        urgent, C minor, 172 BPM, 16 bars
#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "content/sound/Recipes.h"
#include "content/sound/Sequencer.h"

namespace content::sound::recipes {

namespace {

// ---- harmony ----

// The root's pitch class (C = 0); `used` is how many characters name it.
int pitchClass(std::string_view chord, size_t& used) {
    // The size test keeps a one-letter name from being read past its end. A 'b' counts as a flat
    // only right after the letter, so "Bb" uses two characters while "Bdim" uses one.
    used = chord.size() > 1 && (chord[1] == '#' || chord[1] == 'b') ? 2 : 1;
    return noteNumber(std::string(chord.substr(0, used)) + "4") % 12;
}

// The chord's tones as pitch classes, root first: "F", "Dm", "C7", "Gm7", "Fmaj7", "Bdim", "Esus4".
std::vector<int> chordClasses(std::string_view chord) {
    size_t used = 0;
    const int root = pitchClass(chord, used);
    const std::string_view q = chord.substr(used);
    static constexpr struct {
        std::string_view name;
        int count;
        int steps[4];
    } kQualities[] = {
        {"", 3, {0, 4, 7}},          {"m", 3, {0, 3, 7}},      {"7", 4, {0, 4, 7, 10}}, {"m7", 4, {0, 3, 7, 10}},
        {"maj7", 4, {0, 4, 7, 11}},  {"dim", 3, {0, 3, 6}},    {"sus4", 3, {0, 5, 7}},  {"add9", 4, {0, 4, 7, 2}},
    };
    // The plain major triad stands in when no name matches, so a misspelt quality sounds as major
    // instead of failing.
    const auto* quality = &kQualities[0];
    for (const auto& k : kQualities)
        if (k.name == q) quality = &k;
    std::vector<int> out;
    // "Gm7" has root 7 and steps 0, 3, 7, 10, giving 7, 10, 2, 5: the classes wrap and are no
    // longer in rising order, but the root stays first, which bassLine relies on for its third.
    for (int i = 0; i < quality->count; ++i) out.push_back((root + quality->steps[i]) % 12);
    return out;
}

// The chord's tones placed at or just above `low`, in rising order (a close voicing).
std::vector<int> voicing(std::string_view chord, int low) {
    std::vector<int> out;
    for (int pc : chordClasses(chord)) {
        // C++ remainders keep the sign of the left side, so 12 is added before the second
        // remainder. With low = 53, A (class 9) gives -44 % 12 = -8, then 4, hence 57. Every tone
        // falls within low to low + 11.
        int n = low + ((pc - low) % 12 + 12) % 12;
        out.push_back(n);
    }
    // Tones come in chord order, not pitch order: "C" above 53 yields 60, 64, 55 and is sorted to
    // 55, 60, 64. arpeggio needs this order to climb evenly.
    std::sort(out.begin(), out.end());
    return out;
}

// The root at or just above `low`.
int rootAbove(std::string_view chord, int low) {
    size_t used = 0;
    const int pc = pitchClass(chord, used);
    // A root a little under `low` jumps nearly an octave up: with low = 38, D stays at 38 but C
    // goes to 48.
    return low + ((pc - low) % 12 + 12) % 12;
}

// Reads a rhythm, one character a step (' ' and '|' take no step): calls hit(step, c, len)
// for every character other than '.' and '-', len counting the '-' that hold it.
template <class F>
void eachHit(std::string_view rhythm, F&& hit) {
    // Spacing is removed first so that an index into `steps` is a step number. "R - 5 ." becomes
    // "R-5." and calls hit(0, 'R', 2), then hit(2, '5', 1).
    std::string steps;
    for (char c : rhythm)
        if (c != ' ' && c != '|') steps += c;
    for (size_t i = 0; i < steps.size(); ++i) {
        // A '-' was already counted by the hit before it; one that opens the rhythm has no hit to
        // extend and is passed over, so holds do not cross a bar line.
        if (steps[i] == '.' || steps[i] == '-') continue;
        size_t len = 1;
        while (i + len < steps.size() && steps[i + len] == '-') ++len;
        hit(static_cast<double>(i), steps[i], static_cast<double>(len));
    }
}

// A track's chords, one a bar; the last bar's chord leads back into the first.
using Chords = std::span<const char* const>;

// Plays every bar's chord on every hit of `rhythm` ('X' full, 'x' softer).
void comp(Song& s, Track& t, Chords chords, std::string_view rhythm, int low, float vel) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const std::vector<int> tones = voicing(chords[bar], low);
        const int at = static_cast<int>(bar) * s.stepsPerBar();
        eachHit(rhythm, [&](double step, char c, double len) {
            for (int n : tones) s.note(t, at + step, len, n, c == 'X' ? vel : vel * 0.75f);
        });
    }
}

// A bass line under every bar from a pattern: 'R' root, 'r' root an octave up, '5' fifth,
// '7' the flat seventh, '3' the chord's third, 'a' a step toward the next bar's root; '-'
// holds, '.' rests. With several patterns the bars take them in turn.
void bassLine(Song& s, Track& t, Chords chords, std::initializer_list<std::string_view> patterns, int low,
              float vel) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const std::vector<int> classes = chordClasses(chords[bar]);
        const int root = rootAbove(chords[bar], low);
        // The index wraps, so the last bar's approach note leads into the first chord when the
        // loop comes round. In Main1, C7 to F gives roots 36 and 41.
        const int nextRoot = rootAbove(chords[(bar + 1) % chords.size()], low);
        // The second class may be lower than the root's: for "Am" 0 - 9 = -9 becomes 3, a minor
        // third. Taking it from the chord lets one pattern serve major and minor bars.
        const int third = root + ((classes[1] - classes[0]) % 12 + 12) % 12;
        const int at = static_cast<int>(bar) * s.stepsPerBar();
        eachHit(patterns.begin()[bar % patterns.size()], [&](double step, char c, double len) {
            // Everything not listed falls to the last case, the approach note: one semitone under
            // the next root when the line rises to it, one over when it falls or stays. From 36 to
            // 41 it plays 40, from 41 to 38 it plays 39.
            const int n = c == 'R' ? root : c == 'r' ? root + 12 : c == '5' ? root + 7 : c == '7' ? root + 10
                          : c == '3' ? third : nextRoot + (nextRoot > root ? -1 : 1);
            s.note(t, at + step, len * 0.9, n, vel);
        });
    }
}

// Chord tones going up and down over two octaves, one per step of the bar.
void arpeggio(Song& s, Track& t, int bar, std::string_view chord, int low, float vel, bool upDown = true) {
    std::vector<int> tones = voicing(chord, low);
    for (int n : voicing(chord, low + 12)) tones.push_back(n);
    std::vector<int> order = tones;
    // Coming down skips the top and bottom notes, which would otherwise sound twice at the turns,
    // so six tones make a cycle of ten. The countdown stops at 1, as an unsigned index could not
    // go below 0.
    if (upDown)
        for (size_t i = tones.size() - 2; i >= 1; --i) order.push_back(tones[i]);
    // The cycle starts at the lowest note in each bar even if the bar before broke it off midway:
    // over a triad, sixteen steps play ten notes and then the first six. Every fourth step is
    // accented.
    for (int i = 0; i < s.stepsPerBar(); ++i)
        s.note(t, bar * s.stepsPerBar() + i, 0.8, order[static_cast<size_t>(i) % order.size()], (i % 4 == 0) ? vel : vel * 0.7f);
}

// An arpeggio on every bar's chord.
void arpeggios(Song& s, Track& t, Chords chords, int low, float vel) {
    for (size_t bar = 0; bar < chords.size(); ++bar) arpeggio(s, t, static_cast<int>(bar), chords[bar], low, vel);
}

void melody(Song& s, Track& t, std::span<const char* const> bars, float vel = 1.0f) {
    // String b is written at bar b, so a tune has to hold one string for each chord of its track;
    // a short one would leave the last bars without melody.
    for (size_t b = 0; b < bars.size(); ++b) s.line(t, static_cast<int>(b) * s.stepsPerBar(), bars[b], vel);
}

// ---- instruments ----

Instrument fmInstrument(FmVoice voice) {
    // The voice is captured by value: the parameter is gone when this returns, while the
    // instrument is called later with a note's pitch, hold and velocity.
    return [voice](double hz, double hold, float vel) { return fm(hz, hold, vel, voice); };
}
Instrument subInstrument(SubVoice voice) {
    return [voice](double hz, double hold, float vel) { return sub(hz, hold, vel, voice); };
}
Instrument pluckInstrument(PluckVoice voice) {
    return [voice](double hz, double hold, float vel) { return pluck(hz, hold, vel, voice); };
}

const FmVoice kElectricPiano{.ratio = 1.0, .index = 1.1, .indexTau = 0.35, .indexFloor = 0.15, .attack = 0.003,
                            .tau = 1.4, .release = 0.25, .detuneCents = 4, .tine = 0.12};
// A ratio of 3.5 puts partials between the harmonics, at 2.5 and 4.5 times the pitch, which gives
// the bell-like ring.
const FmVoice kGlockenspiel{.ratio = 3.5, .index = 1.4, .indexTau = 0.1, .indexFloor = 0.2, .attack = 0.001,
                           .tau = 0.5, .release = 0.3};
const FmVoice kXylophone{.ratio = 3.0, .index = 1.6, .indexTau = 0.025, .indexFloor = 0.1, .attack = 0.001,
                        .tau = 0.22, .release = 0.08, .tine = 0.1};

Instrument drum(std::function<Mono(float)> f) {
    // Pitch and hold are dropped: a drum rings for its own length however its step is written.
    // Drums with more than a velocity parameter come wrapped in a lambda, since default arguments
    // do not survive the conversion to a function object.
    return [f](double, double, float vel) { return f(vel); };
}

// One line of a drum part: its sound, level, pan and reverb, the pattern of every bar and
// a fill that takes the place of the pattern on the last bar of every `every` bars. A
// line without a pattern plays its fill only; a line with `onTheOne` plays only on the
// first bar of every `every` (the crash).
struct DrumLine {
    // The track functions name these fields in braces, and C++ requires such names in declaration
    // order, so moving a field breaks those lists.
    Instrument sound;
    float gain, pan = 0, reverb = 0;
    const char* pattern = nullptr;
    const char* fill = nullptr;
    int every = 4;
    bool onTheOne = false;
};

void drums(Song& s, std::initializer_list<DrumLine> lines) {
    for (const DrumLine& d : lines) {
        Track& t = s.track(d.sound, d.gain, d.pan, d.reverb);
        for (int b = 0; b < s.bars(); ++b) {
            // With every = 4, `first` holds on bars 0, 4, 8 and `last` on 3, 7, 11, so a fill
            // leads into the bar of the crash.
            const bool last = b % d.every == d.every - 1, first = b % d.every == 0;
            // The fill is tested first and wins on its bar; then an onTheOne line is silenced
            // outside first bars; what is left plays the pattern. That may be null for a fill-only
            // line, hence the check before hits.
            const char* bar = d.fill && last ? d.fill : d.onTheOne && !first ? nullptr : d.pattern;
            if (bar) s.hits(t, b * s.stepsPerBar(), bar);
        }
    }
}

// A song of one bar per chord, with its echo set to a fraction of a beat and its room size.
Song song(double bpm, Chords chords, double echoBeats, float echoFeedback, float room) {
    Song s(bpm, static_cast<int>(chords.size()));
    // 60 / bpm is one beat: at 100 BPM, 0.75 of a beat gives 0.45 s, so the repeats fall between
    // the beats and follow the tempo.
    s.echoSec = 60.0 / bpm * echoBeats;
    s.echoFeedback = echoFeedback;
    s.reverbRoom = room;
    return s;
}

// ---- the tracks ----

Song main1() {
    // Home: a warm electric piano, a soft flute tune, a plucked bass and brushed drums.
    const std::array chords = {"F", "Dm", "Bb", "C", "F", "Am", "Bb", "C", "Dm", "Bb", "Gm7", "C7"};
    Song s = song(100, chords, 0.75, 0.3f, 0.75f);
    const std::array tune = {
        "A4 - C5 - F5 - - - E5 - F5 - G5 - - -",  "A5 - - - - - G5 - F5 - - - D5 - - -",
        "D5 - F5 - Bb5 - - - A5 - G5 - F5 - - -", "G5 - - - - - - - E5 - - - C5 - - -",
        "A4 - C5 - F5 - - - E5 - F5 - A5 - - -",  "C6 - - - - - Bb5 - A5 - - - E5 - - -",
        "F5 - G5 - A5 - Bb5 - A5 - - - G5 - F5 -", "G5 - - - - - - - C5 - D5 - E5 - - -",
        "F5 - - - A5 - - - D6 - - - - - C6 -",    "Bb5 - - - A5 - G5 - F5 - - - D5 - - -",
        "G5 - A5 - Bb5 - - - A5 - G5 - F5 - E5 -", "G5 - - - - - - - E5 - - - C5 - - -",
    };
    SubVoice flute{.wave = Osc::Wave::Triangle, .sub = 0.0, .cutoff = 3200, .envCutoff = 1500, .filterTau = 0.1,
                  .q = 0.7, .amp = {.attack = 0.035, .decay = 0.2, .sustain = 0.8, .release = 0.18},
                  .vibratoCents = 14, .vibratoHz = 5.2, .vibratoDelay = 0.22};
    Track& lead = s.track(subInstrument(flute), 0.5f, 0.1f, 0.35f, 0.22f);
    melody(s, lead, tune);
    // keys, bass and glock are all created before the first of them is written to, so the
    // references from track must stay valid while tracks are added.
    Track& keys = s.track(fmInstrument(kElectricPiano), 0.16f, -0.25f, 0.3f);
    Track& bass = s.track(pluckInstrument({.brightness = 0.35, .sustain = 1.2, .release = 0.06, .body = 0.5}), 0.5f, 0.0f, 0.05f);
    Track& glock = s.track(fmInstrument(kGlockenspiel), 0.12f, 0.35f, 0.4f, 0.3f);
    comp(s, keys, chords, "X - - . . . x - . . x - - - . .", 53, 0.9f);
    // The closing 'r' and 'a' lead over the bar line: in the first bar, F to Dm, they are 53 and
    // 39, then the next bar starts on 38.
    bassLine(s, bass, chords, {"R - - . . . R - 5 - - . r - a ."}, 36, 0.9f);
    // Bars count from 0, so these are the last of each four-bar phrase, the same bars that take
    // the snare's fill. Going up only, the eight tones of C7 in bar 11 fill sixteen steps in
    // exactly two climbs.
    for (int b : {3, 7, 11}) arpeggio(s, glock, b, chords[b], 84, 0.8f, false);
    drums(s, {
        {.sound = drum([](float v) { return kick(v, 110, 52, 0.18); }), .gain = 0.45f, .pattern = "X.......x.x....."},
        {.sound = drum([](float v) { return snare(v, 220, 0.09, 3500); }), .gain = 0.2f, .pan = 0.1f, .reverb = 0.2f,
         .pattern = "....x.......x...", .fill = "....x.......x.oo"},
        {.sound = drum(shaker), .gain = 0.3f, .pan = -0.3f, .reverb = 0.1f, .pattern = "o.x.o.x.o.x.o.xo"},
    });
    return s;
}

Song main2() {
    // The old PC's programs: a chip lead over a pumping bass, arpeggios and a rock beat.
    const std::array chords = {"Am", "Am", "F", "G", "Am", "Am", "F", "E",
                                                "Dm", "Dm", "Am", "Am", "F", "G", "E", "E"};
    Song s = song(140, chords, 0.75, 0.28f, 0.55f);
    // The tune is written against the chords bar by bar: the G# in bars 7 and 14 is the third of
    // the E sounding there, so changing a chord means checking its string.
    const std::array tune = {
        "E5 - - - - - A4 - C5 - - - E5 - - -",   "D5 - C5 - B4 - C5 - - - - - A4 - - -",
        "F5 - - - - - E5 - F5 - - - A5 - - -",   "G5 - - - - - - - D5 - - - G5 - F5 -",
        "E5 - - - - - A4 - C5 - - - E5 - - -",   "A5 - G5 - E5 - C5 - - - - - D5 - E5 -",
        "F5 - - - A5 - - - C6 - - - B5 - A5 -",  "G#5 - - - - - - - - - - - E5 - - -",
        "F5 - - - - - E5 - D5 - - - A4 - - -",   "D5 - E5 - F5 - - - A5 - - - G5 - F5 -",
        "E5 - - - - - - - C5 - - - A4 - - -",    "B4 - C5 - D5 - E5 - - - - - . . . .",
        "A5 - - - - - G5 - F5 - - - C5 - - -",   "D5 - - - - - E5 - F5 - - - G5 - - -",
        "G#5 - - - - - - - B5 - - - - - - -",    "E5 - - - D5 - - - C5 - - - B4 - - -",
    };
    SubVoice chip{.wave = Osc::Wave::Square, .width = 0.3, .cutoff = 2600, .envCutoff = 2500, .filterTau = 0.12,
                 .amp = {.attack = 0.006, .decay = 0.15, .sustain = 0.7, .release = 0.1},
                 .vibratoCents = 18, .vibratoHz = 6, .vibratoDelay = 0.18};
    Track& lead = s.track(subInstrument(chip), 0.36f, 0.05f, 0.25f, 0.3f);
    melody(s, lead, tune);
    // Each note opens the filter at 2020 Hz, and 70 ms later it is down to about 945 on its way to
    // 320; that closing on every note makes the pump.
    SubVoice pump{.wave = Osc::Wave::Saw, .sub = 0.5, .cutoff = 320, .envCutoff = 1700, .filterTau = 0.07, .q = 1.4,
                 .amp = {.attack = 0.003, .decay = 0.1, .sustain = 0.6, .release = 0.04}};
    Track& bass = s.track(subInstrument(pump), 0.42f);
    SubVoice blip{.wave = Osc::Wave::Square, .width = 0.25, .cutoff = 3000, .envCutoff = 1500, .filterTau = 0.04,
                 .amp = {.attack = 0.002, .decay = 0.05, .sustain = 0.3, .release = 0.05}};
    Track& arp = s.track(subInstrument(blip), 0.1f, -0.45f, 0.2f, 0.35f);
    SubVoice strings{.wave = Osc::Wave::Saw, .voices = 3, .detuneCents = 14, .cutoff = 1500, .q = 0.6,
                    .amp = {.attack = 0.12, .decay = 0.3, .sustain = 0.8, .release = 0.35}};
    Track& pad = s.track(subInstrument(strings), 0.07f, 0.3f, 0.4f);
    // 33 is an A, so the home chord sits at the bottom of the range and the others above it: E on
    // 40, F on 41, G on 43.
    bassLine(s, bass, chords, {"R.r.R.r.R.r.R.r."}, 33, 0.9f);
    arpeggios(s, arp, chords, 69, 0.8f);
    comp(s, pad, chords, "X---------------", 57, 0.8f);
    // The snare's fill waits for bars 7 and 15, while the open hat keeps the default of four and
    // marks bars 0, 4, 8 and 12; each fill thus runs into a marked bar, the second one across the
    // loop.
    drums(s, {
        {.sound = drum([](float v) { return kick(v); }), .gain = 0.55f, .pattern = "X.....x.X.x....."},
        {.sound = drum([](float v) { return snare(v); }), .gain = 0.33f, .reverb = 0.2f, .pattern = "....X.......X...",
         .fill = "....X.......XxXx", .every = 8},
        {.sound = drum([](float v) { return hat(v, false); }), .gain = 0.22f, .pan = 0.25f, .pattern = "x.x.x.x.x.x.x.x."},
        {.sound = drum([](float v) { return hat(v, true); }), .gain = 0.14f, .pan = 0.25f, .reverb = 0.1f,
         .pattern = "X...............", .onTheOne = true},
    });
    return s;
}

Song main3() {
    // The network's programs: an acid bass, a bright gliding lead and plucked data runs.
    const std::array chords = {"Dm", "Dm", "Bb", "C", "Dm", "Dm", "Gm", "A",
                                                "Bb", "C", "Dm", "Dm", "Gm", "Bb", "A", "A"};
    Song s = song(150, chords, 0.75, 0.4f, 0.6f);
    const std::array tune = {
        "A5 - - A5 - - G5 - A5 - - - D6 - C6 -",   "A5 - - - - - F5 - G5 - - - E5 - - -",
        "F5 - - F5 - - E5 - F5 - - - Bb5 - A5 -",  "G5 - - - - - - - C6 - - - E5 - - -",
        "A5 - - A5 - - G5 - A5 - - - D6 - E6 -",   "F6 - - - E6 - D6 - C6 - - - A5 - - -",
        "Bb5 - - - A5 - G5 - D5 - - - G5 - - -",   "C#6 - - - - - - - E6 - - - C#6 - A5 -",
        "D6 - - - - - C6 - Bb5 - - - F5 - - -",    "E5 - - - G5 - - - C6 - - - E6 - - -",
        "F6 - - - - - E6 - D6 - - - A5 - - -",     "D6 - - - C6 - - - A5 - - - F5 - G5 -",
        "A5 - - - Bb5 - - - D6 - - - G5 - - -",    "F5 - - - G5 - - - Bb5 - - - D6 - - -",
        "C#6 - - - - - - - - - - - E6 - - -",      "A5 - - - - - - - . . . . G5 - - -",
    };
    SubVoice glide{.wave = Osc::Wave::Saw, .voices = 2, .detuneCents = 9, .cutoff = 3000, .envCutoff = 3500,
                  .filterTau = 0.15, .q = 0.9, .amp = {.attack = 0.005, .decay = 0.2, .sustain = 0.75, .release = 0.12},
                  .vibratoCents = 12, .vibratoHz = 5.5, .vibratoDelay = 0.2, .slideFromSemis = -0.5, .slideTime = 0.02};
    Track& lead = s.track(subInstrument(glide), 0.28f, -0.05f, 0.25f, 0.3f);
    melody(s, lead, tune);
    // The high q makes the sweep from 2860 Hz down to 260 audible as a tone of its own; with a
    // milder q it would mostly dull the saw.
    SubVoice acid{.wave = Osc::Wave::Saw, .sub = 0.3, .cutoff = 260, .envCutoff = 2600, .filterTau = 0.05, .q = 4.0,
                 .amp = {.attack = 0.002, .decay = 0.08, .sustain = 0.5, .release = 0.03}};
    Track& bass = s.track(subInstrument(acid), 0.33f);
    Track& data = s.track(pluckInstrument({.brightness = 0.8, .sustain = 0.35, .release = 0.04}), 0.2f, 0.4f, 0.2f, 0.4f);
    SubVoice glass{.wave = Osc::Wave::Square, .voices = 2, .detuneCents = 10, .width = 0.4, .cutoff = 1300, .q = 0.6,
                  .amp = {.attack = 0.2, .decay = 0.4, .sustain = 0.7, .release = 0.4}};
    Track& pad = s.track(subInstrument(glass), 0.06f, -0.35f, 0.5f);
    // Only the second pattern ends in 'a', so odd bars lead on to the next root: bar 3, C on 48,
    // closes with 39 before the D on 38.
    bassLine(s, bass, chords, {"R.RR.r.RR.R.RR.r", "R.RR.r.RR.R.rR.a"}, 38, 0.9f);
    for (int b = 0; b < s.bars(); ++b) {
        const std::vector<int> tones = voicing(chords[b], 74);
        for (int i = 0; i < s.stepsPerBar(); ++i) {
            if (i % 3 == 2) continue;  // a broken pattern, so the runs skip like packets
            // These chords are triads, so doubling i lands the kept steps on tones 0 and 2; the
            // middle tone would fall on the skipped ones. Steps 0, 6 and 12 go up an octave: Dm
            // opens with 86, 81, a gap, 74, 81.
            s.note(data, b * s.stepsPerBar() + i, 0.8,
                   tones[static_cast<size_t>(i * 2) % tones.size()] + (i % 6 == 0 ? 12 : 0), 0.8f);
        }
    }
    comp(s, pad, chords, "X---------------", 62, 0.8f);
    drums(s, {
        {.sound = drum([](float v) { return kick(v, 160, 50, 0.2); }), .gain = 0.55f, .pattern = "X...X...X...X..."},
        {.sound = drum(clap), .gain = 0.3f, .reverb = 0.3f, .pattern = "....X.......X...", .fill = "....X.......X.x."},
        {.sound = drum([](float v) { return hat(v, false); }), .gain = 0.16f, .pan = -0.2f, .pattern = "xoxoxoxoxoxoxoxo"},
        {.sound = drum([](float v) { return hat(v, true); }), .gain = 0.13f, .pan = 0.2f, .reverb = 0.1f,
         .pattern = "..x...x...x...x."},
    });
    return s;
}

Song main4() {
    // Fever: a shuffled, bouncing tune on the xylophone, brass stabs and claps.
    const std::array chords = {"C", "Am", "Dm", "G", "C", "Am", "F", "G",
                                                "F", "G", "Em", "Am", "Dm", "G", "C", "G7"};
    Song s = song(128, chords, 0.5, 0.25f, 0.5f);
    s.swing = 0.55;  // a light shuffle
    const std::array tune = {
        "E5 - G5 - C6 - G5 - E5 - G5 - A5 - G5 -",  "E5 - - - C5 - E5 - A5 - - - G5 - E5 -",
        "F5 - A5 - D6 - A5 - F5 - A5 - C6 - A5 -",  "B5 - - - G5 - - - D5 - - - G5 - - -",
        "E5 - G5 - C6 - G5 - E5 - G5 - A5 - G5 -",  "C6 - - - B5 - A5 - E5 - - - G5 - - -",
        "A5 - G5 - F5 - A5 - C6 - - - D6 - C6 -",   "B5 - - - D6 - - - G5 - - - . . . .",
        "A5 - - - A5 - C6 - A5 - - - F5 - - -",     "G5 - - - G5 - B5 - D6 - - - B5 - - -",
        "G5 - - - E5 - G5 - B5 - - - G5 - - -",     "A5 - - - C6 - - - E6 - - - C6 - - -",
        "D6 - - - C6 - - - A5 - - - F5 - - -",      "G5 - - - B5 - - - D6 - - - F6 - - -",
        "E6 - - - C6 - - - G5 - - - E5 - - -",      "F5 - - - D5 - - - B4 - - - D5 - G5 -",
    };
    Track& lead = s.track(fmInstrument(kXylophone), 0.5f, 0.1f, 0.25f, 0.2f);
    melody(s, lead, tune);
    Track& bass = s.track(pluckInstrument({.brightness = 0.55, .sustain = 0.8, .release = 0.05, .body = 0.6}), 0.55f);
    SubVoice brass{.wave = Osc::Wave::Saw, .voices = 3, .detuneCents = 10, .cutoff = 900, .envCutoff = 3200,
                  .filterTau = 0.06, .q = 0.8, .amp = {.attack = 0.01, .decay = 0.1, .sustain = 0.5, .release = 0.08}};
    Track& stabs = s.track(subInstrument(brass), 0.1f, -0.3f, 0.25f);
    Track& keys = s.track(fmInstrument(kElectricPiano), 0.1f, 0.3f, 0.2f);
    // '3' follows the chord: over C it is 40, four above the root at 36, over Am 48, three above
    // 45.
    bassLine(s, bass, chords, {"R.r.5.r.R.r.3.a."}, 36, 0.9f);
    comp(s, stabs, chords, "......X-......X-", 60, 0.9f);
    comp(s, keys, chords, "X-..x-..X-..x-..", 55, 0.7f);
    drums(s, {
        {.sound = drum([](float v) { return kick(v, 140, 55, 0.16); }), .gain = 0.5f, .pattern = "X.....x.X.....x."},
        {.sound = drum(clap), .gain = 0.3f, .reverb = 0.25f, .pattern = "....X.......X...", .fill = "....X.......X.xx"},
        {.sound = drum(shaker), .gain = 0.35f, .pan = 0.35f, .reverb = 0.1f, .pattern = "xoxoXoxoxoxoXoxo"},
        {.sound = drum([](float v) { return hat(v, true); }), .gain = 0.1f, .pan = -0.25f, .pattern = "..............x."},
    });
    return s;
}

Song main5() {
    // The first bosses: a racing bass ostinato under string stabs and a hard lead.
    const std::array chords = {"Em", "Em", "C", "D", "Em", "Em", "C", "B",
                                                "Am", "Am", "Em", "Em", "C", "D", "B", "B"};
    Song s = song(160, chords, 0.75, 0.3f, 0.6f);
    const std::array tune = {
        "E5 - - - B4 - - - E5 - F#5 - G5 - - -",  "F#5 - - - E5 - - - D5 - - - B4 - - -",
        "C5 - - - G5 - - - E5 - - - C5 - E5 -",   "D5 - - - A5 - - - F#5 - - - D5 - F#5 -",
        "E5 - - - B4 - - - E5 - F#5 - G5 - - -",  "B5 - - - A5 - G5 - F#5 - - - E5 - - -",
        "G5 - - - E5 - - - C5 - - - E5 - G5 -",   "F#5 - - - - - - - D#5 - - - B4 - - -",
        "C6 - - - B5 - - - A5 - - - E5 - - -",    "A5 - B5 - C6 - - - E6 - - - D6 - C6 -",
        "B5 - - - - - - - G5 - - - E5 - - -",     "E5 - F#5 - G5 - A5 - B5 - - - . . . .",
        "C6 - - - B5 - - - G5 - - - E5 - - -",    "D6 - - - A5 - - - F#5 - - - A5 - - -",
        "D#6 - - - - - - - F#6 - - - D#6 - - -",  "B5 - - - A5 - - - F#5 - - - D#5 - - -",
    };
    SubVoice hard{.wave = Osc::Wave::Saw, .voices = 2, .detuneCents = 7, .sub = 0.0, .cutoff = 2800, .envCutoff = 3000,
                 .filterTau = 0.1, .q = 1.0, .amp = {.attack = 0.004, .decay = 0.15, .sustain = 0.7, .release = 0.1},
                 .vibratoCents = 20, .vibratoHz = 6.5, .vibratoDelay = 0.15};
    Track& lead = s.track(subInstrument(hard), 0.32f, 0.0f, 0.25f, 0.25f);
    melody(s, lead, tune);
    // The bass has a note on every step, about 94 ms apart at four steps to a beat, so the release
    // is only 30 ms to keep them distinct.
    SubVoice run{.wave = Osc::Wave::Saw, .sub = 0.45, .cutoff = 420, .envCutoff = 1900, .filterTau = 0.05, .q = 1.6,
                .amp = {.attack = 0.002, .decay = 0.06, .sustain = 0.5, .release = 0.03}};
    Track& bass = s.track(subInstrument(run), 0.3f);
    SubVoice strings{.wave = Osc::Wave::Saw, .voices = 4, .detuneCents = 16, .cutoff = 1700, .envCutoff = 1500,
                    .filterTau = 0.1, .q = 0.7, .amp = {.attack = 0.01, .decay = 0.25, .sustain = 0.45, .release = 0.2}};
    Track& stabs = s.track(subInstrument(strings), 0.1f, -0.3f, 0.35f);
    // The upper octave comes on steps 2, 5, 8 and 11, then 13 and 15: threes against the beat that
    // tighten to twos before the bar line.
    bassLine(s, bass, chords, {"RRrRRrRRrRRrRrRr"}, 28, 0.85f);
    comp(s, stabs, chords, "X-----..X---X---", 59, 0.85f);
    // The tom has a fill but no pattern, so it is silent except on bars 3, 7, 11 and 15. The snare
    // has no fill and keeps its beat under it.
    drums(s, {
        {.sound = drum([](float v) { return kick(v, 170, 50, 0.17); }), .gain = 0.55f, .pattern = "X...X...X...X.x."},
        {.sound = drum([](float v) { return snare(v, 200, 0.12, 6000); }), .gain = 0.33f, .reverb = 0.25f,
         .pattern = "....X.......X..."},
        {.sound = drum([](float v) { return hat(v, false); }), .gain = 0.18f, .pan = 0.3f, .pattern = "xoxoxoxoxoxoxoxo"},
        {.sound = drum([](float v) { return tom(v, 110); }), .gain = 0.35f, .pan = -0.3f, .reverb = 0.2f,
         .fill = "............XxXx"},
        {.sound = drum([](float v) { return hat(v, true); }), .gain = 0.16f, .pan = -0.2f, .reverb = 0.3f,
         .pattern = "X...............", .onTheOne = true},
    });
    return s;
}

Song main6() {
    // The last bosses: faster and darker, a distorted bass, a screaming lead, a minor arp.
    const std::array chords = {"Cm", "Db", "Cm", "Db", "Ab", "Bb", "G", "G",
                                                "Cm", "Db", "Cm", "Eb", "Ab", "Fm", "G", "G"};
    Song s = song(172, chords, 0.5, 0.35f, 0.65f);
    const std::array tune = {
        "C5 - - C5 - - Eb5 - G5 - - - C6 - Bb5 -",  "Ab5 - - - F5 - - - Db5 - - - F5 - Ab5 -",
        "G5 - - G5 - - Eb5 - G5 - - - C6 - D6 -",   "Eb6 - - - Db6 - C6 - Ab5 - - - F5 - - -",
        "Eb5 - - - C5 - Eb5 - Ab5 - - - C6 - - -",  "D6 - - - Bb5 - - - F5 - - - D5 - - -",
        "B5 - - - - - - - D6 - - - G5 - - -",       "F6 - - - Eb6 - D6 - B5 - - - G5 - - -",
        "C6 - - C6 - - Bb5 - G5 - - - Eb5 - G5 -",  "F5 - - - Ab5 - - - Db6 - - - C6 - Ab5 -",
        "G5 - - - Eb5 - - - C5 - - - Eb5 - G5 -",   "Bb5 - - - G5 - - - Eb6 - - - D6 - - -",
        "C6 - - - Ab5 - - - Eb5 - - - C5 - - -",    "F5 - - - Ab5 - - - C6 - - - F6 - - -",
        "G6 - - - - - - - D6 - - - B5 - - -",       "G5 - - - Ab5 - - - B5 - - - D6 - - -",
    };
    // The slide starts 60 cents sharp, so notes drop into pitch, where Main3's lead rises into it.
    SubVoice scream{.wave = Osc::Wave::Saw, .voices = 2, .detuneCents = 12, .cutoff = 3500, .envCutoff = 3000,
                   .filterTau = 0.12, .q = 1.2, .amp = {.attack = 0.003, .decay = 0.12, .sustain = 0.75, .release = 0.1},
                   .vibratoCents = 25, .vibratoHz = 7, .vibratoDelay = 0.12, .slideFromSemis = 0.6, .slideTime = 0.02};
    Track& lead = s.track(subInstrument(scream), 0.24f, 0.05f, 0.25f, 0.3f);
    melody(s, lead, tune);
    SubVoice grind{.wave = Osc::Wave::Square, .width = 0.4, .sub = 0.5, .cutoff = 380, .envCutoff = 2200,
                  .filterTau = 0.05, .q = 2.0, .amp = {.attack = 0.002, .decay = 0.06, .sustain = 0.55, .release = 0.03}};
    Instrument grindBass = [grind](double hz, double hold, float vel) {
        Mono m = sub(hz, hold, vel, grind);
        // The clipping works on the finished note, after filter, envelope and velocity, so louder
        // notes distort more and the added overtones are not filtered away. The 2.2 drives it, the
        // 0.6 brings the level back down.
        for (float& x : m) x = softClip(x * 2.2f) * 0.6f;
        return m;
    };
    Track& bass = s.track(grindBass, 0.5f);
    SubVoice blip{.wave = Osc::Wave::Square, .width = 0.2, .cutoff = 3500, .envCutoff = 1500, .filterTau = 0.03,
                 .amp = {.attack = 0.002, .decay = 0.04, .sustain = 0.3, .release = 0.04}};
    Track& arp = s.track(subInstrument(blip), 0.08f, -0.45f, 0.2f, 0.35f);
    SubVoice dark{.wave = Osc::Wave::Saw, .voices = 3, .detuneCents = 18, .cutoff = 1100, .q = 0.6,
                 .amp = {.attack = 0.15, .decay = 0.3, .sustain = 0.8, .release = 0.3}};
    Track& pad = s.track(subInstrument(dark), 0.07f, 0.35f, 0.45f);
    // 36 is a C, so Cm and Db alternate between the two lowest roots, 36 and 37, a semitone apart.
    bassLine(s, bass, chords, {"R.RR.RR.R.RR.Rr."}, 36, 0.9f);
    arpeggios(s, arp, chords, 72, 0.8f);
    comp(s, pad, chords, "X---------------", 55, 0.8f);
    drums(s, {
        {.sound = drum([](float v) { return kick(v, 180, 48, 0.15); }), .gain = 0.55f, .pattern = "X.X...X.X.X...X."},
        {.sound = drum([](float v) { return snare(v, 210, 0.1, 6500); }), .gain = 0.32f, .reverb = 0.25f,
         .pattern = "....X.......X...", .fill = "....X.......XxXX"},
        {.sound = drum([](float v) { return hat(v, false); }), .gain = 0.17f, .pan = 0.3f, .pattern = "xoxoxoxoxoxoxoxo"},
        {.sound = drum([](float v) { return hat(v, true); }), .gain = 0.16f, .pan = -0.2f, .reverb = 0.3f,
         .pattern = "X...............", .onTheOne = true},
    });
    return s;
}

}  // namespace

namespace {
// The track's score, written down afresh (cheap: only its rendering is costly).
std::optional<Song> score(std::string_view name) {
    // The table holds functions, not songs, so a lookup writes only the track asked for. Names
    // must match exactly, and a new track needs its row here to be found.
    static constexpr struct {
        std::string_view name;
        Song (*make)();
    } kTracks[] = {
        {"Main1Sound", main1}, {"Main2Sound", main2}, {"Main3Sound", main3},
        {"Main4Sound", main4}, {"Main5Sound", main5}, {"Main6Sound", main6},
    };
    for (const auto& t : kTracks)
        if (t.name == name) return t.make();
    return std::nullopt;
}
}  // namespace

Stereo music(std::string_view name) {
    // An unknown name gives an empty Stereo instead of an error. The score is written and rendered
    // anew at each call and nothing is kept here, so a caller that plays the loop again should
    // hold on to the result.
    const std::optional<Song> s = score(name);
    return s ? s->render() : Stereo{};
}

size_t musicSamples(std::string_view name) {
    // Only the score is needed for the length, so this can be asked without paying for a render;
    // an unknown name gives 0.
    const std::optional<Song> s = score(name);
    return s ? s->loopSamples() : 0;
}

}  // namespace content::sound::recipes
