// The drawn pages: every balloon's text, measured with the real font, fits its balloon,
// every box fits its panel, and nothing runs off the page or hides a face.
#include <gtest/gtest.h>

#include <cmath>

#include "content/story/MangaPage.h"
#include "content/story/MangaScript.h"
#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "platform/fake/FakeText.h"
#include "platform/sdl/SdlText.h"

namespace story = content::story;

namespace {

// The font is loaded on first use and then shared by the tests here. Being static, it outlives
// each test's runtime, so a pointer handed to setText stays valid.
platform::sdl::SdlText& font() {
    static platform::sdl::SdlText text;
    return text;
}

// Edges may touch, and each may stick out by 0.01 to absorb rounding: an inner x of 9.995 still
// counts as inside an outer x of 10.
bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 0.01 && inner.y >= outer.y - 0.01 && inner.right() <= outer.right() + 0.01 &&
           inner.bottom() <= outer.bottom() + 0.01;
}

}  // namespace

// Draws the whole book and checks it twice: the layout must report no problems of its own, and the
// returned boxes are then compared independently, so a fault the layout overlooks can still be
// caught.
TEST(MangaPages, EveryTextFitsItsBalloonWithTheRealFont) {
    ASSERT_TRUE(font().ok()) << "a Japanese font is needed (fonts-vlgothic): " << font().error();
    const story::Script& s = story::mangaScript();
    ASSERT_TRUE(s.ok());
    const engine::Rect page{0, 0, story::kPageWidth, story::kPageHeight};
    int balloons = 0;
    for (const story::Chapter& ch : s.chapters)
        for (const story::Page& p : ch.pages) {
            SCOPED_TRACE("page " + std::to_string(p.number));
            story::RenderedPage r = story::renderPage(p, ch, &font());
            EXPECT_TRUE(r.layout.problems.empty()) << r.layout.problems.front();
            ASSERT_TRUE(r.art);
            // The art is kept smaller than the paper by kArtScale and enlarged for display. The
            // product must match exactly, so a paper size that does not divide evenly by the scale
            // fails here.
            EXPECT_EQ(r.art->width * story::RenderedPage::kArtScale, story::kPaperWidth);
            EXPECT_EQ(r.art->height * story::RenderedPage::kArtScale, story::kPaperHeight);
            EXPECT_EQ(int(r.layout.panels.size()), p.panelCount());
            for (const engine::Rect& pn : r.layout.panels) EXPECT_TRUE(inside(pn, page));
            if (p.firstOfChapter) {
                EXPECT_FALSE(r.layout.titleText.empty());
                EXPECT_TRUE(inside(r.layout.titleText, r.layout.title)) << ch.title;
            }
            for (const story::BalloonBox& b : r.layout.balloons) {
                SCOPED_TRACE("line " + std::to_string(b.line) + ": " + b.str);
                ++balloons;
                EXPECT_FALSE(b.text.empty());
                switch (b.kind) {
                    case story::BalloonKind::Sfx:
                        // An effect has no box around it, so its text is held only against the
                        // page and may cross panel borders.
                        EXPECT_TRUE(inside(b.text, page));
                        break;
                    case story::BalloonKind::Narration:
                        EXPECT_TRUE(inside(b.text, b.outer));
                        // A narration box must stay within its own panel, found by the index the
                        // layout stored with the balloon.
                        EXPECT_TRUE(inside(b.outer, r.layout.panels[size_t(b.panel)]));
                        break;
                    default:
                        // all four corners of the text lie inside the balloon's round body
                        for (double x : {b.text.x, b.text.right()})
                            for (double y : {b.text.y, b.text.bottom()}) EXPECT_TRUE(b.bodyContains(x, y)) << x << "," << y;
                        // Speech and shout balloons may reach over the border of their panel, but
                        // not off the page.
                        EXPECT_TRUE(inside(b.outer, page));
                        EXPECT_LE(b.lines, 5);
                }
            }
        }
    // Without this count the test would also pass if the loops found no balloons at all.
    EXPECT_GT(balloons, 200);
}

// The page has exactly four panels, so the script reader accepts it and the faults are left for
// the layout to find.
TEST(MangaPages, TheLayoutReportsWhatDoesNotFit) {
    // a page written badly on purpose: a long unbroken speech, two balloons on one spot,
    // a balloon over its speaker's face, a narration wider than its small panel
    story::Script s = story::parseScript(
        "chapter 0 \"t\"\npage\nrow 1\n"
        "panel lawn\n"
        "  pibu 1 50 90 s=3\n"
        "  say p1 50 20 \"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんあいうえおかきくけこ"
        "さしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん\"\n"
        "row 1\n"
        "panel lawn\n"
        "  pibu 2 50 90 s=3\n"
        "  say p2 30 30 \"かさなる\"\n"
        "  say p2 32 32 \"かさなる\"\n"
        "  say p2 50 60 \"顔の上\"\n"
        "row 1\n"
        "panel lawn w=1\n"
        "  narr tl \"とてもながいナレーションが、せまいコマにはいりきらない。とてもながいナレーションが、"
        "せまいコマにはいりきらない。とてもながいナレーションが、せまいコマにはいりきらない。\"\n"
        "panel lawn w=5\n");
    ASSERT_TRUE(s.ok()) << s.errors.front();
    story::Page& p = s.chapters[0].pages[0];
    p.number = 1;
    story::RenderedPage r = story::renderPage(p, s.chapters[0], &font());
    auto reported = [&](const char* what) {
        for (const std::string& e : r.layout.problems)
            if (e.find(what) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(reported("a balloon of")) << "too many lines";
    EXPECT_TRUE(reported("overlaps the balloon of line 10"));
    EXPECT_TRUE(reported("covers the face of p2"));
    EXPECT_TRUE(reported("narration box does not fit its panel"));
}

// bookPage takes only a page number and draws with the rasterizer set on the runtime, which is why
// the test switches fonts through setText.
TEST(MangaPages, TheBookPageCacheKeepsRecentPagesPerRasterizer) {
    engine::SteppedClock clock;
    engine::Runtime rt(clock);
    platform::fake::FakeText fake;
    rt.setText(&fake);
    // The cache belongs to no runtime or test, so it is emptied first; otherwise pages left by an
    // earlier test could decide the outcome.
    story::clearBookPageCache();
    auto first = story::bookPage(7);
    ASSERT_TRUE(first);
    EXPECT_EQ(story::bookPage(7), first) << "a shown page is not drawn again";
    EXPECT_EQ(story::bookPage(0), nullptr);
    EXPECT_EQ(story::bookPage(81), nullptr);
    // the cache holds a few pages only: the oldest goes first
    for (int p = 8; p < 8 + int(story::kBookPageCacheSize); ++p) story::bookPage(p);
    EXPECT_NE(story::bookPage(7), first);
    // a page drawn with another rasterizer is drawn again with the new one
    auto withFake = story::bookPage(9);
    rt.setText(&font());
    auto withFont = story::bookPage(9);
    // Page 9 was asked for a moment ago, so the number alone would find the old drawing. The
    // rasterizer must be part of the match, or text measured with one font would be shown with
    // another.
    EXPECT_NE(withFont, withFake);
    rt.setText(nullptr);
    // Some of these pages were drawn with the local fake, which is gone when the test returns, so
    // none may stay behind for later tests.
    story::clearBookPageCache();
}

TEST(MangaPages, APageViewShowsTheArtUnderItsTexts) {
    story::Script s = story::parseScript(
        "chapter 0 \"t\"\npage\nrow 1\npanel lawn\n  pibu 1 50 90 s=2\n  say p1 50 20 \"やあ\"\n"
        "  sfx 20 50 rot=10 \"ドン\"\n");
    ASSERT_TRUE(s.ok());
    s.chapters[0].pages[0].number = 1;
    // Set by hand so that the page also gets its chapter label and title, two of the four texts
    // counted below.
    s.chapters[0].pages[0].firstOfChapter = true;
    story::RenderedPage r = story::renderPage(s.chapters[0].pages[0], s.chapters[0], &font());
    auto view = story::pageView(r);
    ASSERT_GE(view->numChildren(), 1u);
    // Child 0 is drawn first and so lies beneath the rest; art at any later index would cover
    // texts.
    auto* art = dynamic_cast<engine::Bitmap*>(view->getChildAt(0));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->x, story::kPaperLeft);
    EXPECT_EQ(art->y, story::kPaperTop);
    EXPECT_EQ(art->scaleX, 2);
    // the label and title of the chapter, the balloon's text and the turned effect
    EXPECT_EQ(view->numChildren(), 1u + r.texts.size());
    EXPECT_EQ(r.texts.size(), 4u);
    // The effect is the last balloon in the script and its text the last child, so this checks
    // that rot=10 reaches the display object.
    EXPECT_NE(view->getChildAt(view->numChildren() - 1)->rotation, 0) << "the effect is turned about its centre";
}
