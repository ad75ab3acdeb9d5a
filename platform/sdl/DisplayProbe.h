#pragma once
// Whether a window's display draws GL with a graphics card, told without loading a GL
// driver (which alone costs tens of megabytes): the X server offers direct rendering
// (DRI3, DRI2, or NVIDIA's own GLX), or, on another video driver, the machine has a
// render node. LIBGL_ALWAYS_SOFTWARE says no. Xvfb and a virtual machine without 3D
// have none: their GL is a software rasterizer.
struct SDL_Window;

namespace platform::sdl {

bool displayDrawsWithGpu(SDL_Window* window);
// The GL context current on this thread draws with a software rasterizer after all
// (Mesa's llvmpipe or softpipe, or another that names itself so): a display can offer
// direct rendering with no driver for its card.
bool currentGlIsSoftware();

}  // namespace platform::sdl
