/*
 * Decides whether GL will reach a graphics card, from cheap signs before a context exists and from
 * the live context afterwards. displayDrawsWithGpu asks the environment first, then the window's X
 * server, then the render nodes, and the first source that applies settles it. currentGlIsSoftware
 * needs a current GL context, because it reads that context's renderer name.
 */
#include "platform/sdl/DisplayProbe.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform::sdl {

namespace {

// With the error_code overload a missing /dev/dri gives an empty walk instead of an exception, so
// the answer is false.
bool hasRenderNode() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X library SDL has loaded already: asked for, never loaded anew.
bool xServerRendersDirectly(Display* display) {
    // RTLD_NOLOAD still raises the library's reference count when it succeeds, hence the dlclose
    // before returning.
    void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return hasRenderNode();
    using Query = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<Query>(dlsym(lib, "XQueryExtension"));
    bool direct = false;
    if (query) {
        for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
            int opcode = 0, event = 0, error = 0;
            if (query(display, ext, &opcode, &event, &error)) direct = true;
        }
    } else {
        direct = hasRenderNode();
    }
    dlclose(lib);
    return direct;
}
#endif

}  // namespace

bool displayDrawsWithGpu(SDL_Window* window) {
    // Unset, empty and "0" count as off; other values, even "false", mean software.
    if (const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE"); sw && *sw && std::strcmp(sw, "0") != 0) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct.
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return xServerRendersDirectly(info.info.x11.display);
#else
    (void)window;
#endif
    return hasRenderNode();
}

bool currentGlIsSoftware() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // A missing function or name counts as not software.
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, soft)) return true;
    return false;
}

}  // namespace platform::sdl
