#pragma once
// The bridge to a video ad network's interstitial and rewarded videos. Reports arrive on
// the frame thread, between frames.
#include <functional>
#include <string>

namespace platform {

struct VideoAdReports {
    std::function<void()> closed;         // the video left the screen
    std::function<void()> failedToLoad;
    std::function<void()> leftApp;        // the player left the app from the ad
    std::function<void()> loaded;
    std::function<void()> opened;
    std::function<void()> rewardedBegan;
    std::function<void()> rewardedEnded;
    std::function<void()> rewarded;       // the reward was earned
};

class VideoAdBridge {
public:
    virtual ~VideoAdBridge() = default;
    virtual void init(const std::string& appKey) = 0;  // throws std::runtime_error when it cannot
    virtual void setReports(VideoAdReports reports) = 0;
    virtual void setInterstitialUnit(const std::string& unit) = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialLoaded() const = 0;
    virtual void showInterstitial() = 0;
    virtual void loadRewarded(const std::string& unit) = 0;
    virtual bool isRewardedReady() const = 0;
    virtual void showRewarded() = 0;
    // A video is on the screen (the game is paused under it, yet the screen changes).
    virtual bool showing() const { return false; }
};

}  // namespace platform
