#pragma once
// The page's frame: a buffer of exactly the visible rectangle (pixel (0, 0) = the
// rectangle's top-left point), one 0xAARRGGBB word a pixel, drawn by the same software
// canvas as a desktop window without a graphics card (platform/sdl/SoftCanvas: our own
// code, no SDL). The page copies the buffer into its HTML canvas once a frame (rgba()
// gives the bytes in the order ImageData wants).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Canvas.h"
#include "platform/sdl/SoftCanvas.h"

namespace platform::web {

class SoftCanvas : public engine::Canvas {
public:
    explicit SoftCanvas(const engine::Rect& visible);

    engine::Rect view() const override { return visible_; }
    void drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world, float alpha,
                   uint32_t tint = 0xFFFFFFFFu) override;
    void fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) override;

    // A new visible rectangle (the page changed its size): the buffer follows it.
    void layout(const engine::Rect& visible);
    void clear(uint32_t color);
    int width() const { return w_; }
    int height() const { return h_; }
    // The frame as R, G, B, A bytes, row by row (what putImageData takes).
    const uint8_t* rgba();
    const uint32_t* pixels() const { return pixels_.data(); }

private:
    engine::Rect visible_;
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> pixels_;
    std::vector<uint8_t> rgba_;
    std::unique_ptr<platform::sdl::SoftCanvas> painter_;
};

}  // namespace platform::web
