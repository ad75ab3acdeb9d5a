#pragma once
// The one seeded random generator (xoshiro256**, seeded through splitmix64). The same
// seed gives the same sequence on every platform and compiler.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t nextU64();
    // Uniform in [0, 1) with 53 bits.
    double next01() { return static_cast<double>(nextU64() >> 11) * (1.0 / 9007199254740992.0); }
    // A whole number from min to max, both included (min > max swaps them).
    int range(int min, int max);

private:
    uint64_t s_[4];
};

}  // namespace engine
