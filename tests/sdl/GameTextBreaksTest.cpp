// Every text of the game broken by the desktop's rasterizer at widths from 8 to 30
// characters a line, and at the sizes and widths of the game's wrapped boxes (the guide's
// steps, the encyclopedias' descriptions, the mail's page), with the real font: the
// breaking rules hold for each line.
#include <gtest/gtest.h>

#include "platform/sdl/SdlText.h"
#include "tests/GameTexts.h"

namespace {

TEST(GameTextBreaks, EveryTextOfTheGameKeepsTheRulesAtEveryWidth) {
    platform::sdl::SdlText font;
    ASSERT_TRUE(font.ok()) << font.error();
    struct Box {
        double size;
        int width;
    };
    std::vector<Box> boxes = {{21, 388}, {19, 512}, {19, 472}, {22, 492}};
    for (int ems = 8; ems <= 30; ++ems) boxes.push_back({20, ems * 20});
    const auto texts = gametexts::all();
    ASSERT_GT(texts.size(), 400u);  // the tables and every balloon of the manga
    size_t checked = 0;
    for (const Box& box : boxes) {
        const engine::TextStyle style{box.size, 0xFF000000};
        auto width = [&](std::string_view s) {
            auto img = font.render(s, style, 0);
            return img ? double(img->width) : 0.0;
        };
        for (const gametexts::GameText& t : texts)
            for (const std::string& para : gametexts::paragraphs(t.text)) {
                if (para.find_first_not_of(" ") == std::string::npos) continue;
                const std::string p = gametexts::problems(para, font.lines(para, style, box.width), box.width, width);
                EXPECT_EQ(p, "") << t.where << ": " << para << " @" << box.width << " size " << box.size;
                ++checked;
            }
    }
    EXPECT_GT(checked, 10000u);
}

}  // namespace
