// The browser's text rasterizer, built natively with the full VL Gothic (the page's font is
// a subset of it, with the same advances): every text of the game breaks by the rules at
// widths from 8 to 30 characters a line, and a drawn text has as many lines as it breaks into.
#include <gtest/gtest.h>

#include "tests/GameTexts.h"

#ifdef TOVRA_HAVE_STB
#include "platform/web/StbText.h"
#endif

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

TEST(StbText, EveryTextOfTheGameKeepsTheBreakingRulesAtEveryWidth) {
#ifndef TOVRA_HAVE_STB
    GTEST_SKIP() << "stb_truetype.h is not installed (libstb-dev)";
#else
    platform::web::StbText font(kFont);
    ASSERT_TRUE(font.ok()) << kFont;
    const engine::TextStyle style{20, 0xFF000000};
    auto width = [&](std::string_view s) { return font.lineWidth(s, style); };
    size_t checked = 0;
    for (const gametexts::GameText& t : gametexts::all())
        for (const std::string& para : gametexts::paragraphs(t.text)) {
            if (para.find_first_not_of(" ") == std::string::npos) continue;
            for (int ems = 8; ems <= 30; ++ems) {
                const int w = ems * 20;
                EXPECT_EQ(gametexts::problems(para, font.lines(para, style, w), w, width), "")
                    << t.where << ": " << para << " @" << w;
                ++checked;
            }
        }
    EXPECT_GT(checked, 10000u);
#endif
}

TEST(StbText, APictureHasTheLinesItBreaksInto) {
#ifndef TOVRA_HAVE_STB
    GTEST_SKIP() << "stb_truetype.h is not installed (libstb-dev)";
#else
    platform::web::StbText font(kFont);
    ASSERT_TRUE(font.ok()) << kFont;
    const engine::TextStyle style{21, 0xFF000000};
    const std::string guide = "食べた「ｗ」は経験値。レベルが上がると、ダンジョンでHPとショットが強くなる！";
    const auto lines = font.lines(guide, style, 388);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "強くなる！");
    auto one = font.render("あ", style, 388), three = font.render(guide, style, 388);
    ASSERT_TRUE(one && three);
    EXPECT_EQ(three->width, 388);
    EXPECT_GT(three->height, 2 * one->height);
    EXPECT_LT(three->height, 4 * one->height);
#endif
}

}  // namespace
