// The window without GL, on SDL's dummy video driver: the stage lands in the window's
// surface at the show-all scale, black around it; a part copied again leaves the window
// as a whole copy would, pixel for pixel and filtered alike; the mouse maps back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/WindowSurface.h"

using platform::soft::PixelRect;
using platform::sdl::WindowSurface;

namespace {

constexpr int kStageW = 40, kStageH = 30;
const engine::Rect kVisible{5, 7, kStageW, kStageH};

class WindowSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        surface.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void open(int w, int h) {
        window = SDL_CreateWindow("t", 0, 0, w, h, 0);
        ASSERT_TRUE(window) << SDL_GetError();
        std::string err;
        surface = WindowSurface::open(window, kVisible, err);
        ASSERT_TRUE(surface) << err;
    }
    // Every stage pixel different, drawn over the whole stage.
    void paintStage(uint32_t seed) {
        auto& canvas = surface->canvas();
        for (int y = 0; y < kStageH; ++y)
            for (int x = 0; x < kStageW; ++x) {
                canvas.setClip({x, y, x + 1, y + 1});
                canvas.clear(0xFF000000u | ((x * 37u + y * 101u + seed) * 2654435761u & 0xFFFFFFu));
            }
    }
    std::vector<uint32_t> windowPixels() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        std::vector<uint32_t> out;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                uint32_t px = 0;
                std::memcpy(&px, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
                out.push_back(px & 0xFFFFFFu);
            }
        return out;
    }
    SDL_Window* window = nullptr;
    std::unique_ptr<WindowSurface> surface;
};

TEST_F(WindowSurfaceTest, AWholeScaleCopiesEachStagePixelToASquareCentredInBlack) {
    open(100, 60);  // 2 × fits: 80 × 60, ten black columns each side
    ASSERT_FALSE(surface->smoothScaling());
    EXPECT_EQ(surface->scale(), 2);
    paintStage(1);
    const PixelRect whole{0, 0, kStageW, kStageH};
    surface->present({whole});
    // A part painted again and copied alone.
    surface->canvas().setClip({3, 4, 9, 8});
    surface->canvas().clear(0xFF123456u);
    surface->present({{3, 4, 9, 8}});
    const std::vector<uint32_t> shown = windowPixels();
    surface->present({whole});
    EXPECT_EQ(windowPixels(), shown) << "a part copied alone differs from the whole copied";
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const uint32_t px = shown[size_t(y) * 100 + x];
            if (x < 10 || x >= 90) ASSERT_EQ(px, 0u);
            else if (x >= 10 + 6 && x < 10 + 18 && y >= 8 && y < 16) ASSERT_EQ(px, 0x123456u);
            else ASSERT_EQ(px, shown[size_t(y / 2 * 2) * 100 + (x - 10) / 2 * 2 + 10]) << "not a 2 x 2 square";
        }
    engine::Point p = surface->windowToStage(10, 0);
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 7);
    p = surface->windowToStage(13, 5);
    EXPECT_DOUBLE_EQ(p.x, 6.5);
    EXPECT_DOUBLE_EQ(p.y, 9.5);
}

TEST_F(WindowSurfaceTest, AFilteredPartCopiedAloneIsTheWholeFilteredAgain) {
    // Enlarged and shrunk by scales that put the parts' edges at every kind of fraction.
    for (auto [w, h] : {std::pair{53, 37}, std::pair{71, 47}, std::pair{100, 90}, std::pair{30, 25}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        open(w, h);
        ASSERT_TRUE(surface->smoothScaling());
        paintStage(2);
        surface->present({{0, 0, kStageW, kStageH}});
        for (int k = 0; k < 12; ++k) {
            const int l = (k * 7) % 37, t = (k * 5) % 27;
            const PixelRect part{l, t, l + 1 + k % 3, t + 1 + k % 4};
            surface->canvas().setClip(part);
            surface->canvas().clear(0xFFFFFFFFu - uint32_t(k) * 0x151515u);
            surface->present({part});
        }
        const std::vector<uint32_t> parts = windowPixels();
        surface->present({{0, 0, kStageW, kStageH}});
        EXPECT_EQ(windowPixels(), parts);
        surface.reset();
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

}  // namespace
