#include "game/enemy/TekiUgokiPro.h"

#include <cmath>
#include <variant>

#include "engine/StableMath.h"
#include "game/dungeon/CharaField.h"

namespace {

// A movement row: the whole step of a frame, chosen by testing y before the step.
// Most patterns are one such row; the few that are real programs follow it.
struct Row {
    double dx = 0, dy = 0;  // the step while the test holds (or always)
    enum Test { Always, WhileBelow, WhileAbove } test = Always;
    double untilY = 0;      // WhileBelow: y < untilY; WhileAbove: y > untilY
    double thenDx = 0, thenDy = 0;  // the step once the test fails
};

constexpr Row drift(double dx, double dy) { return {dx, dy}; }
constexpr Row whileBelow(double y, double dx, double dy, double thenDx, double thenDy) {
    return {dx, dy, Row::WhileBelow, y, thenDx, thenDy};
}
constexpr Row whileAbove(double y, double dx, double dy, double thenDx, double thenDy) {
    return {dx, dy, Row::WhileAbove, y, thenDx, thenDy};
}

using Program = void (*)(Teki& teki, const Pibu2& pibu, int cnt);

// 27: the enemy takes the creature's x and keeps its own y.
void shadowSideways(Teki& t, const Pibu2& p, int) { t.x = p.x; }

// 36: 23 frames down at 15, a pause of 13 frames, then up at 15 for good.
void swoop(Teki& t, const Pibu2&, int cnt) {
    if (cnt <= 23) t.y += 15;
    else if (cnt >= 37) t.y -= 15;
}

// 37: a patrol between x 50 and 590 at 5 a frame. ugokiRadArray[0] is the direction
// (0 right, 1 left); it is turned before the step.
void patrol(Teki& t, const Pibu2&, int) {
    double& dir = t.ugokiRadArray[0];
    if (t.x > 590) dir = 1;
    if (t.x < 50) dir = 0;
    t.x += dir == 1 ? -5 : 5;
}

// 38: on frame 1 the heading to the creature is kept in ugokiRadArray[0]; every frame
// from then on the enemy dashes along it, each axis's step of 15 cut toward zero.
void aimedDash(Teki& t, const Pibu2& p, int cnt) {
    double& heading = t.ugokiRadArray[0];
    if (cnt == 1) heading = engine::stable::atan2(p.y - t.y, p.x - t.x);
    t.x += std::trunc(engine::stable::cos(heading) * 15);
    t.y += std::trunc(engine::stable::sin(heading) * 15);
}

// 39: the enemy sits 50 up and 50 left of the creature.
void cling(Teki& t, const Pibu2& p, int) {
    t.x = p.x - 50;
    t.y = p.y - 50;
}

using Pattern = std::variant<Row, Program>;

const std::array<Pattern, TekiUgokiPro::UGOKI_NUM> kPatterns{{
    /*  0 */ drift(+2, +3),                            // slow slant down-right
    /*  1 */ drift(-2, +3),                            // slow slant down-left
    /*  2 */ drift(0, +3),                             // slow fall
    /*  3 */ whileBelow(250, 0, +10, 0, 0),            // drop in, stop near 250
    /*  4 */ whileBelow(350, 0, +10, 0, 0),            // drop in, stop near 350
    /*  5 */ drift(-10, +1),                           // sweep left
    /*  6 */ drift(+10, +1),                           // sweep right
    /*  7 */ drift(0, 0),                              // stands where it came in
    /*  8 */ whileBelow(250, 0, +11, +4, +1),          // drop in, then drift right
    /*  9 */ whileBelow(250, 0, +11, -4, +1),          // drop in, then drift left
    /* 10 */ drift(0, +9),                             // fast fall
    /* 11 */ drift(+6, +7),                            // diagonal down-right
    /* 12 */ drift(-6, +7),                            // diagonal down-left
    /* 13 */ whileBelow(250, 0, +10, +10, +1),         // drop in, then sweep right
    /* 14 */ whileBelow(250, 0, +10, -10, +1),         // drop in, then sweep left
    /* 15 */ drift(+8, +6),                            // shallow diagonal right
    /* 16 */ drift(-8, +6),                            // shallow diagonal left
    /* 17 */ drift(+5, +9),                            // steep diagonal right
    /* 18 */ drift(-5, +9),                            // steep diagonal left
    /* 19 */ whileAbove(250, 0, -13, +15, +1),         // rise to about 250, then run right
    /* 20 */ whileAbove(250, 0, -13, -15, +1),         // rise to about 250, then run left
    /* 21 */ whileBelow(710, 0, +15, +15, +1),         // dive to about 710, then run right
    /* 22 */ whileBelow(710, 0, +15, -15, +1),         // dive to about 710, then run left
    /* 23 */ whileBelow(200, 0, +15, 0, 0),            // fast drop, stop near 200
    /* 24 */ whileBelow(300, 0, +15, 0, 0),            // fast drop, stop near 300
    /* 25 */ drift(-10, 0),                            // level run left
    /* 26 */ drift(+10, 0),                            // level run right
    /* 27 */ shadowSideways,                           // follows the creature sideways
    /* 28 */ drift(+10, +11),                          // fast diagonal down-right
    /* 29 */ drift(-10, +11),                          // fast diagonal down-left
    /* 30 */ drift(+10, -9),                           // diagonal up-right
    /* 31 */ drift(-10, -9),                           // diagonal up-left
    /* 32 */ drift(0, -15),                            // fast rise
    /* 33 */ drift(-17, +1),                           // dash left
    /* 34 */ drift(+17, +1),                           // dash right
    /* 35 */ drift(0, +15),                            // fast fall
    /* 36 */ swoop,                                    // down, pause, withdraw
    /* 37 */ patrol,                                   // sideways between 50 and 590
    /* 38 */ aimedDash,                                // charges where the creature was
    /* 39 */ cling,                                    // clings to the creature's upper left
}};

void step(const Row& r, Teki& t) {
    bool first = r.test == Row::Always || (r.test == Row::WhileBelow ? t.y < r.untilY : t.y > r.untilY);
    t.x += first ? r.dx : r.thenDx;
    t.y += first ? r.dy : r.thenDy;
}

}  // namespace

void TekiUgokiPro::tekiUgoki(int ugokiNo, int tekiNo, int cnt) {
    if (ugokiNo < 0 || ugokiNo >= UGOKI_NUM || !tekiArray || tekiNo < 0 || tekiNo >= int(tekiArray->size())) return;
    Teki& teki = *(*tekiArray)[size_t(tekiNo)];
    const Pattern& p = kPatterns[size_t(ugokiNo)];
    if (const Row* row = std::get_if<Row>(&p)) step(*row, teki);
    else std::get<Program>(p)(teki, *pibu, cnt);
}
