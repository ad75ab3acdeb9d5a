#pragma once
// A canvas for tests: draws nothing, records every call in order.
#include <cstdint>
#include <vector>

#include "engine/Canvas.h"

namespace platform::fake {

class RecordingCanvas : public engine::Canvas {
public:
    struct Call {
        enum class Kind { Image, Fill } kind;
        const engine::Image* image = nullptr;  // Image calls
        engine::Rect src;                      // Image: source rectangle; Fill: the local rectangle
        engine::Matrix world;
        float alpha = 1;
        uint32_t tint = 0xFFFFFFFFu;  // Image: colour multiplier
        uint32_t color = 0;           // Fill: colour
        // Where the call lands in stage space.
        engine::Rect bounds() const { return world.mapRect({kind == Kind::Fill ? src.x : 0, kind == Kind::Fill ? src.y : 0, src.width, src.height}); }
    };

    explicit RecordingCanvas(engine::Rect view = {0, 0, 640, 960}) : view_(view) {}
    engine::Rect view() const override { return view_; }
    void setView(engine::Rect v) { view_ = v; }

    void drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world, float alpha,
                   uint32_t tint = 0xFFFFFFFFu) override;
    void fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) override;

    std::vector<Call> calls;
    void reset() { calls.clear(); }
    size_t count(Call::Kind kind) const;
    // Calls that drew this image.
    std::vector<const Call*> drawsOf(const engine::Image* image) const;

private:
    engine::Rect view_;
};

}  // namespace platform::fake
