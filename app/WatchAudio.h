#pragma once
// The replay viewer's sound: what is watched plays on the device, except while the viewer
// runs frames unseen toward a seek (quiet): then a sound played once goes to a mix that
// nothing hears and only keeps time, so a seek is no burst of a thousand effects. A looping
// track still goes to the device, or a seek that makes the battle again (its music starts
// on its first frame) would leave the rest of the battle without music.
#include <functional>
#include <memory>

#include "platform/Audio.h"
#include "platform/MemoryAudio.h"

class GatedAudio : public platform::AudioOutput {
public:
    explicit GatedAudio(platform::AudioOutput* heard) : heard_(heard), unheard_(24, false) {}
    bool quiet = false;
    std::shared_ptr<platform::AudioChannel> play(const platform::Sound& sound, const platform::PlayRequest& request,
                                                 std::function<void()> onComplete) override {
        const bool loops = request.thenFromMs >= 0;
        platform::AudioOutput* to =
            (quiet && !loops) || !heard_ ? static_cast<platform::AudioOutput*>(&unheard_) : heard_;
        return to->play(sound, request, std::move(onComplete));
    }
    void stopAll() override {
        if (heard_) heard_->stopAll();
        unheard_.stopAll();
    }
    void poll() override {
        if (heard_) heard_->poll();
        unheard_.poll();
    }
    bool silent() const override { return !heard_ || heard_->silent(); }
    bool realTime() const override { return heard_ && heard_->realTime(); }
    bool audible() const override { return heard_ && heard_->audible(); }

private:
    platform::AudioOutput* heard_;
    platform::MemoryAudio unheard_;
};
