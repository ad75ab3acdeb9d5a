#include "platform/web/SoftCanvas.h"

#include <utility>

namespace platform::web {

using platform::soft::DrawCall;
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
    recorder_.begin(v.x, v.y, width(), height());
    stage.render(recorder_);
    const std::vector<PixelRect>* parts = &whole_;
    const size_t size = static_cast<size_t>(width()) * static_cast<size_t>(height()) * 4;
    if (rgba_.size() != size || shownW_ != width() || shownH_ != height() || !drawn_) {
        rgba_.assign(size, 0);
        whole_.assign(1, whole());
    } else {
        parts = &damage_.between(shown_, recorder_.calls(), recorder_.whole());
    }
    for (const PixelRect& r : *parts) {
        setClip(r);
        clear(0xFF000000u);
        for (const DrawCall& c : recorder_.calls())
            if (c.bounds.overlaps(r)) c.replay(*this);
        toBytes(r);
    }
    setClip(whole());
    if (!parts->empty()) {
        std::swap(shown_, recorder_.calls());
        shownW_ = width();
        shownH_ = height();
        drawn_ = true;
    }
    return *parts;
}

}  // namespace platform::web
