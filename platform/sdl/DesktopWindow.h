#pragma once
// The desktop's window: an SDL2 window and renderer showing the stage through an
// SdlCanvas, and its events translated into the game's terms. The mouse is the finger;
// focus lost or minimised is "deactivate", regained is "activate" (each sent once per
// change); closing the window is "quit". F11 and Alt+Enter toggle fullscreen here and
// are not passed on.
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Stage.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform::sdl {

class SdlCanvas;

struct WindowEvent {
    enum class Kind { Quit, Deactivate, Activate, Down, Up, Move, KeyDown, KeyUp };
    Kind kind = Kind::Quit;
    double x = 0, y = 0;  // stage points
    std::string key;      // "W", "Escape", "Return", ...
    bool repeat = false;
};

class DesktopWindow {
public:
    // Starts SDL video and reads the desktop's size (pixels); false with `error` if no
    // display can be opened.
    static bool startVideo(int& desktopWidth, int& desktopHeight, std::string& error);
    // Opens a resizable window sized to show `visible` as large as fits the desktop.
    static std::unique_ptr<DesktopWindow> open(const engine::Rect& visible, std::string& error);
    ~DesktopWindow();

    // The next event, if any.
    bool poll(WindowEvent& out);
    // Sleeps until an event arrives or `ms` pass.
    void wait(int ms);
    // Draws one frame of the stage.
    void render(engine::Stage& stage);
    void toggleFullscreen();

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    engine::Rect visible_;
    bool active_ = true;
    bool fullscreen_ = false;
};

}  // namespace platform::sdl
