/*
 * Turns each drawing call into a Call record that tests can count or filter by image.
 */
#include "platform/fake/RecordingCanvas.h"

namespace platform::fake {

void RecordingCanvas::drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world,
                                float alpha, uint32_t tint) {
    // Keeps the image's address only, for comparison in drawsOf(); it does not keep the image
    // alive.
    calls.push_back({Call::Kind::Image, &image, src, world, alpha, tint, 0});
}

void RecordingCanvas::fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) {
    calls.push_back({Call::Kind::Fill, nullptr, r, world, alpha, 0xFFFFFFFFu, color});
}

size_t RecordingCanvas::count(Call::Kind kind) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.kind == kind;
    return n;
}

// The pointers lead into calls, so further drawing or reset() can invalidate them.
std::vector<const RecordingCanvas::Call*> RecordingCanvas::drawsOf(const engine::Image* image) const {
    std::vector<const Call*> out;
    for (const Call& c : calls)
        if (c.kind == Call::Kind::Image && c.image == image) out.push_back(&c);
    return out;
}

}  // namespace platform::fake
