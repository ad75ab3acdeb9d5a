/*
 * Drives one advertising banner in a web view that is hidden by moving it off the stage, so a
 * loaded page can come back without a new load. Loads start in _reload(), reached from placement,
 * _start(), _onActive() or the repeating timer, and their results come back through onGoodPage()
 * and onFailedPage(). StartFlg (wanted), chudanFlg (interrupted) and ready() together decide
 * whether the view is on screen. The owner's callbacks report overlays and supply the link list,
 * which must exist before _start() has any effect.
 */
#include "game/ads/Ad.h"

#include <string_view>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/server/Endpoints.h"
#include "platform/Platform.h"

namespace {
engine::Runtime& rt() { return engine::Runtime::get(); }
}  // namespace

Ad::Ad(AdOwner owner, std::string url, int no)
    : AdPage(std::move(url), {.failedStays = true, .readyKeepsUntitled = true, .readyIgnoresErrors = true}),
      adNo(no),
      owner_(std::move(owner)) {
    adX = adY = -1000;
    timer_.onTimer = [this] { onTimer(); };
    makeView();
}

Ad::~Ad() { destroyView(); }

void Ad::makeView() {
    // The view port is set before attach(), so the new view first appears off the stage and waits
    // for showAt().
    if (!AdPage::makeView()) return;
    webView()->setViewPort({-1000, -1000, double(adW), double(adH)});
    onScreen_ = false;
    webView()->attach();
}

void Ad::destroyView() {
    onScreen_ = false;
    AdPage::destroyView();
}

// Being attached is not enough: hide() and park() leave the view attached and only clear
// onScreen_.
bool Ad::shown() const { return webView() && webView()->attached() && onScreen_; }

void Ad::notice(const char* what) {
    if (onNotice) onNotice(what);
    // A click changes nothing about what is visible, so it skips the state log.
    if (std::string_view(what) == CLICK) return;
    noteState();
}

// The event log shows each change of what the view looks like: on screen ("shown"),
// off it after a failed load ("failed") or otherwise ("hidden").
void Ad::noteState() {
    const char* state = shown() ? "shown" : failed() ? "failed" : "hidden";
    if (state == lastState_) return;
    lastState_ = state;
    rt().events().record("ad", {{"view", adNo == 7 ? "600_500" : "fotter"}, {"state", state}});
}

void Ad::showAt() {
    if (!webView()) return;
    webView()->setViewPort({double(adX), double(adY), double(adW), double(adH)});
    onScreen_ = true;
    noteState();
}
void Ad::hide() {
    onScreen_ = false;
    if (webView()) webView()->setViewPort({double(adX), -2000, double(adW), double(adH)});
    noteState();
}
void Ad::park() {
    onScreen_ = false;
    if (webView()) webView()->setViewPort({-1000, -1000, double(adW), double(adH)});
    noteState();
}

void Ad::place() {
    if (StartFlg == 1 && ready() && chudanFlg == 0) {
        showAt();
        notice(DISPLAY_OK);
    } else {
        hide();
    }
}

void Ad::_set(int x, int y, int w, int h, int reload) {
    // A reload of 0 keeps the current period here, while _setOnly() stores it as given and never
    // loads. A load may start before _start(); onGoodPage() then keeps the page hidden.
    if (reload > 0) reload_sec = reload;
    adX = x, adY = y, adW = w, adH = h;
    place();
    if (ngFlg == 99 || failed() || timerCnt >= reload_sec) _reload();
}

void Ad::_setOnly(int x, int y, int w, int h, int reload) {
    reload_sec = reload;
    adX = x, adY = y, adW = w, adH = h;
    place();
}

// Computes the banner strip in stage units; an unknown screen size keeps the default strip. A
// 1920x1080 screen gives w = 1706 and x = -533, spanning the full width. A 1080x1920 screen gives
// H = 1137 and y = 948; H is capped at 1160, so y never passes 960.
void Ad::footerRect(int screenW, int screenH, int& x, int& y, int& w, int& h) {
    x = 0, y = 860, w = 640, h = 100;
    if (screenW <= 0 || screenH <= 0) return;
    // r = screenH / screenW against s = 960 / 640, compared without rounding.
    const long long lhs = 640LL * screenH, rhs = 960LL * screenW;
    if (lhs < rhs) {  // wider than the stage
        w = static_cast<int>(static_cast<long long>(screenW) * 960 / screenH);
        x = -(w - 640) / 2;
    } else if (lhs > rhs) {  // taller
        int H = static_cast<int>(static_cast<long long>(screenH) * 640 / screenW);
        if (H > 1160) H = 1160;
        y = 960 + (H - 960) / 2 - 100;
    }
}

void Ad::_setDisplayFotter(int) {
    const auto& sys = platform::current().system;
    // A desktop run shows the stage at its own size, whatever the monitor's shape.
    const bool desktop = sys.desktop || sys.osName.find("Windows") != std::string::npos;
    int x, y, w, h;
    // 640 by 960 makes both products in footerRect() equal, which selects the default strip.
    footerRect(desktop ? 640 : sys.screenWidth, desktop ? 960 : sys.screenHeight, x, y, w, h);
    _set(x, y, w, h, 0);
}

void Ad::_reload() {
    timerCnt = 0;
    if (!hasView()) return;
    const int64_t now = rt().clock().appMs();
    // One load runs at a time: a pending one blocks a new request until it is LOAD_GIVE_UP_MS old,
    // then it is stopped and replaced.
    if (load_chu_flg == 1 && now - load_time >= LOAD_GIVE_UP_MS) {
        webView()->stop();
        load_chu_flg = 0;
    }
    if (load_chu_flg == 1) return;
    if (adUrl.empty()) {  // no ad server set: the view stays hidden, nothing is asked
        ngFlg = 1;
        compFlg = 0;
        hide();
        return;
    }
    ngFlg = 0;
    compFlg = 0;
    load_chu_flg = 1;
    load_time = now;
    if (!load()) {
        load_chu_flg = 0;
        ngFlg = 1;
        hide();
        notice(DISPLAY_NG);
    }
}

void Ad::onGoodPage() {
    if (StartFlg == 1 && chudanFlg == 0) {
        // An overlay may have opened while the page was loading, so it is asked about again here.
        if (owner_.overlayShowing && owner_.overlayShowing()) {
            _chudan();
        } else {
            showAt();
            notice(DISPLAY_OK);
        }
    } else {
        hide();
        notice(DISPLAY_NG);
    }
}

void Ad::onFailedPage() {
    hide();
    notice(DISPLAY_NG);
}

void Ad::_start() {
    if (!owner_.hasLinkList || !owner_.hasLinkList()) {
        engine::log("no adNG!!!!!!!!!!!!!!");
        return;
    }
    StartFlg = 1;
    if (ready()) {
        if (owner_.overlayShowing && owner_.overlayShowing()) {
            if (chudanFlg == 0) {
                _chudan();
            } else {
                hide();
                notice(DISPLAY_NG);
            }
        } else {
            showAt();
            notice(DISPLAY_OK);
        }
    } else if (ngFlg == 99 || failed()) {
        if (!hasView()) {
            makeView();
            ngFlg = 99;
            compFlg = 0;
        }
        _reload();
    }
    if (reload_sec > 0 && timerFlg == 0) {
        timer_.start();
        timerFlg = 1;
    }
}

void Ad::_stop() {
    StartFlg = 0;
    notice(DISPLAY_NG);
    hide();
}

// Interrupts the banner. If the view is destroyed, ngFlg 99 marks that nothing is loaded, which
// makes a later _set() or _start() load again. chudanFlg is raised only once _start() has started
// the timer.
void Ad::_chudan() {
    if (owner_.fukkiNoAd && owner_.fukkiNoAd() == 1) {
        destroyView();
        ngFlg = 99;
        compFlg = 0;
        load_chu_flg = 0;
        notice(DISPLAY_NG);
    } else {
        hide();
        notice(DISPLAY_NG);
    }
    if (timerFlg == 1) chudanFlg = 1;
}

void Ad::_onActive() {
    chudanFlg = 0;
    if (!hasView()) {
        makeView();
        ngFlg = 99;
        compFlg = 0;
        if (StartFlg == 1 && hasView()) {
            _reload();
            notice(DISPLAY_OK);
        }
    } else if (StartFlg == 1 && ready()) {
        showAt();
        notice(DISPLAY_OK);
    } else if (StartFlg == 1 && (ngFlg == 99 || failed())) {
        park();
        _reload();
    } else {
        park();
    }
    // onTimer() stops the timer during an interruption but leaves timerFlg at 1, so that flag
    // tells that ticking must resume here.
    if (timerFlg == 1 && !timer_.running()) timer_.start();
}

void Ad::onTimer() {
    if (owner_.chudanFlg && owner_.chudanFlg() == 1) {
        timer_.stop();
        return;
    }
    // Ticks count even without a view. After a failure reload_sec_ng sets the wait, whether or not
    // StartFlg is set; otherwise reload_sec applies and only while started.
    timerCnt += 1;
    if (!hasView()) return;
    if (failed()) {
        if (timerCnt >= reload_sec_ng) {
            timerCnt = 0;
            _reload();
        }
    } else if (timerCnt >= reload_sec && StartFlg == 1) {
        timerCnt = 0;
        _reload();
    }
}

bool Ad::letThrough(const std::string& target) {
    std::vector<std::string> list = owner_.linkList ? owner_.linkList() : std::vector<std::string>{};
    // An empty list lets every target through. Otherwise one entry must occur anywhere in the
    // target; blank entries are skipped because an empty string would match everything.
    if (list.empty()) return true;
    for (const std::string& entry : list) {
        std::string e = endpoints::trim(entry);
        if (!e.empty() && target.find(e) != std::string::npos) return true;
    }
    return false;
}
