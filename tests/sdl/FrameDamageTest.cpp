// The window draws only what changed: a frame drawn again in its damaged parts over the
// last one is the frame drawn whole, pixel for pixel, whatever moved, turned, faded,
// changed its picture or its place in the list; a still frame draws nothing; the
// window's own software drawing is the headless runner's frame (screenshots), byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "platform/soft/FrameDamage.h"
#include "platform/soft/SoftCanvas.h"
#include "platform/soft/SoftFrame.h"

using engine::Bitmap;
using engine::Image;
using platform::soft::DrawCall;
using platform::soft::FrameDamage;
using platform::soft::FrameRecorder;
using platform::soft::PixelRect;
using platform::soft::PixelTarget;
using platform::soft::SoftCanvas;

namespace {

constexpr int kW = 96, kH = 72;
constexpr double kOriginX = 10, kOriginY = 20;  // the visible area does not start at 0, 0

// A picture whose every texel differs, some of them see-through.
std::shared_ptr<Image> pattern(int w, int h, uint32_t seed) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = (x * 73u + y * 151u + seed * 29u) * 2654435761u;
            const uint32_t a = (x + y + seed) % 3 == 0 ? 0x80u : 0xFFu;
            img->at(x, y) = a << 24 | (v & 0xFFFFFFu);
        }
    return img;
}

struct Buffer {
    std::vector<uint32_t> px = std::vector<uint32_t>(size_t(kW) * kH, 0xFF000000u);
    PixelTarget target() { return {px.data(), kW, kH, kW, {0, 0, kW, kH}}; }
};

// What a scene does between two frames.
using Step = std::function<void(int frame)>;

class FrameDamageTest : public ::testing::Test {
public:  // the scenes of the table build themselves through it
    Bitmap* add(std::shared_ptr<Image> img, double x, double y) {
        auto b = std::make_shared<Bitmap>(std::move(img));
        b->x = x;
        b->y = y;
        return rt.stage().root().add(b);
    }
    // Plays `frames` frames; after each, the window's buffer (drawn in damaged parts)
    // must equal a whole drawing. Returns the damaged pixels of each frame after the first.
    std::vector<int64_t> play(int frames, const Step& step) {
        std::vector<int64_t> damaged;
        std::vector<DrawCall> shown;
        FrameRecorder recorder;
        FrameDamage damage;
        Buffer window;
        SoftCanvas canvas(window.target(), kOriginX, kOriginY);  // kept, as the window keeps it
        for (int f = 0; f < frames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            if (f > 0) step(f);
            recorder.begin(kOriginX, kOriginY, kW, kH);
            rt.stage().render(recorder);
            std::vector<PixelRect> rects = f == 0 ? std::vector<PixelRect>{recorder.whole()}
                                                  : damage.between(shown, recorder.calls(), recorder.whole());
            int64_t area = 0;
            for (size_t i = 0; i < rects.size(); ++i) {
                area += rects[i].area();
                for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].overlaps(rects[j]));
            }
            if (f > 0) damaged.push_back(area);
            for (const PixelRect& r : rects) {
                canvas.setClip(r);
                canvas.clear(0xFF000000u);
                for (const DrawCall& c : recorder.calls())
                    if (c.bounds.overlaps(r)) c.replay(canvas);
            }
            Buffer whole;
            SoftCanvas full(whole.target(), kOriginX, kOriginY);
            rt.stage().render(full);
            int wrong = 0;
            for (size_t i = 0; i < whole.px.size(); ++i) wrong += whole.px[i] != window.px[i];
            EXPECT_EQ(wrong, 0);
            std::swap(shown, recorder.calls());
        }
        return damaged;
    }

    engine::SteppedClock clock;
    engine::Runtime rt{clock};
};

TEST_F(FrameDamageTest, APartlyRedrawnFrameIsTheWholeFrameWhateverChanged) {
    struct Case {
        const char* what;
        std::function<Step(FrameDamageTest&)> scene;
    };
    const Case cases[] = {
        {"a sprite walks over an opaque background",
         [](FrameDamageTest& t) {
             t.add(std::make_shared<Image>(kW, kH, 0xFF336699u), kOriginX, kOriginY);
             Bitmap* s = t.add(pattern(9, 7, 1), 20, 30);
             return Step([s](int f) { s->x += 3; s->y += f % 2 ? 1.5 : -0.75; });
         }},
        {"scaled, mirrored and turned pictures move under and over others",
         [](FrameDamageTest& t) {
             t.add(pattern(40, 30, 2), 15, 25);
             Bitmap* big = t.add(pattern(6, 5, 3), 30, 40);
             big->scaleX = -2.5;
             big->scaleY = 3;
             t.add(pattern(12, 12, 4), 40, 45);
             Bitmap* turned = t.add(pattern(10, 8, 5), 60, 50);
             return Step([big, turned](int f) {
                 big->x += 2.25;
                 turned->rotation = 17.0 * f;
                 turned->scaleY = 1 + 0.1 * f;
             });
         }},
        {"fades, tints, fills and pictures redrawn in place",
         [](FrameDamageTest& t) {
             t.add(pattern(30, 30, 6), 12, 22);
             // Opaque at first (copied, not blended), then see-through in places.
             auto solid = std::make_shared<Image>(20, 12, 0xFF40C040u);
             t.add(solid, 60, 60);
             auto img = pattern(8, 8, 7);
             Bitmap* b = t.add(img, 50, 40);
             auto fill = engine::Shape::rect(20, 10, 0xC0FF8000u, 30, 60);
             auto* f0 = t.rt.stage().root().add(fill);
             Bitmap* tinted = t.add(pattern(5, 5, 8), 80, 25);
             return Step([b, img, f0, tinted, solid](int f) {
                 solid->at(f, f % 12) = 0x20FFFFFFu;
                 solid->touch();
                 b->alpha = 1.0 - 0.08 * f;
                 img->at(f % 8, 3) = 0xFF00FF00u;
                 img->touch();
                 f0->x += 1;
                 f0->rotation = f % 3 == 0 ? 0 : 10.0 * f;
                 tinted->tint = 0xFF000000u | (0x10203u * f);
             });
         }},
        {"things appear, vanish, leave the target and change places in the list",
         [](FrameDamageTest& t) {
             t.add(pattern(50, 40, 9), 20, 25);
             Bitmap* a = t.add(pattern(14, 14, 10), 40, 40);
             Bitmap* b = t.add(pattern(14, 14, 11), 46, 44);
             Bitmap* c = t.add(pattern(10, 10, 12), kOriginX - 5, kOriginY + 30);
             return Step([&t, a, b, c](int f) {
                 if (f % 4 == 1) t.rt.stage().root().setChildIndex(a, t.rt.stage().root().numChildren() - 1);
                 if (f % 4 == 3) t.rt.stage().root().setChildIndex(b, t.rt.stage().root().numChildren() - 1);
                 c->visible = f % 3 != 0;
                 c->x -= 4;
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.stage().root().removeChildren();
        Step step = c.scene(*this);
        play(12, step);
    }
}

TEST_F(FrameDamageTest, AStillFrameDrawsNothingAndASmallMoveLittle) {
    add(std::make_shared<Image>(kW, kH, 0xFF336699u), kOriginX, kOriginY);
    Bitmap* s = add(pattern(6, 6, 1), 30, 40);
    add(pattern(6, 6, 2), 90, 80);  // far from the one that moves
    std::vector<int64_t> damaged = play(4, [s](int f) {
        if (f >= 2) s->x += 1;
    });
    ASSERT_EQ(damaged.size(), 3u);
    EXPECT_EQ(damaged[0], 0);  // nothing moved
    // Moved by a pixel: its old and new place with a pixel of slack, not the target.
    EXPECT_GT(damaged[1], 0);
    EXPECT_LE(damaged[1], 11 * 10);
}

TEST(SoftCanvas, APictureThatStopsBeingOpaqueIsBlendedNotCopied) {
    Buffer buffer;
    SoftCanvas canvas(buffer.target(), 0, 0);
    Image img(2, 1, 0xFF00FF00u);
    canvas.clear(0xFFFF0000u);
    canvas.drawImage(img, {0, 0, 2, 1}, {}, 1.0f);
    EXPECT_EQ(buffer.px[0], 0xFF00FF00u);
    img.at(0, 0) = 0x00000000u;  // see-through now, redrawn in place
    img.touch();
    canvas.clear(0xFFFF0000u);
    canvas.drawImage(img, {0, 0, 2, 1}, {}, 1.0f);
    EXPECT_EQ(buffer.px[0], 0xFFFF0000u);
    EXPECT_EQ(buffer.px[1], 0xFF00FF00u);
}

TEST_F(FrameDamageTest, TheWindowsSoftwareDrawingIsTheHeadlessFrame) {
    // Every kind of placement the game uses, opaque and see-through.
    add(std::make_shared<Image>(kW, kH, 0xFF204060u), kOriginX, kOriginY);
    add(pattern(10, 8, 1), 15, 25);
    Bitmap* mirrored = add(pattern(10, 8, 2), 40, 25);
    mirrored->scaleX = -1;
    Bitmap* flipped = add(pattern(10, 8, 3), 45, 40);
    flipped->scaleY = -1;
    Bitmap* turned = add(pattern(10, 8, 4), 70, 30);
    turned->rotation = 30;
    Bitmap* faded = add(pattern(10, 8, 5), 15, 50);
    faded->alpha = 0.4;
    Bitmap* tinted = add(pattern(10, 8, 6), 30, 60);
    tinted->tint = 0xFF80FF40u;
    auto fill = engine::Shape::rect(30, 12, 0x80FFFFFFu, 50, 70);
    rt.stage().root().addChild(fill);
    auto turnedFill = engine::Shape::rect(12, 12, 0xA0FF0000u, 90, 60);
    turnedFill->rotation = 45;
    rt.stage().root().addChild(turnedFill);

    platform::soft::SoftFrame headless({kOriginX, kOriginY, kW, kH});
    headless.clear(0xFF000000u);
    rt.stage().render(headless);
    const Image shot = headless.snapshot();

    Buffer soft;
    SoftCanvas canvas(soft.target(), kOriginX, kOriginY);
    rt.stage().render(canvas);
    // The same canvas: the same bytes.
    int differing = 0;
    for (int i = 0; i < kW * kH; ++i) differing += shot.pixels[i] != soft.px[i];
    EXPECT_EQ(differing, 0);
}

}  // namespace
