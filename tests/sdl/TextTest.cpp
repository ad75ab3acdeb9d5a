// Text through SDL_ttf: Japanese glyphs, line breaking (width, kinsoku, words),
// alignment, outline, the picture cache, glyphs placed as SDL_ttf places them, pictures
// redrawn in place without allocating; and the font-free fake.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <set>
#include <sstream>

#include "platform/fake/FakeText.h"
#include "platform/sdl/SdlText.h"

using engine::TextAlign;
using engine::TextStyle;
using platform::sdl::SdlText;

// Counts operator new while `g_countNew` is set (the rest of the program's allocations go
// through it too, uncounted).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
bool g_countNew = false;
size_t g_newCalls = 0;
}  // namespace
// The standard array form of new calls this one, so arrays and vectors are counted as well. A size
// of 0 asks for 1 byte, because malloc(0) may return null, which would be mistaken here for
// running out of memory.
void* operator new(size_t n) {
    if (g_countNew) ++g_newCalls;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms of delete must go to free, since the memory came from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Ink: columns and rows holding any pixel with alpha.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;  // inclusive; -1 = none
    long pixels = 0;
};
// Looks at rows y0 up to but not including y1; a negative y1 means down to the bottom. `only`
// limits the count to one colour and ignores its alpha; 0 means any colour, so black has to be
// passed with its alpha set.
Ink inkOf(const engine::Image& img, int y0 = 0, int y1 = -1, uint32_t only = 0) {
    Ink k;
    if (y1 < 0) y1 = img.height;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint32_t p = img.at(x, y);
            // Pixels less than half covered are left out, so faint anti-aliased edges do not shift
            // the measured bounds.
            if ((p >> 24) < 128) continue;
            if (only && (p & 0xFFFFFF) != (only & 0xFFFFFF)) continue;
            ++k.pixels;
            if (k.left < 0 || x < k.left) k.left = x;
            if (x > k.right) k.right = x;
            // Rows are walked downwards, so the first hit is the top and the latest one the
            // bottom.
            if (k.top < 0) k.top = y;
            k.bottom = y;
        }
    return k;
}

bool startsWithAny(const std::string& s, std::initializer_list<const char*> set) {
    // rfind from position 0 can match only at the start, which makes it a prefix test. Comparing
    // bytes is enough, as the marks are whole UTF-8 characters.
    for (const char* p : set)
        if (s.rfind(p, 0) == 0) return true;
    return false;
}
bool endsWithAny(const std::string& s, std::initializer_list<const char*> set) {
    for (const char* p : set) {
        std::string t(p);
        // The size is compared first; otherwise the subtraction would wrap around for a string
        // shorter than the mark.
        if (s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0) return true;
    }
    return false;
}

// Each test gets a new SdlText, so its cache and counters start afresh. A failed assertion in
// SetUp skips the test body, and the tests may rely on a loaded font.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(text.ok()) << text.error(); }
    SdlText text;
    TextStyle style{24, 0xFF202020};
};

TEST_F(TextTest, FindsAJapaneseFontAndDrawsRealGlyphs) {
    // The suite expects this font to be installed; sizes and break positions checked further down
    // depend on the font chosen here.
    EXPECT_NE(text.fontPath().find("VL-Gothic"), std::string::npos) << text.fontPath();
    auto a = text.render("あ", style, 0), i = text.render("い", style, 0);
    ASSERT_TRUE(a && i);
    Ink ka = inkOf(*a, 0, -1, style.color), ki = inkOf(*i, 0, -1, style.color);
    EXPECT_GT(ka.pixels, 20);
    EXPECT_GT(ki.pixels, 20);
    // A font without kana would draw the same box for both.
    EXPECT_NE(a->pixels, i->pixels);
    EXPECT_GE(a->height, 24);
    EXPECT_NEAR(a->width, 24, 3);  // a full-width character is about one em
    // Anti-aliased: partly covered pixels exist.
    bool partial = false;
    for (uint32_t p : a->pixels) partial |= (p >> 24) > 0 && (p >> 24) < 255;
    EXPECT_TRUE(partial);
    // Empty text gives no picture at all rather than an empty one, so callers have to check for
    // null.
    EXPECT_EQ(text.render("", style, 0), nullptr);
}

TEST_F(TextTest, TovraFontOverridesTheChoiceAndIsIgnoredWhenMissing) {
    setenv("TOVRA_FONT", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1);
    EXPECT_EQ(SdlText::findFont(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // A missing file named by the variable falls back to the usual search, whereas a missing path
    // given to the constructor, below, leaves the object not ok and its render returning null.
    setenv("TOVRA_FONT", "/nonexistent/font.ttf", 1);
    EXPECT_NE(SdlText::findFont().find("VL-Gothic"), std::string::npos);
    // The environment belongs to the whole process, so the variable is removed before later tests
    // look for their font.
    unsetenv("TOVRA_FONT");
    SdlText broken("/nonexistent/font.ttf");
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(broken.render("あ", style, 0), nullptr);
}

TEST_F(TextTest, WrappedLinesFitAndKeepTheKinsokuRules) {
    const std::string samples[] = {
        "「こんにちは。」と、ピブは言った！？『ほんとう』ですか。ええ、そうです……。",
        "きょうは、いいてんき。「ｗ」をたべて、ぐっすりねむった。ピブ、ピブ！",
        "ボス戦で「ダンジョン」のおくへ。ショットをよけて、アイテムをとろう！",
    };
    for (const std::string& s : samples) {
        // From one character a line (24 px) up; below 100 px a glued group such as
        // "す……。" cannot fit on a line and is cut, so the rules hold only from there.
        for (int width = 30; width <= 330; width += 11) {
            // The widths go 30, 41, 52 and so on, so the rules are checked from 107 up; the
            // narrower ones check only fit and completeness.
            const bool rules = width >= 100;
            SCOPED_TRACE(s + " @" + std::to_string(width));
            auto lines = text.lines(s, style, width);
            ASSERT_FALSE(lines.empty());
            std::string joined;
            for (size_t i = 0; i < lines.size(); ++i) {
                const std::string& l = lines[i];
                joined += l;
                ASSERT_FALSE(l.empty());
                // Each line is drawn alone with wrapping off (0), so its picture shows the width
                // it really takes.
                auto img = text.render(l, style, 0);
                ASSERT_TRUE(img);
                EXPECT_LE(img->width, width) << l;
                if (!rules) continue;
                if (i > 0) {
                    EXPECT_FALSE(startsWithAny(l, {"、", "。", "」", "』", "！", "？", "ー", "ッ", "…"})) << l;
                }
                // The last line is exempt, as nothing follows it that an opening bracket should
                // stay with.
                if (i + 1 < lines.size()) {
                    EXPECT_FALSE(endsWithAny(l, {"「", "『"})) << l;
                }
            }
            // The samples hold no spaces, so plain joining must give back the text byte for byte.
            EXPECT_EQ(joined, s);  // nothing lost or repeated
            // A wrapped block is as wide as the wrap width even when its lines are shorter;
            // alignment works within that width.
            auto block = text.render(s, style, width);
            EXPECT_EQ(block->width, width);
        }
    }
}

TEST_F(TextTest, LatinBreaksAtSpacesAndLongWordsAreCut) {
    auto lines = text.lines("the creature ate the grass", style, 150);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (auto& l : lines) {
        EXPECT_NE(l.front(), ' ');
        EXPECT_NE(l.back(), ' ');
        EXPECT_LE(text.render(l, style, 0)->width, 150);
        // The space at a break belongs to neither line, so one is put back for each break before
        // comparing.
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, "the creature ate the grass");
    // No word is split: every line is whole words.
    const std::set<std::string> words = {"the", "creature", "ate", "grass"};
    for (auto& l : lines) {
        std::istringstream in(l);
        for (std::string w; in >> w;) EXPECT_TRUE(words.count(w)) << w;
    }
    // A word wider than the line is cut, and every piece fits.
    auto cut = text.lines("abcdefghijklmnopqrstuvwxyz", style, 100);
    // With no space to break at, the word is cut between letters; the pieces joined without a
    // separator must give all 26 back.
    ASSERT_GE(cut.size(), 3u);
    std::string all;
    for (auto& l : cut) {
        all += l;
        EXPECT_LE(text.render(l, style, 0)->width, 100);
    }
    EXPECT_EQ(all, "abcdefghijklmnopqrstuvwxyz");
    // Mixed: Latin words stay whole next to Japanese.
    for (auto& l : text.lines("ピブはgrassをたべた", style, 90)) EXPECT_EQ(l.find("gra") == std::string::npos, l.find("ss") == std::string::npos) << l;
}

TEST_F(TextTest, NewlinesLeadingAndAlignment) {
    auto one = text.render("ああああ", style, 0);
    auto two = text.render("ああああ\nあ", style, 0);
    ASSERT_TRUE(one && two);
    EXPECT_GT(two->height, one->height + 20);
    TextStyle spaced = style;
    spaced.leading = 10;
    // Leading goes between lines, so two lines gain it once: 10 pixels, not 20.
    EXPECT_EQ(text.render("ああああ\nあ", spaced, 0)->height, two->height + 10);
    // The empty line between two newlines counts as a line of its own.
    EXPECT_EQ(text.lines("a\n\nb", style, 0).size(), 3u);

    // The short second line inside the width of the first.
    int lineStep = two->height - one->height;
    struct Case {
        TextAlign align;
        double expectCentre;  // of the second line's ink, as a fraction of the block width
    } cases[] = {{TextAlign::Left, 0.125}, {TextAlign::Center, 0.5}, {TextAlign::Right, 0.875}};
    // The block is four characters wide and the second line one, so its centre lies at half a
    // character, 0.5 / 4 = 0.125, when left-aligned and at 3.5 / 4 = 0.875 when right-aligned.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        TextStyle s = style;
        s.align = c.align;
        auto img = text.render("ああああ\nあ", s, 0);
        Ink first = inkOf(*img, 0, lineStep), second = inkOf(*img, lineStep);
        ASSERT_GT(second.pixels, 0);
        double centre = (second.left + second.right) / 2.0 / img->width;
        EXPECT_NEAR(centre, c.expectCentre, 0.06);
        EXPECT_LE(first.left, 3);  // the widest line fills the block whatever the alignment
        // Within a wrap width, lines align to the width.
        auto wide = text.render("あ", s, 200);
        EXPECT_EQ(wide->width, 200);
        Ink w = inkOf(*wide);
        // One character of about 24 pixels in 200 has its centre at 12 / 200 = 0.06 on the left
        // and 188 / 200 = 0.94 on the right.
        EXPECT_NEAR((w.left + w.right) / 2.0 / 200, c.align == TextAlign::Left ? 0.06 : c.align == TextAlign::Center ? 0.5 : 0.94, 0.04);
    }
}

TEST_F(TextTest, OutlineBoldAndColour) {
    TextStyle outlined = style;
    outlined.color = 0xFFFFFFFF;
    outlined.outline = 0xFF0000FF;
    outlined.outlineWidth = 3;
    auto plain = text.render("ピブ", style, 0), ring = text.render("ピブ", outlined, 0);
    ASSERT_TRUE(plain && ring);
    // The outline takes 3 pixels on each side, so both dimensions grow by 6.
    EXPECT_EQ(ring->width, plain->width + 6);
    EXPECT_EQ(ring->height, plain->height + 6);
    // White fill and blue outline are told apart by exact colour, so blended pixels where the two
    // meet count for neither.
    Ink fill = inkOf(*ring, 0, -1, 0xFFFFFF), edge = inkOf(*ring, 0, -1, 0x0000FF);
    EXPECT_GT(fill.pixels, 20);
    EXPECT_GT(edge.pixels, fill.pixels / 2);
    // The outline surrounds the fill on every side (drawn behind it, centred on it).
    EXPECT_LT(edge.left, fill.left);
    EXPECT_GT(edge.right, fill.right);
    EXPECT_LT(edge.top, fill.top);
    EXPECT_GT(edge.bottom, fill.bottom);
    EXPECT_NEAR((edge.left + edge.right) / 2.0, (fill.left + fill.right) / 2.0, 1.0);
    EXPECT_NEAR((edge.top + edge.bottom) / 2.0, (fill.top + fill.bottom) / 2.0, 1.0);

    TextStyle bold = style;
    bold.bold = true;
    auto b = text.render("ピブ", bold, 0);
    // Bold must add at least a tenth more ink; the integer arithmetic multiplies first to keep the
    // precision.
    EXPECT_GT(inkOf(*b).pixels, inkOf(*plain).pixels * 11 / 10);
    // The colour is the style's, straight (not premultiplied) on the edges too.
    TextStyle red = style;
    red.color = 0xFFFF0000;
    // Premultiplied colour would darken the edges: a half-covered red pixel would hold about 0x80
    // in red instead of 0xFF. Fully clear pixels are passed over, as their colour does not show.
    for (uint32_t p : text.render("ピブ", red, 0)->pixels)
        if (p >> 24) {
            ASSERT_EQ(p & 0xFFFFFF, 0xFF0000u);
        }
}

TEST_F(TextTest, SameTextComesFromTheCacheAndTheCacheIsBounded) {
    auto a = text.render("キャッシュ", style, 0);
    size_t drawn = text.rendered();
    // The very same picture is handed out again, not an equal copy, and the count of drawings
    // stays put.
    EXPECT_EQ(text.render("キャッシュ", style, 0), a);
    EXPECT_EQ(text.rendered(), drawn);
    TextStyle other = style;
    other.color = 0xFFFF0000;
    EXPECT_NE(text.render("キャッシュ", other, 0), a);
    EXPECT_NE(text.render("キャッシュ", style, 100), a);
    // Colour and wrap width are both part of what identifies a cached picture, so each variation
    // was drawn once.
    EXPECT_EQ(text.rendered(), drawn + 2);

    size_t oneBytes = a->pixels.size() * 4;
    // The three words differ only in the last small kana and so should take about the same room.
    // The limit of two and a half pictures holds two, and the third pushes out the oldest.
    SdlText small({}, oneBytes * 2 + oneBytes / 2);  // room for two such pictures
    auto first = small.render("キャッシュ", style, 0);
    small.render("キャッショ", style, 0);
    small.render("キャッシャ", style, 0);
    EXPECT_EQ(small.cachedCount(), 2u);
    EXPECT_LE(small.cachedBytes(), oneBytes * 2 + oneBytes / 2);
    size_t before = small.rendered();
    // `first` still holds the evicted picture, so its memory cannot be reused and a different
    // pointer really means a new picture.
    EXPECT_NE(small.render("キャッシュ", style, 0), first);  // evicted: drawn again
    EXPECT_EQ(small.rendered(), before + 1);
}

TEST_F(TextTest, GlyphsSitWhereSdlTtfPutsThemInALine) {
    // SDL_ttf's own picture of the line (its coverage); an outlined font draws only the outline.
    struct Coverage {
        int w = 0, h = 0;
        std::vector<uint8_t> alpha;
    };
    // Draws the line in opaque white and keeps only the alpha, which is then the coverage alone. A
    // failure returns width 0, which the assertion in the loop catches.
    auto reference = [&](const char* line, int px, bool bold, int outline) {
        Coverage out;
        TTF_Font* f = TTF_OpenFont(text.fontPath().c_str(), px);
        if (!f) return out;
        if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        if (outline) TTF_SetFontOutline(f, outline);
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, line, SDL_Color{255, 255, 255, 255});
        // Converted to a known layout so that the top byte of each 32-bit pixel is its alpha.
        SDL_Surface* c = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (c) {
            out.w = c->w;
            out.h = c->h;
            // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond w
            // pixels.
            for (int y = 0; y < c->h; ++y)
                for (int x = 0; x < c->w; ++x)
                    out.alpha.push_back(static_cast<uint8_t>(
                        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch)[x] >> 24));
            SDL_FreeSurface(c);
        }
        // Also reached when rendering failed; SDL_FreeSurface accepts null.
        SDL_FreeSurface(s);
        TTF_CloseFont(f);
        return out;
    };
    const char* lines[] = {"Wj(ate)_|", "ピブは「ｗ」をたべた。", "0123:59"};
    struct Style {
        int px;
        bool bold;
        int outline;
    } styles[] = {{14, false, 0}, {24, false, 0}, {24, true, 0}, {31, true, 0}, {24, false, 3}, {20, true, 2}};
    for (const Style& st : styles)
        for (const char* line : lines) {
            SCOPED_TRACE(std::string(line) + " " + std::to_string(st.px) + (st.bold ? " bold" : "") + " outline " + std::to_string(st.outline));
            const Coverage ref = reference(line, st.px, st.bold, st.outline);
            ASSERT_GT(ref.w, 0);
            TextStyle s{double(st.px), 0xFFFFFFFFu, st.bold};
            if (st.outline) {
                // The fill is fully transparent, since the reference font with an outline set
                // draws no fill either.
                s.color = 0x00FFFFFFu;  // only the outline shows
                s.outline = 0xFFFFFFFFu;
                s.outlineWidth = st.outline;
            }
            auto img = text.render(line, s, 0);
            ASSERT_TRUE(img);
            // Widths must agree exactly, but the heights may differ, so only the rows both
            // pictures have are compared.
            const int w = ref.w, h = std::min(ref.h, img->height);
            EXPECT_EQ(img->width, w);
            // `ink` counts the covered pixels of the reference and `differ` the mismatches
            // anywhere, so with an outline 1000 covered pixels allow 30 mismatches.
            long ink = 0, differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int mine = img->at(x, y) >> 24, theirs = ref.alpha[static_cast<size_t>(y) * w + x];
                    ink += theirs > 0;
                    differ += mine != theirs;
                }
            // Keeps a nearly empty reference from passing as a match.
            ASSERT_GT(ink, 50);
            // The same pixels; where two glyphs' outlines overlap SDL_ttf combines their
            // coverage its own way, so an outline may differ there.
            if (st.outline) EXPECT_LE(differ, ink * 3 / 100);
            else EXPECT_EQ(differ, 0);
        }
}

TEST_F(TextTest, RenderIntoDrawsWhatRenderDrawsIntoTheCornerOfThePicture) {
    TextStyle outlined{22, 0xFFFFF0A0, true, TextAlign::Center, 4, 0xFF402010, 3};
    TextStyle right{18, 0xC0204060, false, TextAlign::Right};
    struct Case {
        const char* text;
        TextStyle style;
        int wrap;
    } cases[] = {
        {"ピブのレベルが あがった！", style, 0},
        {"きょうは、いいてんき。「ｗ」をたべて、ぐっすりねむった。", outlined, 160},
        {"the creature ate\nthe grass", right, 120},
    };
    // One picture serves all cases, so what an earlier, larger text left behind must be cleared as
    // well as the white it starts with.
    engine::Image picture(400, 200, 0xFFFFFFFFu);  // larger than every text, and not clear
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto img = text.render(c.text, c.style, c.wrap);
        ASSERT_TRUE(img);
        // The version has to grow with every redraw, as the picture object stays the same and
        // nothing else would show that its pixels changed.
        const uint64_t version = picture.version;
        engine::TextSize size = text.renderInto(picture, c.text, c.style, c.wrap);
        EXPECT_EQ(size.width, img->width);
        EXPECT_EQ(size.height, img->height);
        EXPECT_GT(picture.version, version);
        ASSERT_EQ(picture.width, 400);
        ASSERT_EQ(picture.height, 200);
        // Inside the text's size the pixels equal those of render(); everything beyond must be
        // fully clear, and the picture keeps its 400 by 200.
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                ASSERT_EQ(picture.at(x, y), x < img->width && y < img->height ? img->at(x, y) : 0u) << x << "," << y;
    }
    EXPECT_EQ(text.renderInto(picture, "", style, 0).width, 0);
}

TEST_F(TextTest, AChangingTextAsksNothingOfTheFontAndAllocatesNothingOnceItsCharactersWereSeen) {
    TextStyle styles[] = {style, TextStyle{30, 0xFFFFFFFF, true, TextAlign::Center, 0, 0xFF000000, 2}};
    engine::Image picture;
    auto clock = [](int s) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        return std::string(buf);
    };
    // Holds every character the clock can show, and its 11 characters are more than the 8 of a
    // time, so whatever room it needed is enough for the texts that follow. Each style has its own
    // glyphs and is warmed up separately.
    for (const TextStyle& st : styles) text.renderInto(picture, "0123456789:", st, 0);  // the warm-up
    const size_t glyphs = text.glyphsRendered();
    std::vector<std::string> texts;
    // The strings are built beforehand so that their own allocations are not counted. The last is
    // for 3996 seconds, "01:06:36", so digits change in all three fields.
    for (int s = 0; s < 4000; s += 37) texts.push_back(clock(s));
    g_newCalls = 0;
    g_countNew = true;
    for (const std::string& t : texts)
        for (const TextStyle& st : styles) text.renderInto(picture, t, st, 0);
    // Switched off before the expectations, which may allocate themselves.
    g_countNew = false;
    EXPECT_EQ(g_newCalls, 0u);
    EXPECT_EQ(text.glyphsRendered(), glyphs);
    // A character not seen before is asked for once.
    text.renderInto(picture, "12:34 ｗ", style, 0);
    // The same characters in another order and new digits around them: nothing here is new to this
    // style, so the count stays at two more.
    text.renderInto(picture, "ｗ 56:78", style, 0);
    EXPECT_EQ(text.glyphsRendered(), glyphs + 2);  // "ｗ" and the space
}

TEST(FakeText, BoxesOfFixedSize) {
    platform::fake::FakeText fake;
    struct Case {
        const char* text;
        int wrap;
        int width, height;
    } cases[] = {
        {"abc", 0, 36, 24},            // 0.6 × 20 × 3, 1.2 × 20
        {"あいう", 0, 36, 24},         // code points, not bytes
        {"ab\nabcd", 0, 48, 48},       // the widest line
        {"abcdefgh", 40, 40, 72},      // 3 per line at 12 each: 3 + 3 + 2
    };
    // In the last case 40 / 12 leaves room for 3 characters, yet the picture is 40 wide and not
    // 36: as with the real renderer, a wrapped block takes the full wrap width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto img = fake.render(c.text, TextStyle{20, 0xFF112233}, c.wrap);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, c.width);
        EXPECT_EQ(img->height, c.height);
        // The first character's cell is 12 by 24, so (6, 12) is its middle and must be filled,
        // while the corner stays clear: the box does not reach the edge of its cell.
        EXPECT_EQ(img->at(6, 12), 0xFF112233u);
        EXPECT_EQ(img->at(0, 0), 0u);
    }
    // One call for each case, so render() counts every request.
    EXPECT_EQ(fake.calls, 4u);
}

}  // namespace
