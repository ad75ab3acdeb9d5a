// The browser's software canvas, built natively here.
#include <gtest/gtest.h>

#include "engine/Image.h"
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

}  // namespace
