// The frame signature: a frame that draws the same things the same way sums up the same,
// and any change a viewer could see changes it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/Bitmap.h"
#include "engine/FrameSignature.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"

namespace {

// A small stage with one picture and one shape. The clock is declared before the runtime that is
// built on it, and the raw pointers stay valid while the root owns the objects.
struct Scene {
    engine::SteppedClock clock;
    engine::Runtime rt{clock};
    // Kept here as well as in the bitmap, so a test can change the picture behind the bitmap's
    // back.
    std::shared_ptr<engine::Image> image = std::make_shared<engine::Image>(8, 8, 0xFF112233u);
    engine::Bitmap* bitmap = nullptr;
    engine::Shape* shape = nullptr;
    Scene() {
        bitmap = rt.stage().root().add(std::make_shared<engine::Bitmap>(image));
        shape = rt.stage().root().add(engine::Shape::rect(20, 10, 0x80FF0000u, 30, 40));
    }
    // Starts a fresh signature for each call, so nothing carries over from an earlier render.
    uint64_t signature() {
        engine::FrameSignature s({0, 0, 640, 960});
        rt.stage().render(s);
        return s.value();
    }
};

TEST(FrameSignature, TheSameFrameSumsUpTheSameAndEveryVisibleChangeDiffers) {
    // The replacement picture has the same size and fill colour, and touch() is called without
    // writing a pixel, yet both must count as changes.
    const std::pair<const char*, std::function<void(Scene&)>> changes[] = {
        {"moved a point", [](Scene& s) { s.bitmap->x += 1; }},
        {"faded", [](Scene& s) { s.shape->alpha = 0.5; }},
        {"scaled", [](Scene& s) { s.bitmap->scaleX = 2; }},
        {"hidden", [](Scene& s) { s.shape->visible = false; }},
        {"its pixels changed", [](Scene& s) { s.image->touch(); }},
        {"another picture of the same size",
         [](Scene& s) { s.bitmap->setImage(std::make_shared<engine::Image>(8, 8, 0xFF112233u)); }},
        {"a part of the picture", [](Scene& s) { s.bitmap->setImage(s.image, {0, 0, 4, 8}); }},
        {"restacked", [](Scene& s) { s.rt.stage().root().add(s.rt.stage().root().removeChild(s.bitmap)); }},
    };
    for (const auto& [what, change] : changes) {
        // A new scene for every change, so that none can hide or add to another.
        Scene s;
        const uint64_t before = s.signature();
        // Rendering a second time must not itself alter the sum.
        EXPECT_EQ(s.signature(), before) << what;
        s.rt.step();  // ticks that change nothing
        EXPECT_EQ(s.signature(), before) << what;
        change(s);
        EXPECT_NE(s.signature(), before) << what;
    }
}

}  // namespace
