#include "game/dungeon/GameScene2.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "game/ads/Ad.h"
#include "game/dungeon/CharaField.h"
#include "game/dungeon/DungeonHud.h"
#include "game/dungeon/DungeonPops.h"
#include "game/dungeon/G2Haikei.h"
#include "game/home/GamePro.h"
#include "game/save/MyFileObject.h"
#include "game/save/SaveRead.h"
#include "game/shell/Main.h"
#include "game/sound/SoundMaster.h"
#include "game/story/MangaPlayPop.h"
#include "game/ui/PopupKit.h"
#include "game/util/MyUtil.h"

using engine::PointerType;
namespace layout = dungeonlayout;

namespace {
engine::Runtime& rt() { return engine::Runtime::get(); }
constexpr int kEndTimerFrames = 65;  // the end timers call back on their frame 65


// A timeline that rests on frame 1; played from frame 2 it calls `onEnd` on its last frame.
std::shared_ptr<engine::MovieClip> endTimer(const char* name, std::function<void()> onEnd) {
    auto t = std::make_shared<engine::MovieClip>(kEndTimerFrames);
    t->name = name;
    t->mouseEnabled = false;
    // The script is stored in the clip itself, so it captures a raw pointer; a shared one would
    // make the clip own itself and never be freed.
    t->addFrameScript(kEndTimerFrames, [t = t.get(), onEnd = std::move(onEnd)] {
        t->stop();
        onEnd();
    });
    return t;
}
}  // namespace

// ---- creation ----

GameScene2::GameScene2(int no) : Scene(no) {
    name = "gameScene2";
    Main* m = Main::getInstance();
    so = m ? m->so : nullptr;
    if (m) {
        selectStageNo = m->selectStageNo;
        charaNo = m->selectCharaNo;
    }
    readProgress();
    hpMax = GamePro::getLvHp(lv);
    hp = hpMax;
    bossHpMax = GamePro::getBossHp(selectStageNo);
    bossHp = bossHpMax;
    haikeiNo = selectStageNo <= 5 ? 1 : 2;
    buildChildren();

    score_board->_start(selectStageNo);
    redrawBoard();
    chara_field->_start(this);
    haikei_mc->_start(this, haikeiNo);
    scroll_bar->_start(0, SCROLL_TIME);
    // Every sound the battle can play is made now, before its first step.
    if (m && m->soundMaster) m->soundMaster->prepareBattle();
    if (m) m->setMainSound(haikeiNo == 1 ? 2 : 3);
    wkey->visible = false;
    bossHp_gauge->visible = false;

    // The story owed before the battle: the stage's opening chapter, then (from stage 6
    // on) the dive into the network.
    if (chapterNo < 2 * selectStageNo - 1) openMangaPlayPop();
    else if (selectStageNo >= 6) openMoviePop();
}

GameScene2::~GameScene2() = default;

void GameScene2::readProgress() {
    if (!so) return;
    // A value counts only when present, a number and not negative.
    auto take = [this](const std::string& key, auto fallback) {
        // The default of -1 makes a missing value fail the test below. The upper bound is 2 to the
        // power 31, so the cast to int can't overflow; a rejected value leaves the field as it
        // was.
        double v = save::readReal(so->data, key, -1);
        return v >= 0 && v < 2147483648.0 ? decltype(fallback)(v) : fallback;
    };
    stageNo = take("stageNo", stageNo);
    lv = take("lv", lv);
    chapterNo = take("chapterNo", chapterNo);
    // The high score is kept per stage: stage 3 uses the key `hiscore3`.
    hiscore = take("hiscore" + std::to_string(selectStageNo), hiscore);
}

// Adds a popup at the parking position and hands back a plain pointer for the scene's field. The
// pointer is taken before the move, which empties `pop`; the display list then holds the popup.
template <class T>
T* GameScene2::park(std::shared_ptr<T> pop) {
    pop->x = uikit::kParkX;
    T* raw = pop.get();
    addChild(std::move(pop));
    return raw;
}

// The order of adding is the stacking order, later children lying on top. Moving a block here
// changes what covers what and which child gets a touch first.
void GameScene2::buildChildren() {
    auto haikei = std::make_shared<G2Haikei>();
    haikei->name = "haikei_mc";
    haikei_mc = add(haikei);
    // A touch layer over the visible area: pointer movement anywhere reaches the scene.
    auto touch = std::make_shared<uikit::HitArea>(engine::Rect{double(stdX), double(stdY), double(displayWidth), double(displaynHeight)});
    touch->name = "touch_layer";
    addChild(touch);
    auto field = std::make_shared<CharaField>();
    chara_field = add(field);

    auto board = std::make_shared<ScoreBoard>();
    board->name = "score_board";
    board->x = layout::kBoardX;
    // `stdX` and `stdY` are the visible area's corner, as the touch layer's rectangle shows. With
    // `stdY` at -50, children placed with `+ stdY` move up by 50 and those with `- stdY` move down
    // by 50.
    board->y = layout::kBoardY + stdY;
    score_board = add(board);
    auto bar = std::make_shared<ScrollBar>();
    bar->name = "scroll_bar";
    bar->x = layout::kScrollX - stdX;
    bar->y = layout::kScrollY;
    scroll_bar = add(bar);
    auto gauge = std::make_shared<BossHpGauge>();
    gauge->name = "bossHp_gauge";
    gauge->x = layout::kBossGaugeX;
    gauge->y = layout::kBossGaugeY + stdY;
    bossHp_gauge = add(gauge);
    auto pause = makePauseBtn();
    pause->name = "pause_btn";
    pause->x = layout::kPauseX - stdX;
    pause->y = layout::kPauseY + stdY;
    pause_btn = add(pause);
    auto warn = makeWarning();
    warn->name = "warning";
    warn->x = uikit::kParkX;
    warn->visible = false;
    warning = add(warn);
    auto stoc = makeKeyStoc();
    stoc->name = "keyStoc";
    stoc->x = layout::kKeyStocX;
    stoc->y = layout::kKeyStocY - stdY;
    stoc->visible = false;
    stoc->mouseEnabled = false;
    stoc->mouseChildren = false;
    keyStoc = add(stoc);
    auto key = std::make_shared<DungeonWKey>();
    key->name = "wkey";
    key->x = stageWidth / 2.0;
    key->y = layout::kWkeyY - stdY;
    wkey = add(key);

    // Both timers rest on frame 1 until `gameClear` or `gameOver` plays them from frame 2. That
    // leaves 63 frame advances, about 2.6 seconds at 24 frames a second, before the popup opens.
    clear_timer = add(endTimer("clear_timer", [this] { gameClear2(); }));
    go_timer = add(endTimer("go_timer", [this] { gameOver2(); }));

    start_pop = park(std::make_shared<StartPop>());
    start_pop->name = "start_pop";
    pause_pop = park(std::make_shared<PausePop>());
    pause_pop->name = "pause_pop";
    clear_pop = park(std::make_shared<ClearPop>());
    clear_pop->name = "clear_pop";
    go_pop = park(std::make_shared<GameOverPop>());
    go_pop->name = "go_pop";
    // The story lies above the start popup, which opens while it may still show.
    movie_pop = park(std::make_shared<MoviePop>());
    movie_pop->name = "movie_pop";
    manga_player = park(std::make_shared<MangaPlayPop>());
    manga_player->name = "manga_player";
    // Each popup is bound to the scene here, before the constructor can open the story or the
    // movie.
    start_pop->_set(this);
    pause_pop->_set(this);
    go_pop->_set(this);
    clear_pop->_set(this);
    movie_pop->_set(this);
    manga_player->_set(this);

    // Added last so that it covers everything, an open story included, until `_start` hides it.
    auto cover = makeLoadingCover(stdX, stdY, displayWidth, displaynHeight);
    cover->name = "loading";
    loading = add(cover);
}

// ---- start and removal ----

void GameScene2::_start() {
    started_ = true;
    loading->visible = false;
    // Nothing reacts to the player before this point. The frame loop is not started here either:
    // that waits for `closeStartPop`.
    pause_btn->on(PointerType::Down, [this](engine::PointerEvent&) { _pause_btn(); });
    wkey->on(PointerType::Down, [this](engine::PointerEvent&) { _wkeyDown(); });
    wkey->on(PointerType::Up, [this](engine::PointerEvent&) { _wkeyUp(); });
    on(PointerType::Move, [this](engine::PointerEvent& e) {
        // The w-key follows the finger sideways.
        wkey->x = globalToLocal({e.stageX, e.stageY}).x;
    });
    on(PointerType::Down, [this](engine::PointerEvent&) { chara_field->fingerDown = true; });
    on(PointerType::Up, [this](engine::PointerEvent&) { chara_field->fingerDown = false; });
    // The handler lives as long as its token; `_remove` resets the token so that no key reaches a
    // removed scene.
    keyToken_ = rt().stage().addKeyHandler([this](const engine::KeyEvent& e) { onKey(e); });
    // Stages 1 and 2 open on the first teaching page; later stages draw one of the three.
    openStartPop(selectStageNo <= 2 ? 1 : MyUtil::xGetRandom(1, 3));
    // The big ad is prepared off the screen, its page reloaded for the popups.
    if (parentMC && parentMC->ad_600_500) {
        parentMC->ad_600_500->_setOnly(-1000, -1000, 600, 500, 900);
        parentMC->ad_600_500->_reload();
    }
}

void GameScene2::_remove() {
    if (parentMC && parentMC->ad_fotter) parentMC->ad_fotter->_stop();  // the footer banner stops
    started_ = false;
    stopLoop();
    keyToken_.reset();
    pause_btn->off(PointerType::Down);
    wkey->off(PointerType::Down);
    wkey->off(PointerType::Up);
    off(PointerType::Move);
    off(PointerType::Down);
    off(PointerType::Up);
    start_pop->_remove();
    pause_pop->_remove();
    go_pop->_remove();
    clear_pop->_remove();
    movie_pop->_remove();
    manga_player->_remove();
    scroll_bar->_remove();
    chara_field->_remove();
    haikei_mc->_remove();
    score_board->_remove();
}

void GameScene2::startLoop() {
    // The token doubles as the running flag, so starting twice can't register `step` twice and run
    // the battle at double speed.
    if (!loopToken_) loopToken_ = rt().stage().addEnterFrame([this] { step(); });
}

void GameScene2::stopLoop() { loopToken_.reset(); }

void GameScene2::step() {
    // `battleFrame_` is never set back, so a resumed battle isn't seeded again. Seeding comes
    // before `play_loop` so that the first frame's random draws already follow from the battle
    // seed.
    if (battleFrame_ == 0) {
        auto& random = rt().random();
        battleSeed_ = givenSeed ? *givenSeed : random.nextU64();
        random.reseed(battleSeed_);
    }
    battleFrame_ += 1;
    play_loop();
    if (afterStep) afterStep(*this);
}

void GameScene2::_start_in() {
    gameFlg = 1;
    startLoop();
    if (parentMC && parentMC->ad_fotter) parentMC->ad_fotter->_start();  // the footer banner starts
    recordBattle("start");
}

void GameScene2::recordBattle(const char* state) {
    rt().events().record("battle", {{"state", state}, {"score", score}, {"hp", hp}});
}

// ---- the frame step ----

void GameScene2::play_loop() {
    // Each count is tested before it goes up, so the two moments below happen once each. With 1440
    // frames the warning shows at count 1344 and goes at 1416, one second before the scroll ends.
    if (goFlg == 0 && scrollTimeCnt >= 0 && scrollTimeCnt < SCROLL_TIME) {
        if (scrollTimeCnt == SCROLL_TIME - 96) {
            // Four seconds before the boss: the alarm, the banner, and the music stops.
            Main::playSE("alarmSound");
            warning->x = 0;
            warning->y = stageHeight / 2.0;
            warning->visible = true;
            if (auto* w = warning->asMovieClip()) w->gotoAndPlay(1);
            if (parentMC) parentMC->setMainSound(0);
        }
        if (scrollTimeCnt == SCROLL_TIME - 24) {
            warning->visible = false;
            warning->x = uikit::kParkX;
            if (auto* w = warning->asMovieClip()) w->stop();
            if (parentMC) parentMC->setMainSound(selectStageNo <= 5 ? 5 : 6);
        }
        scrollTimeCnt += 1;
        scroll_bar->_display(scrollTimeCnt);
    }
    if (wTimeFlg == 2) {
        if (wTimeCnt < W_TIME_MAX) {
            wTimeCnt += 1;
            dispWGauge();
            // A tick sounds each second. Counts 24 to 120 give 1 to 5 and the plain sound; 144 to
            // 240 give 6 to 10 and the second sound for the last five ticks.
            if (wTimeCnt % 24 == 0) Main::playSE(wTimeCnt / 24 > 5 ? "countSound2" : "countSound");
        } else {
            endWkeyCnt();
        }
    }
    chara_field->play_loop();
    haikei_mc->play_loop();
}

// ---- score and HP ----

void GameScene2::storeFlush(const std::string& key, int64_t value) {
    if (!so) return;
    so->data[key] = value;
    so->flush();
}

void GameScene2::redrawBoard() { score_board->_display(hp, hpMax, score, hiscore); }

void GameScene2::addScore(int64_t tsuika) {
    // `tsuika` may be negative, but the total stops at 0: a score of 30 with -50 added becomes 0.
    score = std::max<int64_t>(0, score + tsuika);
    if (score > hiscore) {
        // Saved at once, so a run that ends in game over keeps its high score too.
        hiscore = score;
        storeFlush("hiscore" + std::to_string(selectStageNo), hiscore);
    }
    redrawBoard();
}

void GameScene2::addHp(int tsuika) {
    hp = std::min(hp + tsuika, hpMax);
    // Damage comes in as a negative `tsuika`. The `goFlg` test keeps further hits from ending the
    // run twice, and a hit after the boss is beaten from turning a clear into a game over.
    if (hp <= 0 && goFlg == 0) {
        Main::playSE("shibouSound2");
        gameOver();
    }
    redrawBoard();
}

// ---- the w-key ----

void GameScene2::startWkey() {
    // Only a hidden w-key is brought out. If one is already glowing or counting down, the new key
    // goes into stock for `endWkeyCnt` to use.
    if (wTimeFlg == 0) {
        wTimeFlg = 1;
        wTimeCnt = 0;
        wkey->x = stageWidth / 2.0;
        wkey->visible = true;
        wkey->light_mc->visible = true;
        wkey->light_mc->play();
        wkey->gauge->visible = false;
    } else {
        keyStocNum += 1;
        keyStoc->visible = true;
    }
}

void GameScene2::_wkeyDown() {
    if (!wkey->visible) return;
    // The first tap starts the countdown and also shoots; later taps only shoot and don't restart
    // it.
    if (wTimeFlg == 1) startWkeyCnt();
    Main::playSE("clickSound");
    wkey->_in->gotoAndStop(2);
    chara_field->shootW(wkey->x, wkey->y);
}

void GameScene2::_wkeyUp() { wkey->_in->gotoAndStop(1); }

void GameScene2::startWkeyCnt() {
    wTimeFlg = 2;
    wTimeCnt = 0;
    wkey->gauge->visible = true;
    wkey->light_mc->visible = false;
    wkey->light_mc->stop();
    dispWGauge();
}

void GameScene2::dispWGauge() {
    wkey->gaugeBar->scaleX = 1;
    // The width shrinks with the time left: at count 60 it is 90 × 180 / 240 = 67.5. The cast to
    // double keeps the fraction.
    wkey->gaugeBar->setWidth(double(W_GAUGE_WIDTH_MAX) * (W_TIME_MAX - wTimeCnt) / W_TIME_MAX);
}

void GameScene2::endWkeyCnt() {
    // The state must be 0 before `startWkey` is called below, or that call would put the key
    // straight back into stock.
    wTimeFlg = 0;
    wTimeCnt = 0;
    wkey->visible = false;
    if (keyStocNum > 0) {
        keyStocNum -= 1;
        if (keyStocNum == 0) keyStoc->visible = false;
        startWkey();  // a stocked key brings the w-key back, glowing, waiting for a tap
    }
}

// ---- the boss ----

void GameScene2::startBoss() { bossHp_gauge->visible = true; }

void GameScene2::displayBossHp(int value) {
    // `value` is the HP the boss has left, not the damage done.
    bossHp = value;
    bossHp_gauge->_display(bossHp, bossHpMax);
}

// ---- the end of a run ----

void GameScene2::gameOver() {
    gameFlg = 0;
    goFlg = 1;
    chara_field->gameOver();
    go_timer->gotoAndPlay(2);
    recordBattle("gameover");
}

void GameScene2::gameOver2() { openGOPop(); }

void GameScene2::gameClear() {
    // Only clearing the newest stage unlocks another. Replaying stage 3 with `stageNo` at 5
    // changes nothing in the save record.
    if (selectStageNo == stageNo) {
        stageNo += 1;
        storeFlush("stageNo", stageNo);
    }
    goFlg = 1;
    clear_timer->gotoAndPlay(2);
    recordBattle("clear");
}

void GameScene2::gameClear2() {
    bossHp_gauge->visible = false;
    openClearPop();
}

void GameScene2::gotoGame1() {
    if (parentMC) parentMC->toGame1();
}

// ---- popups ----

void GameScene2::openStartPop(int pageNo) { uikit::openPop(start_pop, "StartPop", pageNo); }

void GameScene2::closeStartPop() {
    uikit::closePop(start_pop, "StartPop");
    // The battle proper begins here: `gameFlg` becomes 1 and the frame loop starts.
    _start_in();
}

void GameScene2::_pause_btn() {
    if (gameFlg != 1 || goFlg != 0) return;
    Main::playSE("clickSound");
    openPausePop();
}

void GameScene2::openPausePop() {
    // The app's return can ask for a pause that is already showing; leaving here avoids opening
    // the popup and recording the pause twice.
    if (pause_pop->visible) return;  // already showing: the battle stays paused
    uikit::openPop(pause_pop, "PausePop");
    stopLoop();
    recordBattle("pause");
}

void GameScene2::closePausePop() {
    uikit::closePop(pause_pop, "PausePop");
    startLoop();
    recordBattle("resume");
}

void GameScene2::openGOPop() { uikit::openPop(go_pop, "GameOverPop"); }
void GameScene2::closeGOPop() { uikit::closePop(go_pop, "GameOverPop"); }

// `addScore` has already lifted `hiscore` to any record score, so the popup sees equal numbers
// when this run holds the record.
void GameScene2::openClearPop() { uikit::openPop(clear_pop, "ClearPop", selectStageNo, charaNo, score, hiscore); }
void GameScene2::closeClearPop() { uikit::closePop(clear_pop, "ClearPop"); }

// Each stage's opening chapter has an odd number: stage 3 opens chapter 5, owed while `chapterNo`
// is 4 or less.
void GameScene2::openMangaPlayPop() { uikit::openPop(manga_player, nullptr, 2 * selectStageNo - 1); }

void GameScene2::closeMangaPlayPop() {
    uikit::closePop(manga_player, nullptr);
    chapterNo += 1;
    storeFlush("chapterNo", chapterNo);
    // From stage 6 on the movie follows the story here; the constructor opens it directly only
    // when no chapter is owed.
    if (selectStageNo >= 6) openMoviePop();
}

void GameScene2::openMoviePop() {
    uikit::openPop(movie_pop, "MoviePop", charaNo);
    Main::playSE("mailSound");
}

void GameScene2::closeMoviePop() { uikit::closePop(movie_pop, "MoviePop"); }

// ---- the app goes away and comes back ----

void GameScene2::_onDeactivate() { stopLoop(); }

void GameScene2::_onActivate() {
    // A battle under way comes back paused; it resumes only through the pause popup.
    if (gameFlg == 1 && goFlg == 0) openPausePop();
}

// ---- the desktop keyboard ----

void GameScene2::onKey(const engine::KeyEvent& e) {
    if (e.name == "W" || e.name == "w") {
        if (e.repeat) return;
        if (e.down) {
            // W presses the w-key as a finger would: not while a popup lies over it.
            if (!keyW_ && uikit::fingerReaches(wkey->_in)) {
                keyW_ = true;
                _wkeyDown();
            }
        } else if (keyW_) {
            keyW_ = false;
            _wkeyUp();
        }
        return;
    }
    if (!e.down || e.repeat) return;
    bool storyShowing = manga_player->isOpen() || movie_pop->visible;
    if (e.name == "Escape" || e.name == "P" || e.name == "p") {
        if (pause_pop->visible) closePausePop();
        else if (!storyShowing) _pause_btn();
    } else if ((e.name == "Return" || e.name == "Space") && !storyShowing && start_pop->visible) {
        start_pop->pressClose();
    }
}
