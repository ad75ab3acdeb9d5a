#include "platform/MixerOutput.h"

#include <algorithm>
#include <cstring>

#include "engine/Runtime.h"

namespace platform {

struct MixerOutput::Shared {
    mutable std::mutex mutex;
    Mixer mixer;
    std::function<int64_t()> clock;  // set: no device, voices follow this clock
    int64_t clockMs = 0;
    bool muted = false;

    // Moves the voices on to the clock's present (clock mode only); mutex held.
    void sync() {
        if (!clock) return;
        int64_t now = clock();
        // Only a positive difference is rendered: a negative one cast to size_t would move the
        // voices on by an enormous count.
        if (now > clockMs) mixer.render(nullptr, static_cast<size_t>(msToFrames(now - clockMs)));
        clockMs = now;  // a clock that went back (a new runtime) is simply followed
    }
};

namespace {

// Shares ownership of the mixer state, so a handle that outlives the output can still lock and
// query it. The live flag and frozen position are used outside the mutex and belong to the frame
// thread.
class MixerChannel final : public AudioChannel {
public:
    MixerChannel(std::shared_ptr<MixerOutput::Shared> shared, Mixer::VoiceId id, double gain)
        : shared_(std::move(shared)), id_(id), gain_(clampGain(gain)) {}

    int64_t positionMs() const override {
        if (!live_) return frozenMs_;
        std::lock_guard lock(shared_->mutex);
        shared_->sync();
        int64_t p = shared_->mixer.position(id_);
        return p < 0 ? frozenMs_ : framesToMs(p);
    }
    double gain() const override { return gain_; }
    void setGain(double gain) override {
        gain_ = clampGain(gain);
        if (!live_) return;
        std::lock_guard lock(shared_->mutex);
        shared_->mixer.setGain(id_, gain_);
    }
    void stop() override {
        if (!live_) return;
        std::lock_guard lock(shared_->mutex);
        shared_->sync();
        // Read before the voice is stopped, so the channel keeps reporting where it was cut; a
        // negative answer leaves the earlier value.
        int64_t p = shared_->mixer.position(id_);
        if (p >= 0) frozenMs_ = framesToMs(p);
        shared_->mixer.stop(id_);
        live_ = false;
    }
    bool playing() const override { return live_; }

    // Called by the output: the channel completed or was stopped with everything else.
    void finish(int64_t atMs) {
        // Takes no lock, because stopAll() calls it with the mutex already held.
        frozenMs_ = atMs;
        live_ = false;
    }
    // Made a fresh channel again, for a new start (only once no one else holds it).
    void reuse(Mixer::VoiceId id, double gain) {
        id_ = id;
        gain_ = clampGain(gain);
        live_ = true;
        frozenMs_ = 0;
    }
    Mixer::VoiceId id() const { return id_; }

private:
    std::shared_ptr<MixerOutput::Shared> shared_;
    Mixer::VoiceId id_;
    double gain_;
    bool live_ = true;
    int64_t frozenMs_ = 0;
};

}  // namespace

// Room for as many sounds at once as a game has ids, and their channels made ahead, so a
// start, an end and its notice take no heap allocation even the first time that many play.
MixerOutput::MixerOutput() : shared_(std::make_shared<Shared>()) {
    constexpr size_t kVoices = 32;
    records_.reserve(kVoices);
    spare_.reserve(kVoices);
    ended_.reserve(kVoices);
    delivering_.reserve(kVoices);
    released_.reserve(kVoices);
    for (size_t i = 0; i < kVoices; ++i) spare_.push_back(std::make_shared<MixerChannel>(shared_, 0, 0));
}
MixerOutput::~MixerOutput() = default;

std::shared_ptr<AudioChannel> MixerOutput::play(const Sound& sound, const PlayRequest& request,
                                                std::function<void()> onComplete) {
    const int64_t from = msToFrames(request.offsetMs < 0 ? 0 : request.offsetMs);
    const int64_t then = request.thenFromMs >= 0 ? msToFrames(request.thenFromMs) : -1;
    Mixer::VoiceId id = 0;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->sync();
        // A claim needs the same sample buffer and the exact continuation frame. A sound played
        // with thenFromMs 2000 and replayed from its callback at offsetMs 2000 carries on in the
        // same voice; at offsetMs 0 it gets a new one, and poll() stops the old.
        if (pending_.voice && !pending_.claimed && pending_.pcm == sound.pcm.get() && pending_.fromFrames == from) {
            id = shared_->mixer.claim(pending_.voice, request.gain, then);
            // A refused claim returns 0, which leaves the continuation unclaimed and falls through
            // to a normal start.
            pending_.claimed = id != 0;
        }
        // Starting mid-sound ramps in so the cut does not click; a start at 0 keeps its attack.
        if (!id) id = shared_->mixer.start(sound, from, request.gain, then, from > 0);
    }
    std::shared_ptr<MixerChannel> channel;
    if (!spare_.empty()) {
        channel = std::static_pointer_cast<MixerChannel>(std::move(spare_.back()));
        spare_.pop_back();
        channel->reuse(id, request.gain);
    } else {
        channel = std::make_shared<MixerChannel>(shared_, id, request.gain);
    }
    Record record{id, channel, std::move(onComplete), sound, then};
    // A record with the same id is replaced, so poll() finds at most one for each voice.
    auto it = std::find_if(records_.begin(), records_.end(), [id](const Record& r) { return r.id == id; });
    if (it != records_.end()) *it = std::move(record);
    else records_.push_back(std::move(record));
    return channel;
}

void MixerOutput::spare(std::shared_ptr<AudioChannel>&& channel) {
    // A count of 1 means no caller holds the handle; recycling a held one would tie the old handle
    // to the next sound.
    if (channel && channel.use_count() == 1) spare_.push_back(std::move(channel));
    channel.reset();
}

void MixerOutput::stopAll() {
    std::lock_guard lock(shared_->mutex);
    shared_->sync();
    for (Record& record : records_) {
        auto* channel = static_cast<MixerChannel*>(record.channel.get());
        if (!channel->playing()) continue;  // stopped already: keeps where it stopped
        int64_t p = shared_->mixer.position(record.id);
        channel->finish(p >= 0 ? framesToMs(p) : 0);
    }
    shared_->mixer.stopAll();
    for (Record& record : records_) spare(std::move(record.channel));
    // The callbacks go with the records: a sound ended by stopAll() gives no completion notice.
    records_.clear();
    // When called from a completion callback, this keeps a later play() from claiming the stopped
    // voice and poll() from stopping it again.
    pending_.claimed = true;
}

void MixerOutput::poll() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->sync();
        ended_.clear();
        shared_->mixer.collectEnded(ended_, released_);
    }
    released_.clear();  // the sounds of finished voices are let go here, unlocked
    delivering_ = ended_;  // callbacks may play and stop
    for (const Mixer::Ended& e : delivering_) {
        auto it = std::find_if(records_.begin(), records_.end(), [&e](const Record& r) { return r.id == e.id; });
        if (it == records_.end()) {  // stopped meanwhile: no notice, and no further pass
            if (e.continuing) {
                std::lock_guard lock(shared_->mutex);
                shared_->mixer.stop(e.id);
            }
            continue;
        }
        // Moved out and erased before the callback, which may call play() or stopAll() and so
        // invalidate the iterator. The local copy also keeps the sample buffer alive while its
        // address is compared.
        Record record = std::move(*it);
        records_.erase(it);
        // Finished before the callback, so inside onComplete the channel already reads as not
        // playing and at full length.
        if (auto* channel = static_cast<MixerChannel*>(record.channel.get())) channel->finish(record.sound.lengthMs());
        if (e.continuing) pending_ = Continuation{e.id, record.sound.pcm.get(), record.thenFromFrames, false};
        if (record.onComplete) record.onComplete();
        // Nobody took the continuation during the callback, so the voice is stopped; otherwise it
        // would sound on with no channel to control it.
        if (e.continuing && !pending_.claimed) {
            std::lock_guard lock(shared_->mutex);
            shared_->mixer.stop(e.id);
        }
        // A continuation can be claimed only while its own callback runs.
        pending_ = Continuation{};
        spare(std::move(record.channel));
    }
    // Channels stopped by their owner leave their records behind; drop them here.
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->channel->playing()) {
            ++it;
            continue;
        }
        spare(std::move(it->channel));
        it = records_.erase(it);
    }
}

bool MixerOutput::silent() const {
    std::lock_guard lock(shared_->mutex);
    // Reports clock mode only; a muted device output is not silent in this sense.
    return static_cast<bool>(shared_->clock);
}

void MixerOutput::render(float* out, size_t frames) {
    std::lock_guard lock(shared_->mutex);
    // The device gets zeros and the voices stay put, since sync() already moves them and rendering
    // here would count the time twice.
    if (shared_->clock) {
        std::memset(out, 0, 2 * frames * sizeof(float));
        return;
    }
    if (shared_->muted) {
        shared_->mixer.render(nullptr, frames);
        std::memset(out, 0, 2 * frames * sizeof(float));
        return;
    }
    shared_->mixer.render(out, frames);
}

void MixerOutput::advance(size_t frames) {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->clock) shared_->mixer.render(nullptr, frames);
}

void MixerOutput::runOnClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(shared_->mutex);
    shared_->clock = std::move(nowMs);
    // Starts counting from the present reading; with the clock at 60000 and clockMs left at 0, the
    // first sync would skip a minute. An empty function returns to device mode.
    shared_->clockMs = shared_->clock ? shared_->clock() : 0;
}

size_t MixerOutput::activeVoices() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->mixer.activeVoices();
}

void MixerOutput::setMuted(bool muted) {
    std::lock_guard lock(shared_->mutex);
    shared_->muted = muted;
}

void MixerOutput::runOnAppClock() {
    // The runtime is looked up at each reading, so one installed or replaced later is picked up.
    runOnClock([] { return engine::Runtime::has() ? engine::Runtime::get().clock().appMs() : int64_t{0}; });
}

SilentAudio::SilentAudio() { runOnAppClock(); }

}  // namespace platform
