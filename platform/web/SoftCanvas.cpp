/*
 * Converts the frame's pixel words to bytes and repaints only the parts that changed. In
 * drawChanges the order matters: the stage is recorded, the changes are asked for, each part is
 * repainted and converted, and only then is the recorded frame marked as shown.
 */
#include "platform/web/SoftCanvas.h"

namespace platform::web {

using platform::soft::PixelRect;

void SoftCanvas::toBytes(const PixelRect& r) {
    const size_t w = static_cast<size_t>(width());
    const uint32_t* p = pixels();
    for (int y = r.t; y < r.b; ++y) {
        uint8_t* o = rgba_.data() + (static_cast<size_t>(y) * w + static_cast<size_t>(r.l)) * 4;
        const uint32_t* row = p + static_cast<size_t>(y) * w;
        for (int x = r.l; x < r.r; ++x) {
            *o++ = (row[x] >> 16) & 255;
            *o++ = (row[x] >> 8) & 255;
            *o++ = row[x] & 255;
            *o++ = 255;
        }
    }
}

const uint8_t* SoftCanvas::rgba() {
    rgba_.resize(static_cast<size_t>(width()) * static_cast<size_t>(height()) * 4);
    toBytes(whole());
    return rgba_.data();
}

const std::vector<PixelRect>& SoftCanvas::drawChanges(engine::Stage& stage) {
    const engine::Rect v = view();
    stage.render(frame_.begin(v.x, v.y, width(), height()));
    const size_t size = static_cast<size_t>(width()) * static_cast<size_t>(height()) * 4;
    // The byte count alone misses a turned frame: 200 by 100 and 100 by 200 both need 80000 bytes,
    // but their rows differ in length.
    if (rgba_.size() != size || shownW_ != width() || shownH_ != height()) {
        rgba_.assign(size, 0);
        shownW_ = width();
        shownH_ = height();
        frame_.forget();
    }
    const std::vector<PixelRect>& parts = frame_.changes();
    for (const PixelRect& r : parts) {
        setClip(r);
        clear(0xFF000000u);
        frame_.replayOver(*this, r);
        toBytes(r);
    }
    // Otherwise later draws would stay cut to the last part.
    setClip(whole());
    if (!parts.empty()) frame_.shown();
    return parts;
}

}  // namespace platform::web
