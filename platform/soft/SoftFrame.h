#pragma once
// A frame of exactly a visible rectangle (pixel (0, 0) = the rectangle's top-left point,
// one pixel a point), one 0xAARRGGBB word a pixel, drawn by SoftCanvas: what the headless
// runner's screenshots, the tools' pictures and the browser's page draw into. The window
// without a graphics card draws with SoftCanvas straight into its own picture
// (platform/sdl/WindowSurface).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "platform/soft/SoftCanvas.h"

namespace platform::soft {

class SoftFrame : public engine::Canvas {
public:
    explicit SoftFrame(const engine::Rect& visible);

    engine::Rect view() const override { return visible_; }
    void drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world, float alpha,
                   uint32_t tint = 0xFFFFFFFFu) override;
    void fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) override;

    // A new visible rectangle: the buffer follows its size (each side at least 1 pixel);
    // a frame of the same size and place is kept as it is.
    void layout(const engine::Rect& visible);
    engine::Rect visible() const { return visible_; }
    // Every pixel of the clip becomes `color` (0xAARRGGBB): the start of a frame, or of
    // the part of one drawn again.
    void clear(uint32_t color);
    // Only pixels inside `clip` (cut to the frame) are drawn and cleared from now on; a new
    // layout clips to the whole frame again.
    void setClip(const PixelRect& clip);
    PixelRect whole() const { return {0, 0, w_, h_}; }
    int width() const { return w_; }
    int height() const { return h_; }
    const uint32_t* pixels() const { return pixels_.data(); }
    // The frame as a picture (a copy).
    engine::Image snapshot() const;

private:
    engine::Rect visible_;
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> pixels_;
    std::unique_ptr<SoftCanvas> painter_;
};

}  // namespace platform::soft
