#pragma once
// The two registries (effects and tracks), the current track and the retained effects.
//
// - Every operation that takes an id ignores ids that are not registered.
// - While the app is paused (its pause flag is 1) every operation is ignored except the
//   pause operations (chudanSEAll, chudanBGM) and the clearing operations; the owner
//   clears the flag before it resumes.
// - At most cacheSEMax effects keep their decoded sound between plays (the retained
//   effects); a new one pushes out the one started longest ago, cutting it off.
// - Track fades move one step per 100 ms of playback, checked on every frame tick.
// - Completion notices of the audio output are polled at the start of every frame; then
//   the sounds started before their sounds were made start, if those are made now.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Listener.h"
#include "game/sound/MySound.h"
#include "game/sound/SoundHost.h"
#include "platform/Audio.h"

// The retained effects, by id: a list made once with room for every registered effect,
// so retaining one never allocates.
class RetainedEffects {
public:
    size_t count(std::string_view id) const { return find(id) ? 1 : 0; }
    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    MySound* find(std::string_view id) const;
    // The one started longest ago (the first by id among those started at that moment).
    MySound* oldest() const;
    void put(MySound* sound) { list_.push_back(sound); }
    void erase(const MySound* sound) { std::erase(list_, sound); }
    void reserve(size_t n) { list_.reserve(n); }
    void clear() { list_.clear(); }

private:
    std::vector<MySound*> list_;
};

class MySoundManager {
public:
    static constexpr double VOLME_0 = 0.0;
    static constexpr double VOLME_10 = 0.1;
    static constexpr double VOLME_20 = 0.2;
    static constexpr double VOLME_30 = 0.3;
    static constexpr double VOLME_40 = 0.4;
    static constexpr double VOLME_50 = 0.5;
    static constexpr double VOLME_60 = 0.6;
    static constexpr double VOLME_70 = 0.7;
    static constexpr double VOLME_80 = 0.8;
    static constexpr double VOLME_90 = 0.9;
    static constexpr double VOLME_100 = 1.0;
    static constexpr double VOLME_110 = 1.1;
    static constexpr double VOLME_120 = 1.2;
    static constexpr double VOLME_130 = 1.3;
    static constexpr double VOLME_140 = 1.4;
    static constexpr double VOLME_150 = 1.5;
    static constexpr double VOLME_160 = 1.6;
    static constexpr double VOLME_170 = 1.7;
    static constexpr double VOLME_180 = 1.8;
    static constexpr double VOLME_190 = 1.9;
    static constexpr double VOLME_200 = 2.0;
    static constexpr double VOLME_210 = 2.1;
    static constexpr double VOLME_220 = 2.2;
    static constexpr double VOLME_230 = 2.3;
    static constexpr double VOLME_240 = 2.4;
    static constexpr double VOLME_250 = 2.5;

    MySoundManager(SoundHost& host, platform::AudioOutput& output);
    ~MySoundManager();
    MySoundManager(const MySoundManager&) = delete;
    MySoundManager& operator=(const MySoundManager&) = delete;

    std::map<std::string, std::unique_ptr<MySound>> mySoundSEArr;
    std::map<std::string, std::unique_ptr<MySound>> mySoundBGMArr;
    std::string nowBGM;
    RetainedEffects cacheSEArray;
    int cacheSEMax = 5;

    // Registration: an empty or repeated id is ignored; the volume is capped at 2.5 and
    // the pass count raised to at least 1.
    void addSE(const std::string& id, SoundAsset asset, double startTime, int loops, double vol);
    void addBGM(const std::string& id, SoundAsset asset, double startTime, int loops, double vol);

    void playSE(const std::string& name);
    void stopSE(const std::string& name);
    void stopSEAll();
    void chudanSEAll();
    void rePlaySEAll();
    void volOffSE();
    void volOnSE();

    void playBGM(const std::string& name);
    void playFadeBGM(const std::string& name, int msec = 1000);
    void stopBGM();
    void stopFadeBGM(int msec = 1000);
    void chudanBGM();
    void rePlayBGM();
    void volOffBGM();
    void volOnBGM();

    void clearSE(const std::string& name);
    void clearBGM(const std::string& name);
    void clearSEAll();
    void clearBGMAll();

    // The frame tick: advances the fades of the playing tracks.
    void fadeTick();

    platform::AudioOutput& output() { return output_; }
    // Has the sound of this effect or track made now, ahead of its first start, so no
    // frame that starts it makes it (the library keeps what it made; a real-time output
    // has it made ahead of the rest, off the frame).
    void prepare(const std::string& id);
    MySound* findSE(const std::string& name) const;
    MySound* findBGM(const std::string& name) const;
    // Called by a sound when it stops: it is no longer retained.
    void _forgetRetained(const MySound& sound);
    // Called by a sound started before its sound was made, and when it stops waiting.
    void _wait(MySound& sound);
    void _stopWaiting(const MySound& sound);

private:
    bool paused() const { return host_.chudanFlg() == 1; }
    void startBGM(const std::string& name, int fadeInMsec);
    void endCurrentBGM();

    void startWaiting();

    SoundHost& host_;
    platform::AudioOutput& output_;
    std::vector<MySound*> waiting_;  // started before their sounds were made, in start order
    engine::ListenerToken pollToken_, tickToken_;
};
