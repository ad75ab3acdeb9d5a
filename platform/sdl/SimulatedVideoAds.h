#pragma once
// The desktop's video ad network: a simulation with the real bridge's operations and
// reports. A load succeeds after `loadDelayMs` of the app clock (a failed one never comes:
// with no key set, init refuses). Shown, the video is a full-screen card over the game
// with a countdown; when it reaches 0 the close button appears. The card's "install"
// button stands for the ad's store link: the player leaves the app (reported, and the
// video closes as the player goes).
#include <memory>

#include "engine/DisplayObject.h"
#include "engine/Timer.h"
#include "platform/VideoAds.h"

namespace platform::sdl {

class SimulatedVideoAds : public VideoAdBridge {
public:
    explicit SimulatedVideoAds(int loadDelayMs = 3000, int countdownSeconds = 5);
    ~SimulatedVideoAds() override;
    void init(const std::string& appKey) override;
    void setReports(VideoAdReports reports) override { reports_ = std::move(reports); }
    void setInterstitialUnit(const std::string& unit) override { unit_ = unit; }
    void loadInterstitial() override;
    bool isInterstitialLoaded() const override { return interLoaded_; }
    void showInterstitial() override;
    void loadRewarded(const std::string& unit) override;
    bool isRewardedReady() const override { return rewardReady_; }
    void showRewarded() override;
    bool showing() const override { return card_ != nullptr; }

    // The card, while a video shows (for tests and the runner's `press`).
    engine::DisplayObjectContainer* card() const { return card_.get(); }
    void pressClose();
    void pressInstall();
    // The player comes back to the app after leaving it from the ad (the system's activation).
    std::function<void()> onPlayerReturns;

private:
    void show(bool rewarded);
    void tick();
    void close(bool leftApp);
    void redraw();

    int loadDelayMs_, countdown_;
    bool ready_ = false, interLoaded_ = false, rewardReady_ = false, rewardedShowing_ = false;
    std::string unit_;
    VideoAdReports reports_;
    engine::Timer interLoad_, rewardLoad_, second_{1000, 0};
    int left_ = 0;
    std::shared_ptr<engine::Sprite> card_;
};

}  // namespace platform::sdl
