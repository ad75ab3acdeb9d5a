// A text field's own picture: redrawn in place as its text changes, grown only when a text
// needs more room, drawn only where the text is; and the picture's growth rule.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/TextField.h"
#include "platform/fake/FakeText.h"

namespace {

// Remembers each picture drawn: which image, what part of it, and its version then.
struct Recorder : engine::Canvas {
    struct Draw {
        const engine::Image* image;
        engine::Rect src;
        uint64_t version;
    };
    std::vector<Draw> draws;
    engine::Rect view() const override { return {0, 0, 640, 960}; }
    void drawImage(const engine::Image& image, const engine::Rect& src, const engine::Matrix&, float, uint32_t) override {
        draws.push_back({&image, src, image.version});
    }
    void fillRect(const engine::Rect&, const engine::Matrix&, uint32_t, float) override {}
};

struct TextFieldTest : EngineTest {
    platform::fake::FakeText text;
    Recorder canvas;
    void SetUp() override { rt.setText(&text); }
    // Draws the field once; the draw, or nullptr when nothing was drawn.
    const Recorder::Draw* draw(engine::TextField& f) {
        canvas.draws.clear();
        f.draw(canvas, {}, 1);
        return canvas.draws.empty() ? nullptr : &canvas.draws.back();
    }
};

TEST_F(TextFieldTest, ANewTextIsDrawnIntoTheSamePictureAndOnlyItsPartIsShown) {
    engine::TextField f("12:00", engine::TextStyle{20, 0xFF102030});  // a glyph is 12 × 24
    const auto* first = draw(f);
    ASSERT_TRUE(first);
    const engine::Image* picture = first->image;
    const uint32_t* storage = picture->pixels.data();
    uint64_t version = first->version;
    EXPECT_EQ(first->src.width, 60);
    EXPECT_EQ(first->src.height, 24);

    struct Step {
        const char* text;
        double width;
        bool sameStorage;  // fits the picture it has
    } steps[] = {
        {"12:01", 60, true},
        {"9", 12, true},         // shorter: the rest of the picture is cleared, not shown
        {"", 0, true},           // nothing drawn
        {"12:02", 60, true},
        {"12:02:59.5", 120, false},  // longer than ever: the picture grows
        {"1", 12, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        f.setText(s.text);
        const auto* d = draw(f);
        EXPECT_EQ(f.textWidth(), s.width);
        if (s.width == 0) {
            EXPECT_FALSE(d);
            continue;
        }
        ASSERT_TRUE(d);
        EXPECT_EQ(d->image, picture);  // one picture, one texture, for the field's life
        EXPECT_GT(d->version, version);  // moved on: the canvas uploads it again
        version = d->version;
        EXPECT_EQ(d->src.width, s.width);
        EXPECT_EQ(d->src.height, 24);
        EXPECT_EQ(picture->pixels.data() == storage, s.sameStorage);
        storage = picture->pixels.data();
        // Ink inside the text, none beyond it.
        EXPECT_EQ(picture->at(6, 12), 0xFF102030u);
        for (int x = static_cast<int>(s.width); x < picture->width; ++x) ASSERT_EQ(picture->at(x, 12), 0u) << x;
    }
    // Unchanged text: drawn again from the picture as it is.
    EXPECT_EQ(draw(f)->version, version);
    EXPECT_EQ(text.calls, 6u);  // once per text shown
}

TEST_F(TextFieldTest, WithoutARasterizerNothingIsDrawn) {
    rt.setText(nullptr);
    engine::TextField f("abc", engine::TextStyle{});
    EXPECT_FALSE(draw(f));
    EXPECT_EQ(f.textWidth(), 0);
}

TEST(TextPicture, GrowsInStepsNeverShrinksAndComesOutClear) {
    engine::Image p;
    struct Case {
        int width, height;    // asked for
        int expectW, expectH;  // the picture after
        bool sameStorage;
    } cases[] = {
        {5, 3, 16, 8, false},   // the first text: one step each way
        {16, 8, 16, 8, true},   // fits exactly
        {1, 1, 16, 8, true},    // smaller: kept
        {17, 2, 32, 8, false},  // one column too many: the next step
        {4, 9, 32, 16, false},  // taller: the width is kept
        {0, 0, 32, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::fill(p.pixels.begin(), p.pixels.end(), 0xFFFFFFFFu);
        const uint32_t* before = p.pixels.data();
        const uint64_t version = p.version;
        engine::clearTextPicture(p, c.width, c.height);
        EXPECT_EQ(p.width, c.expectW);
        EXPECT_EQ(p.height, c.expectH);
        ASSERT_EQ(p.pixels.size(), static_cast<size_t>(p.width) * p.height);
        EXPECT_EQ(p.pixels.data() == before, c.sameStorage);
        EXPECT_EQ(p.version, version + 1);
        for (uint32_t px : p.pixels) ASSERT_EQ(px, 0u);
    }
}

}  // namespace
