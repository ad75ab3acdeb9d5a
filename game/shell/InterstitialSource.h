#pragma once
// What Main asks of the video ad controller around scene changes. The controller sets
// `auto_active_ng` while a video plays and `fukki_no_ad` from a video's start until
// Main's next activation has used it.
#include <cstdint>

class InterstitialSource {
public:
    virtual ~InterstitialSource() = default;
    virtual bool isAdAvailable_Inter() = 0;  // an interstitial is loaded
    virtual bool isAdTiming_Inter() = 0;     // enough time and scene changes since the last one
    virtual bool isVideoPlaying() = 0;
    virtual void sceneChangeInterDisp() = 0; // show the interstitial now, if due

    int auto_active_ng = 0;
    int fukki_no_ad = 0;
    int64_t last_inter_sec = 0;
    int inter_disp_cnt_now = 0;
};
