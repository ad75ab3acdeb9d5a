#pragma once
// The application object: created once, lives as long as the app, owns the save record
// holder, the display metrics, the sound facade, the ad objects and exactly one scene.
// Everything else reaches it through Main::getInstance() and reads its public fields.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/DisplayObject.h"
#include "engine/Listener.h"
#include "engine/MovieClip.h"
#include "game/shell/DisplayFit.h"
#include "game/shell/InterstitialSource.h"
#include "game/shell/Scene.h"
#include "game/shell/ServerSettings.h"

class MyFileObject;
class SoundMaster;
class SoundHost;

class StartScene;
class GameScene1;
class GameScene2;
class InterLoadMC;
class Notice;
class Ad;
class AD_NG;
class Zengamen;
class Appjisha;
class VideoRewards;
class PushIOS;
struct AdOwner;

class Main : public engine::Sprite {
public:
    // Make the one Main and put it on the stage. `settings` names the maker's servers;
    // `muted` starts the game muted (stored, as the sound button would), before any sound.
    static std::shared_ptr<Main> create(const ServerSettings& settings, bool muted = false);
    static Main* getInstance();
    ~Main() override;

    // ---- identity and server settings ----
    const std::string appName = "tovra";
    const int appID = 46;
    const std::string vNo = "2.1.0";
    std::string domain;       // the ad and API server host ("" = not set)
    const std::string push_app_id = "zq-tovra";
    const std::string push_client_id = "1";
    std::string push_domain;  // the push server host
    const int inter_dips_sec = 120;
    const int inter_disp_cnt_max = 0;
    const std::string inter_joken_or_and = "and";
    ServerSettings servers;
    // Full URL on the ad and API server / the maker's web site ("" host stays "" so the
    // request fails as a network failure).
    std::string adUrl(const std::string& pathAndQuery) const;
    std::string webUrl(const std::string& pathAndQuery) const;

    // ---- display metrics ----
    int stageWidth = 640, stageHeight = 960;
    int displayWidth = 640, displaynHeight = 960;
    int stdX = 0, stdY = 0;
    // The logical rectangle the screen shows.
    engine::Rect visibleArea() const {
        return {double(stdX), double(stdY), double(displayWidth), double(displaynHeight)};
    }

    // ---- scene bookkeeping ----
    int nowSceneNo = 0;
    StartScene* startScene = nullptr;
    GameScene1* gameScene1 = nullptr;
    GameScene2* gameScene2 = nullptr;
    int selectStageNo = 1;
    int selectCharaNo = 0;
    double fps = 24;
    int fpsCnt = 0;
    int64_t fpsCheckTime = 0;
    int infoDialogFlg = 0;
    int interGameFlg = 0;
    int cmStat = 0, cmCnt = 0;
    std::shared_ptr<InterLoadMC> interLoadMC;
    int chudanFlg = 0;
    int soundNg = 0;
    int mainSoundFlg = 0;
    std::shared_ptr<engine::DisplayObject> blackTopMC, blackBottomMC;
    bool blackMCAddFlg = false;

    // ---- owned objects (set as their subsystems exist) ----
    std::shared_ptr<MyFileObject> so;  // the save record holder
    std::unique_ptr<SoundMaster> soundMaster;  // the sound facade
    InterstitialSource* videoRewards = nullptr;
    std::unique_ptr<Ad> ad_600_500;  // the 600 × 500 rectangle of the dungeon's popups
    std::unique_ptr<Ad> ad_fotter;   // the footer of the home and the dungeon
    std::unique_ptr<AD_NG> adNG;     // the in-view link list
    std::shared_ptr<Zengamen> ad_zengamen;  // the fullscreen ad of the title
    std::shared_ptr<Appjisha> ad_appJisha;  // the in-house promotion
    std::unique_ptr<VideoRewards> videoController;  // the video ad controller (videoRewards)
    std::unique_ptr<PushIOS> pushIOS;               // iOS only
    // What the ad views read of Main.
    AdOwner adOwner();
    // The fullscreen ad or the promotion is up (their web views are started).
    bool overlayShowing() const;

    // ---- operations ----
    void toTitle();
    void toGame1();
    void toGame2();
    void sceneDel();
    bool interLoadPlay();
    bool checkInterConditions();
    void setMainSound(int flag);
    void changeSetSound(int value);
    void _chudan();
    void _active();
    void ad_chudan_all();
    void ad_active_all();
    void call_zengamen_ok();
    void call_zengamen_ng();
    void call_zengamen_stop(int flag);
    void call_appJisha_start();
    void call_appJisha_stop(int flag);
    void _review();
    void _kusa();
    void vusk();
    void blackObiDisplay();
    // The one way to play a sound effect ("clickSound", ...): through the sound facade of
    // the application, from anywhere (nothing plays before Main exists).
    static void playSE(const std::string& id);
    // Opens a page in the system browser; a page that cannot open (its server is not set)
    // shows the offline notice instead.
    void openPage(const std::string& url);
    // A control whose target cannot be reached tells the player so, briefly.
    void showOfflineNotice();
    static constexpr const char* kOfflineText = "オフラインのため ひらけません";
    Notice* notice() const { return notice_.get(); }

    // The current scene, whichever it is.
    Scene* currentScene() const { return current_.get(); }
    bool isIOS() const;
    bool isDesktop() const;

    // Save record access used by the shell (a missing or non-numeric value reads as 0).
    int64_t savedInt(const std::string& key) const;
    void storeInt(const std::string& key, int64_t value);
    bool flushSave();

private:
    explicit Main(const ServerSettings& settings);
    void startUp(bool muted);
    void switchScene(int no);
    void fpsCheck();
    void cm_loop();
    void startSilencing();
    void stopMusicAndEffects();
    void keepScreenAwake(bool awake);
    void setAmbientAudio();
    void applyStoredMute();

    std::shared_ptr<Scene> current_;
    std::unique_ptr<SoundHost> soundHost_;
    std::shared_ptr<Notice> notice_;
    engine::ListenerToken fpsCheckToken_, cmLoopToken_, silenceToken_;
    engine::ListenerToken activateToken_, deactivateToken_, exitingToken_;
};
