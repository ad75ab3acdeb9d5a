/*
 * Builds the ad frame, tells the ad server the display size and runtime version, and carries one
 * ad from start to close. Zengamen::_start places the view and starts the holder; the holder
 * answers through onShown or onFailed, which lead to completion or failure. The close button and
 * the abort timer share one exit, call_zengamen_stop. The state is kept in stat, and the outcomes
 * are reported to the owner when there is one. The holder may answer while its _start is still
 * running, so the order of steps in Zengamen::_start matters.
 */
#include "game/ads/Zengamen.h"

#include <cstdlib>

#include "content/art/Ui.h"
#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "game/server/Endpoints.h"
#include "game/shell/Main.h"
#include "game/ui/PopupKit.h"
#include "platform/Platform.h"

namespace {
constexpr double kHiddenAt = -3000;

void note(const char* state) { engine::Runtime::get().events().record("ad", {{"view", "zengamen"}, {"state", state}}); }

// The loading sign: three dots that light in turn (four frames, looping).
std::shared_ptr<engine::MovieClip> loadingDots(double cx, double cy) {
    auto clip = std::make_shared<engine::MovieClip>(12);
    clip->name = "loading";
    for (int i = 0; i < 3; ++i) {
        auto dim = std::make_shared<engine::Shape>();
        dim->fillCircle(cx - 30 + 30 * i, cy, 9, 0x80FFFFFFu);
        clip->addChild(dim);
        auto lit = std::make_shared<engine::Shape>();
        lit->fillCircle(cx - 30 + 30 * i, cy, 9, 0xFFFFFFFFu);
        // Dot i is lit on frames 1 + 4i to 4 + 4i, that is 1–4, 5–8 and 9–12, which fills the
        // 12-frame clip. The dim dot underneath stays on throughout.
        clip->showOnFrames(clip->add(lit), 1 + 4 * i, 4 + 4 * i);
    }
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    return clip;
}
}  // namespace

// Fits the 640 × 960 stage to the screen's proportions by cross-multiplying, so no fraction is
// compared. 1080 × 1920 is taller than 2:3 and gives h = 1920 · 640 / 1080 = 1137; 768 × 1024 is
// wider and gives w = 768 · 960 / 1024 = 720. The long long products keep large screens from
// overflowing.
void Zengamen::displaySize(int screenW, int screenH, bool desktop, bool capHeight, int& w, int& h) {
    w = 640, h = 960;
    if (desktop || screenW <= 0 || screenH <= 0) return;
    const long long lhs = 640LL * screenH, rhs = 960LL * screenW;
    if (lhs < rhs) w = static_cast<int>(static_cast<long long>(screenW) * 960 / screenH);
    else if (lhs > rhs) h = static_cast<int>(static_cast<long long>(screenH) * 640 / screenW);
    if (capHeight && h > 1160) h = 1160;
}

int Zengamen::airVer(const std::string& descriptor) {
    size_t at = descriptor.find("xmlns=\"");
    if (at == std::string::npos) return 0;
    size_t end = descriptor.find('"', at + 7);
    std::string ns = descriptor.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
    std::string last = ns.substr(ns.rfind('/') + 1);
    // Digits only, and at most six of them, so atoi cannot overflow; anything else reads as 0.
    // Without a slash, rfind gives npos, npos + 1 wraps to 0, and the whole namespace is checked.
    if (last.empty() || last.size() > 6 || last.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(last.c_str());
}

Zengamen::Zengamen(Main* owner, const std::string& adHostUrl, int appNo, const std::string& vNo, int look)
    : engine::MovieClip(1), owner_(owner) {
    name = "ad_zengamen";
    const auto& sys = platform::current().system;
    displaySize(sys.screenWidth, sys.screenHeight, owner ? owner->isDesktop() : sys.desktop, false, displayWidth,
                displaynHeight);
    haikei = addChild(uikit::dimLayer(0xC0101018u));
    haikei->name = "haikei";
    auto waku = std::make_shared<engine::MovieClip>(2);
    waku->name = "ad_waku";
    for (int f = 1; f <= 2; ++f) {
        auto frame = std::make_shared<engine::Shape>();
        frame->fillRoundRect(64, 284, 512, 432, 16, f == 1 ? 0xFFFFFCF4u : 0xFF2A2440u);
        waku->showOnFrames(waku->add(frame), f, f);
    }
    auto close = std::make_shared<engine::Bitmap>(content::art::uiCloseButton());
    close->name = "close_btn";
    close->x = 576 - 36;
    close->y = 284 - 36;
    close_btn = waku->addChild(close);
    waku->gotoAndStop(look <= 1 ? 1 : 2);
    ad_waku = add(waku);
    ad_waku->visible = false;
    loading = add(loadingDots(320, 500));
    loading->stop();
    uikit::onDown(close_btn, [this] { call_zengamen_stop(0); });
    x = y = kHiddenAt;
    const int av = airVer(sys.appDescriptor);
    const std::string url =
        adHostUrl.empty()
            ? std::string()
            : adHostUrl + endpoints::withQuery(endpoints::kZengamen, {{"app_id", std::to_string(appNo)},
                                                                      {"d_h", std::to_string(displaynHeight)},
                                                                      {"d_w", std::to_string(displayWidth)},
                                                                      {"v_no", vNo},
                                                                      {"airVer", std::to_string(av)}});
    adZengamen = std::make_unique<AdZengamen>(url);
    adZengamen->onShown = [this] { completion(); };
    adZengamen->onFailed = [this] { failure(); };
    timer_.onTimer = [this] {
        // The timer is started after the holder, so it can still run out on a page that was shown
        // or failed at once. Those two states must not be closed here.
        if (stat != 2 && stat != 9) {
            timerFlg = 0;
            call_zengamen_stop(0);
        }
    };
}

void Zengamen::_start() {
    // The page lies 16 inside the frame on each side: 64 + 16 = 80, 284 + 16 = 300, 512 − 32 =
    // 480, 432 − 32 = 400.
    AdZengamen& h = *adZengamen;
    h.adX = 80, h.adY = 300, h.adW = 480, h.adH = 400;
    visible = true;
    ad_waku->visible = false;
    loading->visible = true;
    loading->play();
    if (owner_) {
        if (parent() != owner_) owner_->addChild(shared_from_this());
        owner_->raiseToTop(this);
    }
    if (stat == 9) return;
    // Set before the holder starts: it may fail at once, and failure() then moves the view
    // off-screen, which a later assignment would undo.
    x = y = 0;
    h._start();
    timer_.reset();
    timer_.start();
    timerFlg = 1;
}

void Zengamen::completion() {
    ad_waku->visible = true;
    timer_.reset();
    timerFlg = 0;
    loading->visible = false;
    loading->stop();
    stat = 2;
    x = y = 0;
    note("shown");
    if (owner_) owner_->call_zengamen_ok();
}

void Zengamen::failure() {
    stat = 9;
    timer_.reset();
    timerFlg = 0;
    x = y = kHiddenAt;
    adZengamen->_stop();
    note("failed");
    if (owner_) owner_->call_zengamen_ng();
}

void Zengamen::call_zengamen_stop(int) {
    timer_.reset();
    timerFlg = 0;
    auto keep = shared_from_this();  // the owner lets go of its child here
    if (parent()) parent()->removeChild(this);
    visible = false;
    x = y = kHiddenAt;
    loading->stop();
    adZengamen->_stop();
    adZengamen->compFlg = 0;
    note("hidden");
    if (owner_) owner_->call_zengamen_stop(0);
}

// ---- the holder ----

void AdZengamen::_start() {
    StartFlg = 1;
    makeView();
    if (!hasView()) return fail();  // no web view on this device: nothing can show
    if (ready()) {
        showView();
        if (onShown) onShown();
        return;
    }
    parkView(adX, -1000);
    if (!load()) fail();
}

void AdZengamen::_stop() {
    destroyView();
    StartFlg = 0;
}

void AdZengamen::fail() {
    ngFlg = 1;
    // Hidden before the callback, because the callback leads to _stop, which destroys the web
    // view.
    hideView();
    if (onFailed) onFailed();
}

void AdZengamen::hideView() {
    // fail() also comes here when no web view could be made, hence the check.
    if (webView()) webView()->detach();
    parkView(adX, -1000);
}
