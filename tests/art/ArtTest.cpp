// The procedural art: every cell exists and shows something, hit boxes fit the bodies,
// the creatures can be told apart, pictures are cached, and the title background has
// no holes where wider or taller screens look.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "content/art/ArtCache.h"
#include "content/art/Kusa.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"
#include "content/art/TitleArt.h"
#include "content/art/Ui.h"
#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"

using namespace content::art;
namespace pal = content::palette;

namespace {

size_t opaqueIn(const engine::Image& im, engine::Rect r) {
    size_t n = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
        for (int x = int(r.x); x < int(r.right()); ++x)
            if (im.at(x, y) >> 24) ++n;
    return n;
}

// Pixels that differ between two same-sized cells of (possibly different) images.
size_t differing(const engine::Image& a, engine::Rect ra, const engine::Image& b, engine::Rect rb) {
    size_t n = 0;
    for (int y = 0; y < int(ra.height); ++y)
        for (int x = 0; x < int(ra.width); ++x)
            if (a.at(int(ra.x) + x, int(ra.y) + y) != b.at(int(rb.x) + x, int(rb.y) + y)) ++n;
    return n;
}

bool inside(engine::Rect inner, engine::Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

}  // namespace

TEST(PibuArt, EveryCellIsInTheAtlasDistinctAndDrawn) {
    auto atlas = pibuAtlas();
    ASSERT_TRUE(atlas);
    const engine::Rect whole{0, 0, double(atlas->width), double(atlas->height)};
    std::vector<engine::Rect> seen;
    for (int no = 0; no < kPibuCount; ++no)
        for (int look = 0; look < kPibuLooks; ++look)
            for (int f = 0; f < kPibuFrames; ++f) {
                SCOPED_TRACE("no " + std::to_string(no) + " look " + std::to_string(look) + " frame " + std::to_string(f));
                engine::Rect c = pibuCell(no, PibuLook(look), f);
                EXPECT_EQ(c.width, kPibuCellSize);
                EXPECT_EQ(c.height, kPibuCellSize);
                EXPECT_TRUE(inside(c, whole));
                // a creature covers a good part of its cell
                EXPECT_GT(opaqueIn(*atlas, c), size_t(kPibuCellSize * kPibuCellSize / 4));
                for (const auto& o : seen) EXPECT_FALSE(c.intersects(o));
                seen.push_back(c);
            }
    // frames wrap, numbers clamp
    EXPECT_EQ(pibuCell(3, PibuLook::Eating, 2).x, pibuCell(3, PibuLook::Eating, 0).x);
    EXPECT_EQ(pibuCell(-5, PibuLook::Normal, 0).x, pibuCell(0, PibuLook::Normal, 0).x);
    EXPECT_EQ(pibuCell(42, PibuLook::Normal, 0).y, pibuCell(9, PibuLook::Normal, 0).y);
}

TEST(PibuArt, HitBoxSitsOnTheBodyAndCoversIt) {
    auto atlas = pibuAtlas();
    const engine::Point a = pibuAnchor();
    // the anchor lies on the vertical centre line, so mirroring keeps the body in place
    EXPECT_DOUBLE_EQ(a.x, kPibuCellSize / 2.0);
    for (int no = 0; no < kPibuCount; ++no) {
        SCOPED_TRACE("no " + std::to_string(no));
        engine::Rect box = pibuHitBoxInCell(no);
        engine::Rect local = pibuHitBox(no);
        EXPECT_TRUE(inside(box, {0, 0, double(kPibuCellSize), double(kPibuCellSize)}));
        EXPECT_DOUBLE_EQ(local.x + local.width / 2, 0.0);  // centred on the creature's position
        EXPECT_DOUBLE_EQ(local.y + local.height / 2, 0.0);
        EXPECT_DOUBLE_EQ(local.x + a.x, box.x);
        EXPECT_GE(box.width, 36);  // big enough to eat from
        engine::Rect cell = pibuCell(no, PibuLook::Normal, 0);
        engine::Rect inAtlas{cell.x + box.x, cell.y + box.y, box.width, box.height};
        // the box is mostly body ...
        EXPECT_GT(double(opaqueIn(*atlas, inAtlas)) / (box.width * box.height), 0.8);
        // ... and almost every body-coloured pixel lies in the box
        const uint32_t body = pal::kPibuBody[size_t(no)];
        size_t total = 0, within = 0;
        for (int y = 0; y < int(cell.height); ++y)
            for (int x = 0; x < int(cell.width); ++x)
                if (atlas->at(int(cell.x) + x, int(cell.y) + y) == body) {
                    ++total;
                    within += box.contains(x + 0.5, y + 0.5);
                }
        ASSERT_GT(total, 200u);
        EXPECT_GT(double(within) / double(total), 0.95);
    }
}

TEST(PibuArt, CreaturesLooksAndFramesDiffer) {
    auto atlas = pibuAtlas();
    const double cellPixels = kPibuCellSize * kPibuCellSize;
    for (int a = 0; a < kPibuCount; ++a)
        for (int b = a + 1; b < kPibuCount; ++b) {
            size_t d = differing(*atlas, pibuCell(a, PibuLook::Normal, 0), *atlas, pibuCell(b, PibuLook::Normal, 0));
            EXPECT_GT(d / cellPixels, 0.2) << "creatures " << a << " and " << b << " look alike";
        }
    for (int no = 0; no < kPibuCount; ++no) {
        for (int look = 0; look < kPibuLooks; ++look) {
            // every look animates
            EXPECT_GT(differing(*atlas, pibuCell(no, PibuLook(look), 0), *atlas, pibuCell(no, PibuLook(look), 1)), 20u)
                << "no " << no << " look " << look;
            // and each look shows a different face from the others
            for (int other = look + 1; other < kPibuLooks; ++other)
                EXPECT_GT(differing(*atlas, pibuCell(no, PibuLook(look), 0), *atlas, pibuCell(no, PibuLook(other), 0)), 20u)
                    << "no " << no << " looks " << look << "/" << other;
        }
    }
}

TEST(PibuArt, LargeAndIconMatchTheLawnSprite) {
    auto atlas = pibuAtlas();
    for (int no : {0, 4, 9}) {
        auto big = pibuLarge(no);
        ASSERT_EQ(big->width, kPibuLargeSize);
        ASSERT_EQ(big->height, kPibuLargeSize);
        // the large picture is the lawn sprite scaled: sample design-pixel centres
        const int k = kPibuLargeScale / kPibuScale;
        engine::Rect c = pibuCell(no, PibuLook::Normal, 0);
        for (int y = 1; y < kPibuCellSize; y += 7)
            for (int x = 1; x < kPibuCellSize; x += 5)
                EXPECT_EQ(big->at(x * k, y * k), atlas->at(int(c.x) + x, int(c.y) + y));
        auto icon = pibuIcon(no);
        EXPECT_EQ(icon->width, kPibuIconSize);
        EXPECT_GT(opaqueIn(*icon, {0, 0, double(icon->width), double(icon->height)}), size_t(kPibuIconSize * 6));
    }
}

TEST(ArtCache, SameCallGivesTheSamePicture) {
    EXPECT_EQ(pibuAtlas(), pibuAtlas());
    EXPECT_EQ(pibuLarge(3, PibuLook::Tapped, 1), pibuLarge(3, PibuLook::Tapped, 1));
    EXPECT_NE(pibuLarge(3, PibuLook::Tapped, 1), pibuLarge(3, PibuLook::Tapped, 0));
    EXPECT_EQ(pibuIcon(7), pibuIcon(7));
    EXPECT_EQ(kusaBD1(), kusaBD1());
    EXPECT_EQ(kusaBD2(), kusaBD2());
    EXPECT_EQ(tensuuImage(3), tensuuImage(3));
    EXPECT_NE(tensuuImage(3), tensuuImage(1));
    EXPECT_EQ(titleBackground(), titleBackground());
    EXPECT_EQ(titleLogo(), titleLogo());
    EXPECT_EQ(titleLoadingAtlas(), titleLoadingAtlas());
    for (int b = 0; b < 5; ++b) EXPECT_EQ(titleButton(TitleButton(b)), titleButton(TitleButton(b)));
    EXPECT_EQ(uiPanel(200, 100), uiPanel(200, 100));
    EXPECT_NE(uiPanel(200, 100), uiPanel(200, 100, UiColor::Pink));
    EXPECT_NE(uiPanel(200, 100), uiPanel(202, 100));
    EXPECT_EQ(uiButton(120, 56, UiColor::Sky, true), uiButton(120, 56, UiColor::Sky, true));
    EXPECT_EQ(uiDialogFrame(400, 300), uiDialogFrame(400, 300));
}

TEST(KusaArt, TuftsFitTheGridAndTheFeverOneStandsOut) {
    auto k1 = kusaBD1(), k2 = kusaBD2();
    for (const auto& k : {k1, k2}) {
        EXPECT_EQ(k->width, kKusaWidth);
        EXPECT_EQ(k->height, kKusaHeight);
        EXPECT_GT(opaqueIn(*k, {0, 0, double(k->width), double(k->height)}), size_t(kKusaWidth * kKusaHeight / 5));
    }
    // the fever tuft is golden: much more red in it than in the green one
    auto red = [](const engine::Image& im) {
        double sum = 0;
        for (uint32_t c : im.pixels) sum += double((c >> 16) & 255) * double(c >> 24) / 255.0;
        return sum;
    };
    EXPECT_GT(red(*k2), 2 * red(*k1));
    // the pop-up digits grow with the number of digits
    EXPECT_GT(tensuuImage(12345)->width, tensuuImage(3)->width);
    EXPECT_EQ(tensuuImage(-4), tensuuImage(0));
}

TEST(KusaArt, PopUpRisesAndFadesOverItsSixteenFrames) {
    EXPECT_FALSE(tensuuPose(1).visible);
    double lastDy = 0, lastAlpha = 1;
    for (int f = 2; f <= kTensuuFrames; ++f) {
        TensuuPose p = tensuuPose(f);
        EXPECT_TRUE(p.visible) << f;
        EXPECT_LT(p.dy, 0) << f;
        EXPECT_LE(p.dy, lastDy) << f;  // never sinks back
        EXPECT_LE(p.alpha, lastAlpha) << f;
        lastDy = p.dy;
        lastAlpha = p.alpha;
    }
    EXPECT_EQ(tensuuPose(2).alpha, 1.0);
    EXPECT_LT(tensuuPose(kTensuuFrames).alpha, 0.2);
    EXPECT_FALSE(tensuuPose(kTensuuFrames + 1).visible);
}

TEST(TitleArt, BackgroundCoversEveryScreenWithoutHoles) {
    auto bg = titleBackground();
    ASSERT_EQ(bg->width, kTitleBgWidth);
    ASSERT_EQ(bg->height, kTitleBgHeight);
    // the 640 × 960 stage sits in the middle of the largest visible area
    EXPECT_EQ(-kTitleBgX * 2 + 640, kTitleBgWidth);
    EXPECT_EQ(-kTitleBgY * 2 + 960, kTitleBgHeight);
    for (uint32_t c : bg->pixels) ASSERT_EQ(c >> 24, 0xFFu);
    // sky at the very top, lawn at the very bottom: what a tall screen shows more of
    uint32_t top = bg->at(kTitleBgWidth / 2, 0), bottom = bg->at(kTitleBgWidth / 2, kTitleBgHeight - 1);
    EXPECT_GT(top & 0xFF, (top >> 8) & 0xFF);            // blue above green
    EXPECT_GT((bottom >> 8) & 0xFF, bottom & 0xFF);      // green above blue
}

TEST(TitleArt, ControlsAndPromptsAreDrawnAndPlacedOnTheStage) {
    const TitleLayout& l = titleLayout();
    struct Piece {
        const char* name;
        engine::ImageRef image;
        engine::Point at;
    };
    const Piece pieces[] = {
        {"logo", titleLogo(), l.logo},
        {"tagline", titleTagline(), l.tagline},
        {"prompt", titleStartPrompt(), l.startPrompt},
        {"sound", titleButton(TitleButton::SoundOn), l.soundBtn},
        {"line", titleButton(TitleButton::Line), l.lineBtn},
        {"osusume", titleButton(TitleButton::Osusume), l.osusumeBtn},
        {"privacy", titleButton(TitleButton::Privacy), l.pBtn},
    };
    const engine::Rect stage{0, 0, 640, 960};
    std::vector<engine::Rect> controls;
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.name);
        engine::Rect r{p.at.x, p.at.y, double(p.image->width), double(p.image->height)};
        EXPECT_TRUE(inside(r, stage));
        EXPECT_GT(opaqueIn(*p.image, {0, 0, r.width, r.height}), size_t(r.width * r.height / 3));
        if (std::string(p.name) != "logo" && std::string(p.name) != "tagline" && std::string(p.name) != "prompt")
            controls.push_back(r);
    }
    // no two controls overlap, and none of them lies in the start area
    for (size_t i = 0; i < controls.size(); ++i) {
        EXPECT_FALSE(controls[i].intersects(l.startTap)) << i;
        for (size_t j = i + 1; j < controls.size(); ++j) EXPECT_FALSE(controls[i].intersects(controls[j])) << i << " " << j;
    }
    EXPECT_GT(differing(*titleButton(TitleButton::SoundOn), {0, 0, double(titleButton(TitleButton::SoundOn)->width),
                                                              double(titleButton(TitleButton::SoundOn)->height)},
                        *titleButton(TitleButton::SoundMuted), {0, 0, double(titleButton(TitleButton::SoundOn)->width),
                                                                 double(titleButton(TitleButton::SoundOn)->height)}),
              50u);
    for (int f = 0; f < kTitleLoadingFrames; ++f)
        EXPECT_GT(opaqueIn(*titleLoadingAtlas(), titleLoadingCell(f)), 500u) << f;
}

TEST(TitleArt, TitlePictureLetsTapsFallThroughAndTheClipsPlay) {
    engine::SteppedClock clock(1'750'000'000'000);
    engine::Runtime rt(clock, 1);
    auto& root = rt.stage().root();
    auto tap = engine::Shape::rect(640, 960, 0x01000000);
    tap->name = "startTap";
    root.addChild(tap);
    auto pic = makeTitlePicture();
    root.addChild(pic);
    auto sound = makeSoundButton();
    root.addChild(sound);
    auto loading = makeLoading();
    root.addChild(loading);
    ASSERT_NE(pic->getChildByName("haikei"), nullptr);
    ASSERT_NE(pic->getChildByName("logo"), nullptr);
    auto* pibu = pic->getChildByName("pibu");
    ASSERT_NE(pibu, nullptr);
    // a tap on the big creature reaches the start area beneath
    engine::Point onPibu = pibu->localToGlobal({kPibuLargeSize / 2.0, kPibuLargeSize / 2.0});
    EXPECT_EQ(rt.stage().hitTarget(onPibu.x, onPibu.y), tap.get());
    // the sound button shows its two looks on frames 1 and 2
    auto* face = dynamic_cast<engine::Bitmap*>(sound->getChildAt(0));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->image(), titleButton(TitleButton::SoundOn));
    sound->gotoAndStop(2);
    EXPECT_EQ(face->image(), titleButton(TitleButton::SoundMuted));
    sound->gotoAndStop(1);
    EXPECT_EQ(face->image(), titleButton(TitleButton::SoundOn));
    // the creature bounces and the loading creature hops on their own timelines
    auto* clip = pibu->asMovieClip();
    ASSERT_NE(clip, nullptr);
    auto* hop = dynamic_cast<engine::Bitmap*>(loading->getChildAt(0));
    std::set<double> cells;
    for (int i = 0; i < 24; ++i) {
        clock.stepFrame();
        rt.step();
        cells.insert(hop->source().x * 10000 + hop->source().y);
    }
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(cells.size(), size_t(kTitleLoadingFrames));
}

TEST(PixelFont, KnowsEveryWordTheArtWrites) {
    for (const char* s : {"わらうと くさが はえる", "タップしてスタート", "おすすめ", "プライバシー", "LINE", "+0123456789", "ぴぶ"})
        EXPECT_TRUE(pixelTextKnows(s)) << s;
    EXPECT_FALSE(pixelTextKnows("漢"));
    // voiced kana are their plain glyph plus a mark: same width, more ink
    EXPECT_EQ(pixelTextWidth("が"), pixelTextWidth("か"));
    Pix plain(10, 12), voiced(10, 12);
    drawPixelText(plain, 0, 3, "か", 0xFFFFFFFF);
    drawPixelText(voiced, 0, 3, "が", 0xFFFFFFFF);
    EXPECT_GT(voiced.opaqueCount(), plain.opaqueCount());
    // broken UTF-8 is drawn as blanks, never read past the end
    EXPECT_GT(pixelTextWidth(std::string("A\xE3\x81", 3)), pixelTextWidth("A"));
    EXPECT_FALSE(pixelTextKnows(std::string("\xFF", 1)));
}

TEST(PixelToolkit, OutlineNineSliceAtlasAndScale) {
    Pix p(5, 5);
    p.put(2, 2, 0xFFFF0000);
    p.outline(0xFF000000);
    EXPECT_EQ(p.opaqueCount(), 5u);  // the four neighbours, round rather than square
    EXPECT_EQ(p.get(1, 1), 0u);
    EXPECT_EQ(p.get(2, 1), 0xFF000000u);

    // nine-slice keeps the corners whatever the size, and repeats the middle
    Pix src(5, 5, 0xFF00FF00);
    src.put(0, 0, 0xFFFF0000);
    src.put(4, 4, 0xFF0000FF);
    Pix big = nineSlice(src, 2, 2, 2, 2, 17, 9);
    EXPECT_EQ(big.width(), 17);
    EXPECT_EQ(big.get(0, 0), 0xFFFF0000u);
    EXPECT_EQ(big.get(16, 8), 0xFF0000FFu);
    EXPECT_EQ(big.get(8, 4), 0xFF00FF00u);
    EXPECT_EQ(nineSlice(src, 2, 2, 2, 2, 1, 1).width(), 4);

    // the atlas keeps every picture intact and apart
    AtlasBuilder atlas(64, 2);
    std::vector<engine::Image> ims;
    for (int i = 0; i < 12; ++i) ims.emplace_back(7 + i, 5 + i % 4, engine::argb(255, 10 * i, 0, 0));
    for (const auto& im : ims) atlas.add(im);
    auto out = atlas.build();
    EXPECT_LE(out->width, 64);
    for (size_t i = 0; i < ims.size(); ++i) {
        const engine::Rect r = atlas.rects()[i];
        EXPECT_EQ(r.width, ims[i].width);
        EXPECT_EQ(out->at(int(r.x), int(r.y)), ims[i].at(0, 0));
        EXPECT_EQ(out->at(int(r.right()) - 1, int(r.bottom()) - 1), ims[i].at(0, 0));
        for (size_t j = i + 1; j < ims.size(); ++j) EXPECT_FALSE(r.intersects(atlas.rects()[j]));
    }

    engine::Image up = upscale(ims[0], 3);
    EXPECT_EQ(up.width, ims[0].width * 3);
    EXPECT_EQ(up.at(20, 14), ims[0].at(6, 4));
}

TEST(PixelToolkit, KeepOpaqueDropsEverySeeThroughPixel) {
    Pix p(3, 1);
    p.put(0, 0, 0xFF112233);
    p.put(1, 0, 0x80112233);
    p.put(2, 0, 0xFE445566);
    p.keepOpaque();
    EXPECT_EQ(p.get(0, 0), 0xFF112233u);
    EXPECT_EQ(p.get(1, 0), 0u);
    EXPECT_EQ(p.get(2, 0), 0u);

    // the lawn creature stands on a half-clear shadow; its menu icon has none
    const Pix lawn = pibuPix(0, PibuLook::Normal, 0);
    bool lawnHasShadow = false;
    for (uint32_t c : lawn.pixels()) lawnHasShadow |= (c >> 24) != 0 && (c >> 24) != 0xFF;
    EXPECT_TRUE(lawnHasShadow);
    for (uint32_t c : pibuIcon(0)->pixels) EXPECT_TRUE((c >> 24) == 0 || (c >> 24) == 0xFF);
}

TEST(UiKit, PicturesHaveTheAskedSizeAndLabelAreasFit) {
    for (auto [w, h] : {std::pair{200, 100}, {61, 47}, {600, 40}}) {
        auto p = uiPanel(w, h);
        EXPECT_EQ(p->pointWidth(), (w + 1) / 2 * 2);
        EXPECT_EQ(p->pointHeight(), (h + 1) / 2 * 2);
        EXPECT_EQ(p->pixelSize, 2);                            // kept in design pixels
        EXPECT_EQ(p->at(0, 0) >> 24, 0u);                      // rounded corner
        EXPECT_EQ(p->at(p->width / 2, p->height / 2) >> 24, 0xFFu);  // solid middle
    }
    auto up = uiButton(160, 64, UiColor::Yellow), down = uiButton(160, 64, UiColor::Yellow, true);
    EXPECT_EQ(up->width, down->width);
    EXPECT_EQ(up->height, down->height);
    engine::Rect a = uiButtonLabelArea(160, 64), b = uiButtonLabelArea(160, 64, true);
    EXPECT_GT(b.y, a.y);  // the pressed face sits lower
    EXPECT_TRUE(inside(a, {0, 0, 160, 64}));
    DialogLayout d = uiDialogLayout(420, 300);
    EXPECT_TRUE(inside(d.title, {0, 0, 420, 300}));
    EXPECT_TRUE(inside(d.body, {0, 0, 420, 300}));
    EXPECT_FALSE(d.title.intersects(d.body));
    EXPECT_GT(d.closeBtn.x + kUiCloseSize, 420);  // overlaps the corner
}

TEST(ArtCache, ForgetsOnlyWhatNothingElseHolds) {
    ArtCache<int> cache;
    int made = 0;
    auto make = [&] {
        ++made;
        return std::make_shared<const engine::Image>(2, 2, 0xFF112233u);
    };
    engine::ImageRef shown = cache.get(1, make);
    cache.get(2, make);  // shown a moment, then let go
    EXPECT_EQ(cache.get(1, make), shown);  // made once
    EXPECT_EQ(made, 2);

    EXPECT_GE(forgetUnusedArt(), 1u);  // every cache, this one among them
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.get(1, make), shown);  // still on show: kept
    const engine::ImageRef again = cache.get(2, make);
    EXPECT_EQ(made, 3);  // made anew, the same pixels
    EXPECT_EQ(again->pixels, shown->pixels);
}
