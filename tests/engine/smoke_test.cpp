/*
 * Steps a Runtime once on a SteppedClock and expects one tick.
 */
#include <gtest/gtest.h>
#include "engine/Runtime.h"
TEST(Smoke, Builds) { engine::SteppedClock c; engine::Runtime rt(c); rt.step(); EXPECT_EQ(rt.stage().ticks(), 1u); }
