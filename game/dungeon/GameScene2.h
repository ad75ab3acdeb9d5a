#pragma once
// Scene 3, the dungeon: one battle on one stage. A run goes: the story owed before the
// battle (the stage's opening chapter, and from stage 6 on the dungeon movie) → the
// start popup → 60 seconds of waves with a 4-second warning → the boss → the clear or
// game-over popup → home. The scene keeps the run's numbers (HP, score, the stage's high
// score, the scroll time, the w-key's state) and writes the high score, the newest
// stage and the chapter read to the save record.
//
// Its frame step (play_loop) runs only while a battle is under way and not paused: the
// scroll and the warning, the w-key's countdown, then the battle field, then the
// background. The end timers and the movie run on their own timelines.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Listener.h"
#include "engine/MovieClip.h"
#include "engine/Pointer.h"
#include "game/shell/Scene.h"

class MyFileObject;
class CharaField;
class G2Haikei;
class ScoreBoard;
class ScrollBar;
class BossHpGauge;
class DungeonWKey;
class StartPop;
class PausePop;
class GameOverPop;
class ClearPop;
class MoviePop;
class MangaPlayPop;

class GameScene2 : public Scene {
public:
    explicit GameScene2(int no);
    ~GameScene2() override;
    void _start() override;
    void _remove() override;
    void _onDeactivate() override;
    void _onActivate() override;

    // ---- the run's numbers ----
    std::shared_ptr<MyFileObject> so;
    int selectStageNo = 1;
    int charaNo = 0;
    int stageNo = 1;
    int chapterNo = 0;
    int lv = 1;
    int hpMax = 100, hp = 100;
    int64_t score = 0, hiscore = 0;
    int bossHpMax = 100, bossHp = 100;
    int haikeiNo = 1;
    static constexpr int SCROLL_TIME = 1440;
    int scrollTimeCnt = 0;
    int gameFlg = 0;
    int goFlg = 0;
    static constexpr int W_TIME_MAX = 240;
    static constexpr int W_GAUGE_WIDTH_MAX = 90;
    int wTimeFlg = 0;  // 0 hidden, 1 ready (glowing), 2 counting down
    int wTimeCnt = 0;
    int keyStocNum = 0;

    // ---- children ----
    CharaField* chara_field = nullptr;
    G2Haikei* haikei_mc = nullptr;
    ScoreBoard* score_board = nullptr;
    ScrollBar* scroll_bar = nullptr;
    BossHpGauge* bossHp_gauge = nullptr;
    engine::MovieClip* pause_btn = nullptr;
    DungeonWKey* wkey = nullptr;
    engine::DisplayObject* keyStoc = nullptr;
    engine::DisplayObject* warning = nullptr;
    engine::DisplayObject* loading = nullptr;
    StartPop* start_pop = nullptr;
    PausePop* pause_pop = nullptr;
    ClearPop* clear_pop = nullptr;
    GameOverPop* go_pop = nullptr;
    MoviePop* movie_pop = nullptr;
    MangaPlayPop* manga_player = nullptr;
    engine::MovieClip* clear_timer = nullptr;  // calls gameClear2() on its frame 65
    engine::MovieClip* go_timer = nullptr;     // calls gameOver2() on its frame 65

    // ---- called by the battle field ----
    void addScore(int64_t tsuika);
    void addHp(int tsuika);
    int getHp() const { return hp; }
    int getHpMax() const { return hpMax; }
    void startWkey();
    void startBoss();
    void displayBossHp(int bossHp);
    void gameClear();

    // ---- the run's flow ----
    void _start_in();
    void play_loop();
    void gameOver();
    void gameOver2();
    void gameClear2();
    void gotoGame1();
    void openStartPop(int pageNo);
    void closeStartPop();
    void openPausePop();
    void closePausePop();
    void openGOPop();
    void closeGOPop();
    void openClearPop();
    void closeClearPop();
    void openMangaPlayPop();
    void closeMangaPlayPop();
    void openMoviePop();
    void closeMoviePop();

    // ---- the w-key ----
    void startWkeyCnt();
    void endWkeyCnt();
    void dispWGauge();
    void _wkeyDown();
    void _wkeyUp();
    void _pause_btn();

    bool loopRunning() const { return static_cast<bool>(loopToken_); }
    // The battle's frames so far (1 on the first frame step after the start popup).
    int64_t battleFrame() const { return battleFrame_; }
    // Runs after every frame step of the battle (the runner's trace).
    std::function<void(GameScene2&)> afterStep;
    // At its first frame the battle starts the runtime's generator again from a seed drawn
    // from it, so that what happens in a battle depends on nothing before it but that one
    // draw (and every build, the browser's too, plays it alike). A replay gives the seed.
    std::optional<uint64_t> givenSeed;
    uint64_t battleSeed() const { return battleSeed_; }

private:
    void readProgress();
    void buildChildren();
    void startLoop();
    void stopLoop();
    void step();
    void onKey(const engine::KeyEvent& e);
    void redrawBoard();
    void storeFlush(const std::string& key, int64_t value);
    void recordBattle(const char* state);
    template <class T>
    T* park(std::shared_ptr<T> pop);

    int64_t battleFrame_ = 0;
    uint64_t battleSeed_ = 0;
    bool keyW_ = false;
    engine::ListenerToken loopToken_, keyToken_;
};
