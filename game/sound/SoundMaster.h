#pragma once
// The sound facade the rest of the app uses: scenes and popups call playSE with an id;
// the application object alone chooses the music, mutes and pauses. It registers the
// game's 20 effects and 6 tracks and applies the stored mute when it is made.
//
// The audio output is the one given, else the platform's, else a silent one that still
// keeps time (so the layer behaves the same with no sound device).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/sound/MySoundManager.h"
#include "game/sound/SoundHost.h"
#include "platform/Audio.h"

class SoundMaster {
public:
    explicit SoundMaster(SoundHost& main, platform::AudioOutput* output = nullptr);

    void playSE(const std::string& name) { sm.playSE(name); }
    // Every sound a battle can play, made before its first step.
    void prepareBattle();
    // The library assets of the effects a battle can play (a host may have them made
    // ahead on threads of its own).
    static std::vector<std::string_view> battleEffectAssets();
    void stopSE(const std::string& name) { sm.stopSE(name); }
    void stopSEAll() { sm.stopSEAll(); }
    void chudanSEAll() { sm.chudanSEAll(); }
    void rePlaySEAll() { sm.rePlaySEAll(); }
    void volOffSE() { sm.volOffSE(); }
    void volOnSE() { sm.volOnSE(); }

    void playBGM(const std::string& name) { sm.playBGM(name); }
    void playFadeBGM(const std::string& name, int msec = 1000) { sm.playFadeBGM(name, msec); }
    void stopBGM() { sm.stopBGM(); }
    void stopFadeBGM(int msec = 1000) { sm.stopFadeBGM(msec); }
    void chudanBGM() { sm.chudanBGM(); }
    void rePlayBGM() { sm.rePlayBGM(); }
    void volOffBGM() { sm.volOffBGM(); }
    void volOnBGM() { sm.volOnBGM(); }

    void clearSE(const std::string& name) { sm.clearSE(name); }
    void clearBGM(const std::string& name) { sm.clearBGM(name); }
    void clearSEAll() { sm.clearSEAll(); }
    void clearBGMAll() { sm.clearBGMAll(); }

    // Silences every channel of the output at once (the app going to the background).
    void stopAllOutput() { output_->stopAll(); }

    // The game's sound library asset of this name (ClickSound, Main1Sound, ...), as the
    // output needs it: on one that is never heard a track is silence of the track's length
    // (the timing is all that counts there, and nothing is synthesized for it).
    static SoundAsset libraryAsset(const std::string& assetName, bool audible = true);

private:
    std::unique_ptr<platform::AudioOutput> ownOutput_;  // only when there is no other
    platform::AudioOutput* output_;

public:
    MySoundManager sm;  // declared last: it plays through output_
};
