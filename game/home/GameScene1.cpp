#include "game/home/GameScene1.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "game/ads/Ad.h"
#include "game/ads/Appjisha.h"
#include "game/home/ChSelectPop.h"
#include "game/home/FeverInfo.h"
#include "game/home/GamePro.h"
#include "game/home/HomeClips.h"
#include "game/home/KabegamiPop2.h"
#include "game/home/KusaField.h"
#include "game/home/LvAnimePop.h"
#include "game/home/LvUpPop.h"
#include "game/home/MenuBar.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"
#include "game/home/PrmBoard.h"
#include "game/home/StartMenuPop.h"
#include "game/home/TutoPop.h"
#include "game/home/VolumePop.h"
#include "game/home/VuskPop.h"
#include "game/save/MyFileObject.h"
#include "game/save/SaveRead.h"
#include "game/shell/DisplayFit.h"
#include "game/shell/Main.h"
#include "game/story/CharaPop.h"
#include "game/story/DiaryPop.h"
#include "game/story/MailPop.h"
#include "game/story/MangaPlayPop.h"
#include "game/story/NakamaPop.h"
#include "game/story/TekiPop.h"
#include "game/story/ZukanPop.h"


using engine::PointerType;
namespace layout = homeclips::layout;

// The bottom controls keep clear of the footer banner's band.
static_assert(layout::kTaskbarY + MenuBar::kHeight <= kFooterBandTop);
static_assert(layout::kFeverY + FeverInfo::kHeight <= layout::kTaskbarY);

namespace {
engine::Runtime& rt() { return engine::Runtime::get(); }
constexpr double kParkX = uikit::kParkX;  // hidden popups wait off the stage
// Popups open and close through the UI kit's one path (uikit::openPop / closePop).
using uikit::closePop;
using uikit::openPop;
}  // namespace

// ---- construction ----

GameScene1::GameScene1(int no) : Scene(no) {
    name = "gameScene1";
    // 1. Main, the save record and the display metrics; the progress fields
    // Main and the display metrics come with the scene (Scene's constructor).
    so_ = parentMC && parentMC->so ? parentMC->so : MyFileObject::getLocal("tovra");
    loadProgress();
    // 2. one creature per unlocked stage
    PIBU_NUM = stageNo <= PIBU_NUM_MAX ? stageNo : PIBU_NUM_MAX;
    // 3. the children, the edge-anchored ones shifted by the display offsets
    buildChildren();
    // 4. hand the scene to its parts
    info_mc->_start(this);
    mail_pop->_set(this);
    lvAnime_pop->_set(this);
    lvup_pop->_set(this);
    chara_pop->_set(this);
    chSelect_pop->_set(this);
    startMenu_pop->_set(this);
    volume_pop->_set(this);
    vusk_pop->_set(this);
    kabegami_pop2->_set(this);
    manga_player->_set(this);
    zukan_pop->_set(this);
    diary_pop->_set(this);
    nakama_pop->_set(this);
    teki_pop->_set(this);
    tuto_pop->_set(this);
    // 5. the lawn with its creatures, the taskbar
    kusa_field->_start(this, PIBU_NUM);
    menu_bar->_start(this);
    // 6. wallpaper, finger marker, board
    changeKabegami(kabegamiNo);
    cursor_mc->x = 500;
    cursor_mc->y = 500;
    prm_board->_display(lv, lvExp, lvExpMax, exp, PIBU_NUM);
    // 7. the home music (this also cuts off the click of the wallpaper)
    if (parentMC) parentMC->setMainSound(1);
    // 8–9. the story owed: the opening the first time, then the home chapter of a stage
    //    cleared since the last visit, one after the other; a cleared stage that brought
    //    a new creature (stage 2 … 10 reached) introduces it under the manga
    if (mangaOwed()) openMangaPlayPop();
    if (chapterNo < (stageNo - 1) * 2 && stageNo > 1 && stageNo <= 10) openCharaPop();
}

GameScene1::~GameScene1() = default;

void GameScene1::loadProgress() {
    const save::Record empty;
    const save::Record& d = so_ ? so_->data : empty;
    exp = save::readInt(d, "exp", 0, 0);
    lv = save::readInt(d, "lv", 1, 0);
    lvExp = save::readInt(d, "lvExp", 0, 0);
    kabegamiNo = save::readInt(d, "kabegamiNo", 1, 1);
    chapterNo = save::readInt(d, "chapterNo", 0, 0);
    stageNo = save::readInt(d, "stageNo", 1, 1);
    lastFeverTime = save::readReal(d, "lastFeverTime", -1, 0);
    if (lastFeverTime < 0) {
        // never stored: the first fever is due 40 minutes after this first visit
        lastFeverTime = double(rt().clock().wallMs());
        storeReal("lastFeverTime", lastFeverTime);
        flush();
    }
    tutoFlg = save::readInt(d, "tutoFlg", 0, 0);
    opMangaFlg = save::readInt(d, "opMangaFlg", 0, 1);
    lvExpMax = GamePro::getLvExp(lv);
}

void GameScene1::place(engine::DisplayObject* o, double px, double py) {
    o->x = px;
    o->y = py;
}

template <class T>
T* GameScene1::addPopup(std::shared_ptr<T> pop) {
    T* raw = add(std::move(pop));
    raw->x = kParkX;
    raw->y = 0;
    popups_.push_back(raw);
    return raw;
}

void GameScene1::buildChildren() {
    kabegami_mc = add(homeclips::makeKabegami(stdX, stdY, displayWidth, displaynHeight));
    addChild(homeclips::makeLawn());
    kusa_field = add(std::make_shared<KusaField>());

    // along the top: the board and the desktop icons (moved up on a tall screen)
    prm_board = add(std::make_shared<PrmBoard>());
    prm_board->name = "prm_board";
    place(prm_board, 6, 0 + stdY);
    tap0 = add(homeclips::makeMailIcon());
    place(tap0, layout::kMailX, layout::kIconY + stdY);
    tap1 = add(homeclips::makeZukanIcon());
    place(tap1, layout::kZukanX, layout::kIconY + stdY);
    osusume_btn = add(homeclips::makeOsusumeIcon());
    place(osusume_btn, layout::kOsusumeX, layout::kIconY + stdY);

    // along the bottom: the taskbar with its buttons, the w-key and the fever panel
    menu_bar = add(std::make_shared<MenuBar>());
    menu_bar->name = "menu_bar";
    place(menu_bar, 0, layout::kTaskbarY - stdY);
    start_btn = add(homeclips::makeStartBtn());
    place(start_btn, layout::kStartX + stdX, layout::kStartY - stdY);
    sound_btn = add(homeclips::makeSoundBtn());
    place(sound_btn, layout::kSoundX - stdX, layout::kSoundY - stdY);
    wkey = add(std::make_shared<homeclips::WKey>());
    place(wkey, layout::kWkeyX, layout::kWkeyY - stdY);
    info_mc = add(std::make_shared<FeverInfo>());
    info_mc->name = "info_mc";
    place(info_mc, layout::kFeverX - stdX, layout::kFeverY - stdY);
    // the finger's marker: over the field and the panels, under every popup
    cursor_mc = add(std::make_shared<homeclips::TouchMarker>());

    // the popups, hidden; later ones open over earlier ones
    startMenu_pop = addPopup(std::make_shared<StartMenuPop>());
    startMenu_pop->name = "startMenu_pop";
    chSelect_pop = addPopup(std::make_shared<ChSelectPop>());
    chSelect_pop->name = "chSelect_pop";
    kabegami_pop2 = addPopup(std::make_shared<KabegamiPop2>());
    kabegami_pop2->name = "kabegami_pop2";
    vusk_pop = addPopup(std::make_shared<VuskPop>());
    vusk_pop->name = "vusk_pop";
    volume_pop = addPopup(std::make_shared<VolumePop>());
    volume_pop->name = "volume_pop";
    mail_pop = addPopup(std::make_shared<MailPop>());
    zukan_pop = addPopup(std::make_shared<ZukanPop>());
    diary_pop = addPopup(std::make_shared<DiaryPop>());
    nakama_pop = addPopup(std::make_shared<NakamaPop>());
    teki_pop = addPopup(std::make_shared<TekiPop>());
    chara_pop = addPopup(std::make_shared<CharaPop>());
    lvAnime_pop = addPopup(std::make_shared<LvAnimePop>());
    lvAnime_pop->name = "lvAnime_pop";
    lvup_pop = addPopup(std::make_shared<LvUpPop>());
    lvup_pop->name = "lvup_pop";
    tuto_pop = addPopup(std::make_shared<TutoPop>());
    tuto_pop->name = "tuto_pop";
    manga_player = addPopup(std::make_shared<MangaPlayPop>());
    manga_player->name = "manga_player";

    auto dan = std::make_shared<homeclips::DanTimer>(stdX, stdY, displayWidth, displaynHeight);
    dan->onGo = [this] { gotoGame2(); };
    danTimer_ = dan.get();
    dan_timer = add(std::move(dan));
    dan_timer->x = kParkX;
    loading = add(homeclips::makeLoading(stdX, stdY, displayWidth, displaynHeight));
}

// ---- start and removal ----

void GameScene1::_start() {
    started_ = true;
    // 1.
    sound_btn->gotoAndStop(parentMC && parentMC->soundNg != 0 ? 2 : 1);
    loading->visible = false;
    loading->stop();
    // 2.
    wire();
    // 3.
    if (!mangaOwed()) {
        startLoop();
        startAds();
    }
    // 4.
    if (tutoFlg == 0) openTutoPop(1);
}

void GameScene1::_start_in() {
    startLoop();
    startAds();
}

int GameScene1::owedChapter() const {
    if (opMangaFlg == 0) return 0;
    if (chapterNo < (stageNo - 1) * 2) return (stageNo - 1) * 2;
    return -1;
}

bool GameScene1::mangaOwed() const { return owedChapter() >= 0; }

bool GameScene1::diving() const { return dan_timer->currentFrame() >= 2; }

bool GameScene1::isOpen(const engine::DisplayObject* popup) { return popup->x != kParkX && popup->visible; }

void GameScene1::wire() {
    sound_btn->on(PointerType::Down, [this](engine::PointerEvent&) {
        Main::playSE("clickSound");
        openVolumePop();
    });
    osusume_btn->on(PointerType::Down, [this](engine::PointerEvent&) { openJisha(); });
    tap0->on(PointerType::Down, [this](engine::PointerEvent&) {
        Main::playSE("clickSound");
        openMailPop();
    });
    tap1->on(PointerType::Down, [this](engine::PointerEvent&) {
        Main::playSE("clickSound");
        openZukanPop();
    });
    start_btn->on(PointerType::Down, [this](engine::PointerEvent&) {
        Main::playSE("clickSound");
        openStartMenuPop();
    });
    wkey->on(PointerType::Down, [this](engine::PointerEvent&) { wkeyDown(); });
    wkey->on(PointerType::Up, [this](engine::PointerEvent&) { wkeyUp(); });
    // the marker follows the finger; a finger that slid off the key and lifted
    // elsewhere lets the key up too
    on(PointerType::Down, [this](engine::PointerEvent& e) { cursor_mc->fingerDown(globalToLocal({e.stageX, e.stageY})); });
    on(PointerType::Move, [this](engine::PointerEvent& e) { cursor_mc->fingerMove(globalToLocal({e.stageX, e.stageY})); });
    on(PointerType::Up, [this](engine::PointerEvent&) {
        cursor_mc->fingerUp();
        wkeyUp();
    });
    keyToken_ = rt().stage().addKeyHandler([this](const engine::KeyEvent& e) { onKey(e); });
}

void GameScene1::unwire() {
    for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(sound_btn), static_cast<engine::DisplayObject*>(osusume_btn),
                                     static_cast<engine::DisplayObject*>(tap0), static_cast<engine::DisplayObject*>(tap1),
                                     static_cast<engine::DisplayObject*>(start_btn)})
        o->off(PointerType::Down);
    wkey->off(PointerType::Down);
    wkey->off(PointerType::Up);
    off(PointerType::Down);
    off(PointerType::Up);
    off(PointerType::Move);
    keyToken_.reset();
}

void GameScene1::_remove() {
    stopAds();
    stopLoop();
    info_mc->_remove();
    kusa_field->_remove();
    menu_bar->_remove();
    lvAnime_pop->_remove();
    lvup_pop->_remove();
    startMenu_pop->_remove();
    chSelect_pop->_remove();
    volume_pop->_remove();
    kabegami_pop2->_remove();
    tuto_pop->_remove();
    vusk_pop->_remove();
    manga_player->_remove();
    mail_pop->_remove();
    zukan_pop->_remove();
    diary_pop->_remove();
    nakama_pop->_remove();
    teki_pop->_remove();
    chara_pop->_remove();
    unwire();
    started_ = false;
}

void GameScene1::startLoop() {
    if (!loopToken_) loopToken_ = rt().stage().addEnterFrame([this] { play_loop(); });
}

void GameScene1::stopLoop() { loopToken_.reset(); }

void GameScene1::startAds() {
    adsRunning_ = true;
    if (parentMC && parentMC->ad_fotter) parentMC->ad_fotter->_start();
}

void GameScene1::stopAds() {
    adsRunning_ = false;
    if (parentMC && parentMC->ad_fotter) parentMC->ad_fotter->_stop();
}

// ---- the save record ----

void GameScene1::store(const char* key, int64_t value) {
    if (so_) so_->data[key] = value;
}

void GameScene1::storeReal(const char* key, double value) {
    if (so_) so_->data[key] = value;
}

void GameScene1::flush() {
    if (so_) so_->flush();
}

// ---- the per-frame loop ----

void GameScene1::play_loop() {
    frameCnt += 1;
    if (frameCnt >= 24) {
        if (feverStat == 0) {
            double elapsed = double(rt().clock().wallMs()) - lastFeverTime;
            if (elapsed >= FEVER_TIME_KANKAKU) {
                feverStat = 1;
                info_mc->setFeverMode();
                Main::playSE("msgSound");
            }
            info_mc->dispTime(FEVER_TIME_KANKAKU - elapsed);
        } else if (feverStat == 2) {
            feverCnt += 1;
            info_mc->dispFeverTime(FEVER_CNT_MAX - feverCnt);
            if (feverCnt >= FEVER_CNT_MAX) {
                feverStat = 0;
                info_mc->setNormalMode();
                // the countdown to the next fever shows at once, not a second later
                info_mc->dispTime(FEVER_TIME_KANKAKU - (double(rt().clock().wallMs()) - lastFeverTime));
                if (parentMC) parentMC->setMainSound(1);
                wkey->gotoAndStop(1);
            }
        }
        // feverStat 1: the fever waits for the player's tap
        frameCnt = 0;
    }
    kusa_field->play_loop();
}

void GameScene1::startFever() {
    feverStat = 2;
    feverCnt = 0;
    // A fever is 20 whole ticks from this moment, and its panel starts from 20.
    frameCnt = 0;
    info_mc->dispFeverTime(FEVER_CNT_MAX);
    lastFeverTime = double(rt().clock().wallMs());
    storeReal("lastFeverTime", lastFeverTime);
    flush();
    if (parentMC) parentMC->setMainSound(4);
    wkey->gotoAndStop(2);
}

// ---- the w-key ----

void GameScene1::wkeyDown() {
    Main::playSE("clickSound");
    for (int i = 0; i < 2; ++i) {
        if (feverStat == 2) kusa_field->addKusa(2, 3);
        else kusa_field->addKusa(1, 1);
    }
    wkey->in()->gotoAndStop(2);
}

void GameScene1::wkeyUp() { wkey->in()->gotoAndStop(1); }

bool GameScene1::wkeyReachable() {
    // The key acts only where a finger could touch the on-screen key: nothing over it.
    return uikit::fingerReaches(wkey);
}

void GameScene1::onKey(const engine::KeyEvent& e) {
    if (e.name == "W" || e.name == "w") {
        if (e.down) {
            if (e.repeat || keyHeld_) return;  // holding the key grows nothing more
            keyHeld_ = true;
            if (wkeyReachable()) wkeyDown();
        } else if (keyHeld_) {
            keyHeld_ = false;
            wkeyUp();
        }
        return;
    }
    if (e.name == "Escape" && e.down && !e.repeat) {
        // Only the top-most open popup hears it, as a finger would touch only what is on
        // top; one without a close control (the manga player, the level-up animation)
        // keeps it. Under the dive nothing is touched.
        if (diving()) return;
        for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
            if (!isOpen(*it)) continue;
            if (auto* pop = dynamic_cast<uikit::HomePop*>(*it)) pop->pressClose();
            return;
        }
    }
}

// ---- experience ----

void GameScene1::addExp(int64_t points) {
    exp += points;
    store("exp", exp);
    lvExp += points;
    if (lvExp >= lvExpMax) {
        lvExp -= lvExpMax;  // the excess carries over
        if (lv < LV_MAX) {  // at most one level per meal
            lv += 1;
            store("lv", lv);
            lvExpMax = GamePro::getLvExp(lv);
            openLvAnimePop();
        }
    }
    store("lvExp", lvExp);
    // One flush for the whole meal: the saved experience, level and level experience
    // always belong together, and a frame in which several creatures eat stays cheap.
    flush();
    prm_board->_display(lv, lvExp, lvExpMax, exp, PIBU_NUM);
}

// ---- scene operations ----

void GameScene1::changeKabegami(int no) {
    Main::playSE("clickSound");
    kabegami_mc->gotoAndStop(no);
    kabegamiNo = no;
    store("kabegamiNo", no);
    flush();
}

void GameScene1::setStageNo(int stage) {
    if (parentMC) parentMC->selectStageNo = stage;
}

void GameScene1::setCharaNo(int chara) {
    if (parentMC) parentMC->selectCharaNo = chara;
}

void GameScene1::gotoDanjon() {
    danTimer_->charaNo = parentMC ? parentMC->selectCharaNo : 0;
    place(dan_timer, 0, 0);
    dan_timer->gotoAndPlay(2);
    stopLoop();
    if (parentMC) parentMC->setMainSound(0);
    Main::playSE("chSlSound");
}

void GameScene1::gotoGame2() {
    if (parentMC) parentMC->toGame2();
}

void GameScene1::_soundON(int on) {
    if (!parentMC) return;
    if (on == 0 && parentMC->soundNg == 0) {
        parentMC->changeSetSound(1);
        sound_btn->gotoAndStop(2);
    } else if (on == 1 && parentMC->soundNg == 1) {
        parentMC->changeSetSound(0);
        sound_btn->gotoAndStop(1);
    }
}

void GameScene1::openJisha() {
    Main::playSE("clickSound");
    if (!parentMC) return;
    // The promotion is a page of the ad server: with no server it cannot open.
    if (parentMC->domain.empty() || !parentMC->ad_appJisha) {
        parentMC->showOfflineNotice();
        return;
    }
    parentMC->call_appJisha_start();
    parentMC->ad_appJisha->_start();
}

void GameScene1::vusk() {
    if (parentMC) parentMC->vusk();
}

void GameScene1::_review() {
    if (parentMC) parentMC->_review();
}

// ---- popups ----

void GameScene1::openLvAnimePop() {
    if (parentMC) parentMC->setMainSound(0);
    Main::playSE("lvUpSound");
    stopLoop();
    openPop(lvAnime_pop, "LvAnimePop");
}

void GameScene1::closeLvAnimePop() {
    if (parentMC) parentMC->setMainSound(feverStat == 2 ? 4 : 1);
    closePop(lvAnime_pop, "LvAnimePop");
    Main::playSE("clickSound");
    openLvUpPop();
}

void GameScene1::openLvUpPop() {
    openPop(lvup_pop, "LvUpPop", lv);
}

void GameScene1::closeLvUpPop() {
    closePop(lvup_pop, "LvUpPop");
    Main::playSE("clickSound");
    startLoop();
    if (tutoFlg == 1) {
        start_btn->gotoAndStop(2);
        openTutoPop(2);
    }
    if (parentMC) parentMC->interLoadPlay();
}

void GameScene1::openStartMenuPop() {
    openPop(startMenu_pop, "StartMenuPop", stageNo);
}

void GameScene1::closeStartMenuPop() {
    closePop(startMenu_pop, "StartMenuPop");
    Main::playSE("clickSound");
}

void GameScene1::openChSelectPop() {
    openPop(chSelect_pop, "ChSelectPop", parentMC ? parentMC->selectStageNo : 1, PIBU_NUM);
}

void GameScene1::closeChSelectPop() {
    closePop(chSelect_pop, "ChSelectPop");
    Main::playSE("clickSound");
}

void GameScene1::openVolumePop() {
    openPop(volume_pop, "VolumePop");
}

void GameScene1::closeVolumePop() {
    closePop(volume_pop, "VolumePop");
    Main::playSE("clickSound");
}

void GameScene1::openKabegamiPop2() {
    openPop(kabegami_pop2, "KabegamiPop2", kabegamiNo);
}

void GameScene1::closeKabegamiPop2() {
    closePop(kabegami_pop2, "KabegamiPop2");
    Main::playSE("clickSound");
}

void GameScene1::openVuskPop() {
    openPop(vusk_pop, "VuskPop");
}

void GameScene1::closeVuskPop() {
    closePop(vusk_pop, "VuskPop");
    Main::playSE("clickSound");
}

void GameScene1::openMangaPlayPop() {
    openPop(manga_player, nullptr, std::max(0, owedChapter()));
}

void GameScene1::closeMangaPlayPop() {
    const int played = manga_player->chapterNo;
    closePop(manga_player, nullptr);
    if (opMangaFlg == 0) {
        opMangaFlg = 1;
        store("opMangaFlg", 1);  // saved with the next flush
    } else {
        // A chapter played through is never owed again: a count that fell behind the
        // chapter catches up with it.
        chapterNo = std::max(chapterNo + 1, played);
        store("chapterNo", chapterNo);
        flush();
    }
    if (mangaOwed()) openMangaPlayPop();  // the opening came first; the stage's chapter follows
    else _start_in();
}

void GameScene1::openTutoPop(int no) {
    openPop(tuto_pop, "TutoPop", no);
}

void GameScene1::closeTutoPop() {
    closePop(tuto_pop, "TutoPop");
    tutoFlg += 1;
    store("tutoFlg", tutoFlg);
    flush();
}

// The mail and the encyclopedias. Closing the mail or the encyclopedia menu may offer an
// interstitial video; the diary, the two encyclopedias and the introduction open and
// close without sounds of the scene's own.

void GameScene1::openMailPop() { openPop(mail_pop, "MailPop", chapterNo); }

void GameScene1::closeMailPop() {
    closePop(mail_pop, "MailPop");
    Main::playSE("clickSound");
    if (parentMC) parentMC->interLoadPlay();
}

void GameScene1::openZukanPop() {
    Main::playSE("openSound");
    openPop(zukan_pop, "ZukanPop");
}

void GameScene1::closeZukanPop() {
    Main::playSE("closeSound");
    closePop(zukan_pop, "ZukanPop");
    if (parentMC) parentMC->interLoadPlay();
}

void GameScene1::openDiaryPop() { openPop(diary_pop, "DiaryPop", chapterNo); }

void GameScene1::closeDiaryPop() { closePop(diary_pop, "DiaryPop"); }

void GameScene1::openNakamaPop() { openPop(nakama_pop, "NakamaPop", PIBU_NUM); }

void GameScene1::closeNakamaPop() { closePop(nakama_pop, "NakamaPop"); }

void GameScene1::openTekiPop() { openPop(teki_pop, "TekiPop", stageNo); }

void GameScene1::closeTekiPop() { closePop(teki_pop, "TekiPop"); }

void GameScene1::openCharaPop() { openPop(chara_pop, "CharaPop", PIBU_NUM); }

void GameScene1::closeCharaPop() { closePop(chara_pop, "CharaPop"); }
