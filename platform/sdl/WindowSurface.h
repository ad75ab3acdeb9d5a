#pragma once
// The window without GL: the stage is drawn by our own canvas (platform/soft/SoftCanvas)
// into a picture of its own (one pixel a point) and copied into the window's own surface at the show-all scale (the
// largest uniform scale that fits, centred, black around it: whole-number scales pixel
// for pixel, others filtered smoothly), and only the rectangles that changed are copied
// and sent to the display.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "platform/soft/SoftCanvas.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace platform::sdl {

class WindowSurface {
public:
    // Over `window`, which stays the caller's and must have no renderer. Null with `error`
    // set when the window's surface cannot be had.
    static std::unique_ptr<WindowSurface> open(SDL_Window* window, const engine::Rect& visible, std::string& error);
    ~WindowSurface();
    WindowSurface(const WindowSurface&) = delete;
    WindowSurface& operator=(const WindowSurface&) = delete;

    // The window's size changed: its surface is taken again and blacked out.
    bool layout(std::string& error);

    soft::SoftCanvas& canvas() { return *canvas_; }
    engine::Rect view() const { return canvas_->view(); }
    // Copies these stage rectangles (stage pixels) into the window and shows them. False
    // when the window's surface had gone (SDL drops it when the window changes): it is
    // taken again, and the next frame must be copied whole.
    bool present(const std::vector<soft::PixelRect>& rects);

    engine::Point windowToStage(double windowX, double windowY) const;
    double scale() const { return scale_; }
    bool smoothScaling() const { return smooth_; }

private:
    WindowSurface() = default;
    // The window pixels a stage rectangle lands on.
    soft::PixelRect onWindow(const soft::PixelRect& r) const;
    // Filtered: the window pixels of `w` worked out again from the stage (bilinear, each
    // window pixel's sample point fixed by the layout, so a part comes out as the whole).
    void stretch(const soft::PixelRect& w);

    SDL_Window* window_ = nullptr;
    SDL_Surface* stage_ = nullptr;   // the stage, ARGB
    SDL_Surface* screen_ = nullptr;  // the window's, SDL's own
    std::unique_ptr<soft::SoftCanvas> canvas_;
    engine::Rect visible_;
    double scale_ = 1;
    bool smooth_ = false;
    bool sameLayout_ = false;   // the window's pixels are 32-bit xRGB like the stage's
    bool screenFresh_ = true;   // the whole window must be sent at the next present
    double dstX_ = 0, dstY_ = 0;
    double pointScaleX_ = 1, pointScaleY_ = 1;
    std::vector<SDL_Rect> rects_;  // the window's rectangles to send, reused
    // Filtered: for each window column (row), the stage column (row) left of (above) its
    // sample point and the weight of the next one, in 256ths.
    std::vector<int> fromX_, fromY_;
    std::vector<uint16_t> weightX_, weightY_;
    soft::PixelRect area_;               // the window pixels the stage covers
};

}  // namespace platform::sdl
