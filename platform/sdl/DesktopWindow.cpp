#include "platform/sdl/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/SdlCanvas.h"

namespace platform::sdl {

bool DesktopWindow::startVideo(int& w, int& h, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a display: ") + SDL_GetError();
        return false;
    }
    SDL_Rect usable{0, 0, 640, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    w = usable.w;
    h = usable.h;
    return true;
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const engine::Rect& visible, std::string& error) {
    SDL_Rect usable{0, 0, 640, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // As large as fits 90 % of the desktop, keeping the stage's shape.
    double s = std::min(usable.w * 0.9 / visible.width, usable.h * 0.9 / visible.height);
    int w = std::max(160, static_cast<int>(std::lround(visible.width * s)));
    int h = std::max(240, static_cast<int>(std::lround(visible.height * s)));
    std::unique_ptr<DesktopWindow> win(new DesktopWindow());
    win->visible_ = visible;
    win->window_ = SDL_CreateWindow("tovra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win->window_, 160, 240);
    win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!win->renderer_) win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!win->renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    win->canvas_ = SdlCanvas::forWindow(win->renderer_, visible, error);
    if (!win->canvas_) return nullptr;
    return win;
}

DesktopWindow::~DesktopWindow() {
    canvas_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void DesktopWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    std::string error;
    canvas_->layout(visible_, error);
}

bool DesktopWindow::poll(WindowEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: out.kind = WindowEvent::Kind::Quit; return true;
            case SDL_WINDOWEVENT: {
                Uint8 w = e.window.event;
                if (w == SDL_WINDOWEVENT_SIZE_CHANGED || w == SDL_WINDOWEVENT_RESIZED) {
                    std::string error;
                    canvas_->layout(visible_, error);
                }
                bool lost = w == SDL_WINDOWEVENT_FOCUS_LOST || w == SDL_WINDOWEVENT_MINIMIZED || w == SDL_WINDOWEVENT_HIDDEN;
                bool gained = w == SDL_WINDOWEVENT_FOCUS_GAINED || w == SDL_WINDOWEVENT_RESTORED;
                if (lost && active_) {
                    active_ = false;
                    out.kind = WindowEvent::Kind::Deactivate;
                    return true;
                }
                if (gained && !active_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) {
                    active_ = true;
                    out.kind = WindowEvent::Kind::Activate;
                    return true;
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT) break;
                engine::Point p = canvas_->windowToStage(e.button.x, e.button.y);
                out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::Down : WindowEvent::Kind::Up;
                out.x = p.x;
                out.y = p.y;
                return true;
            }
            case SDL_MOUSEMOTION: {
                engine::Point p = canvas_->windowToStage(e.motion.x, e.motion.y);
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

void DesktopWindow::wait(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

void DesktopWindow::render(engine::Stage& stage) {
    canvas_->clear(0xFF000000u);
    stage.render(*canvas_);
    canvas_->present();
}

}  // namespace platform::sdl
