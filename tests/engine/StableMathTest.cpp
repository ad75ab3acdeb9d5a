/*
 * Holds engine::stable's sin, cos, atan and atan2 to within one representable double of the
 * standard library's long double results. anglesOfPlay supplies the sine and cosine inputs, and
 * ulpsArt measures the gap for both accuracy tests. Zeros, infinities and NaN go through a
 * separate table with exact comparisons, because there the sign and quadrant matter rather than a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/StableMath.h"

namespace {

namespace stable = engine::stable;

// How many doubles lie between a and b (0 when they are the same double).
int64_t ulpsApart(double a, double b) {
    auto key = [](double v) {
        int64_t i;
        std::memcpy(&i, &v, sizeof i);
        // Negative doubles have bit patterns that grow as the value falls, so they are mirrored to
        // make the keys rise with the value. -0.0 has the pattern of the int64_t minimum and maps
        // to 0, the key of +0.0; the next double below it maps to -1.
        return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
    };
    int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

// Angles as play makes them: whole degrees, sweeps of small steps, the neighbours of
// every multiple of π/4 (where the reduction cancels most), and headings that have
// turned for a long time.
std::vector<double> anglesOfPlay() {
    std::vector<double> v;
    for (int d = -1080; d <= 1080; ++d) v.push_back(d * M_PI / 180);
    for (double x = -40; x <= 40; x += 0.000731) v.push_back(x);
    for (int k = -400; k <= 400; ++k) {
        double c = k * M_PI / 4;
        v.push_back(c);
        v.push_back(std::nextafter(c, 1e9));
        v.push_back(std::nextafter(c, -1e9));
    }
    // 2^20 quarter turns is about 1.647e6, so this sweep stays inside the range held to one unit.
    for (double x = 1000; x < 1.6e6; x *= 1.37) v.push_back(x);  // far past any heading of play
    for (double x = 1e-12; x < 1; x *= 1.9) v.push_back(x);
    return v;
}

TEST(StableMathTest, SineAndCosineAreWithinOneUnitInTheLastPlace) {
    int64_t worst = 0;
    for (double x : anglesOfPlay()) {
        // The reference is computed in long double and rounded once to double, so where long
        // double is wider its own error hardly counts.
        double s = static_cast<double>(std::sin(static_cast<long double>(x)));
        double c = static_cast<double>(std::cos(static_cast<long double>(x)));
        ASSERT_LE(ulpsApart(stable::sin(x), s), 1) << "sin " << x;
        ASSERT_LE(ulpsApart(stable::cos(x), c), 1) << "cos " << x;
        worst = std::max({worst, ulpsApart(stable::sin(x), s), ulpsApart(stable::cos(x), c)});
    }
    EXPECT_LE(worst, 1);
    // Beyond 2^20 quarter turns the answer is coarser but still a sine.
    for (double x = 2e6; x < 1e300; x *= 977.3) ASSERT_LE(std::fabs(stable::sin(x)), 1.0) << x;
    // Odd and even, exactly.
    for (double x : {0.3, 2.0, 17.5, 1234.5}) {
        EXPECT_EQ(stable::sin(-x), -stable::sin(x));
        EXPECT_EQ(stable::cos(-x), stable::cos(x));
    }
}

TEST(StableMathTest, AtanAndAtan2AreWithinOneUnitInTheLastPlace) {
    std::vector<double> coords;
    // Steps of 3.7 from -700 pass zero between about -0.7 and 3.0, so no zero coordinate arises
    // here.
    for (double v = -700; v <= 700; v += 3.7) coords.push_back(v);
    for (double v : {0.5, -0.5, 1e-9, -1e-9, 1e9, -1e9, 0.4375, 0.6875, 1.1875, 2.4375}) coords.push_back(v);
    for (double y : coords)
        for (double x : coords) {
            double want = static_cast<double>(std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
            ASSERT_LE(ulpsApart(stable::atan2(y, x), want), 1) << "atan2(" << y << ", " << x << ")";
        }
    for (double t = -50; t <= 50; t += 0.00917)
        ASSERT_LE(ulpsApart(stable::atan(t), static_cast<double>(std::atan(static_cast<long double>(t)))), 1) << t;
}

TEST(StableMathTest, Atan2KeepsTheQuadrantsZerosAndInfinities) {
    const double inf = std::numeric_limits<double>::infinity();
    // The sign of a zero y picks the side of the cut: 0.0 with x = -1 gives π, -0.0 gives -π. In
    // the 1e300 and 1e-300 rows y / x overflows or underflows, yet the angle must still come out
    // exact.
    struct Case {
        double y, x, want;
    } cases[] = {
        {0.0, 1.0, 0.0},          {-0.0, 1.0, -0.0},         {0.0, -1.0, M_PI},        {-0.0, -1.0, -M_PI},
        {0.0, -0.0, M_PI},        {-0.0, 0.0, -0.0},         {1.0, 0.0, M_PI / 2},     {-1.0, -0.0, -M_PI / 2},
        {1.0, 1.0, M_PI / 4},     {1.0, -1.0, 3 * M_PI / 4}, {-1.0, -1.0, -3 * M_PI / 4},
        {inf, inf, M_PI / 4},     {-inf, -inf, -3 * M_PI / 4}, {1.0, inf, 0.0},       {1.0, -inf, M_PI},
        {-1.0, -inf, -M_PI},      {inf, 5.0, M_PI / 2},      {-inf, -5.0, -M_PI / 2},  {1e300, 1e-300, M_PI / 2},
        {1e-300, -1e300, M_PI},
    };
    for (const Case& c : cases) {
        double got = stable::atan2(c.y, c.x);
        EXPECT_EQ(got, c.want) << "atan2(" << c.y << ", " << c.x << ")";
        // 0.0 == -0.0 holds, so the equality above cannot tell the zeros apart.
        EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << "atan2(" << c.y << ", " << c.x << ")";
    }
    EXPECT_TRUE(std::isnan(stable::atan2(NAN, 1.0)));
    EXPECT_TRUE(std::isnan(stable::sin(inf)));
    EXPECT_TRUE(std::isnan(stable::cos(NAN)));
    EXPECT_EQ(stable::sin(0.0), 0.0);
    EXPECT_EQ(stable::cos(0.0), 1.0);
}

}  // namespace
