#include "game/shell/Main.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/art/ArtCache.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "game/ads/AD_NG.h"
#include "game/ads/Ad.h"
#include "game/ads/AdOwner.h"
#include "game/ads/Appjisha.h"
#include "game/ads/VideoRewards.h"
#include "game/ads/Zengamen.h"
#include "game/dungeon/GameScene2.h"
#include "game/home/GameScene1.h"
#include "game/save/MyFileObject.h"
#include "game/server/Endpoints.h"
#include "game/server/MyDB.h"
#include "game/server/PushIOS.h"
#include "game/sound/SoundHost.h"
#include "game/sound/SoundMaster.h"
#include "game/shell/InterLoadMC.h"
#include "game/shell/Notice.h"
#include "game/shell/StartScene.h"
#include "game/util/MyUtil.h"
#include "platform/Audio.h"
#include "platform/Browser.h"
#include "platform/Platform.h"

namespace {
Main* g_instance = nullptr;
constexpr int64_t kReturnToTitleSeconds = 900;  // 15 minutes away sends the app back to the title

engine::Runtime& rt() { return engine::Runtime::get(); }

// What the sound layer reads of Main: the pause flag, and the stored mute once.
class MainSoundHost : public SoundHost {
public:
    explicit MainSoundHost(Main& m) : main_(m) {}
    int chudanFlg() const override { return main_.chudanFlg; }
    int storedSoundNg() const override { return static_cast<int>(main_.savedInt("soundNg")); }

private:
    Main& main_;
};
}  // namespace

std::shared_ptr<Main> Main::create(const ServerSettings& settings, bool muted) {
    if (g_instance) return std::static_pointer_cast<Main>(g_instance->shared_from_this());  // the first Main wins
    std::shared_ptr<Main> m(new Main(settings));
    g_instance = m.get();
    rt().stage().root().addChild(m);
    m->startUp(muted);
    return m;
}

Main* Main::getInstance() { return g_instance; }

Main::Main(const ServerSettings& settings) : servers(settings) {
    name = "main";
    domain = settings.adServer.host;
    push_domain = settings.pushServer.host;
}

Main::~Main() {
    if (g_instance == this) g_instance = nullptr;
}

std::string Main::adUrl(const std::string& pathAndQuery) const { return servers.adServer.url(pathAndQuery); }
std::string Main::webUrl(const std::string& pathAndQuery) const { return servers.webSite.url(pathAndQuery); }

bool Main::isIOS() const { return platform::current().system.manufacturer.find("iOS") != std::string::npos; }

bool Main::isDesktop() const {
    const auto& sys = platform::current().system;
    return sys.desktop || sys.osName.find("Windows") != std::string::npos;
}

// ---- save record access ----

int64_t Main::savedInt(const std::string& key) const {
    if (!so) return 0;
    double v = save::readReal(so->data, key, 0);
    if (!std::isfinite(v)) return 0;
    // Beyond what a 64-bit integer holds, the nearest value it can.
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(v);
}

void Main::storeInt(const std::string& key, int64_t value) {
    if (so) so->data[key] = value;
}

bool Main::flushSave() { return so && so->flush(); }

// ---- start-up ----

void Main::startUp(bool muted) {
    // 2. the save record holder; its alert is shown on top of the application root.
    MyFileObject::alertRoot = [] { return static_cast<engine::DisplayObjectContainer*>(Main::getInstance()); };
    so = MyFileObject::getLocal(appName);
    if (muted) {
        storeInt("soundNg", 1);
        flushSave();
    }
    // 3. frame rate to restore; low quality and show-all are how the platform canvas draws.
    fps = rt().stage().frameRate();
    // 4. phones keep the screen awake while the game runs.
    keepScreenAwake(true);
    // 6. lifecycle events.
    auto& life = rt().lifecycle();
    activateToken_ = life.add(engine::AppEvent::Activate, [this] { _active(); });
    deactivateToken_ = life.add(engine::AppEvent::Deactivate, [this] { _chudan(); });
    exitingToken_ = life.add(engine::AppEvent::Exiting, [] {
        if (platform::current().requestExit) platform::current().requestExit(0);
    });
    // 7–8. fit the display.
    const auto& sys = platform::current().system;
    DisplayMetrics dm = fitDisplay(sys.screenWidth, sys.screenHeight, isDesktop());
    stageWidth = dm.stageWidth;
    stageHeight = dm.stageHeight;
    displayWidth = dm.displayWidth;
    displaynHeight = dm.displaynHeight;
    stdX = dm.stdX;
    stdY = dm.stdY;
    // 9. the fullscreen ad (no page yet); while it is shown it stays above the save alert.
    ad_zengamen = std::make_shared<Zengamen>(this, adUrl(""), appID, vNo);
    MyFileObject::zengamenFrame = [] {
        Main* m = Main::getInstance();
        return m && m->ad_zengamen && m->ad_zengamen->parent() ? static_cast<engine::DisplayObject*>(m->ad_zengamen.get())
                                                               : nullptr;
    };
    // 10–11. the two banner views; both start loading at once, hidden.
    const std::string adQuery = "?app_id=" + std::to_string(appID) + "&v_no=" + endpoints::urlEncode(vNo);
    ad_600_500 = std::make_unique<Ad>(adOwner(), adUrl(endpoints::kBanner600x500 + adQuery), 7);
    ad_600_500->_set((640 - displayWidth) / 2, 50, displayWidth, 500, 900);
    ad_fotter = std::make_unique<Ad>(adOwner(), adUrl(endpoints::kBannerFotter + adQuery), 8);
    ad_fotter->_setDisplayFotter(60);
    // 12. the sound facade (it applies the stored mute itself), and the stored mute.
    soundHost_ = std::make_unique<MainSoundHost>(*this);
    soundMaster = std::make_unique<SoundMaster>(*soundHost_, platform::current().audio);
    soundNg = savedInt("soundNg") == 1 ? 1 : 0;
    // 13. the in-view link list.
    adNG = std::make_unique<AD_NG>(servers.adServer);
    // 14. the video ad controller, which fetches its settings.
    videoController = std::make_unique<VideoRewards>();
    videoRewards = videoController.get();
    videoController->create(this);
    // 15. phones: the game's sound mixes with other audio and obeys the silent switch.
    setAmbientAudio();
    // 16. iOS: the push registration.
    if (isIOS()) pushIOS = std::make_unique<PushIOS>(push_app_id, push_client_id, servers.pushServer, so);
    // 17. the in-house promotion, parked, Main's child for good.
    ad_appJisha = std::make_shared<Appjisha>(this, adUrl(""), appID, vNo, 1, jishaPicture('H'), jishaPicture('C'),
                                             jishaPicture('M'));
    addChild(ad_appJisha);
    // 18.
    toTitle();
}

// ---- scene switching ----

void Main::switchScene(int no) {
    // Scenes run at 24 frames a second; a switch while paused waits for the resume.
    rt().stage().setFrameRate(chudanFlg == 1 ? 0 : 24);
    fps = 24;
    sceneDel();
    // What only the old scene showed goes before the new scene makes its own (what a pass
    // under way still holds goes at the new scene's start gate).
    content::art::forgetUnusedArt();
    nowSceneNo = no;
    std::shared_ptr<Scene> scene;
    switch (no) {
        case 1: {
            auto s = std::make_shared<StartScene>(no);
            startScene = s.get();
            scene = s;
            break;
        }
        case 2: {
            auto s = std::make_shared<GameScene1>(no);
            gameScene1 = s.get();
            scene = s;
            break;
        }
        default: {
            auto s = std::make_shared<GameScene2>(no);
            gameScene2 = s.get();
            scene = s;
            break;
        }
    }
    current_ = scene;
    addChild(scene);
    rt().events().record("scene", {{"no", no}});
    // The start gate: the scene starts once ten frames have run within 500 ms.
    fpsCheckTime = rt().clock().appMs();
    fpsCnt = 0;
    if (!fpsCheckToken_) fpsCheckToken_ = rt().stage().addEnterFrame([this] { fpsCheck(); });
    blackObiDisplay();
}

void Main::toTitle() {
    switchScene(1);
    interGameFlg = 0;
}

void Main::toGame1() {
    switchScene(2);
    interLoadPlay();
    interGameFlg = 1;
}

void Main::toGame2() { switchScene(3); }

void Main::sceneDel() {
    if (current_) {
        std::shared_ptr<Scene> old = std::move(current_);
        removeChild(old.get());
        old->_remove();
    }
    startScene = nullptr;
    gameScene1 = nullptr;
    gameScene2 = nullptr;
}

void Main::fpsCheck() {
    fpsCnt += 1;
    if (fpsCnt < fps / 2 * 0.8) return;
    int64_t now = rt().clock().appMs();
    if (now - fpsCheckTime > 500) {
        fpsCnt = 0;
        fpsCheckTime = now;
        return;
    }
    fpsCheckToken_.reset();  // the gate passes once
    // The last scene has gone for good by now (nothing of it is kept for a frame's pass):
    // the pictures kept for it that nothing shows any more go too, and the memory with them.
    content::art::forgetUnusedArt();
    if (platform::current().releaseFreedMemory) platform::current().releaseFreedMemory();
    Scene* scene = current_.get();
    if (!scene) return;
    if (nowSceneNo == 1) {
        scene->_start();
        // Push registration or the fullscreen ad: the first launch (and an owed iOS push
        // registration) takes its turn instead of the ad.
        if ((savedInt("pushComp") == 0 && savedInt("pushYes") == 1) || savedInt("pushFirst") == 0) {
            storeInt("pushFirst", 1);
            flushSave();
            if (pushIOS) pushIOS->_regist();
            infoDialogFlg += 1;
        } else {
            if (infoDialogFlg == 0 && ad_zengamen && !domain.empty()) ad_zengamen->_start();
            infoDialogFlg += 1;
        }
        // A title without the fullscreen ad (it failed earlier in the run, the push took
        // the turn, no ad server) resumes the banners as the ad's closing would: after a
        // return from 15 minutes away they are still paused, and the next scene's footer
        // would never reload nor show.
        if (!overlayShowing()) ad_active_all();
        // The install is reported at every title until the server has answered once.
        if (savedInt("install") == 0) MyDB::_install(servers.adServer, appName, so, isIOS() ? 1 : 2);
    } else {
        scene->_start();
    }
}

// ---- interstitials ----

bool Main::checkInterConditions() {
    return savedInt("stageNo") > 1 && savedInt("chapterNo") > 1 && interGameFlg > 0;
}

bool Main::interLoadPlay() {
    if (!checkInterConditions()) return false;
    if (!videoRewards || !videoRewards->isAdAvailable_Inter() || !videoRewards->isAdTiming_Inter()) return false;
    if (!interLoadMC) {
        interLoadMC = std::make_shared<InterLoadMC>();
        addChild(interLoadMC);
    } else {
        raiseToTop(interLoadMC.get());
    }
    interLoadMC->gotoAndPlay(2);
    if (blackMCAddFlg) {
        raiseToTop(blackTopMC.get());
        raiseToTop(blackBottomMC.get());
    }
    cmStat = 0;
    cmCnt = 0;
    if (!cmLoopToken_) cmLoopToken_ = rt().stage().addEnterFrame([this] { cm_loop(); });
    return true;
}

void Main::cm_loop() {
    InterLoadMC* clip = interLoadMC.get();
    if (!clip) {
        cmLoopToken_.reset();
        return;
    }
    if (chudanFlg > 0) return;                                   // a
    if (cmStat == 0 && clip->currentFrame() < 10) return;         // b
    if (cmStat == 0 && clip->currentFrame() >= 10) {              // c
        clip->gotoAndStop(11);
        cmStat = 1;
        cmCnt = 0;
    }
    if (videoRewards && videoRewards->isVideoPlaying()) {         // d
        clip->gotoAndStop(11);
        return;
    }
    if (cmStat == 1) {                                            // e
        cmCnt += 1;
        if (cmCnt < 24 / 1.2) return;
        cmStat = 2;
    }
    if (cmStat == 2) {                                            // f
        cmStat = 3;
        cmCnt = 0;
        if (videoRewards) videoRewards->sceneChangeInterDisp();
        clip->gotoAndStop(11);
        return;
    }
    if (cmStat == 3) {                                            // g
        cmCnt += 1;
        if (cmCnt < 20) return;
    }
    cmStat = 0;                                                   // h
    cmCnt = 0;
    clip->play();
    cmLoopToken_.reset();
}

// ---- music and mute ----

void Main::stopMusicAndEffects() {
    if (!soundMaster) return;
    soundMaster->stopBGM();
    soundMaster->stopSEAll();
}

// Phones keep the screen awake while the game runs; other platforms leave it alone.
void Main::keepScreenAwake(bool awake) {
    if (isIOS() && platform::current().keepAwake) platform::current().keepAwake(awake);
}

void Main::setAmbientAudio() {
    if (isIOS() && platform::current().ambientAudio) platform::current().ambientAudio();
}

void Main::setMainSound(int flag) {
    if (flag != 99) mainSoundFlg = flag;
    if (!soundMaster) return;
    stopMusicAndEffects();
    static const char* const kTracks[] = {"", "main1Sound", "main2Sound", "main3Sound",
                                          "main4Sound", "main5Sound", "main6Sound"};
    if (mainSoundFlg >= 1 && mainSoundFlg <= 6) soundMaster->playBGM(kTracks[mainSoundFlg]);
}

void Main::changeSetSound(int value) {
    value = std::clamp(value, 0, 1);
    soundNg = value;
    storeInt("soundNg", value);
    applyStoredMute();
    flushSave();
}

// The sound layer ignores mute requests while the app is paused: a mute chosen then
// takes effect on resume.
void Main::applyStoredMute() {
    if (!soundMaster) return;
    if (soundNg == 1) {
        soundMaster->volOffBGM();
        soundMaster->volOffSE();
    } else {
        soundMaster->volOnBGM();
        soundMaster->volOnSE();
    }
}

// ---- pause and resume ----

void Main::startSilencing() {
    // While paused, every frame that still runs stops all sound output.
    if (!silenceToken_)
        silenceToken_ = rt().stage().addEnterFrame([this] {
            if (soundMaster) soundMaster->stopAllOutput();
        });
}

void Main::_chudan() {
    if (chudanFlg == 1) return;
    chudanFlg = 1;
    keepScreenAwake(false);
    ad_chudan_all();
    if (soundMaster) {
        soundMaster->chudanBGM();
        soundMaster->chudanSEAll();
        soundMaster->stopAllOutput();
    }
    if (nowSceneNo == 3 && current_) current_->_onDeactivate();
    storeInt("lastAppData", rt().clock().wallMs() / 1000);
    startSilencing();
    fps = rt().stage().frameRate();
    rt().stage().setFrameRate(0);
    flushSave();
}

void Main::_active() {
    if (chudanFlg == 0) return;
    if (videoRewards && videoRewards->auto_active_ng == 1) return;
    chudanFlg = 0;
    if (videoController && videoController->videoNG) videoController->videoNG->_fukki();  // a deferred retry goes on
    silenceToken_.reset();
    keepScreenAwake(true);
    rt().stage().setFrameRate(fps);
    setAmbientAudio();
    applyStoredMute();
    if (soundMaster) {
        soundMaster->rePlayBGM();
        soundMaster->rePlaySEAll();
    }
    if (videoRewards && videoRewards->fukki_no_ad == 1) {
        videoRewards->fukki_no_ad = 0;
        ad_active_all();
        return;
    }
    int64_t last = savedInt("lastAppData");
    int64_t nowSec = rt().clock().wallMs() / 1000;
    if (last != 0 && nowSec - last >= kReturnToTitleSeconds) {
        infoDialogFlg = 0;
        if (videoRewards) {
            videoRewards->last_inter_sec = nowSec;
            videoRewards->inter_disp_cnt_now = 0;
        }
        stopMusicAndEffects();
        if (ad_zengamen && ad_zengamen->adZengamen->StartFlg == 1) {
            ad_zengamen->adZengamen->_stop();
            ad_zengamen->x = -3000;
        }
        if (ad_appJisha && ad_appJisha->adZengamen->StartFlg == 1) {
            ad_appJisha->adZengamen->_stop();
            ad_appJisha->x = -3000;
        }
        toTitle();
        return;
    }
    if (!overlayShowing()) ad_active_all();
    if (nowSceneNo == 3 && current_) current_->_onActivate();
}

// ---- ads (the banner views and ad frames attach here once they exist) ----

AdOwner Main::adOwner() {
    AdOwner o;
    o.hasLinkList = [this] { return adNG != nullptr; };
    o.linkList = [this] { return adNG ? adNG->get_ng_list() : std::vector<std::string>{}; };
    o.chudanFlg = [this] { return chudanFlg; };
    o.fukkiNoAd = [this] { return videoRewards ? videoRewards->fukki_no_ad : 0; };
    o.overlayShowing = [this] { return overlayShowing(); };
    return o;
}

bool Main::overlayShowing() const {
    return (ad_zengamen && ad_zengamen->adZengamen->StartFlg == 1) ||
           (ad_appJisha && ad_appJisha->adZengamen->StartFlg == 1);
}

void Main::ad_chudan_all() {
    if (ad_600_500) ad_600_500->_chudan();
    if (ad_fotter) ad_fotter->_chudan();
}

void Main::ad_active_all() {
    if (ad_600_500) ad_600_500->_onActive();
    if (ad_fotter) ad_fotter->_onActive();
}
void Main::call_zengamen_ok() { ad_chudan_all(); }
void Main::call_zengamen_ng() { ad_active_all(); }
void Main::call_zengamen_stop(int) { ad_active_all(); }
void Main::call_appJisha_start() { ad_chudan_all(); }
void Main::call_appJisha_stop(int) { ad_active_all(); }

// ---- links ----

void Main::_review() {
    playSE("clickSound");
    openPage(adUrl("/api_v1/review.php?app_id=" + std::to_string(appID)));
    storeInt("reviewFlg", 1);
    flushSave();
}

void Main::_kusa() {
    playSE("clickSound");
    openPage(adUrl("/zq-pibu"));
}

void Main::vusk() {
    playSE("clickSound");
    openPage(adUrl("/zq-vusk"));
}

void Main::openPage(const std::string& url) {
    if (!platform::isWebUrl(url)) {
        showOfflineNotice();
        return;
    }
    MyUtil::webOpen(url);
}

void Main::showOfflineNotice() {
    if (!notice_) {
        notice_ = std::make_shared<Notice>(visibleArea());
        addChild(notice_);
    }
    raiseToTop(notice_.get());
    notice_->show(kOfflineText);
}

void Main::playSE(const std::string& id) {
    if (g_instance && g_instance->soundMaster) g_instance->soundMaster->playSE(id);
}

// ---- black bands ----

// Just outside the visible window, above and below it: they cover what show-all scaling
// reveals beyond it and never a row of the window itself.
void Main::blackObiDisplay() {
    if (displaynHeight < 1160) return;
    if (!blackMCAddFlg) {
        auto top = engine::Shape::rect(640, 150, 0xFF000000u);
        top->y = stdY - 150;
        top->name = "blackTopMC";
        top->mouseEnabled = false;
        auto bottom = engine::Shape::rect(640, 150, 0xFF000000u);
        bottom->y = stdY + displaynHeight;
        bottom->name = "blackBottomMC";
        bottom->mouseEnabled = false;
        blackTopMC = top;
        blackBottomMC = bottom;
        addChild(top);
        addChild(bottom);
        blackMCAddFlg = true;
    }
    raiseToTop(blackTopMC.get());
    raiseToTop(blackBottomMC.get());
}
