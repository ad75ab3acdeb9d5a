#include "game/enemy/BossShotPro.h"

#include <cmath>
#include <vector>

#include "engine/StableMath.h"
#include "game/dungeon/CharaField.h"
#include "game/enemy/Angles.h"
#include "game/enemy/Beat.h"

using namespace enemy;

namespace {

struct Gun {
    BossShotPro& lib;
    CharaField& field;
    const Boss& boss;
    const Pibu2& pibu;
    std::array<double, 10>& r = lib.radians;

    double aim() const { return aimAt(boss.x, boss.y, pibu.x, pibu.y); }
    // The field takes whole numbers: a computed speed or start point is cut toward zero.
    void shoot(double radians, double speed, int kind) { field.shootBossBullet(radians, int(std::trunc(speed)), kind); }
    void shootFrom(double x, double y, double radians, double speed, int kind, double axl = 0) {
        field.shootBossBullet(radians, int(std::trunc(speed)), kind, int(std::trunc(x)), int(std::trunc(y)), axl);
    }
};

// ---- patterns that are one row ----

// radians[0] set on one frame, before that frame's row: to the aim or to an angle.
struct Start {
    enum What { Nothing, Aim, Angle } what = Nothing;
    int frame = 0;
    double angle = 0;
};
constexpr Start startAim(int frame) { return {Start::Aim, frame}; }
constexpr Start startAngle(int frame, double a) { return {Start::Angle, frame, a}; }

struct BossRow {
    Beat when;
    double turn = 0;  // radians[0] turns by this before the volley
    Heading heading;
    Spread spread;
    std::array<int, 2> speeds{};  // each direction is fired once at each speed given
    int speedCount = 1;
    int kind = 1;
};

constexpr BossRow row(Beat when, double turn, Heading h, Spread s, int speed, int kind) {
    return {when, turn, h, s, {speed, 0}, 1, kind};
}
constexpr BossRow row2(Beat when, double turn, Heading h, Spread s, int speedA, int speedB, int kind) {
    return {when, turn, h, s, {speedA, speedB}, 2, kind};
}

void fire(Gun& g, const BossRow& row) {
    g.r[0] += row.turn;
    double c = centreOf(row.heading, g.aim(), g.r[0]);
    for (int i = 0; i < row.spread.count; ++i)
        for (int k = 0; k < row.speedCount; ++k) g.shoot(row.spread.angle(c, i), row.speeds[size_t(k)], row.kind);
}

// ---- patterns that are programs ----

// Four walls of three bullets each, 150 out from the boss, heading away from it.
struct Wall {
    double heading, ox, oy, alongX, alongY;
};
constexpr std::array<Wall, 4> kWalls{{
    {0, 150, 0, 0, 50},             // heading right from x + 150
    {kPi / 2, 0, 150, 50, 0},       // heading down from y + 150
    {kPi, -150, 0, 0, 50},          // heading left from x − 150
    {1.5 * kPi, 0, -150, 50, 0},    // heading up from y − 150
}};

// 6: after frame 72, the four walls every 7th frame, and every 24th the kept angle turns
// 10° and four spokes of five speeds go out along it and its quarter turns.
void wallsAndSpokes(Gun& g, int cnt) {
    if (cnt == 1) g.r[0] = deg(45);
    if (cnt <= 72) return;
    if (cnt % 7 == 0)
        for (const Wall& w : kWalls)
            for (int k = -1; k <= 1; ++k)
                g.shootFrom(g.boss.x + w.ox + k * w.alongX, g.boss.y + w.oy + k * w.alongY, w.heading, 5, 3);
    if (cnt % 24 == 0) {
        g.r[0] += deg(10);
        for (int k = 0; k < 4; ++k)
            for (int v : {3, 6, 9, 12, 15}) g.shoot(g.r[0] + k * kPi / 2, v, 10);
    }
}

// 7: every 5th frame, 8 pairs at speeds 3, 6, … 24: one bullet sideways toward the far
// side of the stage from 150 beside the boss, one up or down toward the far half.
void crossPairs(Gun& g, int cnt) {
    if (cnt % 5 != 0) return;
    double x = g.boss.x, y = g.boss.y;
    bool left = x < g.field.stageWidth / 2.0, above = y < g.field.stageHeight / 2.0;
    for (int i = 0; i < 8; ++i) {
        int v = 3 + 3 * i;
        if (left) g.shootFrom(x + 150, y, 0, v, 3);
        else g.shootFrom(x - 150, y, kPi, v, 3);
        if (above) g.shootFrom(x, y + 150, kPi / 2, v, 3);
        else g.shootFrom(x, y - 150, 1.5 * kPi, v, 3);
    }
}

// 9: a hose swinging 4° a frame between about −56° and +56° (it turns on the frame after
// passing ±0.3π), and every 48th frame a fan of 9 at the creature.
void swingingHose(Gun& g, int cnt) {
    if (cnt == 1) g.r[0] = 0;
    if (cnt <= 48) return;
    g.r[0] += g.lib.houkou == 0 ? deg(4) : -deg(4);
    g.shoot(g.r[0], 5, 11);
    if (g.r[0] >= 0.3 * kPi) g.lib.houkou = 1;
    if (g.r[0] <= -0.3 * kPi) g.lib.houkou = 0;
    if (cnt % 48 == 0) {
        double a = g.aim();
        for (int i = 0; i < 9; ++i) g.shoot(fanAngle(a, deg(4), 9, i), 10, 11);
    }
}

// 11: two opposite arms, set on frame 48 at the creature and away from it, turning
// together 4° every 2nd frame.
void turningArms(Gun& g, int cnt) {
    if (cnt == 48) {
        g.r[0] = g.aim();
        g.r[1] = g.r[0] + kPi;
    }
    if (cnt <= 48 || cnt % 2 != 0) return;
    g.r[0] += deg(4);
    g.r[1] += deg(4);
    g.shoot(g.r[0], 5, 11);
    g.shoot(g.r[1], 5, 11);
}

// 12: from frame 48, two side guns 100 beside the boss fire 18° apart around an aim
// renewed every 120 frames, every 5 frames; every 8th frame a fast bullet at the creature.
void sideGuns(Gun& g, int cnt) {
    if (cnt < 48) return;
    int t = cnt - 48;
    if (t % 120 == 0) g.r[0] = g.aim();
    if (t % 5 == 0) {
        g.shootFrom(g.boss.x + 100, g.boss.y, g.r[0] - deg(18), 8, 3);
        g.shootFrom(g.boss.x - 100, g.boss.y, g.r[0] + deg(18), 8, 3);
    }
    if (t % 8 == 0) g.shoot(g.aim(), 15, 12);
}

// 13: two streams from 50 beside the boss, each aimed at a point circling (radius 100,
// opposite senses) around the point 200 below it; every 6th frame a ring of 24 with a
// gap straight below the boss (60° … 135° left out).
void wigglingStreams(Gun& g, int cnt) {
    if (cnt == 1) g.r[0] = g.r[1] = kPi / 2;
    if (cnt < 49) return;
    g.r[0] += deg(10);
    g.r[1] -= deg(10);
    double x = g.boss.x, y = g.boss.y;
    double d = std::trunc(y + 200) - y;
    g.shootFrom(x + 50, y, engine::stable::atan2(d + 100 * engine::stable::sin(g.r[0]), 100 * engine::stable::cos(g.r[0])), 8, 1);
    g.shootFrom(x - 50, y, engine::stable::atan2(d + 100 * engine::stable::sin(g.r[1]), 100 * engine::stable::cos(g.r[1])), 8, 1);
    if (cnt % 6 != 0) return;
    for (int degrees = 15; degrees <= 360; degrees += 15)
        if (degrees < 60 || degrees > 135) g.shoot(deg(degrees), 10, 12);
}

// One bullet at the aim scattered by a whole number r of π/100, r from −30 to 30.
void scatteredAim(Gun& g, int kind) {
    int r = MyUtil::xGetRandom(-30, 30);
    g.shoot(g.aim() + r * kPi / 100, 15, kind);
}

// 15: from frame 48, every 2nd frame, a scattered bullet at the creature.
void scatter(Gun& g, int cnt) {
    if (cnt >= 48 && cnt % 2 == 0) scatteredAim(g, 7);
}

// The mirrored sweep: radians[0] swings between −0.25π and 0.75π, 3° a step, and
// radians[1] mirrors it about the downward axis; one bullet along each from the two
// corners beside the boss.
void mirroredSweep(Gun& g) {
    if (g.r[0] > 0.75 * kPi) g.lib.houkou = 1;
    if (g.r[0] < -0.25 * kPi) g.lib.houkou = 0;
    double turn = g.lib.houkou == 1 ? -deg(3) : deg(3);
    g.r[0] += turn;
    g.r[1] -= turn;
    g.shootFrom(g.boss.x - 50, g.boss.y + 50, g.r[0], 15, 1);
    g.shootFrom(g.boss.x + 50, g.boss.y - 50, g.r[1], 15, 1);
}

// 16: from frame 48 the mirrored sweep every 3rd frame and a fast bullet every 16th.
void mirroredSweepStart(Gun& g, int cnt) {
    if (cnt == 48) {
        g.r[0] = 0.75 * kPi;
        g.r[1] = -0.25 * kPi;
    }
    if (cnt < 48) return;
    if (cnt % 3 == 0) mirroredSweep(g);
    if (cnt % 16 == 0) g.shoot(g.aim(), 20, 13);
}

// 17: the sweep goes on from where pattern 16 left it, every 2nd frame; every 24th, five
// bullets toward the creature, turning 2° before each, the sense of the turn
// alternating volley by volley (radians[2]).
void mirroredSweepAndClaws(Gun& g, int cnt) {
    if (cnt % 2 == 0) mirroredSweep(g);
    if (cnt % 24 != 0) return;
    double turn = g.r[2] == 0 ? deg(2) : -deg(2);
    g.r[2] = g.r[2] == 0 ? 1 : 0;
    double a = g.aim();
    for (int i = 0; i < 5; ++i) {
        a += turn;
        g.shoot(a, 20 - i, 13);
    }
}

// 18: from frame 72, every 18th frame, 16 small octagons of 8 bullets on a circle of
// radius 120 around the boss, each flying out along its spoke.
void flowers(Gun& g, int cnt) {
    if (cnt == 1) g.r[0] = 0.5;
    if (cnt < 72 || (cnt - 72) % 18 != 0) return;
    for (int i = 0; i < 16; ++i) {
        double theta = g.r[0] + i * deg(22.5);
        double cx = std::trunc(g.boss.x + 120 * engine::stable::cos(theta));
        double cy = std::trunc(g.boss.y + 120 * engine::stable::sin(theta));
        for (int j = 1; j <= 8; ++j)
            g.shootFrom(cx + 30 * engine::stable::cos(deg(45 * j)), cy + 30 * engine::stable::sin(deg(45 * j)), theta, 12, 2);
    }
}

// A slow bullet in from each side edge at a random height from 350 to 860.
void edgePair(Gun& g) {
    int y1 = MyUtil::xGetRandom(350, 860);
    g.shootFrom(0, y1, 0, 1, 14);
    int y2 = MyUtil::xGetRandom(350, 860);
    g.shootFrom(g.field.stageWidth, y2, kPi, 1, 14);
}

// 19: the edge pair every 12th frame; from frame 48 a fast bullet at the creature every 8th.
void edgesAndDarts(Gun& g, int cnt) {
    if (cnt % 12 == 0) edgePair(g);
    if (cnt >= 48 && cnt % 8 == 0) g.shoot(g.aim(), 20, 4);
}

// 20: the edge pair every 8th frame.
void edges(Gun& g, int cnt) {
    if (cnt % 8 == 0) edgePair(g);
}

// 23: from frame 36, every 36th frame, a ring of 60 from the angle kept on frame 1, each
// direction fired from the boss and again from the point (620, 860).
void twinRings(Gun& g, int cnt) {
    if (cnt == 1) g.r[0] = g.aim();
    if (cnt < 36 || cnt % 36 != 0) return;
    for (int i = 0; i < 60; ++i) {
        double a = ringAngle(g.r[0], 60, i);
        g.shoot(a, 4, 1);
        g.shootFrom(620, 860, a, 4, 1);
    }
}

// 24: from frame 48, every 4th frame, a ring of 12 from a point 120 out from the boss
// along radians[0] (where pattern 26 left it), speeding up; then the point turns 10°.
void orbitingRings(Gun& g, int cnt) {
    if (cnt < 48 || cnt % 4 != 0) return;
    double px = g.boss.x + 120 * engine::stable::cos(g.r[0]);
    double py = g.boss.y + 120 * engine::stable::sin(g.r[0]);
    for (int i = 0; i < 12; ++i) g.shootFrom(px, py, ringAngle(g.r[0], 12, i), 3, 1, 0.1);
    g.r[0] += deg(10);
}

// 25: two emitters circling the boss at radius 120 in opposite senses drop bullets
// straight down every 2nd frame from frame 48, with a scattered bullet at the creature.
void circlingEmitters(Gun& g, int cnt) {
    if (cnt == 1) {
        g.r[0] = 0;
        g.r[1] = kPi;
    }
    if (cnt < 48 || cnt % 2 != 0) return;
    g.shootFrom(g.boss.x + 120 * engine::stable::cos(g.r[0]), g.boss.y + 120 * engine::stable::sin(g.r[0]), kPi / 2, 15, 1);
    g.r[0] += deg(10);
    g.shootFrom(g.boss.x + 120 * engine::stable::cos(g.r[1]), g.boss.y + 120 * engine::stable::sin(g.r[1]), kPi / 2, 15, 1);
    g.r[1] -= deg(10);
    scatteredAim(g, 16);
}

// 28: a ring of 12 every 3rd frame from frame 0, each turned further than the last:
// the turn starts at 3° and grows by 0.3° a volley (3.3°, 3.6°, …).
void quickeningSpin(Gun& g, int cnt) {
    if (cnt == 0) g.r[1] = deg(3);
    if (cnt % 3 != 0) return;
    g.r[1] += deg(0.3);
    g.r[0] += g.r[1];
    for (int i = 0; i < 12; ++i) g.shoot(ringAngle(g.r[0], 12, i), 10, 17);
}

// 29: from frame 48, every 24th frame, 12 arrowheads of 7 bullets around the boss, the
// ring alternating between base angles 0° and 15° volley by volley (houkou).
void arrowheads(Gun& g, int cnt) {
    if (cnt < 48 || cnt % 24 != 0) return;
    if (g.lib.houkou == 0) {
        g.r[0] = 0;
        g.lib.houkou = 1;
    } else {
        g.r[0] += deg(15);
        g.lib.houkou = 0;
    }
    constexpr std::array<int, 7> kSpeeds{5, 6, 7, 8, 7, 6, 5};
    for (int k = 0; k < 12; ++k)
        for (int j = 0; j < 7; ++j) g.shoot(g.r[0] + deg(30 * k) + deg(3 * (j - 3)), kSpeeds[size_t(j)], 17);
}

using Program = void (*)(Gun& g, int cnt);

struct BossPattern {
    std::vector<BossRow> rows;
    Start start{};
    Program program = nullptr;
};
BossPattern program(Program p) { return {{}, {}, p}; }

// Rows: {when, turn of radians[0] before the volley, heading, spread, speed(s), kind}.
const std::array<BossPattern, BossShotPro::SHOT_NUM> kPatterns{{
    /*  0 */ {{row(every(10), 0, kAimKept, single(), 5, 8)}},
    /*  1 */ {{row(every(10), 0, kAim, fan(3, deg(15)), 5, 8)}},
    /*  2 */ {{row(every(10), 0, kAim, fan(5, 3 * kPi / 25), 5, 8)}},
    /*  3 */ {{row(every(48, 73), 0, kKept, ring(30), 20, 9)}, startAim(1)},
    /*  4 */ {{row(every(7), deg(7), kKept, ring(15), 10, 9)}, startAim(1)},
    /*  5 */ {{row(every(4), -deg(7), kKept, ring(15), 10, 9)}, startAim(1)},
    /*  6 */ program(wallsAndSpokes),
    /*  7 */ program(crossPairs),
    /*  8 */ {{row(every(3), 0, kKept, ring(4), 8, 3)}, startAngle(1, deg(45))},  // a fixed X
    /*  9 */ program(swingingHose),
    /* 10 */ {{row2(every(48, 48), 0, fixedAt(deg(15)), ring(24), 5, 15, 11)}},
    /* 11 */ program(turningArms),
    /* 12 */ program(sideGuns),
    /* 13 */ program(wigglingStreams),
    /* 14 */ {{row(every(8, 48), 0, kAimKept, single(), 15, 4)}},
    /* 15 */ program(scatter),
    /* 16 */ program(mirroredSweepStart),
    /* 17 */ program(mirroredSweepAndClaws),
    /* 18 */ program(flowers),
    /* 19 */ program(edgesAndDarts),
    /* 20 */ program(edges),
    /* 21 */ {{row(every(3, 24), 0, kAimKept, single(), 2, 5)}},
    /* 22 */ {{row(every(12, 48), 0, kKept, ring(32), 10, 15)}, startAim(1)},
    /* 23 */ program(twinRings),
    /* 24 */ program(orbitingRings),
    /* 25 */ program(circlingEmitters),
    /* 26 */ {{row(every(24, 24), 0, kKept, ring(30), 4, 16)}, startAim(1)},
    /* 27 */ {{row(every(3), deg(3), kKept, ring(12), 10, 17)}},
    /* 28 */ program(quickeningSpin),
    /* 29 */ program(arrowheads),
}};

}  // namespace

void BossShotPro::bossShot(int shotNo, int cnt) {
    if (!pibu || pibu->stat == 0) return;
    if (shotNo < 0 || shotNo >= SHOT_NUM) return;
    Gun g{*this, *charaField, *boss, *pibu};
    const BossPattern& p = kPatterns[size_t(shotNo)];
    if (p.start.what != Start::Nothing && cnt == p.start.frame)
        radians[0] = p.start.what == Start::Aim ? g.aim() : p.start.angle;
    for (const BossRow& row : p.rows)
        if (row.when.fires(cnt)) fire(g, row);
    if (p.program) p.program(g, cnt);
}
