/*
 * Mixes voices kept in reusable slots. start() fills a slot and returns an id built from its index
 * and generation; later calls go through find(), which rejects an id whose generation has moved
 * on. render() advances each voice with mixVoice(), which changes its state at the end of the
 * sound or of a release ramp, and then limits the sum. collectEnded() has to be called regularly,
 * since it reports the ends and alone turns finished slots back to Free.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

Mixer::Mixer(size_t reserveVoices) { voices_.reserve(reserveVoices); }

Mixer::VoiceId Mixer::idOf(size_t index, uint32_t generation) {
    // The added 1 keeps 0 free to mean no voice: index 2 with generation 5 gives 0x500000003.
    return (static_cast<uint64_t>(generation) << 32) | static_cast<uint64_t>(index + 1);
}

Mixer::Voice* Mixer::find(VoiceId id) {
    size_t index = static_cast<size_t>(id & 0xffffffffu);
    if (index == 0 || index > voices_.size()) return nullptr;
    Voice& v = voices_[index - 1];
    if (v.generation != static_cast<uint32_t>(id >> 32) || v.state == State::Free) return nullptr;
    return &v;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

void Mixer::rampTo(Voice& v, float target) {
    v.target = target;
    v.rampLeft = kRampFrames;
    // Starts from the current gain, so a change in the middle of a ramp bends it without a jump.
    v.step = (target - v.gain) / static_cast<float>(kRampFrames);
}

Mixer::VoiceId Mixer::start(const Sound& sound, int64_t fromFrame, double gain, int64_t thenFromFrame,
                            bool fadeIn) {
    size_t index = 0;
    while (index < voices_.size() && voices_[index].state != State::Free) ++index;
    if (index == voices_.size()) voices_.emplace_back();
    Voice& v = voices_[index];
    // Carried across the reset below; starting again from 0 would make old ids of this slot valid.
    uint32_t generation = v.generation + 1;
    v = Voice{};
    v.generation = generation;
    v.sound = sound;
    v.data = sound.pcm ? sound.pcm->data() : nullptr;
    v.frames = static_cast<int64_t>(sound.frames());
    v.pos = std::clamp<int64_t>(fromFrame, 0, v.frames);
    // A point at or past the end becomes v.frames, which mixVoice() treats as no continuation.
    v.thenFrom = thenFromFrame < 0 ? -1 : std::min(thenFromFrame, v.frames);
    v.state = State::Playing;
    float g = static_cast<float>(clampGain(gain));
    if (fadeIn) {
        v.gain = 0;
        rampTo(v, g);
    } else {
        v.gain = v.target = g;
    }
    return idOf(index, generation);
}

Mixer::VoiceId Mixer::claim(VoiceId continuing, double gain, int64_t thenFromFrame) {
    Voice* v = find(continuing);
    if (!v || v->state != State::Continuing) return 0;
    ++v->generation;
    v->state = State::Playing;
    // The new id starts with no end behind it, so this pass can report its own end and position()
    // follows pos again.
    v->endPending = false;
    v->atEnd = false;
    v->thenFrom = thenFromFrame < 0 ? -1 : std::min(thenFromFrame, v->frames);
    rampTo(*v, static_cast<float>(clampGain(gain)));
    return idOf(static_cast<size_t>(v - voices_.data()), v->generation);
}

void Mixer::setGain(VoiceId id, double gain) {
    Voice* v = find(id);
    if (!v || v->state != State::Playing) return;
    rampTo(*v, static_cast<float>(clampGain(gain)));
}

int64_t Mixer::position(VoiceId id) const {
    const Voice* v = find(id);
    if (!v) return -1;
    // A continuing voice has already jumped back to thenFrom, yet its old id must still report the
    // full length.
    return v->atEnd ? v->frames : v->pos;
}

bool Mixer::sounding(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->state == State::Playing;
}

void Mixer::stop(VoiceId id) {
    Voice* v = find(id);
    // stopAll() builds ids from current generations and so reaches voices already fading;
    // returning here keeps their ramp from restarting.
    if (!v || v->state == State::Releasing || v->state == State::Spent) return;
    ++v->generation;  // the id goes stale at once
    v->endPending = false;
    // An ended voice has nothing left to fade; Spent leaves the slot for collectEnded() to free.
    if (v->state == State::Ended) {
        v->state = State::Spent;
        return;
    }
    v->state = State::Releasing;
    rampTo(*v, 0.0f);
}

void Mixer::stopAll() {
    for (size_t i = 0; i < voices_.size(); ++i) stop(idOf(i, voices_[i].generation));
}

void Mixer::mixVoice(Voice& v, float* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        if (v.state != State::Playing && v.state != State::Continuing && v.state != State::Releasing) return;
        int64_t avail = v.frames - v.pos;
        if (avail <= 0) {
            if (v.state == State::Playing) {
                v.endPending = true;
                v.atEnd = true;
                if (v.thenFrom >= 0 && v.thenFrom < v.frames) {
                    v.state = State::Continuing;
                    // The loop goes on filling the same buffer from the new position, which is
                    // what makes the join gapless.
                    v.pos = v.thenFrom;
                    continue;
                }
                v.state = State::Ended;
            } else {
                // No endPending here: a stopped voice gives no notice, and an unclaimed
                // continuation has its one notice from the first end.
                v.state = v.state == State::Releasing ? State::Spent : State::Ended;
            }
            return;
        }
        size_t n = std::min(frames - done, static_cast<size_t>(avail));
        // A sound of silence holds no samples: it keeps time and adds nothing.
        const int16_t* src = v.data ? v.data + 2 * v.pos : nullptr;
        constexpr float kScale = 1.0f / 32768.0f;
        if (v.rampLeft > 0) {
            // Only the ramped part is mixed in this pass. With 512 frames asked and 128 left to
            // ramp, the next pass mixes the other 384 at constant gain.
            size_t m = std::min<size_t>(n, v.rampLeft);
            float g = v.gain;
            for (size_t i = 0; i < m; ++i) {
                g += v.step;
                if (out && src) {
                    out[2 * (done + i)] += static_cast<float>(src[2 * i]) * (g * kScale);
                    out[2 * (done + i) + 1] += static_cast<float>(src[2 * i + 1]) * (g * kScale);
                }
            }
            v.rampLeft -= static_cast<uint32_t>(m);
            // Landing on the target itself drops the rounding error gathered over the steps.
            v.gain = v.rampLeft == 0 ? v.target : g;
            v.pos += static_cast<int64_t>(m);
            done += m;
            if (v.rampLeft == 0 && v.state == State::Releasing) {
                v.state = State::Spent;
                return;
            }
            continue;
        }
        const float k = v.gain * kScale;
        if (out && src && k != 0.0f) {
            float* dst = out + 2 * done;
            const size_t count = 2 * n;
            for (size_t i = 0; i < count; ++i) dst[i] += static_cast<float>(src[i]) * k;
        }
        v.pos += static_cast<int64_t>(n);
        done += n;
    }
}

void Mixer::render(float* out, size_t frames) {
    if (out) std::memset(out, 0, 2 * frames * sizeof(float));
    for (Voice& v : voices_) mixVoice(v, out, frames);
    // Without a buffer there are no peaks to measure, so the bus gain stays as it was.
    if (!out) return;
    // The limiter: instant attack on the louder channel of each frame, smooth release.
    static const double release = 1.0 - std::exp(-1000.0 / (kReleaseMs * kAudioRate));
    double g = busGain_;
    for (size_t i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        const double peak = std::max(std::fabs(l), std::fabs(r));
        // From a gain of 1, a peak of 1.94 gives 0.97 / 1.94 = 0.5. Both channels share the gain,
        // which keeps the stereo balance.
        if (peak * g > kCeiling) g = kCeiling / peak;
        if (g < 1.0) {
            // The clamp catches float rounding that could land just above the ceiling.
            l = std::clamp(static_cast<float>(l * g), -kCeiling, kCeiling);
            r = std::clamp(static_cast<float>(r * g), -kCeiling, kCeiling);
            g += (1.0 - g) * release;
            if (g > 0.99999) g = 1.0;  // recovered: the mix passes unchanged again
        }
    }
    busGain_ = g;
}

void Mixer::collectEnded(std::vector<Ended>& into, std::vector<Sound>& released) {
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        // Reported before the slot is freed, because the id needs the generation the voice ended
        // with. A continuing voice is reported but keeps its slot and sound.
        if (v.endPending) {
            v.endPending = false;
            into.push_back({idOf(i, v.generation), v.state == State::Continuing});
        }
        if (v.state == State::Ended || v.state == State::Spent) {
            released.push_back(std::move(v.sound));
            uint32_t generation = v.generation + 1;
            v = Voice{};
            v.generation = generation;
        }
    }
}

size_t Mixer::activeVoices() const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(),
                                             [](const Voice& v) { return v.state != State::Free; }));
}

}  // namespace platform
