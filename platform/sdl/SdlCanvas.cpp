/*
 * Draws pictures and filled rectangles through an SDL_Renderer into one stage texture, then scales
 * that texture into the window. layout works out the texture's size, origin, scale and offset; the
 * drawing calls, windowToStage, present and snapshot all depend on those numbers, so forWindow
 * runs it before handing the canvas out. drawImage gets a cached or fresh texture from textureFor,
 * picks its blend mode and leaves the geometry to drawTexture, which fillRect also uses for turned
 * rectangles. The stage texture stays the renderer's current target between calls: layout and
 * present unbind it to reach the window and bind it again before they succeed.
 */
#include "platform/sdl/SdlCanvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"
#include "platform/sdl/OutputFile.h"

namespace platform::sdl {

namespace {

// The texture of one image, kept in Image::gpu. It frees the texture only while the
// canvas that made it is alive: a dead canvas's renderer has freed it already (or will).
struct TextureHandle {
    SDL_Texture* tex = nullptr;
    const engine::Image* image = nullptr;  // a copied Image carries the handle along: not its texture
    int w = 0, h = 0;
    bool opaque = false;       // every pixel of the picture has alpha 255
    bool blending = true;      // the texture's blend mode is BLEND (else NONE)
    // Held as void because Alive is a private type of SdlCanvas that this struct cannot name; only
    // expiry matters, not the object.
    std::weak_ptr<void> owner;
    ~TextureHandle() {
        if (tex && !owner.expired()) SDL_DestroyTexture(tex);
    }
};

// Nearest-neighbour sampling, alpha blending (straight alpha).
void prepareTexture(SDL_Texture* t, SDL_BlendMode blend) {
    // Nearest is the starting choice for every texture made here; layout overrides it for the
    // stage texture when the window scale is not a whole number.
    SDL_SetTextureBlendMode(t, blend);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
}

}  // namespace

std::unique_ptr<SdlCanvas> SdlCanvas::forWindow(SDL_Renderer* renderer, const engine::Rect& visible,
                                                std::string& error) {
    if (!renderer) {
        error = "no renderer";
        return nullptr;
    }
    if (!SDL_RenderTargetSupported(renderer)) {
        error = "the renderer cannot draw into textures";
        return nullptr;
    }
    std::unique_ptr<SdlCanvas> c(new SdlCanvas);
    c->renderer_ = renderer;
    SDL_RendererInfo info{};
    // A failed query leaves both limits at 0, which layout and textureFor read as no limit.
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        c->maxTexW_ = info.max_texture_width;
        c->maxTexH_ = info.max_texture_height;
    }
    // On failure the unique_ptr runs the destructor, which frees whatever textures layout had
    // already made.
    if (!c->layout(visible, error)) return nullptr;
    return c;
}

// The renderer must still exist at this point, because the canvas's own textures are destroyed
// through it.
SdlCanvas::~SdlCanvas() {
    // Cached textures stop owning theirs: the renderer frees them with itself.
    alive_.reset();
    if (white_ && renderer_) SDL_DestroyTexture(white_);
    if (target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target_);
    }
}

bool SdlCanvas::makeTarget(int w, int h, std::string& error) {
    // A stage of unchanged size is kept with its pixels, so a window resize alone does not lose
    // the picture that a partial frame draws over.
    if (target_ && targetW_ == w && targetH_ == h) return true;
    if (target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target_);
        // If the creation below fails, this null keeps the old targetW_ and targetH_ from passing
        // the reuse test on the next call.
        target_ = nullptr;
    }
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
        error = std::string("cannot make the stage texture: ") + SDL_GetError();
        return false;
    }
    // With blending off, the stage replaces the black window background outright, whatever alpha
    // its pixels have.
    prepareTexture(target_, SDL_BLENDMODE_NONE);
    targetW_ = w;
    targetH_ = h;
    return true;
}

bool SdlCanvas::layout(const engine::Rect& visible, std::string& error) {
    if (visible.empty()) {
        error = "empty visible rectangle";
        return false;
    }
    int vw = static_cast<int>(std::lround(visible.width)), vh = static_cast<int>(std::lround(visible.height));
    // The test is on rounded sizes: a width of 0.4 is not empty as a rectangle, yet rounds to 0
    // and is refused here.
    if (vw <= 0 || vh <= 0 || vw > 16384 || vh > 16384) {
        error = "visible rectangle out of range";
        return false;
    }
    // The output size is the current target's: ask about the window itself.
    SDL_SetRenderTarget(renderer_, nullptr);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        error = std::string("cannot read the window size: ") + SDL_GetError();
        return false;
    }
    // Mouse events come in window coordinates, which high-DPI windows scale.
    int ww = ow, wh = oh;
    // Example: an 800-wide window with 1600 output pixels gives pointScaleX_ = 2. Without a window
    // the two sizes stay equal and the factor is 1.
    if (SDL_Window* win = SDL_RenderGetWindow(renderer_)) SDL_GetWindowSize(win, &ww, &wh);
    pointScaleX_ = ww > 0 ? double(ow) / ww : 1;
    pointScaleY_ = wh > 0 ? double(oh) / wh : 1;
    // Show all: the largest uniform scale that fits the visible rectangle, centred, with
    // black around it.
    int tw = vw, th = vh;
    // A stage wider than the renderer's limit is cut, not shrunk: with a limit of 4096 and a
    // visible width of 5000, view_ is 4096 wide while visible_ keeps 5000. snapshot clamps for
    // this case.
    if (maxTexW_ > 0) tw = std::min(tw, maxTexW_);
    if (maxTexH_ > 0) th = std::min(th, maxTexH_);
    const soft::StageFit fit = soft::fitStage(ow, oh, tw, th);
    if (!makeTarget(tw, th, error)) return false;
    // Set on each layout, since makeTarget may have returned the old texture with the filter of
    // the previous window size.
    SDL_SetTextureScaleMode(target_, fit.whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (SDL_SetRenderTarget(renderer_, target_) != 0) {
        error = std::string("cannot draw into the stage texture: ") + SDL_GetError();
        return false;
    }
    // The stage geometry is recorded only once the target is bound, so the earlier error returns
    // leave the previous origin, scale and offsets in place.
    visible_ = visible;
    view_ = {visible.x, visible.y, double(tw), double(th)};
    originX_ = visible.x;
    originY_ = visible.y;
    scale_ = fit.scale;
    smooth_ = !fit.whole;
    dstX_ = fit.x;
    dstY_ = fit.y;
    // Made once and kept across later layouts, as it depends on the renderer and not on any size.
    if (!white_) {
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (!white_) {
            error = std::string("cannot make a texture: ") + SDL_GetError();
            return false;
        }
        uint32_t px = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_, nullptr, &px, 4);
        prepareTexture(white_, SDL_BLENDMODE_BLEND);
    }
    // fillRect relies on this mode for translucent colours; fillClip switches it off for a moment
    // and must put it back.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

// The inverse of what present does: to output pixels, minus the offset, divided by the scale, plus
// the origin. With dstX_ 100, scale_ 2, origin 0 and no high-DPI factor, window x 300 is stage x
// 100. Points on the black border are not clamped and come out beyond the stage's edges.
engine::Point SdlCanvas::windowToStage(double wx, double wy) const {
    double px = wx * pointScaleX_, py = wy * pointScaleY_;
    return {originX_ + (px - dstX_) / scale_, originY_ + (py - dstY_) / scale_};
}

// ---- textures ----

SDL_Texture* SdlCanvas::textureFor(const engine::Image& image) {
    // SDL_UpdateTexture reads width × height pixels from the buffer, so a shorter buffer must be
    // refused. The product is taken in size_t so that large sizes do not overflow int.
    if (image.width <= 0 || image.height <= 0 || image.pixelSize < 1 ||
        image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return nullptr;
    const int w = image.width, h = image.height;
    // gpu is an untyped pointer; the cast is valid only after gpuOwner has shown that this canvas
    // stored it.
    TextureHandle* handle = image.gpuOwner == alive_.get() ? static_cast<TextureHandle*>(image.gpu.get()) : nullptr;
    // Updating through a copy's handle would overwrite the original image's texture, so a copy
    // falls through and gets a texture of its own.
    if (handle && handle->image != &image) handle = nullptr;
    if (handle && image.gpuVersion == image.version) return handle->tex;
    // New pixels at the same size reuse the texture. Opacity must be worked out again, because
    // drawImage chooses between copying and blending by it.
    if (handle && handle->w == w && handle->h == h) {
        SDL_UpdateTexture(handle->tex, nullptr, image.pixels.data(), w * 4);
        handle->opaque = soft::allOpaque(image);
        image.gpuVersion = image.version;
        ++uploads_;
        return handle->tex;
    }
    // The null result makes drawImage skip the picture. The size is part of the log key, so each
    // oversized format is reported once.
    if ((maxTexW_ > 0 && w > maxTexW_) || (maxTexH_ > 0 && h > maxTexH_)) {
        engine::logOnce("canvas-too-big:" + std::to_string(w) + "x" + std::to_string(h),
                        "canvas: image too big for a texture: " + std::to_string(w) + " x " + std::to_string(h));
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        engine::logOnce("canvas-texture", std::string("canvas: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    prepareTexture(tex, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(tex, nullptr, image.pixels.data(), w * 4);
    auto made = std::make_shared<TextureHandle>();
    made->tex = tex;
    made->image = &image;
    made->w = w;
    made->h = h;
    made->opaque = soft::allOpaque(image);
    made->owner = alive_;
    // Replaces any earlier handle; when no copied Image still shares it, its destructor frees the
    // old texture.
    image.gpu = std::move(made);
    image.gpuOwner = alive_.get();
    image.gpuVersion = image.version;
    ++uploads_;
    return tex;
}

// ---- drawing ----

void SdlCanvas::drawTexture(SDL_Texture* tex, const engine::Image& pixels, const engine::Rect& src,
                            const engine::Matrix& m, uint32_t rgb, float alpha) {
    uint8_t a = soft::alphaByte(alpha);
    if (a == 0) return;
    uint8_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    const soft::PixelRect part = soft::sourcePixels(src, pixels);
    // A matrix that squashes an axis to nothing has no area to draw. Leaving here also keeps sx
    // and sy above zero for the skew test.
    if (part.empty() || std::hypot(m.a, m.b) == 0 || std::hypot(m.c, m.d) == 0 || src.width <= 0 || src.height <= 0)
        return;
    // The tolerance absorbs rounding from multiplied matrices: a half turn leaves about 1e-16 in b
    // and c, counts as axis-aligned with A and D negative, and is drawn with two flips.
    const bool axisAligned = std::abs(m.b) < 1e-12 && std::abs(m.c) < 1e-12;
    // Into target pixels, in texels of the texture (one a picture's pixel).
    const int texW = pixels.width, texH = pixels.height;
    const double A = m.a, B = m.b, C = m.c, D = m.d, tx = m.tx - originX_, ty = m.ty - originY_;
    const double w = src.width, h = src.height;
    const double sx = std::hypot(A, B), sy = std::hypot(C, D);
    const SDL_Rect s{part.l, part.t, part.r - part.l, part.b - part.t};

    // The dot product of the two axes divided by their lengths is the cosine of the angle between
    // them, so this asks whether they are still perpendicular. A pure rotation gives cos·(−sin) +
    // sin·cos = 0.
    const bool skewed = std::abs(A * C + B * D) > 1e-9 * sx * sy;
    if (!skewed) {
        // The modulation stays on the texture after the draw, so it is set again each time.
        // SDL_RenderGeometry ignores it, hence the vertex colours in the skewed case.
        SDL_SetTextureColorMod(tex, r, g, b);
        SDL_SetTextureAlphaMod(tex, a);
        if (axisAligned) {
            // Axis-aligned: snap both edges to whole pixels so neighbours tile exactly.
            double x0 = tx, x1 = tx + A * w, y0 = ty, y1 = ty + D * h;
            // Edges are rounded, not the width: pictures 10.5 wide at 0 and 10.5 cover 0 to 11 and
            // 11 to 21, with neither gap nor overlap. One lying from 0.2 to 0.4 rounds to nothing
            // and is dropped below.
            int l = static_cast<int>(std::lround(std::min(x0, x1))), rr = static_cast<int>(std::lround(std::max(x0, x1)));
            int t = static_cast<int>(std::lround(std::min(y0, y1))), bb = static_cast<int>(std::lround(std::max(y0, y1)));
            if (rr <= l || bb <= t) return;
            SDL_Rect d{l, t, rr - l, bb - t};
            // Taking min and max lost the direction of a negative scale; the flip restores it.
            int flip = (A < 0 ? SDL_FLIP_HORIZONTAL : 0) | (D < 0 ? SDL_FLIP_VERTICAL : 0);
            if (flip) SDL_RenderCopyEx(renderer_, tex, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
            else SDL_RenderCopy(renderer_, tex, &s, &d);
            return;
        }
        // Rotation and scale, mirrored when the determinant is negative: m = R(θ)·S.
        const double det = A * D - B * C;
        const float dw = static_cast<float>(sx * w), dh = static_cast<float>(sy * h);
        if (det > 0) {
            // SDL turns clockwise in degrees, which matches atan2 with y pointing down: A = 0, B =
            // 2 gives 90. The pivot is the rectangle's top left corner, where the matrix puts the
            // picture's origin.
            double angle = std::atan2(B, A) * (180.0 / M_PI);
            SDL_FRect d{static_cast<float>(tx), static_cast<float>(ty), dw, dh};
            SDL_FPoint center{0, 0};
            SDL_RenderCopyExF(renderer_, tex, &s, &d, angle, &center, SDL_FLIP_NONE);
        } else {
            // m = R(θ)·diag(−sx, sy): flip horizontally, then rotate about the origin.
            double angle = std::atan2(-B, -A) * (180.0 / M_PI);
            // The flip moves the picture's origin to the right edge, so the rectangle starts dw
            // further left and pivots on that edge, keeping the origin at (tx, ty). For A = 0, B =
            // 1, C = 1, D = 0 the angle is −90, and the flipped x axis ends up pointing down, as
            // the matrix asks.
            SDL_FRect d{static_cast<float>(tx) - dw, static_cast<float>(ty), dw, dh};
            SDL_FPoint center{dw, 0};
            SDL_RenderCopyExF(renderer_, tex, &s, &d, angle, &center, SDL_FLIP_HORIZONTAL);
        }
        return;
    }
    // Skewed: two textured triangles through the full matrix.
    const SDL_Color col{r, g, b, a};
    // SDL_RenderGeometry takes texture coordinates from 0 to 1: texels 16 to 48 of a 64-wide
    // texture become 0.25 and 0.75.
    const float u0 = float(s.x) / texW, v0 = float(s.y) / texH;
    const float u1 = float(s.x + s.w) / texW, v1 = float(s.y + s.h) / texH;
    auto at = [&](double lx, double ly, float u, float v) {
        return SDL_Vertex{{static_cast<float>(A * lx + C * ly + tx), static_cast<float>(B * lx + D * ly + ty)}, col, {u, v}};
    };
    const SDL_Vertex verts[4] = {at(0, 0, u0, v0), at(w, 0, u1, v0), at(w, h, u1, v1), at(0, h, u0, v1)};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, verts, 4, indices, 6);
}

void SdlCanvas::drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix& world,
                          float alpha, uint32_t tint) {
    SDL_Texture* tex = textureFor(image);
    if (!tex) return;
    // The tint's top byte is a second opacity: 0x80FFFFFF at alpha 1 draws at 128/255, about half.
    float a = alpha * static_cast<float>((tint >> 24) & 255) / 255.0f;
    // An opaque picture drawn at full strength, untinted, covers what is under it exactly
    // as a blend would: it is copied instead (a plain copy or stretch, no per-pixel blend).
    auto* h = static_cast<TextureHandle*>(image.gpu.get());
    const bool copy = h->opaque && soft::alphaByte(a) == 255 && (tint & 0xFFFFFFu) == 0xFFFFFFu;
    // Equal flags mean the texture is in the wrong mode: a copy is wanted while it blends, or the
    // reverse. Otherwise the SDL call is saved.
    if (copy == h->blending) {
        SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        h->blending = !copy;
    }
    drawTexture(tex, image, src, world, tint & 0xFFFFFFu, a);
}

void SdlCanvas::fillRect(const engine::Rect& r, const engine::Matrix& m, uint32_t color, float alpha) {
    if (r.empty()) return;
    float a = alpha * static_cast<float>((color >> 24) & 255) / 255.0f;
    uint8_t a8 = soft::alphaByte(a);
    if (a8 == 0) return;
    // The comparison is exact, unlike the one in drawTexture. A matrix with a rounding residue
    // takes the path below, where drawTexture's tolerance can still snap it to whole pixels.
    if (m.b == 0 && m.c == 0) {
        // Axis-aligned: a plain filled rectangle.
        double x0 = m.a * r.x + m.tx - originX_, x1 = m.a * r.right() + m.tx - originX_;
        double y0 = m.d * r.y + m.ty - originY_, y1 = m.d * r.bottom() + m.ty - originY_;
        // The same rounding as in drawTexture, so a rectangle and a picture that share an edge
        // meet on the same pixel.
        int l = static_cast<int>(std::lround(std::min(x0, x1))), rr = static_cast<int>(std::lround(std::max(x0, x1)));
        int t = static_cast<int>(std::lround(std::min(y0, y1))), bb = static_cast<int>(std::lround(std::max(y0, y1)));
        if (rr <= l || bb <= t) return;
        SDL_Rect d{l, t, rr - l, bb - t};
        SDL_SetRenderDrawColor(renderer_, (color >> 16) & 255, (color >> 8) & 255, color & 255, a8);
        SDL_RenderFillRect(renderer_, &d);
        return;
    }
    // Rotated or skewed: the white pixel stretched over the rectangle.
    engine::Matrix place = m * engine::Matrix{r.width, 0, 0, r.height, r.x, r.y};
    // Stands for white_ in memory: drawTexture needs its size to bound the source and scale
    // texture coordinates.
    static const engine::Image whitePixel(1, 1, 0xFFFFFFFFu);
    drawTexture(white_, whitePixel, {0, 0, 1, 1}, place, color & 0xFFFFFFu, a);
}

void SdlCanvas::clear(uint32_t color) {
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, (color >> 16) & 255, (color >> 8) & 255, color & 255, (color >> 24) & 255);
    SDL_RenderClear(renderer_);
}

void SdlCanvas::beginFrame() {
    if (target_) SDL_SetRenderTarget(renderer_, target_);
}

// SDL applies the clip to the current render target, so the stage has to be bound first, as
// beginFrame does. The rectangle is kept in clip_ for fillClip.
void SdlCanvas::setClip(const soft::PixelRect* part) {
    clip_ = part ? *part : soft::PixelRect{};
    const SDL_Rect r{clip_.l, clip_.t, clip_.r - clip_.l, clip_.b - clip_.t};
    SDL_RenderSetClipRect(renderer_, part ? &r : nullptr);
}

// Blending is off so that the colour, alpha included, replaces what the last frame left in this
// part instead of mixing with it.
void SdlCanvas::fillClip(uint32_t color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, (color >> 16) & 255, (color >> 8) & 255, color & 255, (color >> 24) & 255);
    const SDL_Rect r{clip_.l, clip_.t, clip_.r - clip_.l, clip_.b - clip_.t};
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::present() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The window's back buffer is undefined after a present, so the borders and the entire stage
    // are redrawn even when only parts of the stage changed.
    SDL_RenderClear(renderer_);
    SDL_FRect d{static_cast<float>(dstX_), static_cast<float>(dstY_), static_cast<float>(targetW_ * scale_),
                static_cast<float>(targetH_ * scale_)};
    SDL_RenderCopyF(renderer_, target_, nullptr, &d);
    SDL_RenderPresent(renderer_);
    // Binding the stage again lets snapshot read it, and further drawing land in it, after the
    // frame is shown.
    SDL_SetRenderTarget(renderer_, target_);
}

// ---- reading back ----

engine::Image SdlCanvas::snapshot() const {
    int x = static_cast<int>(std::lround(visible_.x - originX_)), y = static_cast<int>(std::lround(visible_.y - originY_));
    int w = static_cast<int>(std::lround(visible_.width)), h = static_cast<int>(std::lround(visible_.height));
    const int tw = targetW_, th = targetH_;
    // Clamping matters when the stage was cut to the texture limit: the picture returned is then
    // smaller than visible_.
    x = std::clamp(x, 0, tw);
    y = std::clamp(y, 0, th);
    w = std::min(w, tw - x);
    h = std::min(h, th - y);
    if (w <= 0 || h <= 0) return {};
    engine::Image out(w, h);
    SDL_Rect rect{x, y, w, h};
    // Reads from the current render target, which has to be the stage here. The pitch is w × 4
    // bytes because the rows of `out` follow each other without gaps.
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), w * 4) != 0) {
        engine::logOnce("canvas-read", std::string("canvas: cannot read pixels: ") + SDL_GetError());
        return {};
    }
    return out;
}

}  // namespace platform::sdl
