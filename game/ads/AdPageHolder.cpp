/*
 * Places the frames' web view at the ad area or away from it, and shows a good page only while
 * StartFlg is 1.
 */
#include "game/ads/AdPageHolder.h"

bool AdPageHolder::viewShown() const {
    if (!webView() || !webView()->attached()) return false;
    engine::Rect r = webView()->viewPort();
    return r.x == adX && r.y == adY;
}

void AdPageHolder::showView() {
    if (!webView()) return;
    webView()->setViewPort({double(adX), double(adY), double(adW), double(adH)});
    webView()->attach();
}

void AdPageHolder::parkView(double x, double y) {
    if (webView()) webView()->setViewPort({x, y, double(adW), double(adH)});
}

void AdPageHolder::onGoodPage() {
    // A page that turns good while stopped keeps its state, but its view is not moved.
    if (StartFlg != 1) return;
    showView();
    if (onShown) onShown();
}

bool AdPageHolder::letThrough(const std::string& target) {
    if (passThrough.empty()) return false;
    size_t at = target.find(passThrough);
    // A fragment at the very start of the target does not count.
    return at != std::string::npos && at > 0;
}
