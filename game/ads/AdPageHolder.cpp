/*
 * Keeps one web view for a derived class, from makeView through load and showView to destroyView.
 * Page reports go to the derived onComplete and onError, which have to set ngFlg and compFlg,
 * because onNavigate sends links to the browser only when these say the page is good.
 */
#include "game/ads/AdPageHolder.h"

#include "game/server/Endpoints.h"
#include "game/util/MyUtil.h"
#include "platform/Platform.h"

AdPageHolder::~AdPageHolder() { destroyView(); }

void AdPageHolder::makeView() {
    if (view_) return;
    platform::WebViews* views = platform::current().webViews;
    if (!views) return;
    view_ = views->create();
    if (!view_) return;
    view_->setReports({[this](const std::string& title, const std::string&) { onComplete(title); },
                       [this](const std::string&) { onError(); },
                       [this](const std::string& target) { return onNavigate(target); }});
    // Reset only for a new view; when one exists, the early return above leaves its page state
    // alone.
    ngFlg = 99;
    compFlg = 0;
}

void AdPageHolder::destroyView() {
    if (!view_) return;
    view_->stop();
    view_->setReports({});
    view_->detach();
    view_->dispose();
    view_.reset();
}

bool AdPageHolder::viewShown() const {
    if (!view_ || !view_->attached()) return false;
    engine::Rect r = view_->viewPort();
    return r.x == adX && r.y == adY;
}

void AdPageHolder::showView() {
    if (!view_) return;
    // The view is placed before it is attached, so it does not appear at an old position.
    view_->setViewPort({double(adX), double(adY), double(adW), double(adH)});
    view_->attach();
}

void AdPageHolder::parkView(double x, double y) {
    if (view_) view_->setViewPort({x, y, double(adW), double(adH)});
}

bool AdPageHolder::load() {
    if (!view_ || adUrl.empty()) return false;
    const int xram = endpoints::cacheBuster(1, 1000);
    adUrl_ram = adUrl + "&xram=" + std::to_string(xram);
    try {
        view_->loadURL(adUrl_ram);
    } catch (const std::exception&) {
        // The page flags are not touched when a load cannot start, so the caller has to act on the
        // false result.
        return false;
    }
    return true;
}

bool AdPageHolder::onNavigate(const std::string& target) {
    if (!view_) return true;
    const std::string location = view_->location();
    const std::string cut = endpoints::cutXram(location);
    if (!passThrough.empty()) {
        size_t at = target.find(passThrough);
        // A match at the very start does not count: with the fragment "net", "a.net/x" goes ahead
        // here, while "net/x" falls to the link rule below.
        if (at != std::string::npos && at > 0) return true;
    }
    if (cut == adUrl && location == adUrl_ram && target != location && target != cut && ngFlg == 0 && compFlg == 1) {
        MyUtil::webOpen(target);
        return false;
    }
    return true;
}
