#include "game/enemy/BossUgokiPro.h"

#include <array>
#include <cmath>
#include <variant>

#include "engine/StableMath.h"
#include "game/dungeon/CharaField.h"
#include "game/enemy/Angles.h"
#include "game/util/MyUtil.h"

using namespace enemy;

namespace {

struct Leg {
    int x, y, speed;
};

// A route: on frame 1 the entry leg; each later frame one step, and on the frame a leg
// reports itself complete the next leg of the loop is set up (one still frame at every
// corner). moveStat is the leg under way: 0 the entry, 1 … n the loop. With no loop
// the boss stays where the entry leg took it.
struct Route {
    Leg entry;
    std::array<Leg, 4> loop{};
    int loopLegs = 0;
};

// A fall of `speed` a frame while y is above `untilY`, then still.
struct Drop {
    double untilY;
    double speed;
};

// Sideways between stdX + 150 and stdX + displayWidth − 150, turning after the step.
struct Patrol {
    double speed;
};

struct Still {};

using Program = void (*)(BossUgokiPro& p, int cnt);
using Pattern = std::variant<Drop, Patrol, Still, Route, Program>;

// 5: the rectangle with a halt. Down the left side, across the bottom, 99 frames still in
// the bottom right corner (moveStat counts 2 … 100 there), up the right side, across the
// top to x 0, then diagonally back down to (50, 760), over and over.
void rectangleWithHalt(BossUgokiPro& p, int cnt) {
    if (cnt == 1) {
        p.setMove(50, 80, 20);
        p.moveStat = 0;
        return;
    }
    if (cnt < 2) return;
    bool moved = p.move();
    if (moved) return;
    if (p.moveStat == 0) {
        p.setMove(50, 760, 20);
        p.moveStat = 1;
    } else if (p.moveStat == 1) {
        p.setMove(590, 760, 20);
        p.moveStat = 2;
    } else if (p.moveStat < 100) {
        p.moveStat += 1;
    } else if (p.moveStat == 100) {
        p.setMove(590, 80, 20);
        p.moveStat = 101;
    } else {
        p.setMove(0, 80, 20);
        p.moveStat = 0;
    }
}

// 8: a leg to (50, 400), the left point of a circle of radius 270 around (320, 400);
// from the frame the leg completes, 3° further round each frame, upward from the left
// point (clockwise on screen): one turn in 120 frames.
void circle(BossUgokiPro& p, int cnt) {
    if (cnt == 1) {
        p.radians = kPi;
        p.setMove(50, 400, 10);
        p.moveStat = 0;
        return;
    }
    if (cnt < 2) return;
    if (p.moveStat == 0) {
        if (p.move()) return;
        p.moveStat = 1;
    }
    p.radians += deg(3);
    p.boss->x = 320 + 270 * engine::stable::cos(p.radians);
    p.boss->y = 400 + 270 * engine::stable::sin(p.radians);
}

// 10: trails a point 200 above the creature: a first leg at 10 to 250 above it, then
// legs at 3 to 200 above wherever it is when each leg starts; between two slow legs the
// boss stands two frames (the one the leg completes, the one the next is set up).
void trailAbove(BossUgokiPro& p, int cnt) {
    auto above = [&](int by, int speed) { p.setMove(int(std::trunc(p.pibu->x)), int(std::trunc(p.pibu->y)) - by, speed); };
    if (cnt == 1) {
        above(250, 10);
        p.moveStat = 0;
        return;
    }
    if (cnt < 2) return;
    if (p.moveStat == 2) {
        above(200, 3);
        p.moveStat = 1;
    } else if (!p.move()) {
        if (p.moveStat == 0) {
            above(200, 3);
            p.moveStat = 1;
        } else {
            p.moveStat = 2;
        }
    }
}

// 12: random hops. On every frame whose cnt is a multiple of 48 while idle, a hop at 20
// to a random point (x 100 … 540, y 100 … 600) that starts moving at once; while
// hopping it moves each frame and is idle again on the frame the hop completes.
void randomHops(BossUgokiPro& p, int cnt) {
    if (cnt == 0) p.moveStat = 0;
    if (p.moveStat == 0) {
        if (cnt % 48 != 0) return;
        int x = MyUtil::xGetRandom(100, 540);
        int y = MyUtil::xGetRandom(100, 600);
        p.setMove(x, y, 20);
        p.moveStat = 1;
        p.move();
    } else if (!p.move()) {
        p.moveStat = 0;
    }
}

constexpr Route kRectangle10{{50, 80, 20}, {{{50, 760, 10}, {590, 760, 10}, {590, 80, 10}, {0, 80, 10}}}, 4};
constexpr Route kRectangle15{{50, 80, 20}, {{{50, 760, 15}, {590, 760, 15}, {590, 80, 15}, {0, 80, 15}}}, 4};

const std::array<Pattern, BossUgokiPro::UGOKI_NUM> kPatterns{{
    /*  0 */ Drop{300, 10},                  // drops in from above, stops at 300
    /*  1 */ Patrol{3},                      // sideways patrol
    /*  2 */ Patrol{6},                      // the same, twice as fast
    /*  3 */ Drop{350, 10},                  // drops in, stops at 350
    /*  4 */ Still{},
    /*  5 */ rectangleWithHalt,
    /*  6 */ kRectangle10,                   // the rectangle without a halt
    /*  7 */ Route{{50, 400, 20}},           // to the left side, then still
    /*  8 */ circle,
    /*  9 */ Route{{320, 350, 20}},          // to the centre, then still
    /* 10 */ trailAbove,
    /* 11 */ Route{{100, 200, 20}},          // to the upper left, then still
    /* 12 */ randomHops,
    /* 13 */ kRectangle15,                   // the rectangle, faster
}};

void run(BossUgokiPro& p, const Drop& d, int) {
    if (p.boss->y < d.untilY) p.boss->y += d.speed;
}

void run(BossUgokiPro& p, const Patrol& pt, int) {
    const CharaField& f = *p.charaField;
    if (p.houkou == 0) {
        p.boss->x -= pt.speed;
        if (p.boss->x < f.stdX + 150) p.houkou = 1;
    } else {
        p.boss->x += pt.speed;
        if (p.boss->x > f.stdX + f.displayWidth - 150) p.houkou = 0;
    }
}

void run(BossUgokiPro&, const Still&, int) {}

void run(BossUgokiPro& p, const Route& r, int cnt) {
    if (cnt == 1) {
        p.setMove(r.entry.x, r.entry.y, r.entry.speed);
        p.moveStat = 0;
        return;
    }
    if (cnt < 2 || p.move() || r.loopLegs == 0) return;
    p.moveStat = p.moveStat >= r.loopLegs ? 1 : p.moveStat + 1;
    const Leg& next = r.loop[size_t(p.moveStat - 1)];
    p.setMove(next.x, next.y, next.speed);
}

void run(BossUgokiPro& p, Program program, int cnt) { program(p, cnt); }

}  // namespace

void BossUgokiPro::bossUgoki(int ugokiNo, int cnt) {
    if (ugokiNo < 0 || ugokiNo >= UGOKI_NUM || !boss) return;
    std::visit([&](const auto& pattern) { run(*this, pattern, cnt); }, kPatterns[size_t(ugokiNo)]);
}

void BossUgokiPro::setMove(int targetX, int targetY, int speed) {
    double dx = std::trunc(targetX - boss->x);
    double dy = std::trunc(targetY - boss->y);
    double length = std::sqrt(dx * dx + dy * dy);
    moveCnt = 0;
    moveCntMax = speed > 0 ? int(std::trunc(length / speed)) : 0;
    // A leg of no steps is complete at once and never divides by its step count.
    defX = moveCntMax > 0 ? dx / moveCntMax : 0;
    defY = moveCntMax > 0 ? dy / moveCntMax : 0;
}

bool BossUgokiPro::move() {
    if (moveCnt >= moveCntMax) return false;
    boss->x += defX;
    boss->y += defY;
    moveCnt += 1;
    return true;
}
