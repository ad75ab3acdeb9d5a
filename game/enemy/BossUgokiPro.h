#pragma once
// The 14 routes of the stage bosses, by number. Unlike an enemy, a boss mostly follows
// routes: straight legs between fixed points at a set speed (setMove, then one move()
// a frame), a circle, patrols and random hops. The route's progress is kept here, one
// set for all bosses, and is not cleared between battles; each route pattern sets up
// its first leg on its own frame 1 (pattern 12 on frame 0), so it starts cleanly.
// cnt is 1 on the first frame of phase 1 and 0 on the first frame of phases 2 and 3.
// One instance for the process (getInstance); bound to each new battle field.
#include "game/enemy/FieldBinding.h"
#include "game/enemy/OneInstance.h"
#include "game/enemy/PatternNumbers.h"

class BossUgokiPro : public OneInstance<BossUgokiPro>, public FieldBinding {
public:
    static constexpr int UGOKI_NUM = 14;

    // Any construction but getInstance's is refused ("Should not be instantiated!!").
    BossUgokiPro() = default;

    // Pattern ugokiNo (0 … 13) at the boss's frame cnt; other numbers do nothing.
    void bossUgoki(int ugokiNo, int cnt);

    // The patterns by number: bossUgoki0 … bossUgoki13.
#define TOVRA_BOSS_UGOKI(n) \
    void bossUgoki##n(int cnt) { bossUgoki(n, cnt); }
    TOVRA_TEN(TOVRA_BOSS_UGOKI, ) TOVRA_BOSS_UGOKI(10) TOVRA_BOSS_UGOKI(11) TOVRA_BOSS_UGOKI(12) TOVRA_BOSS_UGOKI(13)
#undef TOVRA_BOSS_UGOKI

    // A straight leg from the boss's position: the distance on each axis cut toward zero,
    // length ÷ speed steps (cut toward zero), each step the distance ÷ steps. A target
    // less than one step away gives no step: the leg is complete at once.
    void setMove(int targetX, int targetY, int speed);
    // One step of the leg: true while it moved, false (and no move) once it is complete.
    bool move();

    // ---- route state, shared by all bosses ----
    int houkou = 0;              // patrols: 0 leftward, 1 rightward
    double defX = 0, defY = 0;   // step of the current leg
    int moveCnt = 0, moveCntMax = 0;
    int moveStat = 0;            // which leg or stage of a route
    double radians = 0;          // the circling pattern's angle
};
