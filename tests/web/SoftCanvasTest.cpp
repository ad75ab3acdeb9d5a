// The browser's software canvas, built natively here.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Clock.h"
#include "engine/Image.h"
#include "engine/Runtime.h"
#include "platform/web/SoftCanvas.h"

namespace {

// A picture turned by a whole or half turn carries sines of about 1e-16 in its matrix:
// it draws as the plain picture, and rows just outside it are skipped (their span once
// overflowed an int and the row ran two billion pixels; UBSan names the cast).
TEST(SoftCanvas, APictureTurnedByAHairDrawsAsThePlainOne) {
    engine::Image img(224, 224, 0xFF336699u);
    for (int i = 0; i < 224; ++i) img.pixels[size_t(i) * 224 + i] = 0xFFFF0000u;
    struct Case {
        double b, c;
    } cases[] = {{0, 0}, {-2.47991e-16, 2.43092e-16}, {2.4e-16, -2.4e-16}, {1e-300, 0}};
    std::vector<uint32_t> plain;
    for (const Case& k : cases) {
        platform::web::SoftCanvas canvas({0, 0, 640, 1160});
        canvas.clear(0xFF000000u);
        canvas.drawImage(img, {0, 0, 224, 224}, engine::Matrix{0.9925, k.b, k.c, 1.0125, 208.84, 437.525}, 1.0f);
        const uint32_t* px = reinterpret_cast<const uint32_t*>(canvas.rgba());
        std::vector<uint32_t> now(px, px + 640 * 1160);
        if (plain.empty()) plain = now;
        else EXPECT_EQ(now, plain) << "b " << k.b << " c " << k.c;
    }
    size_t drawn = 0;
    for (uint32_t p : plain) drawn += p != 0xFF000000u;  // rgba bytes of black: 0,0,0,255
    EXPECT_GT(drawn, 200u * 200u);
}

// The page's game draws only what changed: a still stage gives no part at all (nothing
// is put into the page's canvas), a small move a small part, and the bytes drawn in parts
// are the whole frame's bytes, frame after frame.
TEST(SoftCanvas, ThePageDrawsOnlyWhatChangedAndComesOutAsTheWholeFrame) {
    engine::SteppedClock clock;
    engine::Runtime rt{clock};
    const engine::Rect visible{0, -100, 320, 480};
    auto add = [&](std::shared_ptr<engine::Image> img, double x, double y) {
        auto b = std::make_shared<engine::Bitmap>(std::move(img));
        b->x = x;
        b->y = y;
        return rt.stage().root().add(b);
    };
    auto sprite = std::make_shared<engine::Image>(12, 10);
    for (size_t i = 0; i < sprite->pixels.size(); ++i) sprite->pixels[i] = (i % 3 ? 0xFF000000u : 0x80000000u) | uint32_t(i * 2654435761u >> 8);
    add(std::make_shared<engine::Image>(320, 480, 0xFF204060u), 0, -100);
    engine::Bitmap* mover = add(sprite, 40, 50);
    add(sprite, 200, 300);
    platform::web::SoftCanvas page(visible);
    struct Frame {
        const char* what;
        double dx;        // how far the mover moves before the frame
        int64_t maxArea;  // the most the parts may cover (-1: all of it); a picture's part
                          // reaches a pixel past it on each side
    } frames[] = {{"the first frame", 0, -1},  {"still", 0, 0},         {"a pixel's move", 1, 17 * 14},
                  {"still again", 0, 0},       {"a jump", 100, 2 * 16 * 14}, {"a half-pixel's move", 0.5, 17 * 14}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        mover->x += f.dx;
        const auto& parts = page.drawChanges(rt.stage());
        int64_t area = 0;
        for (const auto& r : parts) area += r.area();
        if (f.maxArea < 0) {
            EXPECT_EQ(area, int64_t(320) * 480);
        } else {
            EXPECT_LE(area, f.maxArea);
        }
        if (f.maxArea != 0) {
            EXPECT_GT(area, 0);
        }
        const std::vector<uint8_t> parted(page.bytes(), page.bytes() + 320 * 480 * 4);
        platform::web::SoftCanvas whole(visible);
        whole.clear(0xFF000000u);
        rt.stage().render(whole);
        const std::vector<uint8_t> want(whole.rgba(), whole.rgba() + 320 * 480 * 4);
        EXPECT_TRUE(parted == want);
    }
}

}  // namespace
