#pragma once
// A canvas that draws nothing and sums up what would be drawn: every picture (which image,
// its serial and version, the source rectangle, the transform, alpha and tint) and every
// fill, in order, folded into one 64-bit value. Two frames with the same value look the
// same, so a window whose frame has not changed need not draw it again.
#include <cstdint>

#include "engine/Canvas.h"

namespace engine {

class FrameSignature : public Canvas {
public:
    explicit FrameSignature(Rect view) : view_(view) { mix(view); }

    Rect view() const override { return view_; }
    void drawImage(const Image& image, const Rect& src, const Matrix& world, float alpha, uint32_t tint) override;
    void fillRect(const Rect& r, const Matrix& world, uint32_t color, float alpha) override;

    uint64_t value() const { return h_; }

private:
    void mix(uint64_t v);
    void mix(double v);
    void mix(const Rect& r);
    void mix(const Matrix& m);

    Rect view_;
    uint64_t h_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace engine
