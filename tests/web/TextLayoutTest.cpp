// The page's text rasterizer (StbText) lays every text of the game out as the desktop's
// (SdlText) does, both on the full VL Gothic (the page's font is a subset of it with the
// same metrics): at the game's sizes and box widths, plain and bold, with and without an
// outline, a text takes the same lines, broken at the same bytes, each line's pen starting
// where the desktop's does and its baseline within a pixel of the desktop's; and a drawn
// text is as tall as the desktop's picture of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/SdlText.h"
#include "tests/GameTexts.h"

#ifdef TOVRA_HAVE_STB
#include "platform/web/StbText.h"
#endif

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

#ifdef TOVRA_HAVE_STB
std::string describe(const std::vector<engine::PlacedLine>& lines) {
    std::string out;
    for (const engine::PlacedLine& l : lines)
        out += "[" + std::to_string(l.begin) + "," + std::to_string(l.end) + ") x " + std::to_string(l.penX) + " base " +
               std::to_string(l.baseline) + "  ";
    return out;
}
#endif

TEST(TextLayout, ThePageLaysEveryTextOfTheGameOutAsTheDesktopDoes) {
#ifndef TOVRA_HAVE_STB
    GTEST_SKIP() << "stb_truetype.h is not installed (libstb-dev)";
#else
    platform::sdl::SdlText desk(kFont);
    platform::web::StbText page(kFont);
    ASSERT_TRUE(desk.ok()) << desk.error();
    ASSERT_TRUE(page.ok()) << kFont;
    struct Style {
        double size;
        bool bold;
        engine::TextAlign align;
        double leading;
        int outline;
    };
    // The game's text sizes, with its alignments, leadings and outlines.
    const Style styles[] = {
        {14, true, engine::TextAlign::Left, 0, 0},   {16, false, engine::TextAlign::Center, 0, 0},
        {17, true, engine::TextAlign::Left, 4, 0},   {18, true, engine::TextAlign::Right, 0, 0},
        {20, true, engine::TextAlign::Left, 6, 0},   {21, false, engine::TextAlign::Left, 0, 0},
        {22, true, engine::TextAlign::Center, 0, 2}, {24, true, engine::TextAlign::Left, 6, 0},
        {24, false, engine::TextAlign::Center, 0, 0}, {26, true, engine::TextAlign::Center, 0, 3},
        {30, true, engine::TextAlign::Center, 0, 0}, {34, true, engine::TextAlign::Right, 0, 0},
        {38, true, engine::TextAlign::Center, 0, 4},
    };
    const int widths[] = {0, 150, 300, 388, 440, 460, 560};
    size_t checked = 0, failures = 0;
    for (const gametexts::GameText& t : gametexts::all())
        for (const Style& s : styles)
            for (int w : widths) {
                engine::TextStyle st{s.size, 0xFF000000u};
                st.bold = s.bold;
                st.align = s.align;
                st.leading = s.leading;
                if (s.outline) {
                    st.outline = 0xFFFFFFFFu;
                    st.outlineWidth = s.outline;
                }
                const auto want = desk.placeLines(t.text, st, w), got = page.placeLines(t.text, st, w);
                ++checked;
                bool same = want.size() == got.size();
                for (size_t i = 0; same && i < want.size(); ++i)
                    same = want[i].begin == got[i].begin && want[i].end == got[i].end && want[i].penX == got[i].penX &&
                           std::abs(want[i].baseline - got[i].baseline) <= 1;
                if (!same && ++failures <= 5)
                    ADD_FAILURE() << t.where << " at " << s.size << (s.bold ? " bold" : "") << ", box " << w
                                  << "\n  desktop: " << describe(want) << "\n  page:    " << describe(got);
            }
    EXPECT_EQ(failures, 0u) << "of " << checked << " layouts";
    EXPECT_GT(checked, 5000u);
#endif
}

TEST(TextLayout, ADrawnTextIsAsTallAndAsWideAsTheDesktops) {
#ifndef TOVRA_HAVE_STB
    GTEST_SKIP() << "stb_truetype.h is not installed (libstb-dev)";
#else
    platform::sdl::SdlText desk(kFont);
    platform::web::StbText page(kFont);
    ASSERT_TRUE(desk.ok() && page.ok());
    size_t checked = 0;
    for (const gametexts::GameText& t : gametexts::all()) {
        if (t.where.find("mail") == std::string::npos && t.where.find("description") == std::string::npos) continue;
        for (const auto& [size, outline] : {std::pair{24.0, 0}, std::pair{20.0, 2}}) {
            engine::TextStyle st{size, 0xFF000000u};
            st.bold = true;
            st.leading = 6;
            if (outline) {
                st.outline = 0xFFFFFFFFu;
                st.outlineWidth = outline;
            }
            auto a = desk.render(t.text, st, 460), b = page.render(t.text, st, 460);
            ASSERT_TRUE(a && b) << t.where;
            EXPECT_EQ(b->height, a->height) << t.where << " at " << size;
            EXPECT_EQ(b->width, a->width) << t.where << " at " << size;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20u);
#endif
}

}  // namespace
