/*
 * Owns the page's pixel buffer and passes drawing on to the desktop software painter, which is
 * rebuilt at each layout() because it is given the buffer's address and size and both can change.
 */
#include "platform/web/SoftCanvas.h"

#include <algorithm>
#include <cmath>

namespace platform::web {

SoftCanvas::SoftCanvas(const engine::Rect& visible) { layout(visible); }

void SoftCanvas::layout(const engine::Rect& visible) {
    visible_ = visible;
    // Sizes round to the nearest whole pixel, so 320.4 gives 320, and never fall below 1.
    w_ = std::max(1, static_cast<int>(std::lround(visible.width)));
    h_ = std::max(1, static_cast<int>(std::lround(visible.height)));
    pixels_.assign(static_cast<size_t>(w_) * h_, 0xFF000000u);
    platform::sdl::PixelTarget target;
    target.pixels = pixels_.data();
    target.width = w_;
    target.height = h_;
    target.pitch = w_;
    painter_ = std::make_unique<platform::sdl::SoftCanvas>(target, visible.x, visible.y);
}

void SoftCanvas::clear(uint32_t color) { std::fill(pixels_.begin(), pixels_.end(), color); }

// The pointer leads into a buffer that the next call fills again. Alpha is forced to 255, whatever
// the top byte of the pixel holds.
const uint8_t* SoftCanvas::rgba() {
    rgba_.resize(pixels_.size() * 4);
    uint8_t* o = rgba_.data();
    for (uint32_t p : pixels_) {
        *o++ = (p >> 16) & 255;
        *o++ = (p >> 8) & 255;
        *o++ = p & 255;
        *o++ = 255;
    }
    return rgba_.data();
}

void SoftCanvas::drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world,
                           float alpha, uint32_t tint) {
    painter_->drawImage(image, src, world, alpha, tint);
}

void SoftCanvas::fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) {
    painter_->fillRect(r, world, color, alpha);
}

}  // namespace platform::web
