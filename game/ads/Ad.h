#pragma once
// A banner ad: an ad server page in a web view laid over the game. Main owns two, the
// 600 × 500 rectangle (ad number 7) and the footer (8), for the app's whole life.
//
// The view loads its page while hidden, checks that a real ad page arrived (a title free
// of "404", "Not" and "ページが"), shows it only while a scene has started it, its page is
// ready and nothing covers the game, reloads it every `reload_sec` ticks of its 10-second
// timer while started, retries a failed page every `reload_sec_ng` ticks whether started
// or not, and hands taps on the ad's links to the system browser, except navigations that
// the in-view link list lets through inside the view.
//
// Page states: none (ngFlg 99), loading (0, compFlg 0), ready (0, compFlg 1), failed (1).
// A hidden view keeps its page: at (−1000, −1000) when made or waiting for a load, at
// (adX, −2000) when hidden after use.
//
// The page, its loading with the cache-buster, the page check and the link rule's common
// part are every ad view's (game/ads/AdPage.h); a banner reads them with its own rules: a
// failed page stays failed until the next load, and a ready page ignores a later untitled
// page and a later load error. What it lets through is the in-view link list's.
#include <functional>
#include <string>

#include "engine/Timer.h"
#include "game/ads/AdOwner.h"
#include "game/ads/AdPage.h"

class Ad : public AdPage {
public:
    static constexpr const char* DISPLAY_OK = "DISPLAY_OK";
    static constexpr const char* DISPLAY_NG = "DISPLAY_NG";
    static constexpr const char* CLICK = "CLICK";
    static constexpr int TIMER_MS = 10000;
    static constexpr int LOAD_GIVE_UP_MS = 5000;

    Ad(AdOwner owner, std::string url, int adNo);
    ~Ad();

    void _set(int x, int y, int w, int h, int reload = 0);
    void _setOnly(int x, int y, int w, int h, int reload);
    void _setDisplayFotter(int ignored);
    void _reload();
    void _start();
    void _stop();
    void _chudan();
    void _onActive();

    // Notices DISPLAY_OK, DISPLAY_NG and CLICK, for whoever listens.
    std::function<void(const char*)> onNotice;

    int chudanFlg = 0;
    int load_chu_flg = 0;
    int64_t load_time = 0;
    int reload_sec = 60;
    const int reload_sec_ng = 10;
    int timerCnt = 0;
    int timerFlg = 0;
    const int adNo;

    bool shown() const;  // on screen: placed at its rectangle (whatever put it there)
    const engine::Timer& timer() const { return timer_; }

    // The footer's rectangle for a screen of w × h pixels.
    static void footerRect(int screenW, int screenH, int& x, int& y, int& w, int& h);

private:
    void makeView();
    void destroyView();
    void place();
    void showAt();
    void hide();          // to (adX, −2000)
    void park();          // to (−1000, −1000)
    void notice(const char* what);
    void noteState();  // the `ad` event, when what the view looks like changed
    void onGoodPage() override;
    void onFailedPage() override;
    void onStillFailed() override { hide(); }
    void onLoadEnded() override { load_chu_flg = 0; }
    bool letThrough(const std::string& target) override;
    void onLinkOpened() override { notice(CLICK); }
    void onTimer();

    AdOwner owner_;
    engine::Timer timer_{TIMER_MS, 0};
    std::string lastState_;
    bool onScreen_ = false;  // placed at its rectangle by showAt
};
