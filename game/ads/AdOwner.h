#pragma once
// What the ad views read of their owner (Main gives these; a test may give its own).
#include <functional>
#include <string>
#include <vector>

struct AdOwner {
    std::function<bool()> hasLinkList;                    // the in-view link list exists
    std::function<std::vector<std::string>()> linkList;   // its entries
    std::function<int()> chudanFlg;                       // the app is paused
    std::function<int()> fukkiNoAd;                       // a video ad is about to take the screen
    std::function<bool()> overlayShowing;                 // the fullscreen ad or the promotion is up
};
