#pragma once
// The video ad settings, fetched once a run from the ad server: for each of four networks
// (Vungle, maio, nend, AdMob), each phone system and each kind of video (rewarded,
// interstitial) an app key, a zone and a share in percent, as a URL-encoded form of up to
// 48 keys "network_field_system[_inter]". They are handed to the controller in the order
// Vungle, maio, nend, AdMob, each call with six texts: rewarded key, zone, share, then
// interstitial key, zone, share.
//
// States: fetching, waiting to retry (every 15 s after a failure: a network error, an
// unreadable answer, no answer within 10 s), deferred (a failure while the app is paused
// waits for `_fukki`), done (a good answer, or one empty after trimming, which hands
// nothing over). With no server set nothing is fetched.
#include <map>
#include <memory>
#include <string>

#include "engine/Timer.h"
#include "game/shell/ServerSettings.h"
#include "platform/Http.h"

class VideoSettingsSink {
public:
    virtual ~VideoSettingsSink() = default;
    using Six = const std::string&;
    virtual void createVungle(Six rk, Six rz, Six rp, Six ik, Six iz, Six ip) = 0;
    virtual void createMaio(Six rk, Six rz, Six rp, Six ik, Six iz, Six ip) = 0;
    virtual void createNend(Six rk, Six rz, Six rp, Six ik, Six iz, Six ip) = 0;
    virtual void createAdmob(Six rk, Six rz, Six rp, Six ik, Six iz, Six ip) = 0;
};

class VideoRewardID {
public:
    static constexpr int TIMEOUT_MS = 10000;
    static constexpr int RETRY_MS = 15000;
    // `paused` reads the application's pause flag.
    VideoRewardID(VideoSettingsSink& controller, const ServerEndpoint& adServer, int appNo, std::function<int()> paused);
    ~VideoRewardID();
    void _fukki();

    std::string url;
    int chudanFlg = 0;  // a retry waits for the app's return
    bool done() const { return done_; }

    // The settings as handed over: applies the language rule and picks the system's keys.
    // `ios`: the manufacturer says iOS; `windows`: the system's name says Windows.
    static void handOver(std::map<std::string, std::string> form, bool japanese, bool ios, bool windows,
                         VideoSettingsSink& to);

private:
    void fetch();
    void onAnswer(const platform::HttpResponse& r);
    void onFailure();
    void detach();

    VideoSettingsSink& controller_;
    std::function<int()> paused_;
    std::shared_ptr<platform::HttpRequest> request_;
    engine::Timer timeout_{TIMEOUT_MS, 1};
    engine::Timer retry_{RETRY_MS, 0};
    bool retryFetches_ = false;
    bool done_ = false;
};
