#pragma once
// Angles of the pattern libraries: radians on screen axes (0 right, a quarter turn down,
// π left, 1.5π up). A fan of n with step s around c fires at c + s × (i − ⌊n/2⌋), a ring
// of n from a at a + i × 2π/n, for i = 0 … n − 1.
#include <cmath>
#include <numbers>

#include "engine/StableMath.h"

#include "game/util/MyUtil.h"

namespace enemy {

constexpr double kPi = std::numbers::pi;
constexpr double deg(double degrees) { return degrees * kPi / 180; }

// The heading from (x, y) toward (tx, ty).
inline double aimAt(double x, double y, double tx, double ty) { return engine::stable::atan2(ty - y, tx - x); }

constexpr double fanAngle(double centre, double step, int n, int i) { return centre + step * (i - n / 2); }
constexpr double ringAngle(double start, int n, int i) { return start + i * 2 * kPi / n; }

// How the bullets of one volley spread around its heading c: a fan, a ring, or a pair
// at c − step and c + step. A single bullet is a fan of one; a line (several bullets one
// after another on one heading, told apart by their speeds) is a fan of step 0.
struct Spread {
    enum Kind { Fan, Ring, Pair } kind = Fan;
    int count = 1;
    double step = 0;

    constexpr double angle(double c, int i) const {
        switch (kind) {
            case Ring: return ringAngle(c, count, i);
            case Pair: return i == 0 ? c - step : c + step;
            case Fan: break;
        }
        return fanAngle(c, step, count, i);
    }
};
constexpr Spread single() { return {Spread::Fan, 1, 0}; }
constexpr Spread fan(int n, double step) { return {Spread::Fan, n, step}; }
constexpr Spread line(int n) { return {Spread::Fan, n, 0}; }
constexpr Spread ring(int n) { return {Spread::Ring, n, 0}; }
constexpr Spread pair(double side) { return {Spread::Pair, 2, side}; }

// A whole number of degrees from 45 to 135 (a downward cone of 90°), in radians: one draw.
inline double randomConeAngle() {
    int degrees = MyUtil::xGetRandom(45, 135);
    return deg(degrees);
}

// Where a volley points: a fresh aim at the creature, a fresh aim that is also kept for
// later frames, the heading kept earlier, a fixed angle, or a random whole degree of the
// downward cone.
struct Heading {
    enum Kind { Aim, AimKept, Kept, Fixed, RandomCone } kind = Aim;
    double angle = 0;  // Fixed
};
constexpr Heading kAim{Heading::Aim};
constexpr Heading kAimKept{Heading::AimKept};
constexpr Heading kKept{Heading::Kept};
constexpr Heading kRandomCone{Heading::RandomCone};
constexpr Heading fixedAt(double a) { return {Heading::Fixed, a}; }

// The centre of a volley: `aim` is the aim now, `kept` where the library keeps its heading.
inline double centreOf(const Heading& h, double aim, double& kept) {
    switch (h.kind) {
        case Heading::AimKept: return kept = aim;
        case Heading::Kept: return kept;
        case Heading::Fixed: return h.angle;
        case Heading::RandomCone: return randomConeAngle();
        case Heading::Aim: break;
    }
    return aim;
}

}  // namespace enemy
