/*
 * Plays video ads without a network. A load timer sets a ready flag, showing uses that flag up and
 * puts a card on the stage, and a repeating timer counts down until the card may be closed.
 * Reports are posted to the stage rather than called directly, so a listener runs after the
 * operation that caused it has finished.
 */
#include "platform/sdl/SimulatedVideoAds.h"

#include <stdexcept>

#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "engine/TextField.h"

namespace platform::sdl {

namespace {
// Without a runtime there is no queue, and the function is dropped.
void post(std::function<void()> fn) {
    if (engine::Runtime::has()) engine::Runtime::get().stage().post(std::move(fn));
}
void call(const std::function<void()>& report) {
    // Posts a copy, so replacing the reports later does not affect one already queued.
    if (report) post(report);
}
constexpr uint32_t kInk = 0xFFFFFFFFu;
}  // namespace

SimulatedVideoAds::SimulatedVideoAds(int loadDelayMs, int countdownSeconds)
    : loadDelayMs_(loadDelayMs), countdown_(countdownSeconds), interLoad_(loadDelayMs, 1), rewardLoad_(loadDelayMs, 1) {
    interLoad_.onTimer = [this] {
        interLoaded_ = true;
        call(reports_.loaded);
    };
    rewardLoad_.onTimer = [this] {
        rewardReady_ = true;
        call(reports_.loaded);
    };
    second_.onTimer = [this] { tick(); };
}

SimulatedVideoAds::~SimulatedVideoAds() {
    // The stage shares ownership of the card, and its buttons hold this object's pointer, so the
    // card must leave the stage here.
    if (card_ && card_->parent()) card_->parent()->removeChild(card_.get());
}

void SimulatedVideoAds::init(const std::string& appKey) {
    if (appKey.empty()) throw std::runtime_error("no app key");
    ready_ = true;
}

void SimulatedVideoAds::loadInterstitial() {
    if (!ready_ || unit_.empty()) {
        call(reports_.failedToLoad);
        return;
    }
    interLoad_.reset();
    interLoad_.start();
}

void SimulatedVideoAds::loadRewarded(const std::string& unit) {
    if (!ready_ || unit.empty()) {
        call(reports_.failedToLoad);
        return;
    }
    rewardLoad_.reset();
    rewardLoad_.start();
}

void SimulatedVideoAds::showInterstitial() {
    // A second show while a card is up is ignored and keeps the loaded ad for later.
    if (!interLoaded_ || card_) return;
    interLoaded_ = false;
    show(false);
}

void SimulatedVideoAds::showRewarded() {
    if (!rewardReady_ || card_) return;
    rewardReady_ = false;
    show(true);
}

void SimulatedVideoAds::show(bool rewarded) {
    rewardedShowing_ = rewarded;
    left_ = countdown_;
    card_ = std::make_shared<engine::Sprite>();
    card_->name = "videoAd";
    // Without a runtime the card still exists unattached, so showing() is true and the press
    // methods work.
    if (engine::Runtime::has()) engine::Runtime::get().stage().root().addChild(card_);
    redraw();
    second_.reset();
    second_.start();
    call(reports_.opened);
    if (rewarded) call(reports_.rewardedBegan);
}

// With a countdown of 5, the fifth tick brings left_ to 0, stops the timer, and for a rewarded
// video posts rewardedEnded and then rewarded. The redraw that follows adds the close button.
void SimulatedVideoAds::tick() {
    if (left_ > 0) --left_;
    if (left_ == 0) {
        second_.stop();
        if (rewardedShowing_) {
            call(reports_.rewardedEnded);
            call(reports_.rewarded);
        }
    }
    redraw();
}

void SimulatedVideoAds::pressClose() {
    if (card_ && left_ == 0) close(false);
}

// Works at any point of the countdown. The queue receives leftApp, closed, then the player's
// return; leaving a rewarded video before the countdown ends stops the timer, so no reward is
// posted.
void SimulatedVideoAds::pressInstall() {
    if (!card_) return;
    call(reports_.leftApp);
    close(true);
    if (onPlayerReturns) post(onPlayerReturns);
}

// Needs a card, which both callers check. The card is gone before closed is delivered, so a
// listener can show the next loaded ad at once.
void SimulatedVideoAds::close(bool) {
    second_.stop();
    if (card_->parent()) card_->parent()->removeChild(card_.get());
    card_.reset();
    call(reports_.closed);
}

// A dark card over everything: the countdown, then a close button; an install button.
void SimulatedVideoAds::redraw() {
    if (!card_) return;
    // The card itself stays on the stage while its contents are rebuilt, so each redraw must also
    // attach the tap handlers anew.
    card_->removeChildren();
    auto back = engine::Shape::rect(4000, 5000, 0xF0101018u, -1500, -2000);
    back->name = "screen";
    card_->addChild(back);
    auto title = std::make_shared<engine::TextField>(rewardedShowing_ ? "動画広告（リワード）" : "動画広告",
                                                     engine::TextStyle{36, kInk, true, engine::TextAlign::Center}, 640, 60);
    title->y = 380;
    card_->addChild(title);
    auto count = std::make_shared<engine::TextField>(left_ > 0 ? std::to_string(left_) : "",
                                                     engine::TextStyle{72, kInk, true, engine::TextAlign::Center}, 640, 100);
    count->y = 460;
    card_->addChild(count);
    auto install = std::make_shared<engine::Sprite>();
    install->name = "install_btn";
    install->addChild(engine::Shape::rect(280, 70, 0xFF2A9D5Cu));
    auto label = std::make_shared<engine::TextField>("インストール", engine::TextStyle{28, kInk, true, engine::TextAlign::Center}, 280, 70);
    label->y = 16;
    install->addChild(label);
    install->x = 180;
    install->y = 640;
    install->on(engine::PointerType::Tap, [this](engine::PointerEvent&) { pressInstall(); });
    card_->addChild(install);
    // Same condition as in pressClose: the button exists only once closing is allowed, which with
    // a countdown of 0 is from the first drawing.
    if (left_ == 0) {
        auto close = std::make_shared<engine::Sprite>();
        close->name = "close_btn";
        close->addChild(engine::Shape::rect(72, 72, 0xFF444455u));
        auto x = std::make_shared<engine::TextField>("×", engine::TextStyle{48, kInk, true, engine::TextAlign::Center}, 72, 72);
        close->addChild(x);
        close->x = 548;
        close->y = 20;
        close->on(engine::PointerType::Tap, [this](engine::PointerEvent&) { pressClose(); });
        card_->addChild(close);
    }
}

}  // namespace platform::sdl
