#include "platform/web/SoftCanvas.h"

namespace platform::web {

const uint8_t* SoftCanvas::rgba() {
    const size_t n = static_cast<size_t>(width()) * static_cast<size_t>(height());
    rgba_.resize(n * 4);
    uint8_t* o = rgba_.data();
    const uint32_t* p = pixels();
    for (size_t i = 0; i < n; ++i) {
        *o++ = (p[i] >> 16) & 255;
        *o++ = (p[i] >> 8) & 255;
        *o++ = p[i] & 255;
        *o++ = 255;
    }
    return rgba_.data();
}

}  // namespace platform::web
