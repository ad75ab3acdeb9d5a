/*
 * Opens the game window, draws the stage into it and translates SDL events into stage events.
 * Drawing goes through an SDL renderer when a graphics card is behind it, and otherwise through
 * the window's own surface; open settles this once, and the other methods branch on whether
 * canvas_ is set. render records a frame, works out which rectangles changed and has paint replay
 * just those. needsRedraw_ links the parts: layout changes, window events and a failed present set
 * it, and the next render then repaints without relying on the previous frame.
 */
#include "platform/sdl/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "platform/sdl/DisplayProbe.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/WindowSurface.h"

namespace platform::sdl {

// Whole multiples are preferred once the shape fits, so that it need not be scaled by a fraction.
// A 640 by 960 shape in a usable 1920 by 1080 with decorH 40 fits 1.08 times and opens at 640 by
// 960. In 1280 by 760 it fits 0.75 times and opens at 480 by 720.
WindowSize firstWindowSize(double shapeW, double shapeH, int usableW, int usableH, int decorH) {
    const double roomW = std::max(1, usableW), roomH = std::max(1, usableH - decorH);
    const double fit = std::min(roomW / shapeW, roomH / shapeH);
    const double s = fit >= 1 ? std::floor(fit) : fit;
    return {std::max(1, static_cast<int>(std::floor(shapeW * s))), std::max(1, static_cast<int>(std::floor(shapeH * s)))};
}

WindowSize minimumWindowSize(double shapeW, double shapeH) {
    return {static_cast<int>(std::ceil(shapeW / 2)), static_cast<int>(std::ceil(shapeH / 2))};
}

// Extends the visible area to the proportions of the given screen, keeping it centred and whole.
// For 640 by 960 at the origin and a 1080 by 2160 screen, s is 1.6875, which gives 640 by 1280
// starting at y -160. Without a screen size the visible area itself is the shape.
engine::Rect windowShape(const engine::Rect& visible, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return visible;
    const double s = std::min(screenWidth / visible.width, screenHeight / visible.height);
    const double w = screenWidth / s, h = screenHeight / s;
    return {visible.x + (visible.width - w) / 2, visible.y + (visible.height - h) / 2, w, h};
}

bool DesktopWindow::startVideo(int& w, int& h, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a display: ") + SDL_GetError();
        return false;
    }
    SDL_Rect usable{0, 0, 640, 960};
    // If the usable bounds are unknown the full display counts, and if that fails too the 640 by
    // 960 set above remains.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    w = usable.w;
    h = usable.h;
    return true;
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const engine::Rect& visible, const WindowOptions& options,
                                                   std::string& error) {
    SDL_Rect usable{0, 0, 640, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const engine::Rect shape = windowShape(visible, options.screenWidth, options.screenHeight);
    const WindowSize size = firstWindowSize(shape.width, shape.height, usable.w, usable.h);
    // Every early return below destroys this object, so the destructor must cope with members that
    // were not yet set.
    std::unique_ptr<DesktopWindow> win(new DesktopWindow());
    win->visible_ = visible;
    win->options_ = options;
    // A click that gives the window the focus is a click too: X11 drops it otherwise, and
    // a tap on the title's start from another window would do nothing.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    win->window_ = SDL_CreateWindow("tovra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    const WindowSize least = minimumWindowSize(shape.width, shape.height);
    // Capped at the opening size: on a small screen the window may already open below half the
    // shape.
    SDL_SetWindowMinimumSize(win->window_, std::min(least.width, size.width), std::min(least.height, size.height));
    // Our own drawing unless GL has a graphics card behind it (or a renderer is asked for).
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // A renderer named through the hint decides by itself, and "software" means our own drawing;
    // the display is probed only when none is named.
    const bool gpu = asked && *asked ? SDL_strcasecmp(asked, "software") != 0 : displayDrawsWithGpu(win->window_);
    if (gpu) {
        win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (win->renderer_) win->canvas_ = SdlCanvas::forWindow(win->renderer_, visible, error);
        else error = SDL_GetError();
        SDL_RendererInfo info{};
        if (win->canvas_ && SDL_GetRendererInfo(win->renderer_, &info) == 0 && info.name) win->drawing_ = info.name;
        // Chosen for a card whose GL turns out to be drawn in software: our own drawing
        // costs a fraction of it (unless that renderer was asked for by name).
        if (win->canvas_ && !(asked && *asked) && win->drawing_.rfind("opengl", 0) == 0 && currentGlIsSoftware()) {
            engine::info("window: the GL renderer draws in software; the window draws itself");
            win->canvas_.reset();
        }
        if (!win->canvas_ && !error.empty()) {
            engine::log("window: no GL renderer (" + error + "); drawing in software");
            // Falling back is not a failure of open, so the caller must not see this message.
            error.clear();
        }
        if (!win->canvas_) {
            // SDL does not allow a window's surface to be used alongside a renderer on the same
            // window, so the renderer goes before WindowSurface is opened. No canvas refers to it
            // any more at this point.
            if (win->renderer_) SDL_DestroyRenderer(win->renderer_);
            win->renderer_ = nullptr;
        }
    }
    if (!win->canvas_) {
        // The window's surface without SDL's GL-backed stand-in for it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        win->surface_ = WindowSurface::open(win->window_, visible, error);
        if (!win->surface_) return nullptr;
        win->drawing_ = "software";
    }
    const double scale = win->canvas_ ? win->canvas_->scale() : win->surface_->scale();
    const bool smooth = win->canvas_ ? win->canvas_->smoothScaling() : win->surface_->smoothScaling();
    engine::info("window: " + std::to_string(size.width) + " x " + std::to_string(size.height) + " on a usable " +
                 std::to_string(usable.w) + " x " + std::to_string(usable.h) + ", renderer " + win->drawing_ +
                 ", the stage at " + std::to_string(scale) + (smooth ? " (smooth)" : " (pixel for pixel)"));
    return win;
}

DesktopWindow::~DesktopWindow() {
    // Taken down in reverse order of dependence: the canvas draws through the renderer, and both
    // renderer and surface belong to the window.
    canvas_.reset();
    surface_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void DesktopWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    layout();
}

bool DesktopWindow::layout() {
    std::string error;
    // Set even when the layout fails, so the next render does not count on the old picture.
    needsRedraw_ = true;
    const bool ok = canvas_ ? canvas_->layout(visible_, error) : surface_->layout(error);
    if (!ok) engine::logOnce("window-layout", "window: " + error);
    return ok;
}

engine::Rect DesktopWindow::view() const { return canvas_ ? canvas_->view() : surface_->view(); }

engine::Point DesktopWindow::windowToStage(double x, double y) const {
    return canvas_ ? canvas_->windowToStage(x, y) : surface_->windowToStage(x, y);
}

// Hands out one event a call, so the caller repeats it until it returns false. Resizes and the
// fullscreen keys are dealt with here and not reported. Only the fields that belong to the
// reported kind are filled; the others keep their old values.
bool DesktopWindow::poll(WindowEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: out.kind = WindowEvent::Kind::Quit; return true;
            case SDL_WINDOWEVENT: {
                Uint8 w = e.window.event;
                if (w == SDL_WINDOWEVENT_SIZE_CHANGED || w == SDL_WINDOWEVENT_RESIZED) layout();
                if (w == SDL_WINDOWEVENT_SIZE_CHANGED || w == SDL_WINDOWEVENT_RESIZED || w == SDL_WINDOWEVENT_EXPOSED ||
                    w == SDL_WINDOWEVENT_SHOWN || w == SDL_WINDOWEVENT_RESTORED)
                    needsRedraw_ = true;
                // Out of sight is the phone's background; out of focus only when asked.
                const bool focus = options_.pauseOnFocusLoss;
                bool lost = w == SDL_WINDOWEVENT_MINIMIZED || w == SDL_WINDOWEVENT_HIDDEN ||
                            (focus && w == SDL_WINDOWEVENT_FOCUS_LOST);
                bool gained = w == SDL_WINDOWEVENT_RESTORED || w == SDL_WINDOWEVENT_SHOWN ||
                              w == SDL_WINDOWEVENT_MAXIMIZED || (focus && w == SDL_WINDOWEVENT_FOCUS_GAINED);
                // active_ turns overlapping SDL events into one report: a window that is minimized
                // and then hidden deactivates once.
                if (lost && active_) {
                    active_ = false;
                    out.kind = WindowEvent::Kind::Deactivate;
                    return true;
                }
                // The window's present state is asked as well as the event. With pauseOnFocusLoss,
                // a window restored without the focus stays inactive until the focus event
                // arrives.
                const Uint32 flags = SDL_GetWindowFlags(window_);
                const bool seen = !(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
                const bool focused = !focus || (flags & SDL_WINDOW_INPUT_FOCUS);
                if (gained && !active_ && seen && focused) {
                    active_ = true;
                    out.kind = WindowEvent::Kind::Activate;
                    return true;
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT) break;
                engine::Point p = windowToStage(e.button.x, e.button.y);
                out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::Down : WindowEvent::Kind::Up;
                out.x = p.x;
                out.y = p.y;
                return true;
            }
            case SDL_MOUSEMOTION: {
                engine::Point p = windowToStage(e.motion.x, e.motion.y);
                out.kind = WindowEvent::Kind::Move;
                out.x = p.x;
                out.y = p.y;
                return true;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode k = e.key.keysym.sym;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && alt)) {
                    // Press, repeat and release are all swallowed, but only the first press
                    // toggles; a held key would otherwise flip the mode over and over.
                    if (e.type == SDL_KEYDOWN && !e.key.repeat) toggleFullscreen();
                    break;
                }
                out.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
                out.key = SDL_GetKeyName(k);
                out.repeat = e.key.repeat != 0;
                return true;
            }
            default: break;
        }
    }
    return false;
}

// With a null event SDL leaves what arrived in the queue, so the next poll still finds it.
void DesktopWindow::wait(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void DesktopWindow::render(engine::Stage& stage, engine::DisplayObject* overlay) {
    // What the frame would draw, kept first: only what differs from the frame on screen is
    // drawn again (a still screen then costs its ticks and this walk only).
    const engine::Rect v = view();
    soft::FrameRecorder& recorder = frame_.begin(v.x, v.y, static_cast<int>(v.width), static_cast<int>(v.height));
    stage.render(recorder);
    if (overlay && overlay->visible) overlay->draw(recorder, overlay->localMatrix(), static_cast<float>(overlay->alpha));
    // Must come before changes(): the window may no longer show the last frame, so comparing with
    // it could leave stale areas.
    if (needsRedraw_) frame_.forget();
    const std::vector<soft::PixelRect>& rects = frame_.changes();
    if (rects.empty()) return;
    // Cleared before paint, because paint sets it again when the surface cannot be presented.
    needsRedraw_ = false;
    paint(rects);
    frame_.shown();
}

void DesktopWindow::paint(const std::vector<soft::PixelRect>& rects) {
    // Each part, already cleared to black and clipped to: the frame's calls that reach it.
    if (canvas_) {
        canvas_->beginFrame();
        for (const soft::PixelRect& r : rects) {
            // The clip comes first, since the black fill and the replay are both meant for this
            // rectangle alone.
            canvas_->setClip(&r);
            canvas_->fillClip(0xFF000000u);
            frame_.replayOver(*canvas_, r);
        }
        canvas_->setClip(nullptr);
        canvas_->present();
        return;
    }
    soft::SoftCanvas& canvas = surface_->canvas();
    for (const soft::PixelRect& r : rects) {
        canvas.setClip(r);
        canvas.clear(0xFF000000u);
        frame_.replayOver(canvas, r);
    }
    // The changed parts may not have reached the screen, and render marks the frame as shown
    // regardless; the flag makes the next render start over.
    if (!surface_->present(rects)) needsRedraw_ = true;
}

}  // namespace platform::sdl
