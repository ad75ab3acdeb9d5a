#pragma once
// The 40 ways an enemy moves, by number. Once a frame the field asks for one step of an
// enemy: a pattern changes only that enemy's x and y (and its scratch ugokiRadArray),
// from its own position, its frame counter cnt (1 on its first frame) and, for a few
// patterns, the creature's position. A pattern never fires and never removes an enemy.
// One instance for the process (getInstance); bound to each new battle field.
#include "game/enemy/FieldBinding.h"
#include "game/enemy/OneInstance.h"
#include "game/enemy/PatternNumbers.h"

class TekiUgokiPro : public OneInstance<TekiUgokiPro>, public FieldBinding {
public:
    static constexpr int UGOKI_NUM = 40;

    // Any construction but getInstance's is refused ("Should not be instantiated!!").
    TekiUgokiPro() = default;

    // Pattern ugokiNo (0 … 39) for enemy slot tekiNo at its frame cnt; other numbers do nothing.
    void tekiUgoki(int ugokiNo, int tekiNo, int cnt);

    // The patterns by number: tekiUgoki0 … tekiUgoki39.
#define TOVRA_UGOKI(n) \
    void tekiUgoki##n(int tekiNo, int cnt) { tekiUgoki(n, tekiNo, cnt); }
    TOVRA_TEN(TOVRA_UGOKI, ) TOVRA_TEN(TOVRA_UGOKI, 1) TOVRA_TEN(TOVRA_UGOKI, 2) TOVRA_TEN(TOVRA_UGOKI, 3)
#undef TOVRA_UGOKI
};
