#pragma once
// The display list drawn through a window's SDL_Renderer: the window with a graphics
// card. (Every host that draws in software, the window without one included, draws with
// our own canvas in platform/soft/.)
//
// The visible rectangle is drawn into a render-target texture of its logical size (one
// pixel per point), then copied into the window at the largest uniform scale that fits,
// centred ("show all"); the rest of the window is black, so whatever the window's shape
// the stage's own edges show cleanly. A whole-number enlargement (1×, 2×, …) copies
// pixels exactly (nearest neighbour); any other scale is filtered smoothly, so shrunk
// text stays readable.
//
// A frame: clear(colour), stage.render(canvas), present().
// Turned and skewed pictures go through SDL_RenderCopyEx / SDL_RenderGeometry.
// Images are uploaded once as textures and cached in Image::gpu until the image changes
// its version; the cached texture is freed with the image (or with the renderer,
// whichever goes first). A picture kept in big pixels (Image::pixelSize) is uploaded as
// it is, and stretched by the renderer.
#include <memory>
#include <vector>
#include <string>

#include "engine/Canvas.h"
#include "platform/soft/SoftBlit.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

class SdlCanvas : public engine::Canvas {
public:
    // Over a window's renderer (which stays the caller's). The renderer must support
    // render targets. Returns nullptr with `error` set on failure.
    static std::unique_ptr<SdlCanvas> forWindow(SDL_Renderer* renderer, const engine::Rect& visible,
                                                std::string& error);

    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // ---- engine::Canvas ----
    engine::Rect view() const override { return view_; }
    void drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world, float alpha,
                   uint32_t tint = 0xFFFFFFFFu) override;
    void fillRect(const engine::Rect& r, const engine::Matrix& world, uint32_t color, float alpha) override;

    // ---- the frame ----
    // Starts a frame: fills everything the canvas shows with `color` (0xAARRGGBB).
    void clear(uint32_t color);
    // Ends a frame: copies the stage to the window and presents it.
    void present();
    // A window frame drawn in parts, over the stage as the last frame left it: beginFrame(),
    // then for each part setClip(&part) (stage pixels), fillClip(colour) and its drawing,
    // then setClip(nullptr) and present(). The renderer's scissor changes which pixels
    // are drawn, never what lands in one.
    void beginFrame();
    void setClip(const soft::PixelRect* part);
    void fillClip(uint32_t color);

    // The window's size or the visible rectangle changed. Reads the renderer's output
    // size (pixels). Returns false with `error` set on failure.
    bool layout(const engine::Rect& visible, std::string& error);
    engine::Rect visible() const { return visible_; }
    // A window point (window coordinates, as in mouse events) in stage points.
    engine::Point windowToStage(double windowX, double windowY) const;
    // Stage points per window pixel is 1 / scale().
    double scale() const { return scale_; }
    // True when the stage is filtered into the window (a scale that is not 1×, 2×, …).
    bool smoothScaling() const { return smooth_; }

    // ---- reading back ----
    // The visible rectangle as drawn so far (one pixel per point), 0xAARRGGBB
    // (platform/sdl/PngFile writes it).
    engine::Image snapshot() const;

    // How many textures have been uploaded (a shared image counts once).
    size_t uploads() const { return uploads_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    struct Alive {};
    SdlCanvas() = default;
    SDL_Texture* textureFor(const engine::Image& image);
    // `pixels` is the texture's picture in memory; `src` is in its pixels.
    void drawTexture(SDL_Texture* tex, const engine::Image& pixels, const engine::Rect& src, const engine::Matrix& m,
                     uint32_t rgb, float alpha);
    bool makeTarget(int w, int h, std::string& error);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;    // the logical stage
    int targetW_ = 0, targetH_ = 0;
    SDL_Texture* white_ = nullptr;     // 1 × 1 white, for filled rectangles
    engine::Rect visible_;             // the logical rectangle that must be on screen
    engine::Rect view_;                // the logical rectangle the canvas shows
    double originX_ = 0, originY_ = 0; // logical point at target pixel (0, 0)
    double scale_ = 1;                 // output pixels per point
    bool smooth_ = false;
    double dstX_ = 0, dstY_ = 0;       // where the target's (0, 0) lands in the output
    double pointScaleX_ = 1, pointScaleY_ = 1;  // output pixels per window coordinate
    size_t uploads_ = 0;
    soft::PixelRect clip_;             // the part being drawn
    int maxTexW_ = 0, maxTexH_ = 0;    // 0 = no limit
    // Cached textures hold this weakly: once the canvas is gone they do not free their
    // texture (the renderer took it with it).
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace platform::sdl
