// A picture kept in big pixels (Image::pixelSize) looks exactly like the same picture
// drawn out one pixel a point, in the headless runner's frame and on our own software
// canvas straight into a picture (the window's),
// however its bitmap is moved, scaled, turned, faded or cut by the view; the bitmap's
// size is in points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "platform/soft/SoftCanvas.h"
#include "platform/soft/SoftFrame.h"

using engine::Bitmap;
using engine::Image;

namespace {

constexpr int kW = 90, kH = 70;
constexpr double kOriginX = 10, kOriginY = 20;

// 9 × 7 texels, every one different, some half see-through and some clear unless `opaque`.
std::shared_ptr<Image> small(int pixelSize, bool opaque = false) {
    auto img = std::make_shared<Image>(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const uint32_t v = (x * 73u + y * 151u) * 2654435761u;
            const uint32_t a = opaque ? 0xFF000000u : (x + y) % 4 == 0 ? 0x80000000u : (x * y) % 5 == 1 ? 0 : 0xFF000000u;
            img->at(x, y) = a | (v & 0xFFFFFFu);
        }
    img->pixelSize = pixelSize;
    return img;
}

std::shared_ptr<Image> drawnOut(const Image& src) {
    const int k = src.pixelSize;
    auto img = std::make_shared<Image>(src.width * k, src.height * k);
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) img->at(x, y) = src.at(x / k, y / k);
    return img;
}

struct Placement {
    const char* what;
    double x, y, scale, rotation, alpha;
};

// The frame both canvases draw of one bitmap.
struct Frames {
    Image headless;
    std::vector<uint32_t> soft;
};

Frames draw(std::shared_ptr<Image> img, const Placement& p) {
    engine::SteppedClock clock{1'750'000'000'000};
    engine::Runtime rt{clock, 1};
    auto b = std::make_shared<Bitmap>(std::move(img));
    b->x = p.x;
    b->y = p.y;
    b->scaleX = b->scaleY = p.scale;
    b->rotation = p.rotation;
    b->alpha = p.alpha;
    rt.stage().root().addChild(b);

    Frames out;
    platform::soft::SoftFrame headless({kOriginX, kOriginY, kW, kH});
    headless.clear(0xFF000000u);
    rt.stage().render(headless);
    out.headless = headless.snapshot();

    out.soft.assign(size_t(kW) * kH, 0xFF000000u);
    platform::soft::SoftCanvas soft({out.soft.data(), kW, kH, kW, {0, 0, kW, kH}}, kOriginX, kOriginY);
    rt.stage().render(soft);
    return out;
}

int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(BigPixels, APictureInBigPixelsLooksLikeItDrawnOut) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const Placement placements[] = {
        {"on whole points", 20, 30, 1, 0, 1},
        {"between points", 20.4, 30.7, 1, 0, 1},
        {"enlarged a little, as a popup opening", 18, 25, 1.13, 0, 1},
        {"shrunk", 30, 40, 0.6, 0, 1},
        {"turned", 50, 35, 1, 30, 1},
        {"faded", 20, 30, 1, 0, 0.45},
        {"cut by the view's corner", 2, 12, 1.5, 0, 1},
        {"cut by the view's far edges, enlarged again", 70, 55, 2, 0, 1},
    };
    for (auto [size, opaque] : {std::pair{2, false}, {4, false}, {2, true}}) {
        const auto big = small(size, opaque);
        const auto out = drawnOut(*big);
        for (const Placement& p : placements) {
            SCOPED_TRACE(std::string(p.what) + ", pixel size " + std::to_string(size) + (opaque ? ", opaque" : ""));
            const Frames a = draw(big, p), b = draw(out, p);
            ASSERT_EQ(a.headless.pixels.size(), size_t(kW) * kH);
            EXPECT_EQ(differing(a.headless.pixels, b.headless.pixels), 0);
            EXPECT_EQ(differing(a.soft, b.soft), 0);
            // Something of the picture is on screen.
            EXPECT_NE(a.soft, std::vector<uint32_t>(size_t(kW) * kH, 0xFF000000u));
        }
    }
}

TEST(BigPixels, ABitmapsSizeIsInPoints) {
    Bitmap whole(small(2));
    EXPECT_EQ(whole.contentBounds().width, 18);
    EXPECT_EQ(whole.contentBounds().height, 14);
    Bitmap cell(small(2), {1, 1, 3, 2});  // a source rectangle is in the picture's pixels
    EXPECT_EQ(cell.contentBounds().width, 6);
    EXPECT_EQ(cell.contentBounds().height, 4);
    EXPECT_EQ(small(2)->pointWidth(), 18);
}

}  // namespace
