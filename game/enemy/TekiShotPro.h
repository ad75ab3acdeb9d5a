#pragma once
// The 33 ways an enemy fires, by number. Once a frame, right after the enemy's movement
// step, the field asks whether and what the enemy fires; every bullet goes out through
// the field's shootTekiBullet from the enemy's position. Nothing fires while the
// creature is dead (its stat 0). Headings that a pattern fixes once are kept in the
// enemy's bulRadArray, which the enemy zeroes when it comes in.
// One instance for the process (getInstance); bound to each new battle field.
#include "game/enemy/FieldBinding.h"
#include "game/enemy/OneInstance.h"
#include "game/enemy/PatternNumbers.h"

class TekiShotPro : public OneInstance<TekiShotPro>, public FieldBinding {
public:
    static constexpr int SHOT_NUM = 33;

    // Any construction but getInstance's is refused ("Should not be instantiated!!").
    TekiShotPro() = default;

    // Pattern shotNo (0 … 32) for enemy slot tekiNo at its frame cnt; other numbers fire nothing.
    void tekiShot(int shotNo, int tekiNo, int cnt);

    // The patterns by number: tekiShot0 … tekiShot32.
#define TOVRA_SHOT(n) \
    void tekiShot##n(int tekiNo, int cnt) { tekiShot(n, tekiNo, cnt); }
    TOVRA_TEN(TOVRA_SHOT, ) TOVRA_TEN(TOVRA_SHOT, 1) TOVRA_TEN(TOVRA_SHOT, 2) TOVRA_SHOT(30) TOVRA_SHOT(31) TOVRA_SHOT(32)
#undef TOVRA_SHOT
};
