#pragma once
// The popups of a dungeon run: the start pages, pause, game over, clear and the dungeon
// movie. Each is made hidden, bound to the scene by `_set`, shown and wired by `_open`,
// hidden and unwired by `_close`; `_remove()` is `_close()`. Buttons react to
// touch-down. The pause and game-over popups leave their `icon_600_500` (600 × 500)
// free for the big ad rectangle.
#include <cstdint>

#include "engine/Bitmap.h"
#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "game/ui/PopupKit.h"

class GameScene2;
using DungeonPop = uikit::PopOf<GameScene2>;

// Three teaching pages (`_in` frames 1 … 3), each with its `picture` of the creature
// going in (the scene's charaNo), and a close button that starts the battle.
class StartPop : public DungeonPop {
public:
    StartPop();
    engine::MovieClip* _in = nullptr;
    void _open(int pageNo);
    void _close() override;

private:
    engine::Bitmap* pictures_[3] = {nullptr, nullptr, nullptr};
};

namespace zukan {
class StageFighters;
}

// What the big ad's frame shows of the game's own while no ad covers it (the ad's view
// lies over it when one shows): the stage's `card` from the enemy encyclopedia (its
// title, its boss and three enemies over their dungeon) once the stage is open there,
// else the `tip` about the key and the w-key (the start page on them, with the creature
// going in). Takes no touches.
class AdFill : public engine::Sprite {
public:
    static constexpr int kKeyPage = 3;  // the start page on the key and the w-key
    AdFill();
    engine::Sprite* card = nullptr;
    engine::MovieClip* title = nullptr;  // frame t: stage t's title
    zukan::StageFighters* fighters = nullptr;
    engine::Sprite* tip = nullptr;
    engine::Bitmap* tipPicture = nullptr;
    // `open`: the stage is open in the enemy encyclopedia (cleared before this run).
    void show(int stage, bool open, int chara);
};

class PausePop : public DungeonPop {
public:
    PausePop();
    engine::DisplayObject* game1_btn = nullptr;
    engine::DisplayObject* restart_btn = nullptr;
    engine::DisplayObject* icon_600_500 = nullptr;
    AdFill* fill = nullptr;  // inside icon_600_500
    void _open();
    void _close() override;
    engine::DisplayObject* closeControl() const override { return restart_btn; }

private:
    // The big ad in icon_600_500 starts when the popup opens and stops when it closes.
    void startBigAd();
    void stopBigAd();
};

class GameOverPop : public DungeonPop {
public:
    GameOverPop();
    engine::DisplayObject* game1_btn = nullptr;
    engine::DisplayObject* icon_600_500 = nullptr;
    AdFill* fill = nullptr;  // inside icon_600_500
    void _open();
    void _close() override;
    engine::DisplayObject* closeControl() const override { return game1_btn; }

private:
    // As the pause popup's.
    void startBigAd();
    void stopBigAd();
};

class ClearPop : public DungeonPop {
public:
    ClearPop();
    engine::DisplayObject* game1_btn = nullptr;
    engine::MovieClip* stageTitle_mc = nullptr;  // frame n: stage n's title
    engine::MovieClip* pibu = nullptr;           // frame n + 1: creature n
    engine::TextField* score_text = nullptr;     // "スコア：" + score
    engine::TextField* hiscore_text = nullptr;   // "ハイスコア：" + hiscore
    engine::DisplayObject* koushin_text = nullptr;  // the new-record label
    // The label shows when hiscore ≤ score (the run holds the record, ties included).
    void _open(int stageNo, int charaNo, int64_t score, int64_t hiscore);
    void _close() override;
    engine::DisplayObject* closeControl() const override { return game1_btn; }
};

// The dungeon movie: 88 frames; its child `chara` shows the creature (frame charaNo + 1).
// `_open` plays it from frame 2; on frame 88 the popup calls `_end()`, which tells the
// scene (closeMoviePop).
class MoviePop : public DungeonPop {
public:
    static constexpr int END_FRAME = 88;
    MoviePop();
    engine::MovieClip* _in = nullptr;
    void _open(int charaNo);
    void _end();
    void _close() override;
};
