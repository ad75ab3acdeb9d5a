/*
 * Assembles a banner clip from a background, an optional icon and three lines of text. The look
 * picks the background art and the text colours, and the size given places the rest. The caller
 * positions the banner and attaches the touch action.
 */
#include "game/story/StoryBanner.h"

#include <cmath>

#include "content/art/Palette.h"
#include "game/ui/PopupKit.h"

namespace pal = content::palette;
using namespace uikit;

namespace story {

std::shared_ptr<engine::MovieClip> makeBanner(const std::string& name, content::art::BannerLook look,
                                              const content::text::BannerWords& words, engine::ImageRef icon, int w,
                                              int h) {
    namespace art = content::art;
    auto b = std::make_shared<engine::MovieClip>();
    b->name = name;
    // The texts and icon take no touches of their own, so the whole banner acts as one control.
    b->mouseChildren = false;
    b->addChild(std::make_shared<engine::Bitmap>(art::bannerArt(look, w, h)));  // takes the touch
    // Centres the icon in its column, rounded to whole units; without an icon the column stays
    // empty and the texts don't move.
    if (icon)
        b->addChild(bitmap(icon, std::round((art::kBannerIconRoom - icon->width) / 2.0),
                           std::round((h - icon->height) / 2.0)));
    const bool lawn = look == art::BannerLook::Lawn;
    // The texts start 8 past the icon column and end 16 before the right edge.
    const double tx = art::kBannerIconRoom + 8, tw = w - tx - 16;
    engine::TextStyle cap = style(15, lawn ? pal::kBlueDark : pal::kWhite, engine::TextAlign::Left, true);
    if (!lawn) {
        cap.outline = pal::kPinkDark;
        cap.outlineWidth = 2;
    }
    addText(*b, "caption", words.caption, cap, tx, 10, tw, 24);
    engine::TextStyle line = style(21, pal::kWhite, engine::TextAlign::Left, true);
    line.outline = lawn ? pal::kGrassDeep : pal::kPinkDark;
    line.outlineWidth = 3;
    addText(*b, "line", words.line, line, tx, 34, tw, 34);
    engine::TextStyle go = style(16, pal::kInk, engine::TextAlign::Right, true);
    // Placed from the bottom edge: at height 104 it starts at 70, just below the line's box, which
    // ends at 68. A lower banner would make them overlap.
    addText(*b, "go", std::string(words.go) + " ▶", go, tx, h - 34, tw, 26);
    return b;
}

}  // namespace story
