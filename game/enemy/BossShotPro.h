#pragma once
// The 30 bullet patterns of the stage bosses, by number: rings, turning rings, sweeping
// hoses, mirrored sweeps, flowers of bullets, walls from the screen edges and streams
// aimed at circling points. Once a frame, right after the boss's movement step, the
// field asks what the boss fires; every bullet goes out through the field's
// shootBossBullet (whole-number speed and start point). Nothing fires while the
// creature is dead. cnt is 1 on the first frame of phase 1 and 0 on the first frame of
// phases 2 and 3, so a pattern timed only by "every Nth frame" also fires then.
// The stored angles and houkou are shared by all patterns and never cleared: a later
// phase (or battle) goes on from what an earlier one left.
// One instance for the process (getInstance); bound to each new battle field.
#include <array>

#include "game/enemy/FieldBinding.h"
#include "game/enemy/OneInstance.h"
#include "game/enemy/PatternNumbers.h"

class BossShotPro : public OneInstance<BossShotPro>, public FieldBinding {
public:
    static constexpr int SHOT_NUM = 30;

    // Any construction but getInstance's is refused ("Should not be instantiated!!").
    BossShotPro() = default;

    // Pattern shotNo (0 … 29) at the boss's frame cnt; other numbers fire nothing.
    void bossShot(int shotNo, int cnt);

    // The patterns by number: bossShot0 … bossShot29.
#define TOVRA_BOSS_SHOT(n) \
    void bossShot##n(int cnt) { bossShot(n, cnt); }
    TOVRA_TEN(TOVRA_BOSS_SHOT, ) TOVRA_TEN(TOVRA_BOSS_SHOT, 1) TOVRA_TEN(TOVRA_BOSS_SHOT, 2)
#undef TOVRA_BOSS_SHOT

    // ---- shared by all patterns, kept across phases and battles ----
    std::array<double, 10> radians{};  // stored angles; elements 0, 1 and 2 are used
    int houkou = 0;                    // the sweeps' direction (9, 16, 17); pattern 29's alternation
};
