/*
 * Scales a software-drawn stage picture into an SDL window surface and sends the touched
 * rectangles to the display. open() makes the stage and the canvas that draws into it, then
 * layout() fixes the scale, the offsets and the sample tables for the current window surface.
 * present() maps changed stage rectangles to window pixels and copies them by a filtered, a
 * whole-number or an SDL conversion path. These all rely on the last layout(), so it has to run
 * again whenever the surface changes; present() does that itself when the surface is missing or
 * the update fails.
 */
#include "platform/sdl/WindowSurface.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::sdl {

namespace {

// Row y of a 32-bit surface.
uint32_t* rowOf(SDL_Surface* s, int y) {
    // The pitch counts bytes and may include padding, so the row step is made on a byte pointer
    // before the cast to pixels.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
}

}  // namespace

std::unique_ptr<WindowSurface> WindowSurface::open(SDL_Window* window, const engine::Rect& visible,
                                                   std::string& error) {
    const int vw = static_cast<int>(std::lround(visible.width)), vh = static_cast<int>(std::lround(visible.height));
    // The check uses the rounded size: a width of 0.4 becomes 0 and is refused.
    if (!window || vw <= 0 || vh <= 0 || vw > 16384 || vh > 16384) {
        error = "no window or a visible rectangle out of range";
        return nullptr;
    }
    std::unique_ptr<WindowSurface> w(new WindowSurface);
    w->window_ = window;
    w->visible_ = visible;
    w->stage_ = SDL_CreateRGBSurfaceWithFormat(0, vw, vh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!w->stage_) {
        error = std::string("cannot make the stage picture: ") + SDL_GetError();
        return nullptr;
    }
    // Without this, SDL would blend the stage by its alpha over the window's old pixels instead of
    // replacing them.
    SDL_SetSurfaceBlendMode(w->stage_, SDL_BLENDMODE_NONE);
    // The canvas draws straight into the stage's memory. Its row stride is counted in pixels,
    // hence the pitch divided by 4.
    soft::PixelTarget target{static_cast<uint32_t*>(w->stage_->pixels), vw, vh, w->stage_->pitch / 4, {0, 0, vw, vh}};
    w->canvas_ = std::make_unique<soft::SoftCanvas>(target, visible.x, visible.y);
    if (!w->layout(error)) return nullptr;
    return w;
}

WindowSurface::~WindowSurface() {
    // Only the stage is freed here; the window surface belongs to SDL and goes with the window.
    if (stage_) SDL_FreeSurface(stage_);
}

bool WindowSurface::layout(std::string& error) {
    screen_ = SDL_GetWindowSurface(window_);
    if (!screen_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    const int ow = screen_->w, oh = screen_->h, tw = stage_->w, th = stage_->h;
    int ww = ow, wh = oh;
    SDL_GetWindowSize(window_, &ww, &wh);
    // The surface can have more pixels than the window has points: 2000 pixels over 1000 points
    // gives 2, the factor windowToStage() applies to pointer positions.
    pointScaleX_ = ww > 0 ? double(ow) / ww : 1;
    pointScaleY_ = wh > 0 ? double(oh) / wh : 1;
    const soft::StageFit fit = soft::fitStage(ow, oh, tw, th);
    scale_ = fit.scale;
    smooth_ = !fit.whole;
    dstX_ = fit.x;
    dstY_ = fit.y;
    const SDL_PixelFormat* f = screen_->format;
    // The alpha mask is left out of the test, because the copies into the window do not depend on
    // what its top byte means.
    sameLayout_ = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u && f->Bmask == 0xFFu;
    area_ = soft::PixelRect{static_cast<int>(std::lround(dstX_)), static_cast<int>(std::lround(dstY_)),
                      static_cast<int>(std::lround(dstX_ + tw * scale_)), static_cast<int>(std::lround(dstY_ + th * scale_))}
                .intersect({0, 0, ow, oh});
    // Each window pixel's sample point in the stage, at pixel centres.
    auto samples = [this](int count, double origin, int stageSize, std::vector<int>& from, std::vector<uint16_t>& weight) {
        from.resize(static_cast<size_t>(count));
        weight.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // At scale 1.5 and origin 0, window pixel 1 samples at 1.5 / 1.5 - 0.5 = 0.5: left is
            // 0 and the weight 128. Pixel 0 would give -0.17 and is clamped to 0. The clamp also
            // gives pixels in the black border valid indices.
            const double at = std::clamp((i + 0.5 - origin) / scale_ - 0.5, 0.0, stageSize - 1.0);
            const int left = std::min(static_cast<int>(at), stageSize - 1);
            from[i] = left;
            // Rounding can give a full 256, for example from a fraction of 0.999, which a byte
            // could not hold.
            weight[i] = static_cast<uint16_t>(std::lround((at - left) * 256));
        }
    };
    samples(ow, dstX_, tw, fromX_, weightX_);
    samples(oh, dstY_, th, fromY_, weightY_);
    SDL_FillRect(screen_, nullptr, SDL_MapRGB(f, 0, 0, 0));
    screenFresh_ = true;
    return true;
}

engine::Point WindowSurface::windowToStage(double wx, double wy) const {
    const double px = wx * pointScaleX_, py = wy * pointScaleY_;
    return {visible_.x + (px - dstX_) / scale_, visible_.y + (py - dstY_) / scale_};
}

soft::PixelRect WindowSurface::onWindow(const soft::PixelRect& r) const {
    // Edges round outwards so that partly covered window pixels are included: at scale 1.5 and
    // origin 0, stage columns 1 to 2 become window columns 1 to 3.
    auto at = [this](int v, double origin) { return static_cast<int>(std::floor(origin + v * scale_)); };
    auto upTo = [this](int v, double origin) { return static_cast<int>(std::ceil(origin + v * scale_)); };
    return soft::PixelRect{at(r.l, dstX_), at(r.t, dstY_), upTo(r.r, dstX_), upTo(r.b, dstY_)}.intersect(
        {0, 0, screen_->w, screen_->h});
}

void WindowSurface::stretch(const soft::PixelRect& w) {
    // Red and blue share one multiplication and green has its own. The weights add up to 256, so
    // each channel's sum stays within its 16 bits and cannot spill into its neighbour. Mixing 0
    // and 255 with wb = 128 gives 32640 >> 8 = 127. Alpha is dropped here and set to opaque by the
    // caller.
    auto mix = [](uint32_t a, uint32_t b, unsigned wb) {
        const unsigned wa = 256 - wb;
        return (((a & 0xFF00FFu) * wa + (b & 0xFF00FFu) * wb) >> 8 & 0xFF00FFu) |
               (((a & 0xFF00u) * wa + (b & 0xFF00u) * wb) >> 8 & 0xFF00u);
    };
    const int tw = stage_->w, th = stage_->h;
    for (int y = w.t; y < w.b; ++y) {
        // On the last stage row the lower neighbour is the row itself, so nothing is read past the
        // picture; columns do the same.
        const int sy = fromY_[y], sy1 = std::min(sy + 1, th - 1);
        const uint32_t* top = rowOf(stage_, sy);
        const uint32_t* bottom = rowOf(stage_, sy1);
        uint32_t* to = rowOf(screen_, y);
        const unsigned wy = weightY_[y];
        for (int x = w.l; x < w.r; ++x) {
            const int sx = fromX_[x], sx1 = std::min(sx + 1, tw - 1);
            const unsigned wx = weightX_[x];
            to[x] = 0xFF000000u | mix(mix(top[sx], top[sx1], wx), mix(bottom[sx], bottom[sx1], wx), wy);
        }
    }
}

bool WindowSurface::present(const std::vector<soft::PixelRect>& rects) {
    std::string error;
    // An earlier layout() failed to get the surface. Even if this one succeeds the window is only
    // black, so false asks for a whole frame.
    if (!screen_) {
        layout(error);
        return false;
    }
    rects_.clear();
    if (smooth_ && !sameLayout_) {
        // A window of another pixel layout: SDL converts and stretches the whole stage.
        SDL_Rect dst{area_.l, area_.t, area_.r - area_.l, area_.b - area_.t};
        // SDL writes the clipped rectangle back into dst, which is then the one sent.
        SDL_BlitScaled(stage_, nullptr, screen_, &dst);
        rects_.push_back(dst);
    } else if (smooth_) {
        for (const soft::PixelRect& r : rects) {
            // A stage pixel weighs in on the window pixels whose sample points lie within a
            // pixel of it.
            const soft::PixelRect w = onWindow({r.l - 1, r.t - 1, r.r + 1, r.b + 1}).intersect(area_);
            if (w.empty()) continue;
            stretch(w);
            rects_.push_back({w.l, w.t, w.r - w.l, w.b - w.t});
        }
    } else {
        const int k = static_cast<int>(scale_);
        for (const soft::PixelRect& r : rects) {
            const soft::PixelRect w = onWindow(r);
            if (w.empty()) continue;
            if (sameLayout_) {
                // Each stage pixel becomes k × k window pixels.
                for (int y = w.t; y < w.b; ++y) {
                    // With dstY_ = 10 and k = 3, window row 16 shows stage row (16 - 10) / 3 = 2.
                    const int sy = static_cast<int>((y - dstY_) / k);
                    const uint32_t* from = rowOf(stage_, sy);
                    uint32_t* to = rowOf(screen_, y);
                    if (k == 1) {
                        std::memcpy(to + w.l, from + (w.l - static_cast<int>(dstX_)), static_cast<size_t>(w.r - w.l) * 4);
                    } else {
                        for (int x = w.l; x < w.r; ++x) to[x] = from[static_cast<int>((x - dstX_) / k)];
                    }
                }
            } else {
                SDL_Rect src{r.l, r.t, r.r - r.l, r.b - r.t};
                SDL_Rect dst{static_cast<int>(dstX_) + r.l * k, static_cast<int>(dstY_) + r.t * k, src.w * k, src.h * k};
                SDL_BlitScaled(stage_, &src, screen_, &dst);
            }
            rects_.push_back({w.l, w.t, w.r - w.l, w.b - w.t});
        }
    }
    if (screenFresh_) {
        // After a layout the black border has to reach the display too, so the full window
        // replaces the list, even an empty one.
        rects_.assign(1, SDL_Rect{0, 0, screen_->w, screen_->h});
        screenFresh_ = false;
    }
    if (rects_.empty() || SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) == 0)
        return true;
    layout(error);
    return false;
}

}  // namespace platform::sdl
