// The dungeon's actor pictures: every enemy, boss, bullet and frame exists at its size and
// is made once, the looks of one actor line up, stages and looks can be told apart, the
// creature's hit box sits on its body and the animations move.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/art/BattleEffects.h"
#include "content/art/Bosses.h"
#include "content/art/Bullets.h"
#include "content/art/DungeonBackgrounds.h"
#include "content/art/Enemies.h"
#include "content/art/PibuBattle.h"

using namespace content::art;

namespace {

// Pixels are packed 0xAARRGGBB, and one counts as soon as its alpha byte is not zero, so
// half-clear shadows and glows count too. The result is in image pixels, not stage points.
size_t opaqueCount(const engine::Image& im) {
    size_t n = 0;
    for (uint32_t c : im.pixels) n += (c >> 24) != 0;
    return n;
}

// Which pixels are drawn, as a comparable value.
std::vector<bool> mask(const engine::Image& im) {
    // Colour is dropped on purpose: two pictures with one outline in different colours give equal
    // masks, so a mere recolouring does not pass as a new shape. Pictures with different pixel
    // counts can never be equal here, as the vectors differ in length.
    std::vector<bool> m(im.pixels.size());
    for (size_t i = 0; i < m.size(); ++i) m[i] = (im.pixels[i] >> 24) != 0;
    return m;
}

bool sameSize(const engine::Image& a, const engine::Image& b) { return a.width == b.width && a.height == b.height; }

// A null reference gives false, so a missing picture is not mistaken for an empty one.
bool isEmpty(const engine::ImageRef& im) { return im && opaqueCount(*im) == 0; }

// The picture's size on the stage, in points.
void expectSizeIn(const engine::Image& im, int lo, int hi) {
    // Both sides must lie in the same range, ends included. Points are used rather than pixels
    // because a picture may be stored with pixels larger than one point.
    EXPECT_GE(im.pointWidth(), lo);
    EXPECT_LE(im.pointWidth(), hi);
    EXPECT_GE(im.pointHeight(), lo);
    EXPECT_LE(im.pointHeight(), hi);
}

// The mean colour of the fully opaque pixels, as (r, g, b).
std::array<double, 3> meanColour(const engine::Image& im) {
    std::array<double, 3> sum{};
    int n = 0;
    for (uint32_t c : im.pixels) {
        // Soft edges and shadows are left out, since the colour they show depends on what lies
        // beneath them.
        if ((c >> 24) != 0xFF) continue;
        sum[0] += (c >> 16) & 255;
        sum[1] += (c >> 8) & 255;
        sum[2] += c & 255;
        ++n;
    }
    // A picture without a single opaque pixel divides by 1 instead of 0 and comes out as black.
    for (double& v : sum) v /= std::max(1, n);
    return sum;
}

}  // namespace

TEST(EnemyArt, EveryKindAndLookIsDrawnAtItsSizeAndMadeOnce) {
    for (int kind = 0; kind < kTekiKinds; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const engine::ImageRef normal = tekiArt(kind);
        ASSERT_TRUE(normal);
        // The two size ranges do not overlap, so a strong kind drawn at an ordinary kind's size
        // fails here.
        if (tekiIsStrong(kind)) {
            expectSizeIn(*normal, 130, 150);
        } else {
            expectSizeIn(*normal, 80, 100);
        }
        for (TekiLook look : {TekiLook::Normal, TekiLook::Hurt, TekiLook::Alt}) {
            const engine::ImageRef im = tekiArt(kind, look);
            ASSERT_TRUE(im);
            // This compares the references, not the pixels: a second call must hand back the very
            // same picture object.
            EXPECT_EQ(im, tekiArt(kind, look));
            EXPECT_TRUE(sameSize(*im, *normal));
            EXPECT_GT(opaqueCount(*im), size_t(im->width * im->height / 5));
            // Normal goes through the loop for the checks above, but it would of course equal
            // itself here.
            if (look != TekiLook::Normal) {
                EXPECT_NE(im->pixels, normal->pixels);
            }
        }
    }
    // Kinds outside the range clamp to the nearest end, and the look asked for is kept while the
    // kind is clamped.
    EXPECT_EQ(tekiArt(-4), tekiArt(0));
    EXPECT_EQ(tekiArt(kTekiKinds + 3, TekiLook::Alt), tekiArt(kTekiKinds - 1, TekiLook::Alt));
}

TEST(EnemyArt, EachStagesStrongKindIsTheLargestAndNoTwoKindsLookAlike) {
    for (int stage = 1; stage <= 10; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // Kinds count from 0, three to a stage with the strong one last: stage 1 has 0, 1 and the
        // strong 2, stage 10 has 27, 28 and the strong 29.
        const auto& strong = *tekiArt(3 * stage - 1);
        for (int k : {3 * stage - 3, 3 * stage - 2}) {
            EXPECT_FALSE(tekiIsStrong(k));
            EXPECT_GT(strong.width, tekiArt(k)->width);
            EXPECT_GT(opaqueCount(strong), opaqueCount(*tekiArt(k)));
        }
    }
    // Equal masks collapse into one entry, so the set reaches the full count only when every
    // silhouette is different.
    std::set<std::vector<bool>> shapes;
    for (int kind = 0; kind < kTekiKinds; ++kind) shapes.insert(mask(*tekiArt(kind)));
    EXPECT_EQ(shapes.size(), size_t(kTekiKinds));
}

TEST(BossArt, EveryStageAndLookIsTheSameSizeMadeOnceAndDistinct) {
    std::set<std::vector<bool>> shapes;
    for (int stage = 1; stage <= 10; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const engine::ImageRef normal = bossArt(stage);
        ASSERT_TRUE(normal);
        expectSizeIn(*normal, 280, 320);
        EXPECT_GT(opaqueCount(*normal), size_t(normal->width * normal->height / 3));
        // Normal is the picture the other looks are measured against, so only these two are looped
        // over.
        for (BossLook look : {BossLook::NearDeath, BossLook::Alt}) {
            const engine::ImageRef im = bossArt(stage, look);
            ASSERT_TRUE(im);
            EXPECT_EQ(im, bossArt(stage, look));
            EXPECT_TRUE(sameSize(*im, *normal));
            EXPECT_NE(im->pixels, normal->pixels);
        }
        shapes.insert(mask(*normal));
    }
    EXPECT_EQ(shapes.size(), 10u);
    // Stages count from 1 and clamp at both ends: 0 gives stage 1 and 11 gives stage 10, with the
    // look kept.
    EXPECT_EQ(bossArt(0), bossArt(1));
    EXPECT_EQ(bossArt(11, BossLook::NearDeath), bossArt(10, BossLook::NearDeath));
}

TEST(BulletArt, EveryPictureIsSmallDrawnMadeOnceAndTheBossBulletsDiffer) {
    std::set<std::vector<uint32_t>> bossBullets;
    for (int bd = 1; bd <= kBulletKinds; ++bd) {
        SCOPED_TRACE("BulBD" + std::to_string(bd));
        const engine::ImageRef im = bulletArt(bd);
        ASSERT_TRUE(im);
        EXPECT_EQ(im, bulletArt(bd));
        expectSizeIn(*im, 12, 40);
        EXPECT_GT(opaqueCount(*im), 30u);
        // Whole pixels are compared here, not masks, so boss bullets of one shape may differ by
        // colour alone.
        if (bd >= 8) bossBullets.insert(im->pixels);
    }
    EXPECT_EQ(bossBullets.size(), 10u);
    // the commonest shot is a round orb of about 18 points
    const auto& orb = *bulletArt(1);
    EXPECT_EQ(orb.width, orb.height);
    EXPECT_NEAR(orb.width, 18, 4);
    // Unlike enemy kinds, bullet numbers do not clamp: one past the last falls back to the first
    // picture, not to the last.
    for (int bad : {0, -1, kBulletKinds + 1}) EXPECT_EQ(bulletArt(bad), bulletArt(1));
}

TEST(BulletArt, TheCreaturesShotsLookNothingLikeTheEnemies) {
    const engine::ImageRef shot = pibuBulletArt();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot, pibuBulletArt());
    EXPECT_NEAR(shot->width, 24, 4);
    EXPECT_NEAR(shot->height, 12, 4);
    const auto mine = meanColour(*shot);
    for (int bd = 1; bd <= kBulletKinds; ++bd) {
        const auto theirs = meanColour(*bulletArt(bd));
        // The straight-line distance between the two mean colours in RGB. With 0 to 255 per
        // channel the largest possible is about 442, and a difference in one channel alone would
        // have to exceed 100 steps.
        const double d = std::hypot(mine[0] - theirs[0], mine[1] - theirs[1], mine[2] - theirs[2]);
        EXPECT_GT(d, 100) << "BulBD" << bd;
    }
    // the thrown w: one picture per background, any other number gets the first
    const engine::ImageRef w1 = wBulletArt(1), w2 = wBulletArt(2);
    ASSERT_TRUE(w1 && w2);
    expectSizeIn(*w1, 30, 42);
    EXPECT_TRUE(sameSize(*w1, *w2));
    EXPECT_NE(w1->pixels, w2->pixels);
    EXPECT_EQ(wBulletArt(3), w1);
    EXPECT_EQ(wBulletArt(1), w1);
}

namespace {
// How a picture stands out from a backdrop's mean colour, each point of it as laid over
// that colour, by its luminance contrast ratio (1 = none, 21 = black on white).
struct Standout {
    double strength = 0;    // the sum over its points of log(contrast): how much it shows in all
    double clearShare = 0;  // the share of its box at a contrast of 3 or more
};
Standout standout(const engine::Image& im, const engine::Image& backdrop) {
    // Undoes the sRGB curve, since luminance has to be summed from linear light. A channel of 255
    // becomes 1, while 128 becomes only about 0.22.
    auto linear = [](double c) {
        c /= 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto luminance = [&](const std::array<double, 3>& c) {
        return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
    };
    // k runs 0, 1, 2 for red, green, blue, which shifts by 16, 8 and 0 bits.
    auto channel = [](uint32_t c, int k) { return double((c >> (16 - 8 * k)) & 255); };
    std::array<double, 3> bg{};
    for (uint32_t c : backdrop.pixels)
        for (int k = 0; k < 3; ++k) bg[size_t(k)] += channel(c, k);
    // The backdrop must have at least one pixel. Its alpha is ignored, so it is taken as solid.
    for (double& v : bg) v /= double(backdrop.pixels.size());
    const double lb = luminance(bg);
    // One stored pixel covers pixelSize × pixelSize points, 4 for a size of 2, so coarse and fine
    // pictures are weighed by the area they fill on the stage.
    const double points = double(im.pixelSize) * im.pixelSize;
    Standout s;
    for (uint32_t c : im.pixels) {
        const double a = (c >> 24) / 255.0;
        std::array<double, 3> over{};
        // A fully clear pixel becomes the backdrop itself: its ratio is 1 and its log 0, so it
        // adds nothing to the strength, yet it still counts in the box and lowers clearShare.
        for (int k = 0; k < 3; ++k) over[size_t(k)] = channel(c, k) * a + bg[size_t(k)] * (1 - a);
        const double l = luminance(over);
        // Taking the larger over the smaller treats darker and lighter pixels alike. The 0.05
        // keeps black from dividing by zero and sets the top of the scale: white on black is 1.05
        // / 0.05 = 21.
        const double ratio = (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05);
        s.strength += std::log(ratio) * points;
        s.clearShare += ratio >= 3 ? 1 : 0;
    }
    s.clearShare /= double(im.pixels.size());
    return s;
}
}  // namespace

TEST(BulletArt, TheCreaturesShotsReadAsClearlyAsTheEnemiesOnBothBackdrops) {
    for (int look = 1; look <= kDungeonLooks; ++look) {
        SCOPED_TRACE("backdrop " + std::to_string(look));
        const engine::Image& backdrop = *dungeonTile(look);
        const Standout mine = standout(*pibuBulletArt(), backdrop);
        const Standout orb = standout(*bulletArt(1), backdrop);  // the enemies' commonest shot
        // In its smaller box it shows at least as much as the enemies' orb, and it fills
        // that box instead of being a speck in it.
        EXPECT_GE(mine.strength, orb.strength);
        EXPECT_GE(mine.clearShare, 0.75);
    }
}

TEST(PibuBattleArt, EveryCreatureLookAndFrameSharesItsAnchorAndHitBoxSitsOnTheBody) {
    const engine::Point a = pibuBattleAnchor();
    const engine::ImageRef first = pibuBattleArt(0, false, 0);
    ASSERT_TRUE(first);
    expectSizeIn(*first, 64, 110);
    std::set<std::vector<uint32_t>> creatures;
    for (int no = 0; no < 10; ++no) {
        const engine::Rect box = pibuBattleHitBox(no);
        // The box is centred on the anchor, so its coordinates are offsets from there and need the
        // anchor added before they address a pixel.
        EXPECT_DOUBLE_EQ(box.x, -box.width / 2);
        EXPECT_DOUBLE_EQ(box.y, -box.height / 2);
        EXPECT_GE(box.width, 30);
        EXPECT_GE(box.height, 30);
        for (bool eating : {false, true})
            for (int frame : {0, 1}) {
                SCOPED_TRACE("no " + std::to_string(no) + (eating ? " eating" : " normal") + " frame " +
                             std::to_string(frame));
                const engine::ImageRef im = pibuBattleArt(no, eating, frame);
                ASSERT_TRUE(im);
                // Frames alternate between two pictures, so frame + 2 must return the same object.
                EXPECT_EQ(im, pibuBattleArt(no, eating, frame + 2));
                EXPECT_TRUE(sameSize(*im, *first));
                // the box's corners, placed on the anchor, land on the drawn body
                for (double fx : {0.0, 1.0})
                    for (double fy : {0.0, 1.0}) {
                        // The - 1 keeps the far corners on the last pixel inside the box: a width
                        // of 30 runs from a.x - 15 to a.x + 14.
                        const int x = int(a.x + box.x + fx * (box.width - 1)), y = int(a.y + box.y + fy * (box.height - 1));
                        // This stops the test before at() is asked for a pixel outside the
                        // picture.
                        ASSERT_TRUE(im->inside(x, y));
                        EXPECT_EQ(im->at(x, y) >> 24, 0xFFu) << "corner " << x << "," << y;
                    }
            }
        EXPECT_NE(pibuBattleArt(no, true, 0)->pixels, pibuBattleArt(no, false, 0)->pixels);
        EXPECT_NE(pibuBattleArt(no, false, 1)->pixels, pibuBattleArt(no, false, 0)->pixels);
        creatures.insert(pibuBattleArt(no, false, 0)->pixels);
    }
    EXPECT_EQ(creatures.size(), 10u);
    // The creature number clamps while the frame wraps: -1 gives creature 0, but frame -1 is odd
    // and gives frame 1.
    EXPECT_EQ(pibuBattleArt(-1, false, -1), pibuBattleArt(0, false, 1));
    EXPECT_EQ(pibuBattleArt(12, true, 0), pibuBattleArt(9, true, 0));
}

TEST(BattleEffectArt, TheKeyItemLoopsThroughMovingFrames) {
    std::set<std::vector<uint32_t>> frames;
    for (int f = 1; f <= kKeyItemFrames; ++f) {
        const engine::ImageRef im = keyItemFrame(f);
        ASSERT_TRUE(im);
        EXPECT_EQ(im, keyItemFrame(f));
        expectSizeIn(*im, 80, 100);
        EXPECT_GT(opaqueCount(*im), 300u);
        frames.insert(im->pixels);
    }
    // The loop may show a picture more than once, as long as at least half as many different ones
    // remain.
    EXPECT_GE(frames.size(), size_t(kKeyItemFrames / 2));
    // Frames count from 1 and wrap in both directions: one past the last is the first, and 0 is
    // the last.
    EXPECT_EQ(keyItemFrame(kKeyItemFrames + 1), keyItemFrame(1));
    EXPECT_EQ(keyItemFrame(0), keyItemFrame(kKeyItemFrames));
}

TEST(BattleEffectArt, DeathEffectsRestEmptyOnFrameOneAndBurstFromFrameTwo) {
    struct Effect {
        const char* name;
        engine::ImageRef (*frame)(int);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. They fix the
    // background number, which lets all three effects share one signature.
    const Effect effects[] = {{"enemy", tekiDelEffFrame},
                              {"creature on 1", [](int f) { return pibuDelEffFrame(1, f); }},
                              {"creature on 2", [](int f) { return pibuDelEffFrame(2, f); }}};
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.name);
        // Numbers on either side of the range give the same resting picture as frame 1, a single
        // clear pixel, rather than wrapping into the burst.
        for (int f : {1, 0, kDelEffFrames + 1}) {
            const engine::ImageRef im = e.frame(f);
            ASSERT_TRUE(im);
            EXPECT_EQ(im->width, 1);
            EXPECT_EQ(im->height, 1);
            EXPECT_TRUE(isEmpty(im));
        }
        // It starts empty, so frame 2 passes its comparison. After that each frame is held against
        // the one just before it, and a burst that stands still for a frame fails.
        std::vector<uint32_t> previous;
        for (int f = 2; f <= kDelEffFrames - 1; ++f) {
            const engine::ImageRef im = e.frame(f);
            ASSERT_TRUE(im);
            EXPECT_EQ(im, e.frame(f));
            expectSizeIn(*im, 140, 180);
            EXPECT_FALSE(isEmpty(im)) << "frame " << f;
            EXPECT_NE(im->pixels, previous) << "frame " << f;
            previous = im->pixels;
        }
    }
    EXPECT_NE(pibuDelEffFrame(1, 6)->pixels, pibuDelEffFrame(2, 6)->pixels);
    // An unknown background number falls back to the first, as with the thrown w.
    EXPECT_EQ(pibuDelEffFrame(7, 6), pibuDelEffFrame(1, 6));
}
