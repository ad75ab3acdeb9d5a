#pragma once
// The fullscreen ad over the title: a dimmed frame showing one ad page in a web view with
// a close button. States: hidden (at (−3000, −3000), not the owner's child) → loading
// (at (0, 0), `loading` playing, the holder started) → shown (stat 2, the page and the
// close button) → closed (removed, web view destroyed). From loading it may fail (stat 9:
// off-screen, never shown again in this run) or, after 3 s without a page, close. The
// page's loading, its check and the link rule are every ad view's (game/ads/AdPage.h,
// game/ads/AdPageHolder.h); here: the frame, the abort timer and where the view goes.
#include <memory>
#include <string>

#include "engine/MovieClip.h"
#include "engine/Timer.h"
#include "game/ads/AdPageHolder.h"

class Main;

// The web view holder; its StartFlg tells the others whether the fullscreen ad is up.
// A failed page stays failed: a later finished load only parks the view again.
class AdZengamen : public AdPageHolder {
public:
    explicit AdZengamen(std::string url) : AdPageHolder(std::move(url), {.failedStays = true}) {}
    void _start();
    void _stop();  // destroys the web view, StartFlg 0

protected:
    void onFailedPage() override { fail(); }
    void onStillFailed() override { hideView(); }

private:
    void fail();
    void hideView();  // detached and parked off-screen
};

class Zengamen : public engine::MovieClip {
public:
    static constexpr int ABORT_MS = 3000;
    Zengamen(Main* owner, const std::string& adHostUrl, int appNo, const std::string& vNo, int look = 0);

    void _start();
    void call_zengamen_stop(int flag);  // the close button and the abort

    engine::DisplayObject* haikei = nullptr;
    engine::MovieClip* ad_waku = nullptr;
    engine::DisplayObject* close_btn = nullptr;
    engine::MovieClip* loading = nullptr;
    int stat = 0;
    int timerFlg = 0;
    int displayWidth = 640, displaynHeight = 960;
    std::unique_ptr<AdZengamen> adZengamen;
    const engine::Timer& timer() const { return timer_; }

    // The size the ad server is told: taller screens give a taller d_h (no cap), wider
    // ones a wider d_w; a desktop run keeps 640 × 960.
    static void displaySize(int screenW, int screenH, bool desktop, bool capHeight, int& w, int& h);
    // The runtime version the app descriptor declares (its namespace's last segment).
    static int airVer(const std::string& descriptor);

private:
    void completion();
    void failure();
    Main* owner_;
    engine::Timer timer_{ABORT_MS, 1};
};
