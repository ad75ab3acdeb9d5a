#pragma once
// The video ad controller: it takes the network settings, sets up the AdMob bridge (the one
// network driven here), decides in which order the configured networks are tried, plays an
// interstitial when Main changes scenes and enough time has passed, and pauses the whole
// app while a video covers it. Only interstitials are played; the rewarded kind is set up
// and loaded. Network numbers: Vungle 1, maio 2, nend 3, AdMob 4.
//
// Ticket bags: for one play of a kind an empty bag is refilled with share ÷ 5 tickets of
// each network (number order) and shuffled; the last ticket is drawn and its network tried
// first, then the others (see order()). A share of 1 to 4 yields no ticket. A share read
// from the settings lies in 0 … 100 (anything that is not a finite number reads as 0), so
// a bag holds at most 20 tickets of a network.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "game/ads/VideoRewardID.h"
#include "game/shell/InterstitialSource.h"
#include "platform/VideoAds.h"

class Main;

class VideoRewards : public InterstitialSource, public VideoSettingsSink {
public:
    static constexpr int PriorityVungleNum = 1, PriorityMaioNum = 2, PriorityNendNum = 3, PriorityAdmobNum = 4;
    static constexpr int VIDEO_LENGTH = 4;
    using Shares = std::array<int, VIDEO_LENGTH + 1>;  // indexed by network number; [0] unused

    VideoRewards();
    ~VideoRewards() override;
    static VideoRewards* getInstance();  // the one controller, while it exists
    void create(Main* owner);

    void createVungle(Six, Six, Six, Six, Six, Six) override {}
    void createMaio(Six, Six, Six, Six, Six, Six) override {}
    void createNend(Six, Six, Six, Six, Six, Six) override {}
    void createAdmob(Six rk, Six rz, Six rp, Six ik, Six iz, Six ip) override;

    bool isAdAvailable_Inter() override;
    bool isAdAvailable();
    bool isAdTiming_Inter() override;
    bool isVideoPlaying() override { return videoPlaying_; }
    void sceneChangeInterDisp() override;
    bool playAd_Inter(std::function<void(bool)> callback);
    bool playAd(std::function<void(bool)> callback);
    void inter_fin(bool watched);

    // The order of networks for one play, drawing from (and refilling) `bag`.
    static std::vector<int> order(std::vector<int>& bag, const Shares& shares, engine::Random& random);

    std::unique_ptr<VideoRewardID> videoNG;
    Shares priority_per{0, -1, -1, -1, -1};        // rewarded shares
    Shares priority_per_inter{0, -1, -1, -1, -1};  // interstitial shares
    std::string admob_zone, admob_zone_inter;
    std::vector<int> isPlayPriority, isPlayPriority_inter;
    int playDotti = 0;  // 0 rewarded, 1 interstitial
    bool isAdmobCreated = false;
    bool isAdmobEndView = false;
    bool isAdmobleftAppFlg = false;
    bool isTestMode = false;

private:
    bool play(int kind, std::function<void(bool)> callback);
    void _videoStart();
    void onClosed();
    int64_t nowSec() const;

    Main* owner_ = nullptr;
    platform::VideoAdBridge* bridge_ = nullptr;
    bool videoPlaying_ = false;
    std::function<void(bool)> callback_;
    engine::Random random_;
};
