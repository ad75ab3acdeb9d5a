#pragma once
// One registered sound: its asset, its single playback channel and its play, pause, mute
// and fade state.
//
// States: unloaded (no decoded sound, no channel), playing (both), finished (decoded sound
// kept, no channel), paused (neither; chudanFlg 1 and chudan_position kept), waiting
// (started on a real-time output before its sound was made: playFlg 1, no channel; the
// manager starts it on the first frame its sound is there). A start cuts
// off the id's previous channel, so one id never sounds twice at once. A muted sound still
// runs, at volume 0. The decoded sound is made on the first start and let go on stop and
// pause.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

class MySoundManager;

// A library asset: instantiating it gives its decoded sound (shared, made once), waiting
// for it to be made if need be. ifMade, when given, never waits: it gives the sound if it
// is made already, else nothing (and has it made ahead of others); a real-time output
// uses it, so no frame waits for a sound.
struct SoundAsset {
    std::string name;
    std::function<platform::Sound()> instantiate;
    std::function<platform::Sound()> ifMade = {};
};

class MySound {
public:
    MySound(MySoundManager& owner, std::string namae, SoundAsset asset, double startTime, int loops,
            double defVol);
    ~MySound();
    MySound(const MySound&) = delete;
    MySound& operator=(const MySound&) = delete;

    std::string namae;
    SoundAsset asset;
    platform::Sound sound;                           // decoded sound, or none
    std::shared_ptr<platform::AudioChannel> channel;  // at most one
    double defVol;
    double startTime;  // ms into the asset where every pass starts
    int loops;
    int loop_cnt = 0;
    int playFlg = 0;
    int offFlg = 0;
    int chudanFlg = 0;
    int chudan_position = -1;
    int rePlayFlg = 0;
    double lastPlayTime = 0;  // wall-clock ms of the last start
    int fadeFlg = 0;          // 0 none, 1 fading out, 2 fading in
    std::vector<double> fadeArray;
    int fadeLen = 0;
    int fadeCnt = 0;
    int nowPos = 0;
    bool waiting = false;  // started before its sound was made
    int waitingFade = -1;  // the fade-in the waiting start asked for

    // Starts a pass (or resumes, when rePlayFlg is 1). fadeInMsec >= 0 starts a fade-in.
    void _play(int fadeInMsec = -1);
    void _stop();
    void _chudan();   // pause: keep the position (and the fade) for _rePlay
    void _rePlay();   // resume a paused sound from its position
    void _volOff();
    void _volOn();
    void _fadeOut(int msec);  // only while a channel plays
    // One frame tick of the fade; true when a fade-out has run its course.
    bool _fadeStep();
    void _clear();
    // A waiting sound whose sound is made now starts (true); else it waits on (false).
    bool _startIfMade();

private:
    void onPassEnd(uint64_t serial);

    MySoundManager& owner_;
    uint64_t serial_ = 0;  // counts starts and stops; an old channel's notice is ignored
};
