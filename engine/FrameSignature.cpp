/*
 * Folds each draw call into the running hash h_ as a fixed series of 64-bit words. Every overload
 * of mix ends in the uint64_t one, whose result depends on the previous h_, so the order of calls
 * and of fields matters.
 */
#include "engine/FrameSignature.h"

#include <cstdint>
#include <cstring>

#include "engine/Image.h"

namespace engine {

namespace {
// The bits of a number (the web build's library has no std::bit_cast).
template <class To, class From>
To bitsOf(From v) {
    static_assert(sizeof(To) == sizeof(From));
    To out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}
}  // namespace

void FrameSignature::mix(uint64_t v) {
    // splitmix64's finaliser over the running value and the next word.
    uint64_t z = h_ ^ (v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    h_ = z ^ (z >> 31);
}

// Hashes the bit pattern, so 0.0 and -0.0 count as different.
void FrameSignature::mix(double v) { mix(bitsOf<uint64_t>(v)); }

void FrameSignature::mix(const Rect& r) {
    mix(r.x);
    mix(r.y);
    mix(r.width);
    mix(r.height);
}

void FrameSignature::mix(const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) mix(v);
}

void FrameSignature::drawImage(const Image& image, const Rect& src, const Matrix& world, float alpha, uint32_t tint) {
    // Tags the kind of call; fillRect mixes 2 here.
    mix(uint64_t{1});
    mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&image)));
    mix(image.serial);
    mix(image.version);
    // Both sizes share one word: 2 × 3 gives 0x0000000200000003. The uint32_t casts stop a
    // negative height from sign-extending over the width.
    mix(static_cast<uint64_t>(static_cast<uint32_t>(image.width)) << 32 | static_cast<uint32_t>(image.height));
    mix(src);
    mix(world);
    mix(static_cast<uint64_t>(bitsOf<uint32_t>(alpha)) << 32 | tint);
}

void FrameSignature::fillRect(const Rect& r, const Matrix& world, uint32_t color, float alpha) {
    mix(uint64_t{2});
    mix(r);
    mix(world);
    mix(static_cast<uint64_t>(bitsOf<uint32_t>(alpha)) << 32 | color);
}

}  // namespace engine
