#include "content/sound/Sequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace content::sound {

int noteNumber(std::string_view name) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return -1;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int n = kSemitone[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') n += 1, ++i;
    else if (name[i] == 'b') n -= 1, ++i;
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    return n + 12 * (name[i] - '0' + 1);
}

Song::Song(double bpm, int bars, int stepsPerBeat, int beatsPerBar)
    : bpm_(bpm), bars_(bars), stepsPerBeat_(stepsPerBeat), beatsPerBar_(beatsPerBar) {}

Track& Song::track(Instrument instrument, float gain, float pan, float reverbSend, float echoSend) {
    tracks_.push_back(Track{std::move(instrument), gain, pan, reverbSend, echoSend, {}});
    return tracks_.back();
}

void Song::note(Track& t, double step, double length, double midi, float vel) {
    t.notes.push_back({step, length, midi, vel});
}

int Song::line(Track& t, int fromStep, std::string_view steps, float vel, int transpose) {
    int step = fromStep;
    std::vector<size_t> sounding;  // indices of the notes a '-' extends
    size_t i = 0;
    while (i < steps.size()) {
        while (i < steps.size() && (steps[i] == ' ' || steps[i] == '|')) ++i;
        if (i >= steps.size()) break;
        size_t j = i;
        while (j < steps.size() && steps[j] != ' ' && steps[j] != '|') ++j;
        std::string_view token = steps.substr(i, j - i);
        i = j;
        if (token == "-") {
            for (size_t k : sounding) t.notes[k].length += 1;
        } else if (token == ".") {
            sounding.clear();
        } else {
            sounding.clear();
            size_t a = 0;
            while (a <= token.size()) {
                size_t b = token.find('+', a);
                if (b == std::string_view::npos) b = token.size();
                int n = noteNumber(token.substr(a, b - a));
                if (n >= 0) {
                    sounding.push_back(t.notes.size());
                    note(t, step, 1, n + transpose, vel);
                }
                a = b + 1;
            }
        }
        ++step;
    }
    return step;
}

int Song::hits(Track& t, int fromStep, std::string_view steps, double midi) {
    int step = fromStep;
    for (char c : steps) {
        if (c == '|' || c == ' ') continue;
        float vel = c == 'X' ? 1.0f : c == 'x' ? 0.75f : c == 'o' ? 0.4f : 0.0f;
        if (vel > 0) note(t, step, 1, midi, vel);
        ++step;
    }
    return step;
}

size_t Song::loopSamples() const { return samplesOf(totalSteps() * stepSeconds()); }

size_t Song::sampleAt(double step) const {
    // Within each beat the first half stretches and the second shrinks, so the off-beat
    // eighth moves `swing` steps late and the beat still ends on time.
    const double beat = std::floor(step / stepsPerBeat_) * stepsPerBeat_;
    const double p = step - beat, half = stepsPerBeat_ / 2.0, d = std::clamp(swing, 0.0, half * 0.9);
    const double q = p < half ? p * (half + d) / half : half + d + (p - half) * (half - d) / half;
    return samplesOf((beat + q) * stepSeconds());
}

Stereo Song::render() const {
    const size_t loop = loopSamples();
    Stereo dry(loop);
    // The echo and the reverb listen in mono, so their sends are mono. Each buffer is let
    // go as soon as it has been used (a track is megabytes of samples a buffer).
    std::vector<float> reverbIn(loop), echoIn(loop);
    {
        std::vector<float> bus(loop);
        std::map<std::tuple<long, long, long>, Mono> cache;  // repeated notes are rendered once
        for (const Track& t : tracks_) {
            // Each track's notes go onto one mono bus, wrapping round the end of the loop...
            std::fill(bus.begin(), bus.end(), 0.0f);
            cache.clear();
            for (const Note& n : t.notes) {
                const double hold = n.length * stepSeconds();
                auto key = std::make_tuple(std::lround(n.midi * 100), std::lround(hold * 1e4), std::lround(n.vel * 1000));
                auto it = cache.find(key);
                if (it == cache.end()) it = cache.emplace(key, t.instrument(midiHz(n.midi), hold, n.vel)).first;
                const Mono& m = it->second;
                for (size_t i = 0, p = sampleAt(n.step) % loop; i < m.size(); ++i) {
                    bus[p] += m[i];
                    if (++p == loop) p = 0;
                }
            }
            // ...which is then panned into the mix and fed to the sends.
            const auto [gl, gr] = panGains(t.pan, t.gain);
            const float toReverb = t.gain * t.reverbSend, toEcho = t.gain * t.echoSend;
            for (size_t i = 0; i < loop; ++i) {
                dry.l[i] += bus[i] * gl;
                dry.r[i] += bus[i] * gr;
            }
            if (toReverb > 0)
                for (size_t i = 0; i < loop; ++i) reverbIn[i] += bus[i] * toReverb;
            if (toEcho > 0)
                for (size_t i = 0; i < loop; ++i) echoIn[i] += bus[i] * toEcho;
        }
    }
    {
        Stereo echoes = echoWet(echoIn, echoSec, echoFeedback, echoDampHz, true);
        std::vector<float>().swap(echoIn);
        // Echoes go to the reverb too, so they sit in the same room.
        for (size_t i = 0; i < loop; ++i) reverbIn[i] += 0.25f * (echoes.l[i] + echoes.r[i]);
        dry.add(echoes, 0);
    }
    {
        Stereo room = reverbWet(reverbIn, reverbRoom, reverbDamp, true);
        std::vector<float>().swap(reverbIn);
        dry.add(room, 0, reverbLevel);
    }
    // Take out any offset over the whole loop (a filter would need to wrap round too).
    for (auto* ch : {&dry.l, &dry.r}) {
        double mean = 0;
        for (float x : *ch) mean += x;
        mean /= static_cast<double>(loop);
        for (float& x : *ch) x -= static_cast<float>(mean);
    }
    return dry;
}

}  // namespace content::sound
