#include "engine/StableMath.h"

// The polynomials and reduction constants are the classic minimax ones of the freely
// distributed Sun fdlibm (Copyright (C) 1993 by Sun Microsystems, Inc. Permission to use,
// copy, modify, and distribute this software is freely granted, provided that this notice
// is preserved.). Only exactly rounded operations are used: +, −, ×, ÷, comparisons,
// nearbyint and fmod (both exact), so the results do not depend on the C library.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::stable {

namespace {

// The biased exponent field of a double.
int exponentOf(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<int>((bits >> 52) & 0x7FF);
}

constexpr double kQuarterPi = 7.85398163397448278999e-01;  // below this no reduction
constexpr double kTiny = 0x1p-27;                            // sin x = x, cos x = 1 below this

// sin(x + y) for |x + y| ≤ π/4, y the tail of x (or 0 when `hasTail` is false).
double kernelSin(double x, double y, bool hasTail) {
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    double z = x * x;
    double v = z * x;
    double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    if (!hasTail) return x + v * (S1 + z * r);
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x + y| ≤ π/4, y the tail of x.
double kernelCos(double x, double y) {
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    double z = x * x;
    double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
    double hz = 0.5 * z;
    double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// x = n × π/2 + (y0 + y1) with |y0 + y1| ≤ about π/4.
struct Reduced {
    int n;
    double y0, y1;
};

Reduced reduce(double x) {
    // π/2 in three pieces of 33 bits each, with the tails of the first two.
    constexpr double kInvHalfPi = 6.36619772367581382433e-01;
    constexpr double kHalfPi1 = 1.57079632673412561417e+00, kHalfPi1Tail = 6.07710050650619224932e-11;
    constexpr double kHalfPi2 = 6.07710050630396597660e-11, kHalfPi2Tail = 2.02226624879595063154e-21;
    constexpr double kHalfPi3 = 2.02226624871116645580e-21, kHalfPi3Tail = 8.47842766036889956997e-32;
    // Past 2^20 × π/2 the multiple would no longer fit the pieces exactly: bring x down
    // first by whole turns of the first piece (exact, and no angle of play comes near).
    if (std::fabs(x) >= 0x1p20 * kHalfPi1) x = std::fmod(x, 4 * kHalfPi1);
    double fn = std::nearbyint(x * kInvHalfPi);
    double r = x - fn * kHalfPi1;
    double w = fn * kHalfPi1Tail;
    double y0 = r - w;
    const int e = exponentOf(x);
    if (e - exponentOf(y0) > 16) {
        // Cancellation: take the second piece in.
        double t = r;
        w = fn * kHalfPi2;
        r = t - w;
        w = fn * kHalfPi2Tail - ((t - r) - w);
        y0 = r - w;
        if (e - exponentOf(y0) > 49) {
            t = r;
            w = fn * kHalfPi3;
            r = t - w;
            w = fn * kHalfPi3Tail - ((t - r) - w);
            y0 = r - w;
        }
    }
    return {static_cast<int>(fn), y0, (r - y0) - w};
}

}  // namespace

double sin(double x) {
    double ax = std::fabs(x);
    if (ax <= kQuarterPi) return ax < kTiny ? x : kernelSin(x, 0, false);
    if (!std::isfinite(x)) return x - x;
    Reduced r = reduce(x);
    switch (r.n & 3) {
        case 0: return kernelSin(r.y0, r.y1, true);
        case 1: return kernelCos(r.y0, r.y1);
        case 2: return -kernelSin(r.y0, r.y1, true);
        default: return -kernelCos(r.y0, r.y1);
    }
}

double cos(double x) {
    double ax = std::fabs(x);
    if (ax <= kQuarterPi) return ax < kTiny ? 1.0 : kernelCos(x, 0);
    if (!std::isfinite(x)) return x - x;
    Reduced r = reduce(x);
    switch (r.n & 3) {
        case 0: return kernelCos(r.y0, r.y1);
        case 1: return -kernelSin(r.y0, r.y1, true);
        case 2: return -kernelCos(r.y0, r.y1);
        default: return kernelSin(r.y0, r.y1, true);
    }
}

double atan(double x) {
    // atan of 0.5, 1, 1.5 and ∞, each as a head and a tail.
    static constexpr double kHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                     9.82793723247329054082e-01, 1.57079632679489655800e+00};
    static constexpr double kLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                     1.39033110312309984516e-17, 6.12323399573676603587e-17};
    static constexpr double aT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                                    1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                                    9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                                    6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                                    4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                                    1.62858201153657823623e-02};
    if (std::isnan(x)) return x + x;
    const bool negative = std::signbit(x);
    double ax = std::fabs(x);
    if (ax >= 0x1p66) return negative ? -(kHi[3] + kLo[3]) : kHi[3] + kLo[3];
    int id;
    if (ax < 0.4375) {
        if (ax < kTiny) return x;
        id = -1;
    } else if (ax < 1.1875) {
        if (ax < 0.6875) {
            id = 0;
            x = (2.0 * ax - 1.0) / (2.0 + ax);
        } else {
            id = 1;
            x = (ax - 1.0) / (ax + 1.0);
        }
    } else if (ax < 2.4375) {
        id = 2;
        x = (ax - 1.5) / (1.0 + 1.5 * ax);
    } else {
        id = 3;
        x = -1.0 / ax;
    }
    double z = x * x;
    double w = z * z;
    double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    if (id < 0) return x - x * (s1 + s2);
    z = kHi[id] - ((x * (s1 + s2) - kLo[id]) - x);
    return negative ? -z : z;
}

double atan2(double y, double x) {
    constexpr double kPi = 3.1415926535897931160e+00, kPiLo = 1.2246467991473531772e-16;
    constexpr double kHalfPi = 1.5707963267948965580e+00, kQuarter = 7.8539816339744827900e-01;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (x == 1.0) return atan(y);
    // The quadrant: bit 0 the sign of y, bit 1 the sign of x.
    const int m = (std::signbit(y) ? 1 : 0) | (std::signbit(x) ? 2 : 0);
    if (y == 0) {
        switch (m) {
            case 0:
            case 1: return y;
            case 2: return kPi;
            default: return -kPi;
        }
    }
    if (x == 0) return m & 1 ? -kHalfPi : kHalfPi;
    if (std::isinf(x)) {
        if (std::isinf(y)) {
            switch (m) {
                case 0: return kQuarter;
                case 1: return -kQuarter;
                case 2: return 3.0 * kQuarter;
                default: return -3.0 * kQuarter;
            }
        }
        switch (m) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return kPi;
            default: return -kPi;
        }
    }
    if (std::isinf(y)) return m & 1 ? -kHalfPi : kHalfPi;
    const int k = exponentOf(y) - exponentOf(x);
    double z;
    if (k > 60) {
        z = kHalfPi + 0.5 * kPiLo;
        return m & 1 ? -z : z;
    }
    if ((m & 2) && k < -60) z = 0.0;
    else z = atan(std::fabs(y / x));
    switch (m) {
        case 0: return z;
        case 1: return -z;
        case 2: return kPi - (z - kPiLo);
        default: return (z - kPiLo) - kPi;
    }
}

}  // namespace engine::stable
