#pragma once
// The display list drawn through an SDL_Renderer.
//
// Two kinds:
// - forWindow: the visible rectangle is drawn into a render-target texture of its
//   logical size (one pixel per point), then copied into the window at the largest
//   uniform scale that fits, centred ("show all"); the rest of the window is black, so
//   whatever the window's shape the stage's own edges show cleanly. A whole-number
//   enlargement (1×, 2×, …) copies pixels exactly (nearest neighbour); any other scale
//   is filtered smoothly, so shrunk text stays readable.
// - headless: a software renderer on a surface of exactly the visible rectangle (pixel
//   (0, 0) = the rectangle's top-left point). Needs no video driver and no SDL_Init.
//
// A frame: clear(colour), stage.render(canvas), present().
// Turned and skewed pictures go through SDL_RenderCopyEx / SDL_RenderGeometry on a
// window; the software renderer's own rotation makes a new surface per call, so a
// headless canvas draws those itself, straight into its surface (same sampling and
// blending: nearest texel at each pixel centre, straight-alpha blend).
// Images are uploaded once as textures and cached in Image::gpu until the image changes
// its version; the cached texture is freed with the image (or with the renderer,
// whichever goes first). A picture kept in big pixels (Image::pixelSize) is uploaded as
// it is to a window's renderer; the software renderer blends a stretched picture with
// other rounding than a copied one, so a headless canvas uploads it drawn out and copies.
#include <memory>
#include <vector>
#include <string>

#include "engine/Canvas.h"
#include "platform/sdl/SoftBlit.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform::sdl {

class SdlCanvas : public engine::Canvas {
public:
    // Over a window's renderer (which stays the caller's). The renderer must support
    // render targets. Returns nullptr with `error` set on failure.
    static std::unique_ptr<SdlCanvas> forWindow(SDL_Renderer* renderer, const engine::Rect& visible,
                                                std::string& error);
    // Software rendering into a surface of visible.width × visible.height pixels.
    static std::unique_ptr<SdlCanvas> headless(const engine::Rect& visible, std::string& error);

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
    // Ends a frame: a window canvas copies the stage to the window and presents it; a
    // headless canvas finishes its drawing into the surface.
    void present();
    // A window frame drawn in parts, over the stage as the last frame left it: beginFrame(),
    // then for each part setClip(&part) (stage pixels), fillClip(colour) and its drawing,
    // then setClip(nullptr) and present(). The renderer's scissor changes which pixels
    // are drawn, never what lands in one.
    void beginFrame();
    void setClip(const PixelRect* part);
    void fillClip(uint32_t color);

    // The window's size or the visible rectangle changed. Reads the renderer's output
    // size (pixels); does nothing for a headless canvas except take a new visible
    // rectangle of the same size. Returns false with `error` set on failure.
    bool layout(const engine::Rect& visible, std::string& error);
    engine::Rect visible() const { return visible_; }
    // A window point (window coordinates, as in mouse events) in stage points.
    engine::Point windowToStage(double windowX, double windowY) const;
    // Stage points per window pixel is 1 / scale().
    double scale() const { return scale_; }
    // True when the stage is filtered into the window (a scale that is not 1×, 2×, …).
    bool smoothScaling() const { return smooth_; }

    // ---- reading back ----
    // The visible rectangle as drawn so far (one pixel per point), 0xAARRGGBB.
    engine::Image snapshot() const;
    // Writes snapshot() as a PNG file, replacing only a regular file (platform/sdl/OutputFile).
    // False with `error` set when it cannot.
    bool savePng(const std::string& path, std::string& error) const;
    // The picture as PNG bytes.
    bool encodePng(std::vector<uint8_t>& out, std::string& error) const;

    // How many textures have been uploaded (a shared image counts once).
    size_t uploads() const { return uploads_; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    struct Alive {};
    SdlCanvas() = default;
    SDL_Texture* textureFor(const engine::Image& image);
    // Texels of `image`'s texture to one of its pixels: its pixel size where it was
    // uploaded drawn out, else 1.
    int texelsPerPixel(const engine::Image& image) const { return surface_ ? image.pixelSize : 1; }
    // `pixels` is the texture's picture in memory, for the software renderer's own path;
    // `src` is in its pixels, `k` texels of the texture to a pixel.
    void drawTexture(SDL_Texture* tex, const engine::Image& pixels, int k, const engine::Rect& src,
                     const engine::Matrix& m, uint32_t rgb, float alpha);
    bool makeTarget(int w, int h, std::string& error);
    // Headless: the surface's pixels for our own drawing, once what SDL has queued has
    // landed; releaseSurface() when done.
    PixelTarget surfaceTarget();
    void releaseSurface();

    SDL_Renderer* renderer_ = nullptr;
    bool ownsRenderer_ = false;
    SDL_Surface* surface_ = nullptr;   // headless only
    SDL_Texture* target_ = nullptr;    // window only: the logical stage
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
    std::vector<uint32_t> drawnOut_;  // a big-pixel picture on its way to a texture
    PixelRect clip_;                   // the part being drawn (window)
    int maxTexW_ = 0, maxTexH_ = 0;    // 0 = no limit
    // Cached textures hold this weakly: once the canvas is gone they do not free their
    // texture (the renderer took it with it).
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

}  // namespace platform::sdl
