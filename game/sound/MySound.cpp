/*
 * Plays one sound pass by pass on a single channel. _play gets the decoded sound, picks the gain
 * and opens the channel; onPassEnd then either starts the next pass or finishes. When the sound is
 * not made yet, the object queues itself with its manager, which retries through _startIfMade.
 * Pausing is a _stop that keeps position and fade, and _rePlay feeds them back into _play.
 */
#include "game/sound/MySound.h"

#include <cmath>

#include "engine/Runtime.h"
#include "game/sound/MySoundManager.h"

MySound::MySound(MySoundManager& owner, std::string namae_, SoundAsset asset_, double startTime_, int loops_,
                 double defVol_)
    : namae(std::move(namae_)),
      asset(std::move(asset_)),
      defVol(defVol_),
      startTime(startTime_),
      loops(loops_),
      owner_(owner) {}

// The manager's waiting list holds raw pointers, so a waiting sound must leave it before it dies.
MySound::~MySound() {
    if (channel) channel->stop();
    if (waiting) owner_._stopWaiting(*this);
}

void MySound::_play(int fadeInMsec) {
    // True when blocking on the asset is acceptable: the output is not real-time, or the asset has
    // no ifMade to ask instead.
    const bool mayWait = !owner_.output().realTime() || !asset.ifMade;
    if (!sound && !mayWait) sound = asset.ifMade();
    else if (!sound && asset.instantiate) sound = asset.instantiate();
    if (channel) {
        channel->stop();
        channel.reset();
    }
    if (!sound && !mayWait) {
        // Not made yet: start on the first frame it is, rather than hold this frame up.
        if (!waiting) owner_._wait(*this);
        waiting = true;
        waitingFade = fadeInMsec;
        playFlg = 1;
        lastPlayTime = static_cast<double>(engine::Runtime::get().clock().wallMs());
        return;
    }
    const bool resume = rePlayFlg == 1;
    double vol = defVol;
    if (offFlg == 1) {
        vol = 0;  // muted: runs silently, the fade state untouched
    } else {
        if (!resume) nowPos = 0;
        // One fade step per 100 ms: 500 ms gives n = 5 and six gains, from 0 up to defVol. A
        // negative fadeInMsec asks for no new fade, so a next pass or a resume carries on at
        // fadeArray[fadeCnt].
        const int n = fadeInMsec / 100;
        if (fadeInMsec >= 0 && n >= 1) {
            fadeArray.assign(n + 1, 0.0);
            for (int i = 0; i <= n; ++i) fadeArray[i] = std::min(defVol, defVol * i / n);
            fadeLen = n;
            fadeCnt = 0;
            fadeFlg = 2;
            vol = 0;
        } else if (fadeInMsec >= 0) {
            fadeFlg = 0;  // a fade shorter than one step: start at full volume
        } else if (fadeFlg != 0 && fadeCnt >= 0 && fadeCnt < static_cast<int>(fadeArray.size())) {
            vol = fadeArray[fadeCnt];
        }
    }
    platform::PlayRequest request;
    request.offsetMs = static_cast<int64_t>(resume ? chudan_position : startTime);
    request.gain = vol;
    // Another pass follows this one: let the output join them without a gap.
    if (loops - loop_cnt > 1) request.thenFromMs = static_cast<int64_t>(startTime);
    // The callback carries this start's number; any later start or stop changes serial_, so a late
    // notice from an old channel cannot count as a pass.
    const uint64_t serial = ++serial_;
    channel = owner_.output().play(sound, request, [this, serial] { onPassEnd(serial); });
    playFlg = 1;
    // A resume that had to wait returned earlier with this flag still 1, so its later start still
    // uses chudan_position.
    rePlayFlg = 0;
    lastPlayTime = static_cast<double>(engine::Runtime::get().clock().wallMs());
}

// With loops = 2, the first end makes loop_cnt 1 and plays again; the second makes it 2 and
// finishes, keeping the decoded sound for a quick restart.
void MySound::onPassEnd(uint64_t serial) {
    if (serial != serial_) return;
    loop_cnt += 1;
    if (loop_cnt >= loops) {
        channel.reset();
        playFlg = 0;
    } else {
        _play();
    }
}

// True tells the manager to drop the list entry, so this must not call _stopWaiting itself while
// the manager walks the list.
bool MySound::_startIfMade() {
    if (!waiting) return true;
    sound = asset.ifMade();
    if (!sound) return false;
    waiting = false;
    _play(waitingFade);
    return true;
}

void MySound::_stop() {
    ++serial_;
    if (waiting) {
        waiting = false;
        chudan_position = -1;  // it never sounded: a resume starts it afresh
        owner_._stopWaiting(*this);
    }
    playFlg = 0;
    chudanFlg = 0;
    loop_cnt = 0;
    fadeFlg = 0;
    if (channel) {
        // Read before the channel is stopped and released; _rePlay uses it as the resume offset.
        chudan_position = static_cast<int>(channel->positionMs());
        channel->stop();
        channel.reset();
    }
    sound = {};
    owner_._forgetRetained(*this);
}

void MySound::_chudan() {
    if (chudanFlg == 1) return;  // a second pause keeps the first position
    if (playFlg != 1) {
        _stop();
        return;
    }
    // _stop clears fadeFlg and chudanFlg, so the fade is saved before it and both are set after
    // it.
    const int flg = fadeFlg, cnt = fadeCnt;
    _stop();
    chudanFlg = 1;
    fadeFlg = flg;
    fadeCnt = cnt;
}

void MySound::_rePlay() {
    if (chudanFlg != 1) return;
    chudanFlg = 0;
    if (chudan_position >= 0) rePlayFlg = 1;
    _play();
}

// offFlg outlasts the channel, so sounds started while muted also run at gain 0.
void MySound::_volOff() {
    offFlg = 1;
    if (playFlg == 1 && channel) channel->setGain(0);
}

void MySound::_volOn() {
    offFlg = 0;
    if (playFlg == 1 && channel) channel->setGain(defVol);
}

void MySound::_fadeOut(int msec) {
    const int n = msec / 100;
    if (n < 1) return;  // the manager stops the track at once instead
    // Starting from the current gain lets a fade-out take over from an unfinished fade-in without
    // a jump.
    const double v = channel ? channel->gain() : 0.0;
    fadeArray.assign(n + 1, 0.0);
    for (int i = 0; i <= n; ++i) fadeArray[i] = std::max(0.0, v - v * i / n);
    fadeLen = n;
    fadeCnt = 0;
    fadeFlg = 1;
}

bool MySound::_fadeStep() {
    if (fadeFlg == 0 || playFlg != 1 || !channel) return false;
    // Position 101 to 200 ms is step 2. A tick within the same step does nothing, and a tick that
    // skips several steps still moves the fade by one entry.
    const int step = static_cast<int>(std::ceil(static_cast<double>(channel->positionMs()) / 100.0));
    if (step == nowPos) return false;
    if (offFlg == 1 && channel->gain() == 0) return false;  // fades stand still while muted
    nowPos = step;
    fadeCnt += 1;
    if (fadeCnt >= fadeLen) {
        if (fadeFlg == 2) {
            channel->setGain(defVol);
            fadeFlg = 0;
            return false;
        }
        return true;  // the fade-out is done; the manager stops the track
    }
    channel->setGain(fadeArray[fadeCnt]);
    return false;
}

// A paused sound has neither, so clearing leaves its position alone and it can still resume.
void MySound::_clear() {
    if (sound || waiting) _stop();
}
