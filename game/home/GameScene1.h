#pragma once
// Scene 2, the home field: the lawn with the player's creatures, the panels, the menus
// and the popups. It keeps experience and level, runs the fever cycle (a fever is due
// 40 minutes of wall-clock time after the last one started and lasts 20 one-second
// ticks of the running loop), picks the story chapter owed on arrival, and hands over to
// the dungeon once a stage and a creature are chosen.
//
// Popups follow one contract: `_set(scene)` once, `_open(args)` / `_close()` for each
// showing, `_remove()`. The scene moves a popup to (0, 0) before `_open` and to x = 5000
// after `_close`; its open/close operations are named open/close + the popup's class.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Listener.h"
#include "engine/MovieClip.h"
#include "engine/Pointer.h"
#include "game/shell/Scene.h"

class Main;
class KusaField;
class PrmBoard;
class FeverInfo;
class MenuBar;
class LvAnimePop;
class LvUpPop;
class StartMenuPop;
class ChSelectPop;
class VolumePop;
class KabegamiPop2;
class TutoPop;
class VuskPop;
class MangaPlayPop;
class MailPop;
class DiaryPop;
class ZukanPop;
class NakamaPop;
class TekiPop;
class CharaPop;
class MyFileObject;
namespace homeclips {
class DanTimer;
class TouchMarker;
class WKey;
}

class GameScene1 : public Scene {
public:
    explicit GameScene1(int no);
    ~GameScene1() override;
    void _start() override;
    void _remove() override;

    // ---- progress, loaded from the save record ----
    int64_t exp = 0;
    int lv = 1;
    int64_t lvExp = 0;
    int64_t lvExpMax = 0;
    int kabegamiNo = 1;
    int chapterNo = 0;
    int stageNo = 1;
    double lastFeverTime = 0;  // ms since 1970
    int tutoFlg = 0;
    int opMangaFlg = 0;

    static constexpr int PIBU_NUM_MAX = 10;
    int PIBU_NUM = 1;
    static constexpr double FEVER_TIME_KANKAKU = 2400000;  // 40 minutes
    static constexpr int FEVER_CNT_MAX = 20;
    static constexpr int LV_MAX = 99;
    int feverStat = 0;  // 0 counting down, 1 due, 2 running
    int feverCnt = 0;
    int frameCnt = 0;


    // ---- children drawn in the editor ----
    KusaField* kusa_field = nullptr;
    PrmBoard* prm_board = nullptr;
    FeverInfo* info_mc = nullptr;
    MenuBar* menu_bar = nullptr;
    LvAnimePop* lvAnime_pop = nullptr;
    LvUpPop* lvup_pop = nullptr;
    StartMenuPop* startMenu_pop = nullptr;
    ChSelectPop* chSelect_pop = nullptr;
    VolumePop* volume_pop = nullptr;
    KabegamiPop2* kabegami_pop2 = nullptr;
    TutoPop* tuto_pop = nullptr;
    VuskPop* vusk_pop = nullptr;
    MangaPlayPop* manga_player = nullptr;
    MailPop* mail_pop = nullptr;
    DiaryPop* diary_pop = nullptr;
    ZukanPop* zukan_pop = nullptr;        // the encyclopedia menu
    NakamaPop* nakama_pop = nullptr;
    TekiPop* teki_pop = nullptr;
    CharaPop* chara_pop = nullptr;        // the new creature's introduction
    homeclips::WKey* wkey = nullptr;          // frame 1 normal, 2 fever; child `_in`: 1 released, 2 pressed
    engine::MovieClip* start_btn = nullptr;   // frame 2: highlighted after the second tutorial
    engine::MovieClip* sound_btn = nullptr;   // frame 1 on, 2 muted
    engine::MovieClip* osusume_btn = nullptr;
    engine::MovieClip* tap0 = nullptr;        // mail
    engine::MovieClip* tap1 = nullptr;        // encyclopedia menu
    engine::MovieClip* dan_timer = nullptr;   // calls gotoGame2() on its frame 61
    engine::MovieClip* kabegami_mc = nullptr; // one frame per wallpaper
    homeclips::TouchMarker* cursor_mc = nullptr;  // follows the finger, under the popups
    engine::MovieClip* loading = nullptr;

    // ---- operations ----
    void play_loop();
    void _start_in();
    void addExp(int64_t points);
    void startFever();
    void changeKabegami(int no);
    void setStageNo(int stage);
    void setCharaNo(int chara);
    void gotoDanjon();
    void gotoGame2();
    void _soundON(int on);
    void openJisha();
    void vusk();
    void _review();

    void openLvAnimePop();
    void closeLvAnimePop();
    void openLvUpPop();
    void closeLvUpPop();
    void openStartMenuPop();
    void closeStartMenuPop();
    void openChSelectPop();
    void closeChSelectPop();
    void openVolumePop();
    void closeVolumePop();
    void openKabegamiPop2();
    void closeKabegamiPop2();
    void openVuskPop();
    void closeVuskPop();
    void openMangaPlayPop();
    void closeMangaPlayPop();
    void openTutoPop(int no);
    void closeTutoPop();
    void openMailPop();
    void closeMailPop();
    void openZukanPop();
    void closeZukanPop();
    void openDiaryPop();
    void closeDiaryPop();
    void openNakamaPop();
    void closeNakamaPop();
    void openTekiPop();
    void closeTekiPop();
    void openCharaPop();
    void closeCharaPop();

    bool loopRunning() const { return static_cast<bool>(loopToken_); }
    // The bottom banner runs while the scene plays (from the loop's start to _remove).
    bool adsRunning() const { return adsRunning_; }
    // The w-key's touch-down and touch-up (the on-screen key and the keyboard's W).
    void wkeyDown();
    void wkeyUp();
    // The desktop keyboard: W presses the on-screen w-key while a finger could reach it;
    // Escape closes the top-most open popup that has a close control.
    void onKey(const engine::KeyEvent& e);

private:
    void loadProgress();
    void buildChildren();
    void place(engine::DisplayObject* o, double x, double y);
    template <class T>
    T* addPopup(std::shared_ptr<T> pop);
    void startLoop();
    void stopLoop();
    void startAds();
    void stopAds();
    void store(const char* key, int64_t value);
    void storeReal(const char* key, double value);
    void flush();
    // The chapter owed on arrival, or -1: the opening (chapter 0) until it has been
    // played through, then the home chapter of the stage last cleared.
    int owedChapter() const;
    bool mangaOwed() const;
    // The way into the dungeon is playing: nothing takes touches or keys any more.
    bool diving() const;
    static bool isOpen(const engine::DisplayObject* popup);
    bool wkeyReachable();
    void wire();
    void unwire();

    std::shared_ptr<MyFileObject> so_;
    homeclips::DanTimer* danTimer_ = nullptr;
    std::vector<engine::DisplayObject*> popups_;  // in stacking order, bottom first
    bool adsRunning_ = false;
    bool keyHeld_ = false;
    engine::ListenerToken loopToken_, keyToken_;
};
