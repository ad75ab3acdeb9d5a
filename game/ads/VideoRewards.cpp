/*
 * Decides when a video ad plays, which network is tried first, and what the game does around it.
 * The settings arrive through createAdmob, which sets up the bridge and preloads one ad of each
 * kind. A request goes through play: order draws the networks to try, the first one ready is
 * shown, and _videoStart pauses the owner. onClosed undoes this, answers the caller and loads the
 * next ad. videoPlaying_ allows one video at a time, and isAdmobCreated must be true before
 * bridge_ is used for playing.
 */
#include "game/ads/VideoRewards.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/ads/Appjisha.h"
#include "game/ads/Zengamen.h"
#include "game/save/SaveRead.h"
#include "game/shell/Main.h"
#include "platform/Platform.h"

namespace {
VideoRewards* g_controller = nullptr;

// A share as the settings give it: a percentage from 0 to 100 (beyond it, the nearest
// end), 0 for anything that is not a finite number.
int shareOf(const std::string& text) {
    const double v = save::textToNumber(text);
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, 0.0, 100.0));
}

// The tickets a share puts in a bag: one per 5 percent, never more than 20.
int ticketsOf(int share) { return std::clamp(share, 0, 100) / 5; }

void shuffle(std::vector<int>& list, engine::Random& random) {
    if (list.empty()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        const int j = random.range(0, static_cast<int>(list.size()) - 1);
        std::swap(list[i], list[static_cast<size_t>(j)]);
    }
}

void record(const char* state) {
    if (engine::Runtime::has()) engine::Runtime::get().events().record("video", {{"state", state}});
}
}  // namespace

VideoRewards::VideoRewards() {
    g_controller = this;
    // Counting starts at construction, so the first interstitial by time also waits the full
    // interval.
    last_inter_sec = nowSec();
    // The draws of the ad order come from a generator of their own: the network's timing
    // never moves the game's random sequence.
    random_.reseed(static_cast<uint64_t>(last_inter_sec) ^ 0x766964656F000000ull);
}

VideoRewards::~VideoRewards() {
    // The reports capture this, and the bridge belongs to the platform, so they must not outlive
    // the controller.
    if (bridge_) bridge_->setReports({});
    if (g_controller == this) g_controller = nullptr;
}

VideoRewards* VideoRewards::getInstance() { return g_controller; }

int64_t VideoRewards::nowSec() const {
    return engine::Runtime::has() ? engine::Runtime::get().clock().wallMs() / 1000 : 0;
}

void VideoRewards::create(Main* owner) {
    owner_ = owner;
    if (!owner) return;
    videoNG = std::make_unique<VideoRewardID>(*this, owner->servers.adServer, owner->appID,
                                              [owner] { return owner->chudanFlg; });
}

void VideoRewards::createAdmob(Six rk, Six rz, Six rp, Six ik, Six iz, Six ip) {
    // Set up once; later calls are ignored. One key is enough, and a kind without a key keeps its
    // share and zone as they were.
    if (isAdmobCreated || (rk.empty() && ik.empty())) return;
    bridge_ = platform::current().videoAds;
    if (!bridge_) return;
    if (!rk.empty()) {
        priority_per[PriorityAdmobNum] = shareOf(rp);
        admob_zone = rz;
    }
    if (!ik.empty()) {
        priority_per_inter[PriorityAdmobNum] = shareOf(ip);
        admob_zone_inter = iz;
    }
    try {
        // One init serves both kinds, with the rewarded key preferred.
        bridge_->init(!rk.empty() ? rk : ik);
        platform::VideoAdReports r;
        r.closed = [this] { onClosed(); };
        r.leftApp = [this] {
            isAdmobleftAppFlg = true;
            if (playDotti == 0) isAdmobEndView = true;
        };
        // Only a rewarded video (playDotti 0) can count as watched, so an interstitial's callback
        // receives false.
        r.rewarded = [this] {
            if (playDotti == 0) isAdmobEndView = true;
        };
        r.opened = [] { record("opened"); };
        // Subscribed before the loads start, so that no report of theirs is missed.
        bridge_->setReports(std::move(r));
        bridge_->setInterstitialUnit(admob_zone_inter);
        bridge_->loadInterstitial();
        bridge_->loadRewarded(admob_zone);
        // Set last: if a step above throws, it stays false and bridge_ becomes null, and the
        // readiness checks stop before touching it.
        isAdmobCreated = true;
    } catch (const std::exception& e) {
        engine::log(std::string("video: the ad network could not be set up: ") + e.what());
        bridge_->setReports({});
        bridge_ = nullptr;
    }
}

bool VideoRewards::isAdAvailable_Inter() { return !isTestMode && isAdmobCreated && bridge_->isInterstitialLoaded(); }
bool VideoRewards::isAdAvailable() { return !isTestMode && isAdmobCreated && bridge_->isRewardedReady(); }

// The time must exceed the limit, while the count need only reach it. Without an owner the limits
// are 120 seconds and 0, both required, so an ad is due from second 121.
bool VideoRewards::isAdTiming_Inter() {
    const int64_t t = nowSec() - last_inter_sec;
    const int secs = owner_ ? owner_->inter_dips_sec : 120;
    const int cntMax = owner_ ? owner_->inter_disp_cnt_max : 0;
    const bool byTime = t > secs, byCount = inter_disp_cnt_now >= cntMax;
    const bool both = !owner_ || owner_->inter_joken_or_and == "and";
    return both ? byTime && byCount : byTime || byCount;
}

// Draws the first network from a bag of tickets that lasts across calls, then ranks the others
// behind it. Shares 50, 30 and 20 put 10, 6 and 4 tickets in the bag, so twenty draws match the
// shares exactly before it is refilled. Changed shares take effect only at a refill.
std::vector<int> VideoRewards::order(std::vector<int>& bag, const Shares& shares, engine::Random& random) {
    if (bag.empty()) {
        for (int n = 1; n <= VIDEO_LENGTH; ++n)
            for (int t = 0; t < ticketsOf(shares[n]); ++t) bag.push_back(n);
        shuffle(bag, random);
    }
    std::vector<int> out;
    // No share reaches 5 percent, so the networks at exactly 0 are tried in random order.
    if (bag.empty()) {
        for (int n = 1; n <= VIDEO_LENGTH; ++n)
            if (shares[n] == 0) out.push_back(n);
        shuffle(out, random);
        return out;
    }
    const int d = bag.back();
    bag.pop_back();
    out.push_back(d);
    std::vector<int> others;
    // Starting values outside the range of shares, so the first network compared replaces both.
    int high = -1, low = 1 << 30;
    for (int n = 1; n <= VIDEO_LENGTH; ++n)
        if (n != d) {
            others.push_back(n);
            high = std::max(high, shares[n]);
            low = std::min(low, shares[n]);
        }
    // The others differ, so the largest share comes second and the rest follow by number. If 3 is
    // drawn from shares 50, 30 and 20, the order is 3, 1, 2. Equal shares, or none above 0, are
    // shuffled instead.
    if (high > 0 && low < high) {
        int second = 0;
        for (int n : others)
            if (shares[n] == high) {
                second = n;
                break;
            }
        out.push_back(second);
        for (int n : others)
            if (n != second && shares[n] >= 0) out.push_back(n);
    } else {
        std::vector<int> rest;
        for (int n : others)
            if (shares[n] >= 0) rest.push_back(n);
        shuffle(rest, random);
        out.insert(out.end(), rest.begin(), rest.end());
    }
    return out;
}

bool VideoRewards::playAd_Inter(std::function<void(bool)> callback) { return play(1, std::move(callback)); }
bool VideoRewards::playAd(std::function<void(bool)> callback) { return play(0, std::move(callback)); }

bool VideoRewards::play(int kind, std::function<void(bool)> callback) {
    playDotti = kind;
    isAdmobleftAppFlg = false;
    if (videoPlaying_ || isTestMode) return false;
    // This uses up a ticket even when no ad turns out to be ready.
    std::vector<int> tries = kind == 1 ? order(isPlayPriority_inter, priority_per_inter, random_)
                                       : order(isPlayPriority, priority_per, random_);
    for (int n : tries) {
        if (n != PriorityAdmobNum) continue;  // the other networks have no driver here
        if (!isAdmobCreated) continue;
        if (kind == 1 ? !bridge_->isInterstitialLoaded() : !bridge_->isRewardedReady()) continue;
        // onClosed ignores a close while this is false, so it and the callback are set before the
        // ad is shown.
        videoPlaying_ = true;
        callback_ = std::move(callback);
        isAdmobEndView = false;
        if (kind == 1) bridge_->showInterstitial();
        else bridge_->showRewarded();
        _videoStart();
        return true;
    }
    return false;
}

void VideoRewards::_videoStart() {
    fukki_no_ad = 1;
    auto_active_ng = 1;
    record("playing");
    if (owner_) {
        if (owner_->ad_zengamen && owner_->ad_zengamen->adZengamen->StartFlg == 1) owner_->ad_zengamen->adZengamen->_stop();
        // The promotion's view is destroyed even if it was not started, so its next start loads
        // again; the fullscreen ad is only stopped and keeps its view.
        if (owner_->ad_appJisha) {
            if (owner_->ad_appJisha->adZengamen->StartFlg == 1) owner_->ad_appJisha->adZengamen->_stop();
            owner_->ad_appJisha->adZengamen->_deleteWebView();
        }
        owner_->_chudan();
    }
}

void VideoRewards::onClosed() {
    if (!videoPlaying_) return;
    // Moved out first, so the callback runs once and is not held afterwards. It runs while
    // videoPlaying_ is still true, so a play asked for inside it is refused.
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb(isAdmobEndView);
    // A shown ad is used up, so the next one of the same kind is requested now.
    if (playDotti == 1) bridge_->loadInterstitial();
    else bridge_->loadRewarded(admob_zone);
    videoPlaying_ = false;
    auto_active_ng = 0;
    record("closed");
    // If the ad took the player out of the app, the owner is not resumed here.
    if (!isAdmobleftAppFlg && owner_) owner_->_active();
    isAdmobleftAppFlg = false;
}

void VideoRewards::sceneChangeInterDisp() {
    if ((owner_ && owner_->chudanFlg == 1) || videoPlaying_) return;
    if (!isAdTiming_Inter()) return;
    // A refusal leaves the time and count alone, so the next scene change tries again.
    if (playAd_Inter([this](bool watched) { inter_fin(watched); })) {
        last_inter_sec = nowSec();
        inter_disp_cnt_now = 0;
    }
}

// Resets both again at the close, so the interval runs from the end of the ad and not from its
// start.
void VideoRewards::inter_fin(bool) {
    last_inter_sec = nowSec();
    inter_disp_cnt_now = 0;
}
