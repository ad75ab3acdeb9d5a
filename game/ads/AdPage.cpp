/*
 * Runs one web view from creation to disposal and turns its reports into page state. makeView
 * subscribes onComplete, onError and onNavigate; load only sends the request, and its outcome
 * arrives later through them. They settle ngFlg and compFlg first and then call the subclass's
 * hook, so a hook reads the new state.
 */
#include "game/ads/AdPage.h"

#include "game/server/Endpoints.h"
#include "game/util/MyUtil.h"
#include "platform/Platform.h"

AdPage::~AdPage() { destroyView(); }

bool AdPage::makeView() {
    if (view_) return false;
    platform::WebViews* views = platform::current().webViews;
    if (!views) return false;
    view_ = views->create();
    if (!view_) return false;
    view_->setReports({[this](const std::string& title, const std::string&) { onComplete(title); },
                       [this](const std::string&) { onError(); },
                       [this](const std::string& target) { return onNavigate(target); }});
    ngFlg = 99;
    compFlg = 0;
    return true;
}

void AdPage::destroyView() {
    if (!view_) return;
    view_->stop();
    // The report lambdas hold a bare this, so they are dropped before the view goes.
    view_->setReports({});
    view_->detach();
    view_->dispose();
    view_.reset();
}

bool AdPage::load() {
    if (!view_ || adUrl.empty()) return false;
    const int xram = endpoints::cacheBuster(1, 1000);
    adUrl_ram = adUrl + "&xram=" + std::to_string(xram);
    try {
        view_->loadURL(adUrl_ram);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void AdPage::onComplete(const std::string& title) {
    onLoadEnded();
    if (!view_) return;
    if (rules_.failedStays && failed()) return onStillFailed();
    if (rules_.readyKeepsUntitled && ready() && title.empty()) return;
    if (!endpoints::isGoodAdTitle(title)) {
        ngFlg = 1;
        return onFailedPage();
    }
    ngFlg = 0;
    compFlg = 1;
    onGoodPage();
}

void AdPage::onError() {
    onLoadEnded();
    if (rules_.readyIgnoresErrors && ready()) return;
    ngFlg = 1;
    onFailedPage();
}

bool AdPage::onNavigate(const std::string& target) {
    if (!view_) return true;
    if (letThrough(target)) return true;
    const std::string location = view_->location();
    const std::string cut = endpoints::cutXram(location);
    // With adUrl "p?a=1" loaded as "p?a=1&xram=37", the cut location equals adUrl and a tapped "q"
    // goes to the browser. After a redirect the location no longer matches, so links stay in the
    // view.
    if (cut == adUrl && location == adUrl_ram && target != location && target != cut && ready()) {
        onLinkOpened();
        MyUtil::webOpen(target);
        return false;
    }
    return true;
}
