// The desktop window's size and shape, worked out before any window opens, and its setup
// on SDL's display-less driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include "platform/sdl/DesktopWindow.h"

using platform::sdl::firstWindowSize;
using platform::sdl::minimumWindowSize;
using platform::sdl::windowShape;

TEST(DesktopWindow, TheFirstWindowIsTheLargestWholeScaleThatFitsElseTheLargestThatDoes) {
    struct Case {
        double w, h;
        int usableW, usableH;
        int width, height;
    } cases[] = {
        {640, 960, 1920, 1050, 640, 960},    // a 1080p screen less its panel: 1×, not 0.96×
        {640, 960, 2560, 1400, 640, 960},    // 1.4× fits: still 1×, pixel for pixel
        {640, 960, 3840, 2100, 1280, 1920},  // 2×
        {640, 960, 1366, 728, 453, 680},     // not even 1×: as large as fits
        {640, 1385.8, 1920, 1050, 462, 1002},  // an emulated tall phone
    };
    for (const Case& c : cases) {
        auto s = firstWindowSize(c.w, c.h, c.usableW, c.usableH);
        EXPECT_EQ(s.width, c.width) << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(s.height, c.height) << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
    }
    auto least = minimumWindowSize(640, 960);
    EXPECT_EQ(least.width, 320);
    EXPECT_EQ(least.height, 480);
}

TEST(DesktopWindow, AnEmulatedPhonesWindowHasThePhonesShape) {
    const engine::Rect visible{0, -100, 640, 1160};  // 1125 × 2436 fits 640 × 1160 points
    engine::Rect shape = windowShape(visible, 1125, 2436);
    EXPECT_NEAR(shape.width / shape.height, 1125.0 / 2436.0, 1e-9);
    EXPECT_DOUBLE_EQ(shape.width, 640);  // the visible area fits across, bands above and below
    EXPECT_LE(shape.y, visible.y);
    EXPECT_GE(shape.bottom(), visible.bottom());
    // with no phone, the visible area's own shape
    engine::Rect own = windowShape({0, 0, 640, 960}, 0, 0);
    EXPECT_DOUBLE_EQ(own.width, 640);
    EXPECT_DOUBLE_EQ(own.height, 960);
}

// The window is opened for real on SDL's display-less driver: the setup lets the click
// that focuses the window through (SDL drops it by default, so a first click on the
// title's start from another window would be lost).
TEST(DesktopWindow, TheClickThatFocusesTheWindowReachesTheGame) {
    struct Env {
        const char* name;
        const char* value;
        std::string was;
        bool had;
    } env[] = {{"SDL_VIDEODRIVER", "dummy", "", false},
               {"SDL_RENDER_DRIVER", "software", "", false},
               {"SDL_MOUSE_FOCUS_CLICKTHROUGH", nullptr, "", false}};
    for (Env& e : env) {
        const char* v = getenv(e.name);
        e.had = v != nullptr;
        if (v) e.was = v;
        if (e.value) setenv(e.name, e.value, 1);
        else unsetenv(e.name);
    }
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(platform::sdl::DesktopWindow::startVideo(w, h, error)) << error;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "0");
    {
        auto window = platform::sdl::DesktopWindow::open({0, 0, 640, 960}, {}, error);
        ASSERT_NE(window, nullptr) << error;
        EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    for (const Env& e : env) {
        if (e.had) setenv(e.name, e.was.c_str(), 1);
        else unsetenv(e.name);
    }
}
