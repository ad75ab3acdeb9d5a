#pragma once
// The replay viewer's parts (Watch.h): one watched battle, and what the viewer draws over
// it and does with the keys and the mouse. The overlay is a display object on the
// watched game's own stage (it takes no touches and holds no clips, so the battle cannot
// tell it is there): the info line (stage, creature, frame, score, HP, speed), the note
// of a replay that differs from its recording, the player's touches as fading rings, the
// w-key's presses as a flash, and the seek bar at the bottom.
#include <cstdint>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/ReplayFile.h"
#include "app/Runner.h"
#include "app/Settings.h"
#include "engine/DisplayObject.h"
#include "engine/Geometry.h"
#include "engine/Stage.h"
#include "engine/TextField.h"
#include "game/save/SaveValue.h"

class GameScene2;

// The viewer's speeds, slowest first: ¼×, ½×, 1×, 2×, 4×, 8×.
constexpr double kWatchSpeeds[] = {0.25, 0.5, 1, 2, 4, 8};
constexpr int kWatchNormalSpeed = 2;

// One battle of the replay, run on its record values in a save held in memory.
struct WatchBattle {
    WatchBattle(const BattleReplay& battle, save::Record values, const Options& o);
    const BattleReplay& b;
    save::Record record;
    Options run;
    ResolvedSettings settings;
    ReplayVerdict verdict;
    std::unique_ptr<SteppedRun> steps;
    bool over = false;
    int code = 0;

    // The dungeon scene once the run has reached it, else nullptr.
    GameScene2* scene() const;
    // Battle frames stepped so far (0 before the battle).
    int64_t frame() const;
};

class WatchView {
public:
    enum class Action { None, Quit, Next, Step, Start, Seek, Hitboxes };
    static constexpr int kFadeFrames = 12;   // a touch's ring fades over this many frames
    static constexpr int kFlashFrames = 6;   // a w-key press's flash
    static constexpr double kBarHeight = 10;

    explicit WatchView(bool hitboxes = false, bool paused = false);
    ~WatchView();

    // The battle shown next (its game not made yet), the n-th of count.
    void show(const WatchBattle* battle, size_t n, size_t count);
    // Its game's stage: the overlay goes on top of it. detach before the stage goes.
    void attach(engine::Stage& stage, const engine::Rect& visible);
    void detach();
    // After each frame (skipped while quiet: a seek's frames are never seen).
    void update();
    bool quiet = false;

    // A key from the window: what the viewer should do.
    Action key(const std::string& name, bool repeat);
    // The mouse or a finger: 0 down, 1 move, 2 up, in stage points. The seek bar takes
    // it, and the row of buttons above the bar (for a phone, which has no keys): back to
    // the start, slower, pause / play, one frame, faster, next battle, hit areas; a
    // button does what its key does.
    Action pointer(int what, double x, double y);
    static constexpr int kButtons = 7;
    // Button i's rectangle, and the key it stands for.
    engine::Rect buttonRect(int i) const;
    static const char* buttonKey(int i);

    int64_t seekTarget() const { return target_; }
    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }
    double speed() const;
    int speedIndex() const { return speed_; }
    bool hitboxes() const { return hitboxes_; }
    bool dragging() const { return dragging_; }

    // What the overlay says now (tests read it).
    const std::string& infoLine() const { return info_; }
    const std::string& noteLine() const { return note_; }
    // The battle frame the bar's point x stands for.
    int64_t frameAt(double x) const;

private:
    class Marks;
    engine::Rect barRect() const;

    const WatchBattle* battle_ = nullptr;
    size_t n_ = 0, count_ = 1;
    engine::Stage* stage_ = nullptr;
    engine::Rect visible_{0, 0, 640, 960};
    std::shared_ptr<engine::Sprite> root_;
    std::shared_ptr<Marks> marks_;
    std::shared_ptr<engine::TextField> infoText_, noteText_;
    std::shared_ptr<engine::TextField> buttonText_[kButtons];
    std::string info_, note_;
    bool paused_ = false, hitboxes_ = false, dragging_ = false;
    int speed_ = 2;
    int64_t target_ = 0;
};
