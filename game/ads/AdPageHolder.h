#pragma once
// The web view holder of the two full-screen ad frames (the fullscreen ad's AdZengamen and
// the promotion's AdAppJisha). The page, its loading, its check and the link rule's common
// part are every ad view's (game/ads/AdPage.h); here: showing the view at the ad area and
// telling the frame when a good page shows, and the frames' pass-through rule (a target
// containing the outside ad network's pass-through fragment goes ahead inside the view).
#include <functional>
#include <string>

#include "game/ads/AdPage.h"

class AdPageHolder : public AdPage {
public:
    AdPageHolder(std::string url, Rules rules) : AdPage(std::move(url), rules) {}

    std::string passThrough;  // the outside network's pass-through host fragment ("" = none)

    // Reports to the frame.
    std::function<void()> onShown, onFailed;

    bool viewShown() const;  // attached and at the ad area

protected:
    void showView();
    void parkView(double x, double y);
    void onGoodPage() override;  // shown at the ad area, and reported, while started

private:
    bool letThrough(const std::string& target) override;
};
