/*
 * Builds the promotion's frame once, fitted to the visible area, and drives the web view laid over
 * it. The constructor makes the view and loads nothing; _start raises the frame and asks the
 * holder for the page, which is either shown from the kept view or loaded. The holder answers
 * through onShown and onFailed, and these set stat, which decides whether the next _start brings
 * up the loading sign. close parks the frame and the view, but keeps the page.
 */
#include "game/ads/Appjisha.h"

#include "content/art/Palette.h"
#include "content/art/Ui.h"
#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "engine/TextField.h"
#include "game/ads/Zengamen.h"
#include "game/server/Endpoints.h"
#include "game/shell/Main.h"
#include "game/ui/PopupKit.h"
#include "platform/Platform.h"

namespace pal = content::palette;

// The background and close button are kept in statics and shared by all callers; any other letter,
// 'M' included, asks for the title button again.
engine::ImageRef jishaPicture(char which) {
    static engine::ImageRef h, c;
    switch (which) {
        case 'H':
            if (!h) h = content::art::uiPanel(640, 1400, content::art::UiColor::Cream);
            return h;
        case 'C':
            if (!c) c = content::art::uiCloseButton();
            return c;
        default:
            return content::art::uiButton(300, 56, content::art::UiColor::Pink);
    }
}

Appjisha::Appjisha(Main* owner, const std::string& adHostUrl, int appNo, const std::string& vNo, int,
                   engine::ImageRef JishaH, engine::ImageRef JishaC, engine::ImageRef JishaM)
    : engine::MovieClip(1), owner_(owner) {
    name = "ad_appJisha";
    // 1. the three pictures
    auto back = std::make_shared<engine::Bitmap>(std::move(JishaH));
    back->name = "haikei";
    // The panel is 1400 tall, so it covers y from -220 to 1180, enough for a visible height of
    // 1400 around the 960 layout.
    back->y = -220;  // the panel reaches past the tallest visible area
    haikei = addChild(back);
    auto title = std::make_shared<engine::Sprite>();
    title->name = "moji";
    title->addChild(std::make_shared<engine::Bitmap>(std::move(JishaM)));
    uikit::addText(*title, "text", "ぴぶの なかまたち", uikit::style(26, pal::kWhite, engine::TextAlign::Center, true), 0,
                   12, 300, 34);
    title->x = 170;
    title->y = 28;
    moji = addChild(title);
    auto closeBtn = std::make_shared<engine::Bitmap>(std::move(JishaC));
    closeBtn->name = "close_btn";
    closeBtn->x = 640 - 88;
    closeBtn->y = 22;
    close_btn = addChild(closeBtn);
    auto area = uikit::hitArea(620, 840, 10, 100);
    area->name = "_in";
    _in = addChild(area);
    auto wait = std::make_shared<engine::TextField>("よみこみちゅう…", uikit::style(24, pal::kInk, engine::TextAlign::Center, true),
                                                    640, 40);
    wait->name = "loading";
    wait->y = 480;
    loading = addChild(wait);
    loading->visible = false;
    // 2–3. the visible area and the layout fitted to it
    const auto& sys = platform::current().system;
    Zengamen::displaySize(sys.screenWidth, sys.screenHeight, owner ? owner->isDesktop() : sys.desktop, true,
                          displayWidth, displaynHeight);
    // Half of what the visible area has beyond 640 × 960. A height of 1136 gives dH 88, so the
    // close button moves from y 22 to -66 and keeps its distance from the visible top.
    const int dH = (displaynHeight - 960) / 2, dW = (displayWidth - 640) / 2;
    close_btn->y -= dH;
    close_btn->x += dW;
    moji->y -= dH;
    moji->x -= dW;
    _in->y -= dH;
    _in->x -= dW;
    // This size leaves 10 free at each side, 100 above for the title and close button, and 20
    // below.
    static_cast<uikit::HitArea*>(_in)->setRect({0, 0, double(displayWidth - 20), double(displaynHeight - 120)});
    haikei->x = -dW;
    // 4. the page URL and the holder (its web view made at once, nothing loaded)
    const int av = Zengamen::airVer(sys.appDescriptor);
    // Without a host the URL stays empty; load then refuses, and a start ends in fail.
    adUrl = adHostUrl.empty()
                ? std::string()
                : adHostUrl + endpoints::withQuery(endpoints::kPromotion, {{"app_id", std::to_string(appNo)},
                                                                           {"v_no", vNo},
                                                                           {"width", std::to_string(640 - 20)},
                                                                           {"height", std::to_string(displaynHeight - 120)},
                                                                           {"airVer", std::to_string(av)}});
    adZengamen = std::make_unique<AdAppJisha>(adUrl);
    // Called for a page that has just loaded and also for a kept page shown by a later start.
    adZengamen->onShown = [this] {
        engine::Runtime::get().events().record("ad", {{"view", "appJisha"}, {"state", "shown"}});
        loading->visible = false;
        stat = 2;
        x = y = 0;
    };
    // The loading sign is left as it is. Since stat is no longer 2, the next _start turns it on
    // again.
    adZengamen->onFailed = [this] {
        engine::Runtime::get().events().record("ad", {{"view", "appJisha"}, {"state", "failed"}});
        stat = 9;
    };
    // 5. the close button; parked, the owner's child for good
    uikit::onDown(close_btn, [this] { close(); });
    x = y = -3000;
    // 6. the holder's area is the placeholder's
    adZengamen->adX = static_cast<int>(_in->x);
    // _in is placed relative to the owner, so the owner's y is added for the view. Both are read
    // once, here; a later move of either does not reach the view.
    adZengamen->adY = static_cast<int>(_in->y + (owner ? owner->y : 0));
    adZengamen->adW = displayWidth - 20;
    adZengamen->adH = displaynHeight - 120;
}

void Appjisha::_start() {
    if (owner_) {
        if (parent() != owner_) owner_->addChild(shared_from_this());
        owner_->raiseToTop(this);
    }
    x = y = 0;
    // Once the view has been destroyed its page is gone too, and a stat still at 2 would keep the
    // loading sign hidden during the new load.
    if (!adZengamen->webView()) stat = 0;
    if (stat != 2) loading->visible = true;
    // Comes last because it may call onShown or onFailed at once. A page that turned good after
    // closing left stat unchanged, so the sign was just switched on, and onShown must switch it
    // off again.
    adZengamen->_start();
}

void Appjisha::close() {
    x = y = -3000;
    if (adZengamen->webView()) adZengamen->_stop();
    engine::Runtime::get().events().record("ad", {{"view", "appJisha"}, {"state", "hidden"}});
    if (owner_) owner_->call_appJisha_stop(0);
}

// ---- the holder ----

AdAppJisha::AdAppJisha(std::string url) : AdPageHolder(std::move(url), {}) { makeView(); }

void AdAppJisha::_start() {
    StartFlg = 1;
    // Does nothing while a view exists. A new one sets ngFlg to 99, so the start goes on to load.
    makeView();
    if (!hasView()) return;
    // Only a good page sets ngFlg to 0, so the kept page can be shown without loading.
    if (ngFlg == 0) {
        showView();
        if (onShown) onShown();
        return;
    }
    if (!load()) fail();
}

void AdAppJisha::_stop() {
    // Cleared so that a load finishing after the stop does not bring the view back.
    StartFlg = 0;
    parkView(adX, -2000);
}

void AdAppJisha::_deleteWebView() {
    destroyView();
    // destroyView keeps the page state, and ready() must not stay true without a view.
    ngFlg = 99;
    compFlg = 0;
}

// Also reached when load could not start; no report sets ngFlg in that case, so it is set here.
void AdAppJisha::fail() {
    parkView(adX, -2000);
    ngFlg = 1;
    if (onFailed) onFailed();
}
