#pragma once
// The dungeon's heads-up display: the score board along the top, the scroll bar at the
// right edge, the boss's HP gauge, the pause button, the w-key with its glow and
// countdown gauge, the key-stock sign, the warning banner and the loading cover. Each
// is built with the instance names the scene uses; the pictures come from content/art.
#include <cstdint>
#include <memory>

#include "engine/MovieClip.h"
#include "engine/TextField.h"

// Where the controls sit on the 640 × 960 stage before the scene shifts the
// edge-anchored ones by stdX / stdY.
namespace dungeonlayout {
constexpr double kBoardX = 0, kBoardY = 0;          // the score board, 640 wide, along the top
constexpr double kPauseX = 560, kPauseY = 84;       // the pause button (top-left), 64 × 64
// The boss gauge's bar starts here, 500 wide; its "BOSS" tag stands 32 above it, and the
// whole gauge ends left of the pause button.
constexpr double kBossGaugeX = 28, kBossGaugeY = 120;
constexpr double kScrollX = 608, kScrollY = 190;    // the scroll bar's track (top of the slider's travel)
// The w-key (its glow 148 high, its gauge down to 66 below the centre) and the key-stock
// sign stand above the footer banner's band (its top at 860 before the −stdY shift).
constexpr double kWkeyY = 770;                      // the w-key's centre line
constexpr double kKeyStocX = 24, kKeyStocY = 740;   // the key-stock sign (top-left)
}  // namespace dungeonlayout

// The ten stage titles as a clip: frame n shows stage n's program icon and its lettered
// name, `scale` times the board's size; `centred` puts each title's middle on x = 0
// (otherwise the icon's left edge is there).
std::shared_ptr<engine::MovieClip> makeStageTitle(double scale = 1, bool centred = false);

// Stage title, HP as text and gauge, score and high score. Shows only: takes no touches.
class ScoreBoard : public engine::Sprite {
public:
    static constexpr int GAUGE_WIDTH = 220;
    ScoreBoard();
    int hp = 0, hpMax = 0;
    int64_t score = 0, hiscore = 0;
    engine::MovieClip* stageTitle_mc = nullptr;  // frame n: stage n's title
    engine::TextField* hp_text = nullptr;        // "hp/hpMax"
    engine::MovieClip* gauge = nullptr;          // frame 1 normal, frame 2 low HP; its width is set
    engine::TextField* score_text = nullptr;
    engine::TextField* hiscore_text = nullptr;
    void _start(int stageNo);
    // Shown HP is clamped into 0 … hpMax; the gauge is 220 × HP / hpMax wide and turns
    // to its low look at 20 % of hpMax or less.
    void _display(int hp, int hpMax, int64_t score, int64_t hiscore);
    void _remove() {}
};

// The progress of the scroll toward the boss: the slider climbs from 525 to 0.
class ScrollBar : public engine::Sprite {
public:
    static constexpr int GAUGE_HEIGHT = 525;
    ScrollBar();
    int TIME_MAX = 0;
    engine::DisplayObject* slider = nullptr;
    void _start(int nowTime, int timeMax);
    void _display(int nowTime);
    void _remove() {}
};

// The boss's HP bar, 500 wide; it turns to its near-death frame at a tenth and keeps it.
class BossHpGauge : public engine::Sprite {
public:
    static constexpr int BOSS_GAUGE_WIDTH_MAX = 500;
    BossHpGauge();
    int bossHpMax = 100, bossHp = 100;
    engine::MovieClip* _in = nullptr;  // the bar: frame 1 normal, frame 2 near death
    void _display(int bossHp, int bossHpMax);

private:
    bool nearDeath_ = false;
};

// The w-key the key item lends: the cap (`_in`: frame 1 up, frame 2 pressed), the
// ready glow (`light_mc`) and the remaining-time gauge (`gauge`, whose bar is its `_in`,
// 90 points at full). Its origin is the cap's centre; it takes touches on the cap.
class DungeonWKey : public engine::MovieClip {
public:
    DungeonWKey();
    engine::MovieClip* _in = nullptr;
    engine::MovieClip* light_mc = nullptr;
    engine::Sprite* gauge = nullptr;
    engine::DisplayObject* gaugeBar = nullptr;  // gauge's child `_in`
};

std::shared_ptr<engine::MovieClip> makePauseBtn();
// "key × more" sign shown while keys are in stock; takes no touches.
std::shared_ptr<engine::Sprite> makeKeyStoc();
// The boss warning: a full-width banner drawn 85 to 235 above its own y = 0, so that
// placed at (0, stageHeight / 2) it stands above the creature's band; a looping flash
// while shown. Takes no touches.
std::shared_ptr<engine::MovieClip> makeWarning();
// A cover over the visible area until the scene starts.
std::shared_ptr<engine::MovieClip> makeLoadingCover(double x, double y, int w, int h);
// The target marker the field moves onto the marked enemy or the boss (centred on its
// origin); takes no touches.
std::shared_ptr<engine::MovieClip> makeMarker();
