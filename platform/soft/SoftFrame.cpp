/*
 * Owns the pixel buffer for one visible rectangle and forwards drawing to a SoftCanvas that writes
 * into it through a raw pointer. The constructor goes through layout, so a painter exists before
 * the first draw. Buffer and painter are replaced only in layout, and together, because the
 * painter holds the buffer's address.
 */
#include "platform/soft/SoftFrame.h"

#include <algorithm>
#include <cmath>

namespace platform::soft {

SoftFrame::SoftFrame(const engine::Rect& visible) { layout(visible); }

void SoftFrame::layout(const engine::Rect& visible) {
    const int w = std::max(1, static_cast<int>(std::lround(visible.width)));
    const int h = std::max(1, static_cast<int>(std::lround(visible.height)));
    // The painter depends on the corner and the rounded size: a width going from 640.2 to 640.4
    // keeps pixels, painter and clip.
    if (painter_ && w == w_ && h == h_ && visible.x == visible_.x && visible.y == visible_.y) {
        visible_ = visible;
        return;
    }
    visible_ = visible;
    w_ = w;
    h_ = h;
    pixels_.assign(static_cast<size_t>(w_) * h_, 0xFF000000u);
    painter_ = std::make_unique<SoftCanvas>(PixelTarget{pixels_.data(), w_, h_, w_, {0, 0, w_, h_}}, visible.x,
                                            visible.y);
}

void SoftFrame::clear(uint32_t color) { painter_->clear(color); }

void SoftFrame::setClip(const PixelRect& clip) { painter_->setClip(clip); }

engine::Image SoftFrame::snapshot() const {
    engine::Image out(w_, h_);
    std::copy(pixels_.begin(), pixels_.end(), out.pixels.begin());
    return out;
}

void SoftFrame::drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world,
                          float alpha, uint32_t tint) {
    painter_->drawImage(image, src, world, alpha, tint);
}

void SoftFrame::fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) {
    painter_->fillRect(r, world, color, alpha);
}

}  // namespace platform::soft
