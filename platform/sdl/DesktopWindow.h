#pragma once
// The desktop's window: an SDL2 window and renderer showing the stage through an
// SdlCanvas, and its events translated into the game's terms. The mouse is the finger.
// Minimising or hiding the window is "deactivate" (a phone sent to the background), its
// return "activate", each sent once per change; losing the focus alone changes nothing
// unless pauseOnFocusLoss is set. The click that brings the window into focus reaches
// the game like any other. Closing the window is "quit". F11 and Alt+Enter toggle
// fullscreen here and are not passed on.
//
// A frame draws only what changed since the frame on screen (platform/soft/FrameDamage);
// a frame that looks the same draws nothing. Where GL has a graphics card behind it the
// stage goes through an SDL renderer (SdlCanvas); where it would be a software rasterizer
// (no GPU, Xvfb) the stage is drawn by our own canvas (platform/soft/SoftCanvas) into the
// window's surface (WindowSurface), which loads no GL driver at all. SDL_RENDER_DRIVER chooses: "software" our own
// drawing, any other name that SDL renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Geometry.h"
#include "engine/Stage.h"
#include "platform/soft/FrameDamage.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform::sdl {

class SdlCanvas;
class WindowSurface;

struct WindowEvent {
    enum class Kind { Quit, Deactivate, Activate, Down, Up, Move, KeyDown, KeyUp };
    Kind kind = Kind::Quit;
    double x = 0, y = 0;  // stage points
    std::string key;      // "W", "Escape", "Return", ...
    bool repeat = false;
};

struct WindowOptions {
    // The shape of the screen shown (an emulated phone's pixels); 0 × 0: the visible
    // area's own shape. The visible area is fitted inside it, black around it.
    int screenWidth = 0, screenHeight = 0;
    bool pauseOnFocusLoss = false;
};

// The window's first size, in pixels, for a picture of `shapeW` × `shapeH` points: the
// largest whole-number scale (1×, 2×, …) that fits `usableW` × `usableH` (the display
// less its panels) once `decorH` pixels of title bar are left for the window manager;
// when not even 1× fits, the largest scale that does.
struct WindowSize {
    int width = 0, height = 0;
};
WindowSize firstWindowSize(double shapeW, double shapeH, int usableW, int usableH, int decorH = 48);
// The smallest window that keeps the game usable: half the visible area's size, in the
// window's shape.
WindowSize minimumWindowSize(double shapeW, double shapeH);
// The points a window of that screen shape shows around the visible area: the visible
// area fitted inside the screen's shape (the visible area itself when there is none).
engine::Rect windowShape(const engine::Rect& visible, int screenWidth, int screenHeight);

class DesktopWindow {
public:
    // Starts SDL video and reads the desktop's size (pixels); false with `error` if no
    // display can be opened.
    static bool startVideo(int& desktopWidth, int& desktopHeight, std::string& error);
    // Opens a resizable window showing `visible`, sized by firstWindowSize.
    static std::unique_ptr<DesktopWindow> open(const engine::Rect& visible, const WindowOptions& options,
                                               std::string& error);
    ~DesktopWindow();

    // The next event, if any.
    bool poll(WindowEvent& out);
    // Sleeps until an event arrives or `ms` pass.
    void wait(int ms);
    // Draws one frame of the stage, with `overlay` (not on the stage) over it if given;
    // a frame that would draw just what the window shows already is skipped.
    void render(engine::Stage& stage, engine::DisplayObject* overlay = nullptr);
    // The window was uncovered or resized since the last render: a paused game redraws.
    bool needsRedraw() const { return needsRedraw_; }
    void toggleFullscreen();
    // "software" when the stage is drawn by our own code, else the SDL renderer's name.
    const std::string& drawing() const { return drawing_; }

private:
    DesktopWindow() = default;
    bool layout();
    engine::Rect view() const;
    engine::Point windowToStage(double x, double y) const;
    // Redraws the rectangles of the stage recorded in frame_ and shows them.
    void paint(const std::vector<soft::PixelRect>& rects);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;        // through an SDL renderer
    std::unique_ptr<WindowSurface> surface_;   // or by our own drawing
    std::string drawing_;
    engine::Rect visible_;
    WindowOptions options_;
    bool active_ = true;
    bool fullscreen_ = false;
    bool needsRedraw_ = true;
    soft::ChangedFrame frame_;  // the frame on screen and the next one
};

}  // namespace platform::sdl
