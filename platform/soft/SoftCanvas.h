#pragma once
// The one software canvas (platform/soft/, no SDL): the display list drawn by our own
// code straight into 32-bit pixels, reading every picture where it lies (no copy of it
// is made, no texture kept), inside a clip rectangle. Every host that draws in software
// draws with it: the headless runner's screenshots and the browser's page through a
// SoftFrame, the window without a graphics card into its own picture
// (platform/sdl/WindowSurface). Whatever lands inside the clip is exactly what an
// unclipped draw puts there, so a frame can be drawn again in parts (see FrameDamage) and
// come out the same.
//
// Sampling and blending: the nearest texel at each pixel centre, straight alpha (SoftBlit);
// axis-aligned pictures are placed on whole pixels with both edges rounded, so neighbours
// tile exactly.
#include <cstdint>
#include <memory>

#include "engine/Canvas.h"
#include "platform/soft/SoftBlit.h"

namespace platform::soft {

class SoftCanvas : public engine::Canvas {
public:
    // Pixel (0, 0) of `target` shows the logical point (originX, originY), one pixel a
    // point. The clip starts as the whole target.
    SoftCanvas(const PixelTarget& target, double originX, double originY);

    engine::Rect view() const override;
    void drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world, float alpha,
                   uint32_t tint = 0xFFFFFFFFu) override;
    void fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) override;

    // Only pixels inside `clip` (cut to the target) are written from now on.
    void setClip(const PixelRect& clip);
    // Every pixel of the clip becomes `color` (0xAARRGGBB).
    void clear(uint32_t color);

private:
    struct Alive {};
    bool opaque(const engine::Image& image);

    PixelTarget target_;
    double originX_ = 0, originY_ = 0;
    // Pictures' opacity is kept in Image::gpu under this token.
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace platform::soft
