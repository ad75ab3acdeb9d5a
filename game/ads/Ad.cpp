#include "game/ads/Ad.h"

#include <string_view>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/server/Endpoints.h"
#include "game/util/MyUtil.h"
#include "platform/Platform.h"

namespace {
engine::Runtime& rt() { return engine::Runtime::get(); }
}  // namespace

Ad::Ad(AdOwner owner, std::string url, int no) : adUrl(std::move(url)), adNo(no), owner_(std::move(owner)) {
    timer_.onTimer = [this] { onTimer(); };
    makeView();
}

Ad::~Ad() { destroyView(); }

void Ad::makeView() {
    platform::WebViews* views = platform::current().webViews;
    if (!views) return;
    view_ = views->create();
    if (!view_) return;
    view_->setReports({[this](const std::string& title, const std::string&) { onComplete(title); },
                       [this](const std::string&) { onError(); },
                       [this](const std::string& target) { return onNavigate(target); }});
    view_->setViewPort({-1000, -1000, double(adW), double(adH)});
    onScreen_ = false;
    view_->attach();
}

void Ad::destroyView() {
    onScreen_ = false;
    if (!view_) return;
    view_->stop();
    view_->setReports({});
    view_->detach();
    view_->dispose();
    view_.reset();
}

bool Ad::shown() const { return view_ && view_->attached() && onScreen_; }

void Ad::notice(const char* what) {
    if (onNotice) onNotice(what);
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
    if (!view_) return;
    view_->setViewPort({double(adX), double(adY), double(adW), double(adH)});
    onScreen_ = true;
    noteState();
}
void Ad::hide() {
    onScreen_ = false;
    if (view_) view_->setViewPort({double(adX), -2000, double(adW), double(adH)});
    noteState();
}
void Ad::park() {
    onScreen_ = false;
    if (view_) view_->setViewPort({-1000, -1000, double(adW), double(adH)});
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
    footerRect(desktop ? 640 : sys.screenWidth, desktop ? 960 : sys.screenHeight, x, y, w, h);
    _set(x, y, w, h, 0);
}

void Ad::_reload() {
    timerCnt = 0;
    if (!view_) return;
    const int64_t now = rt().clock().appMs();
    if (load_chu_flg == 1 && now - load_time >= LOAD_GIVE_UP_MS) {
        view_->stop();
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
    const int xram = endpoints::cacheBuster(1, 1000);
    adUrl_ram = adUrl + "&xram=" + std::to_string(xram);
    load_chu_flg = 1;
    load_time = now;
    try {
        view_->loadURL(adUrl_ram);
    } catch (const std::exception&) {
        load_chu_flg = 0;
        ngFlg = 1;
        hide();
        notice(DISPLAY_NG);
    }
}

void Ad::onComplete(const std::string& title) {
    load_chu_flg = 0;
    if (!view_) return;
    if (failed()) {
        hide();
        return;
    }
    if (ready() && title.empty()) return;
    if (!endpoints::isGoodAdTitle(title)) {
        ngFlg = 1;
        hide();
        notice(DISPLAY_NG);
        return;
    }
    ngFlg = 0;
    compFlg = 1;
    if (StartFlg == 1 && chudanFlg == 0) {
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

void Ad::onError() {
    load_chu_flg = 0;
    if (ready()) return;  // an error after a good page changes nothing
    ngFlg = 1;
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
        if (!view_) {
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
    if (!view_) {
        makeView();
        ngFlg = 99;
        compFlg = 0;
        if (StartFlg == 1 && view_) {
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
    if (timerFlg == 1 && !timer_.running()) timer_.start();
}

void Ad::onTimer() {
    if (owner_.chudanFlg && owner_.chudanFlg() == 1) {
        timer_.stop();
        return;
    }
    timerCnt += 1;
    if (!view_) return;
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

bool Ad::onNavigate(const std::string& target) {
    if (!view_) return true;
    const std::string location = view_->location();
    const std::string cut = endpoints::cutXram(location);
    std::vector<std::string> list = owner_.linkList ? owner_.linkList() : std::vector<std::string>{};
    if (list.empty()) return true;
    for (const std::string& entry : list) {
        std::string e = endpoints::trim(entry);
        if (!e.empty() && target.find(e) != std::string::npos) return true;
    }
    if (cut == adUrl && location == adUrl_ram && target != location && target != cut && ready()) {
        notice(CLICK);
        MyUtil::webOpen(target);
        return false;
    }
    return true;
}
