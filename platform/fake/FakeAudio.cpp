/*
 * Simulates an audio output in memory. play() appends a channel to started, advance() or finish()
 * marks it ended, and the next poll() clears live and runs its completion. A channel stopped
 * before that poll() gets no completion.
 */
#include "platform/fake/FakeAudio.h"

#include <algorithm>

namespace platform::fake {

std::shared_ptr<AudioChannel> FakeAudio::play(const Sound& sound, const PlayRequest& request,
                                              std::function<void()> onComplete) {
    auto c = std::make_shared<Channel>();
    c->sound = sound;
    c->request = request;
    c->gain_ = clampGain(request.gain);
    c->position = std::clamp<int64_t>(request.offsetMs, 0, sound.lengthMs());
    c->onComplete = std::move(onComplete);
    // An offset at or past the end, or a sound of zero length, ends at once, yet its notice still
    // waits for poll().
    if (c->position >= sound.lengthMs()) c->ended = true;
    started.push_back(c);
    return c;
}

void FakeAudio::stopAll() {
    ++stopAllCalls;
    for (auto& c : started) c->live = false;
}

void FakeAudio::poll() {
    // Notices go out in start order; a callback may start new channels (they wait for the
    // next poll even if they end at once).
    const size_t n = started.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, since the callback may call play() and make started reallocate.
        auto c = started[i];
        if (!c->live || !c->ended) continue;
        // Cleared before the callback, so a nested poll() cannot deliver the notice twice.
        c->live = false;
        if (c->onComplete) c->onComplete();
    }
}

void FakeAudio::advance(int64_t ms) {
    for (auto& c : started) {
        if (!c->live || c->ended) continue;
        c->position = std::min(c->position + ms, c->sound.lengthMs());
        if (c->position >= c->sound.lengthMs()) c->ended = true;
    }
}

void FakeAudio::finish(Channel& channel) {
    channel.position = channel.sound.lengthMs();
    channel.ended = true;
}

std::vector<std::shared_ptr<FakeAudio::Channel>> FakeAudio::live() const {
    std::vector<std::shared_ptr<Channel>> out;
    for (auto& c : started)
        if (c->live) out.push_back(c);
    return out;
}

}  // namespace platform::fake
