/*
 * Draws the home scene's pictures in code as small pixel canvases, turns them into shared
 * read-only images and wraps those in display objects magnified by kPx. Pictures are drawn on
 * first use and then kept: fixed ones in local statics, those that depend on arguments in caches
 * behind a mutex, and the closing iris in a cache inside its own object. Clips with several states
 * choose a picture by frame number, either through showOnFrames or by overriding showFrame. The
 * dungeon transition at the end works out its whole pose from the frame number, so its timings are
 * tied together across one method. Its constructor must have built the children before a frame
 * from 2 on is shown.
 */
#include "game/home/HomeArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"
#include "engine/TextField.h"

namespace homeart {
namespace pal = content::palette;
using content::art::Pix;
using content::art::mix;
using content::art::shade;
using content::art::tintLight;
using content::art::withAlpha;

namespace {

using content::art::Scatter;

// Moves the picture into shared, constant storage, so one drawing can serve many bitmaps and a
// cache at once.
engine::ImageRef share(engine::Image img) { return std::make_shared<const engine::Image>(std::move(img)); }
engine::ImageRef share(const Pix& p, int scale = 1) { return share(p.toImage(scale)); }

// Position is in the parent's units while the picture is in art pixels, so callers pass kPx as the
// scale to bring the two together.
std::shared_ptr<engine::Bitmap> bitmapAt(engine::ImageRef img, double x, double y, double scale = 1) {
    auto b = std::make_shared<engine::Bitmap>(std::move(img));
    b->x = x;
    b->y = y;
    b->scaleX = b->scaleY = scale;
    return b;
}

// Vertical bands from `top` to `bottom` colour with a checker dither on each seam, the
// pixel-art way of drawing a gradient.
void bands(Pix& p, uint32_t top, uint32_t bottom, int count) {
    const int h = p.height();
    for (int y = 0; y < h; ++y) {
        // t runs from 0 to count down the picture; the two max calls avoid dividing by zero for a
        // one-row picture or a single band. With 101 rows and 5 bands, row 50 gives t = 2.5, so
        // band 2, halfway between the colours.
        double t = double(y) / std::max(1, h - 1) * count;
        // The last row reaches t = count exactly, which would be one band too many without the
        // clamp.
        int band = std::min(count - 1, int(t));
        double frac = t - band;
        uint32_t c0 = mix(top, bottom, double(band) / std::max(1, count - 1));
        uint32_t c1 = mix(top, bottom, double(std::min(count - 1, band + 1)) / std::max(1, count - 1));
        for (int x = 0; x < p.width(); ++x) {
            // The last fifth of a band swaps every second pixel for the next band's colour. With
            // 101 rows and 5 bands, that is rows 17 to 19 before the seam at row 20. In the bottom
            // band c1 equals c0, so the dither disappears there.
            bool dither = frac > 0.8 && ((x + y) & 1);
            p.put(x, y, dither ? c1 : c0);
        }
    }
}

// A soft pixel cloud of overlapping puffs, lit from above.
void cloud(Pix& p, int cx, int cy, int size) {
    // The cloud gets a canvas of its own, so that the recolouring and the outline work on its
    // puffs and not on the sky already painted. Size 14 gives 60 × 32 pixels, with shade below row
    // 23.
    Pix c(size * 4 + 4, size * 2 + 4);
    const double puffs[][3] = {{0.9, 1.2, 0.7}, {1.8, 0.8, 0.9}, {2.8, 1.1, 0.75}, {1.6, 1.4, 0.8}, {2.3, 1.5, 0.7}};
    for (auto& f : puffs) c.circle(2 + f[0] * size, 2 + f[1] * size, f[2] * size, pal::kCloud);
    c.recolorWhere(pal::kCloud, pal::kCloudShade, [&](int, int y) { return y > 2 + size * 1.5; });
    c.outline(tintLight(pal::kSkyDeep, 0.35));
    p.blit(c, cx - c.width() / 2, cy - c.height() / 2);
}

// Rolling hills along the bottom: a line of bumps filled down to the edge.
void hills(Pix& p, int baseY, int amp, int period, int phase, uint32_t fill, uint32_t rim) {
    for (int x = 0; x < p.width(); ++x) {
        double t = (x + phase) * 2 * M_PI / period;
        // The first factor runs from 0.2 to 1 and the second, slower wave from 0.6 to 1, so a
        // crest stands between 0.12 and 1 times amp above baseY. The second wave has 0.37 of the
        // first one's frequency, which keeps neighbouring hills from looking alike.
        int top = baseY - int(std::lround(amp * (0.6 + 0.4 * std::sin(t)) * (0.8 + 0.2 * std::sin(t * 0.37 + 1))));
        // If the crest lies above the picture the loop starts at row 0, and the column is plain
        // fill with no rim pixel.
        for (int y = std::max(0, top); y < p.height(); ++y) p.put(x, y, y == top ? rim : fill);
    }
}

void flower(Pix& p, int x, int y, uint32_t petal) {
    p.put(x, y - 1, petal);
    p.put(x - 1, y, petal);
    p.put(x + 1, y, petal);
    p.put(x, y + 1, petal);
    p.put(x, y, pal::kYellow);
}

void star(Pix& p, int x, int y, uint32_t c, bool big) {
    p.put(x, y, c);
    if (!big) return;
    p.put(x - 1, y, withAlpha(c, 0xB0));
    p.put(x + 1, y, withAlpha(c, 0xB0));
    p.put(x, y - 1, withAlpha(c, 0xB0));
    p.put(x, y + 1, withAlpha(c, 0xB0));
}

// (x, y) is the top-left corner of a 5 × 5 picture, while flower and star take their centre. The
// pink wallpaper therefore holds back 5 pixels at the right and bottom.
void heart(Pix& p, int x, int y, uint32_t c) {
    p.pattern(x, y, {".c.c.", "ccccc", "ccccc", ".ccc.", "..c.."}, {{'c', c}});
}

// ---- the four wallpapers; (ox, oy) is where the stage's design origin lies ----

void skyWall(Pix& p, int ox, int oy) {
    bands(p, pal::kSkyDeep, pal::kSkyPale, 7);
    cloud(p, ox + 230, oy + 26, 14);
    cloud(p, ox + 120, oy + 48, 9);
    cloud(p, ox + 34, oy + 20, 11);
    cloud(p, ox + 300, oy + 60, 8);
    cloud(p, ox + 90, oy + 392, 10);
    // The paler, higher range goes first so that the nearer one can cover its foot.
    hills(p, oy + 420, 30, 170, 20, pal::kGrassLight, pal::kGrassPale);
    hills(p, oy + 440, 22, 110, 70, pal::kGrass, pal::kGrassLight);
    Scatter r(11);
    for (int i = 0; i < 40; ++i) {
        // The rows below oy + 430 number h / 2 - 190, since oy is half of h - 480. A height of 480
        // leaves 50; heights of 380 or less leave none, and max(1, …) keeps the range from
        // becoming zero or negative.
        int x = r.upTo(p.width()), y = oy + 430 + r.upTo(std::max(1, p.height() - oy - 430));
        // A flower is planted only where its middle falls on the near hill's plain fill. Tries
        // that hit the sky, a rim, the far hill or an earlier flower are dropped, so 40 is an
        // upper limit.
        if (p.get(x, y) == pal::kGrass) flower(p, x, y, i % 3 == 0 ? pal::kPinkPale : pal::kWhite);
    }
}

void nightWall(Pix& p, int ox, int oy) {
    const uint32_t top = 0xFF1B1F4B, bottom = 0xFF4A3478;
    bands(p, top, bottom, 6);
    Scatter r(23);
    // The number of stars follows the area, one for 90 pixels, so the sky is equally dense at any
    // size; 320 × 480 gets 1706.
    for (int i = 0; i < p.width() * p.height() / 90; ++i) {
        int x = r.upTo(p.width()), y = r.upTo(p.height());
        star(p, x, y, i % 7 == 0 ? pal::kYellow : pal::kWhite, i % 11 == 0);
    }
    // the moon between the board and the icons
    Pix moon(34, 34);
    moon.circle(17, 17, 14, pal::kGoldPale);
    moon.circle(22, 13, 12, 0);  // the crescent's bite
    moon.circle(11, 21, 2, pal::kYellow);
    moon.circle(9, 13, 1.5, pal::kYellow);
    // The outline comes after the bite has been cut, so that the ink follows the crescent and not
    // the full disc.
    moon.outline(shade(pal::kGoldDark, 0.2));
    p.blit(moon, ox + 188, oy + 8);
    hills(p, oy + 432, 26, 150, 0, 0xFF2B2560, 0xFF3D3380);
    hills(p, oy + 446, 16, 90, 40, 0xFF221D4C, 0xFF2F2867);
    // a few lit windows of a far town
    for (int i = 0; i < 14; ++i) {
        // Windows start at row oy + 446 and spread over at most 24 rows, fewer when the picture
        // ends sooner. They are painted after both hills, which would otherwise bury them.
        int x = r.upTo(p.width() - 3), y = oy + 446 + r.upTo(std::max(1, std::min(24, p.height() - oy - 447)));
        p.rect(x, y, 2, 2, i % 2 ? pal::kYellow : pal::kGoldPale);
    }
}

void sakuraWall(Pix& p, int ox, int oy) {
    bands(p, pal::kPinkPale, tintLight(pal::kPinkPale, 0.55), 5);
    // polka dots in offset rows
    for (int row = -2; row * 22 < p.height() + 22; ++row)
        for (int col = -2; col * 22 < p.width() + 22; ++col) {
            // The remainder keeps the dots in step with the design origin when the picture size
            // changes. It can be as large as 21, and odd rows add 11, so starting at column -2
            // puts the first dot at -44 + 32 = -12 at the latest, still left of the edge.
            int x = ox % 22 + col * 22 + (row & 1 ? 11 : 0), y = oy % 22 + row * 22;
            p.circle(x + 0.5, y + 0.5, 3, pal::kWhite);
        }
    Scatter r(37);
    for (int i = 0; i < p.width() * p.height() / 2600; ++i)
        heart(p, r.upTo(p.width() - 5), r.upTo(p.height() - 5), i % 2 ? pal::kPink : tintLight(pal::kPink, 0.3));
    // falling petals
    for (int i = 0; i < p.width() * p.height() / 1400; ++i) {
        int x = r.upTo(p.width() - 3), y = r.upTo(p.height() - 2);
        p.pattern(x, y, {".pp", "pp."}, {{'p', 0xFFFFB7CC}});
    }
}

void circuitWall(Pix& p, int ox, int oy) {
    const uint32_t base = 0xFF113A40, grid = 0xFF17484F, trace = 0xFF2FD49A, glow = 0xFFB8FFE0;
    bands(p, 0xFF0C2A33, base, 4);
    // Starting from the remainder of the origin makes the grid pass through the design origin, as
    // the vertical lines below do with ox.
    for (int y = (oy % 16); y < p.height(); y += 16)
        for (int x = 0; x < p.width(); ++x) p.put(x, y, grid);
    for (int x = (ox % 16); x < p.width(); x += 16)
        for (int y = 0; y < p.height(); ++y) p.put(x, y, grid);
    Scatter r(53);
    // traces: right-angled runs from a node to a node
    for (int i = 0; i < p.width() * p.height() / 1800; ++i) {
        // Nodes and run lengths are multiples of 8, so traces share corners and lanes. From (40,
        // 80) with dx = -1, len1 = 24, dy = 1 and len2 = 16, the line goes to (16, 80), then to
        // (16, 96), where a 3 × 3 glow marks the end.
        int x = (r.upTo(p.width() / 8)) * 8, y = (r.upTo(p.height() / 8)) * 8;
        int len1 = 8 + r.upTo(5) * 8, len2 = 8 + r.upTo(5) * 8;
        int dx = r.upTo(2) ? 1 : -1, dy = r.upTo(2) ? 1 : -1;
        uint32_t c = i % 5 == 0 ? pal::kSky : trace;
        p.line(x, y, x + dx * len1, y, c);
        p.line(x + dx * len1, y, x + dx * len1, y + dy * len2, c);
        p.circle(x + 0.5, y + 0.5, 1.6, c);
        p.rect(x + dx * len1 - 1, y + dy * len2 - 1, 3, 3, glow);
    }
    // a few chips with their pins
    for (int i = 0; i < p.width() * p.height() / 14000 + 2; ++i) {
        int x = r.upTo(p.width() - 24), y = r.upTo(p.height() - 18);
        for (int k = 0; k < 5; ++k) {
            // Pins sit at 3, 7, 11, 15 and 19 along the 24-pixel body, two rows above it and two
            // below, so the body painted next does not cover them.
            p.rect(x + 3 + k * 4, y - 2, 2, 2, trace);
            p.rect(x + 3 + k * 4, y + 14, 2, 2, trace);
        }
        p.rect(x, y, 24, 14, 0xFF0A1F24);
        p.rect(x + 1, y + 1, 22, 12, 0xFF1E3A40);
        p.rect(x + 3, y + 3, 3, 3, glow);
    }
}

}  // namespace

engine::ImageRef kabegamiArt(int no, int w, int h) {
    static std::mutex m;
    static std::map<std::tuple<int, int, int>, engine::ImageRef> cache;
    // Number and size are brought into range before they become the cache key, so out-of-range
    // requests share the entry of the nearest valid one.
    no = std::clamp(no, 1, kKabegamiCount);
    w = std::max(1, w);
    h = std::max(1, h);
    // The lock is held while drawing too, so two callers wanting the same picture cannot both
    // paint it. Other sizes wait as well, and entries stay for the life of the program.
    std::lock_guard lock(m);
    auto& slot = cache[{no, w, h}];
    if (slot) return slot;
    Pix p(w, h);
    // the stage's design rectangle (320 × 480) is centred in the picture
    int ox = (w - 320) / 2, oy = (h - 480) / 2;
    switch (no) {
        case 1: skyWall(p, ox, oy); break;
        case 2: nightWall(p, ox, oy); break;
        case 3: sakuraWall(p, ox, oy); break;
        // Any number above 3 ends here, so raising kKabegamiCount past 4 without a new case would
        // repeat this picture.
        default: circuitWall(p, ox, oy); break;
    }
    slot = share(p);
    return slot;
}

std::shared_ptr<engine::MovieClip> makeKabegami(double x, double y, int w, int h) {
    auto clip = std::make_shared<engine::MovieClip>(kKabegamiCount);
    clip->name = "kabegami_mc";
    // the wallpaper answers for touches nothing else takes, so moves and releases over
    // the lawn still reach the scene
    clip->mouseChildren = false;
    // Rounded up, so that the magnified picture still covers the full width and height when they
    // are not multiples of kPx. It may stick out by less than one art pixel.
    const int dw = (w + kPx - 1) / kPx, dh = (h + kPx - 1) / kPx;
    for (int i = 1; i <= kKabegamiCount; ++i)
        clip->showOnFrames(clip->add(bitmapAt(kabegamiArt(i, dw, dh), x, y, kPx)), i, i);
    return clip;
}

// ---- the lawn ----

std::shared_ptr<engine::DisplayObject> makeLawn() {
    // No mutex is needed here: the language runs a local static's initialiser once, even if two
    // threads arrive together.
    static const engine::ImageRef art = [] {
        // the grass from 50 … 590 × 150 … 710 with a 14-point rim, in design pixels
        const int w = 284, h = 294, depth = 5;
        // At two points a pixel the grass is 270 × 280 and the rim adds 7 on each side, giving 284
        // × 294. The canvas has one more pixel all round for the outline and 5 rows below for the
        // turf's side.
        Pix p(w + 2, h + depth + 2);
        // The layers must go from the back forwards. The side is the same shape moved down 5 rows,
        // so once the rim covers it, rows 295 to 299 remain in sight.
        p.roundRect(1, 1 + depth, w, h, 12, pal::kGrassDeep);  // the turf's side
        p.roundRect(1, 1, w, h, 12, pal::kGrassDark);          // the rim
        p.roundRect(4, 4, w - 6, h - 6, 10, pal::kGrass);       // the lawn
        p.roundRect(4, 4, w - 6, 3, 2, pal::kGrassLight);       // light on the top edge
        Scatter r(7);
        // blades and light patches
        for (int cy = 8; cy < h - 8; cy += 12)
            for (int cx = 8; cx < w - 8; cx += 14) {
                // Cells are 14 × 12 and the jitter stays small enough that the widest tuft, 5
                // pixels, still ends inside its own cell, so neighbours do not overlap.
                int x = cx + r.upTo(9), y = cy + r.upTo(7);
                if (r.upTo(3) == 0) p.pattern(x, y, {"d.d", ".d."}, {{'d', pal::kGrassDark}});
                else if (r.upTo(4) == 0) p.pattern(x, y, {"l.l.l", ".l.l."}, {{'l', pal::kGrassLight}});
            }
        // flowers around the edges
        for (int i = 0; i < 26; ++i) {
            int side = r.upTo(4);
            // Sides 0 and 1 are the top and bottom edges and spread along x; 2 and 3 are the left
            // and right and spread along y, staying within a narrow strip in x.
            int x = side < 2 ? 7 + r.upTo(w - 14) : (side == 2 ? 7 + r.upTo(8) : w - 14 + r.upTo(8));
            int y = side == 0 ? 7 + r.upTo(6) : side == 1 ? h - 12 + r.upTo(5) : 10 + r.upTo(h - 20);
            flower(p, x, y, i % 3 == 0 ? pal::kPinkPale : (i % 3 == 1 ? pal::kWhite : pal::kSkyPale));
        }
        p.outline(pal::kInk);
        return share(p);
    }();
    // The visible rim should start at (36, 136), 14 points outside the grass. The canvas keeps one
    // empty pixel for the outline, so the bitmap moves back by one magnified pixel.
    auto b = bitmapAt(art, 36 - kPx, 136 - kPx, kPx);
    b->name = "haikei";
    // Touches on the grass fall through to the wallpaper, which is the object that answers for
    // them.
    b->mouseEnabled = false;
    return b;
}

// ---- the w-key ----

namespace {

constexpr int kCapW = 80, kCapH = 70;  // design pixels of the key cap

// Four pictures come out of two switches: fever picks the colours and sparkles, pressed lowers the
// cap.
engine::ImageRef wkeyArt(bool fever, bool pressed) {
    static std::mutex m;
    static engine::ImageRef cache[2][2];
    std::lock_guard lock(m);
    auto& slot = cache[fever][pressed];
    if (slot) return slot;
    const uint32_t face = fever ? pal::kGold : pal::kPaper;
    const uint32_t light = fever ? pal::kGoldPale : pal::kWhite;
    const uint32_t side = fever ? pal::kGoldDark : pal::kCreamDark;
    const uint32_t glyph = fever ? pal::kPink : pal::kGrass;
    // Pressing moves the face down 7 pixels while the key's foot stays at row 71. The face ends at
    // 57 when up and at 64 when down, so the visible side shrinks from 14 rows to 7.
    const int top = pressed ? 7 : 0, faceH = 56;
    Pix p(kCapW + 2, kCapH + 2);
    p.roundRect(1, 1 + top + 6, kCapW, kCapH - top - 6, 10, side);
    p.roundRect(1, 1 + top, kCapW, faceH, 10, face);
    p.roundRect(6, 4 + top, kCapW - 10, faceH - 12, 8, light);
    // This face is 2 pixels narrower at the left, right and top than the light shape beneath, and
    // both end on the same row, so the light remains as a thin line on three sides.
    p.roundRect(8, 6 + top, kCapW - 14, faceH - 14, 7, face);
    Pix w = content::art::pixelText("ｗ", {glyph, pal::kInk, shade(side, 0.2), 1, 4});
    engine::Rect b = w.opaqueBounds();
    // The glyph is centred by its opaque bounds, because empty margins in the text picture would
    // push it off the middle. The final -1 raises it by a pixel.
    p.blit(w, 1 + kCapW / 2 - int(b.x + b.width / 2), 1 + top + faceH / 2 - int(b.y + b.height / 2) - 1);
    if (fever) {
        // sparkles on the cap: the fever's tufts are worth three
        for (auto [sx, sy] : {std::pair{12, 12}, std::pair{70, 16}, std::pair{64, 46}, std::pair{18, 44}})
            p.pattern(sx, sy + top, {"..w..", "..w..", "wwwww", "..w..", "..w.."}, {{'w', pal::kWhite}});
    }
    p.outline(pal::kInk);
    slot = share(p);
    return slot;
}

// The cap combines two independent states: its own frame says whether it is pressed, and its owner
// tells it about the fever. Both routes end in refresh.
class WKeyCap : public engine::MovieClip {
public:
    WKeyCap() : engine::MovieClip(2) {
        name = "_in";
        auto pic = bitmapAt(wkeyArt(false, false), 0, 0, kPx);
        pic->mouseEnabled = true;
        // pic_ has to be set before a frame change reaches this class, because refresh uses it
        // without a check.
        pic_ = add(pic);
    }
    void setFever(bool f) {
        fever_ = f;
        refresh();
    }

protected:
    void showFrame(int frame) override {
        // The base class goes first because refresh asks currentFrame() which picture to take.
        engine::MovieClip::showFrame(frame);
        refresh();
    }

private:
    void refresh() { pic_->setImage(wkeyArt(fever_, currentFrame() == 2)); }
    // Not an owner: the bitmap belongs to this clip's child list, so it must stay a child for as
    // long as the cap lives.
    engine::Bitmap* pic_;
    bool fever_ = false;
};

}  // namespace

WKey::WKey() : engine::MovieClip(2) {
    name = "wkey";
    in_ = add(std::make_shared<WKeyCap>());
}

void WKey::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    // Frame 2 is the fever. The cap's own frame is left alone, so a key held down stays down when
    // the fever starts or ends. The cast holds because the constructor puts a WKeyCap in in_.
    static_cast<WKeyCap*>(in_)->setFever(frame == 2);
}

// ---- taskbar buttons ----

namespace {

// The face is 3 rows shorter than the lip beneath it, which leaves a raised edge at the bottom.
// The one-pixel margin is for the outline, which callers add after their own contents.
Pix buttonFace(int w, int h, uint32_t face, uint32_t lip) {
    Pix p(w + 2, h + 2);
    p.roundRect(1, 1, w, h, 4, lip);
    p.roundRect(1, 1, w, h - 3, 4, face);
    p.rect(4, 2, w - 6, 1, tintLight(face, 0.5));
    return p;
}

engine::ImageRef startArt(bool highlighted) {
    static std::mutex m;
    static engine::ImageRef cache[2];
    std::lock_guard lock(m);
    auto& slot = cache[highlighted];
    if (slot) return slot;
    const int w = 62, h = 23;
    Pix p = highlighted ? buttonFace(w, h, pal::kYellow, pal::kGoldDark) : buttonFace(w, h, pal::kPink, pal::kPinkDark);
    Pix logo = content::art::pixelText("ｗ", {pal::kGrassLight, pal::kInk, 0, 1, 1});
    Pix label = content::art::pixelText("スタート", {pal::kWhite, pal::kInk, 0, 1, 1});
    engine::Rect lb = logo.opaqueBounds(), tb = label.opaqueBounds();
    // Logo, a gap of 3 and label are centred as one group by their opaque widths. With widths 10
    // and 40 the total is 53, so the logo starts at 1 + 9 / 2 = 5 and the label at 18.
    int total = int(lb.width + 3 + tb.width);
    int x0 = 1 + (w - total) / 2;
    // The lip's 3 rows are left out, so the contents are centred on the face at row 11 and not on
    // the whole button.
    int cy = 1 + (h - 3) / 2;
    p.blit(logo, x0 - int(lb.x), cy - int(lb.y + lb.height / 2));
    p.blit(label, x0 + int(lb.width) + 3 - int(tb.x), cy - int(tb.y + tb.height / 2));
    if (highlighted) {
        p.pattern(w - 6, 2, {".w.", "www", ".w."}, {{'w', pal::kWhite}});
        p.pattern(3, h - 9, {".w.", "www", ".w."}, {{'w', pal::kWhite}});
    }
    p.outline(pal::kInk);
    slot = share(p);
    return slot;
}

engine::ImageRef soundArt(bool muted) {
    static std::mutex m;
    static engine::ImageRef cache[2];
    std::lock_guard lock(m);
    auto& slot = cache[muted];
    if (slot) return slot;
    Pix p = buttonFace(24, 23, pal::kSkyPale, pal::kSkyDeep);
    // the speaker
    p.pattern(4, 5, {"....kk",
                     "...kwk",
                     "kkkwwk",
                     "kwwwwk",
                     "kwwwwk",
                     "kwwwwk",
                     "kkkwwk",
                     "...kwk",
                     "....kk"},
              {{'k', pal::kInk}, {'w', pal::kWhite}});
    // The speaker is common to both states; the mark to its right tells them apart, a cross when
    // muted and waves otherwise.
    if (muted) {
        p.pattern(13, 7, {"r...r", ".r.r.", "..r..", ".r.r.", "r...r"}, {{'r', pal::kRed}});
    } else {
        p.pattern(12, 5, {"..b...",
                          "b..b..",
                          ".b..b.",
                          ".b..b.",
                          ".b..b.",
                          ".b..b.",
                          ".b..b.",
                          "b..b..",
                          "..b..."},
                  {{'b', pal::kBlueDark}});
    }
    p.outline(pal::kInk);
    slot = share(p);
    return slot;
}

// A desktop icon: a 28 × 28 picture over a label, in a column kIconW points wide.
std::shared_ptr<engine::MovieClip> desktopIcon(const char* name, engine::ImageRef art, const char* label) {
    auto clip = std::make_shared<engine::MovieClip>();
    clip->name = name;
    const double iconW = art->width * kPx, colW = layout::kIconW;
    auto pic = bitmapAt(art, (colW - iconW) / 2, 0, kPx);
    clip->add(pic);
    engine::TextStyle st{15, pal::kWhite, true, engine::TextAlign::Center, 0, pal::kInk, 3};
    auto text = std::make_shared<engine::TextField>(label, st, colW);
    text->name = "label";
    // The label starts one point below the picture whatever its height; the mail picture is 26
    // pixels tall and the other two 28.
    text->y = art->height * kPx + 1;
    text->mouseEnabled = false;
    clip->add(text);
    // the whole column takes the touch, label included
    auto hit = std::make_shared<HitArea>(engine::Rect{0, 0, colW, art->height * kPx + 24.0});
    hit->name = "hit";
    clip->add(hit);
    return clip;
}

engine::ImageRef mailArt() {
    static const engine::ImageRef art = [] {
        Pix p(28, 26);
        p.rect(2, 6, 24, 17, pal::kWhite);
        p.rect(2, 19, 24, 4, pal::kCloudShade);
        p.line(2, 6, 13, 15, pal::kInkSoft);
        p.line(25, 6, 14, 15, pal::kInkSoft);
        p.line(2, 22, 10, 14, pal::kCloudShade);
        p.line(25, 22, 17, 14, pal::kCloudShade);
        // the heart seal
        p.pattern(11, 13, {".r.r.", "rrrrr", ".rrr.", "..r.."}, {{'r', pal::kPink}});
        // Outlined before the badge is painted, so the badge keeps its plain red edge.
        p.outline(pal::kInk);
        // a small badge: something to read
        p.circle(23.5, 4.5, 3.5, pal::kRed);
        p.put(23, 3, pal::kWhite);
        p.put(23, 4, pal::kWhite);
        p.put(23, 6, pal::kWhite);
        return share(p);
    }();
    return art;
}

engine::ImageRef zukanArt() {
    static const engine::ImageRef art = [] {
        Pix p(28, 28);
        p.rect(5, 3, 19, 22, pal::kWhite);            // pages
        p.rect(4, 2, 18, 22, pal::kBlue);             // the cover
        p.rect(4, 2, 3, 22, pal::kBlueDark);          // its spine
        // The cover stops at column 21 and row 23, so this strip and the next one show the page
        // edges at the right and bottom in shade.
        p.rect(22, 4, 2, 21, pal::kCloudShade);
        p.rect(5, 24, 19, 2, pal::kCloudShade);
        // a ぴぶ on the cover
        p.ellipse(14.5, 13.5, 5, 4.5, pal::kPibuBody[0]);
        p.put(13, 12, pal::kInk);
        p.put(16, 12, pal::kInk);
        p.put(12, 14, pal::kBlush);
        p.put(17, 14, pal::kBlush);
        p.rect(9, 20, 11, 1, pal::kGoldPale);
        p.outline(pal::kInk);
        return share(p);
    }();
    return art;
}

engine::ImageRef osusumeArt() {
    static const engine::ImageRef art = [] {
        Pix p(28, 28);
        p.rect(4, 12, 20, 13, pal::kRed);             // the box
        p.rect(3, 9, 22, 5, tintLight(pal::kRed, 0.2)); // its lid
        p.rect(12, 9, 4, 16, pal::kYellow);          // the ribbon
        p.rect(3, 12, 22, 1, shade(pal::kRed, 0.25));
        // the bow
        p.pattern(7, 3, {".yy......yy.", "y..y....y..y", "y...y..y...y", ".yyyyyyyyyy."}, {{'y', pal::kYellow}});
        // The sparkle comes after the outline and so stays free of ink.
        p.outline(pal::kInk);
        p.pattern(22, 1, {"..w..", ".www.", "wwwww", ".www.", "..w.."}, {{'w', pal::kGoldPale}});
        return share(p);
    }();
    return art;
}

// A taskbar button: frame 1 shows art(false), frame 2 art(true).
std::shared_ptr<engine::MovieClip> taskbarButton(const char* name, engine::ImageRef (*art)(bool)) {
    auto clip = std::make_shared<engine::MovieClip>(2);
    clip->name = name;
    // Both pictures are children from the start, and changing the frame merely switches which one
    // shows.
    clip->showOnFrames(clip->add(bitmapAt(art(false), 0, 0, kPx)), 1, 1);
    clip->showOnFrames(clip->add(bitmapAt(art(true), 0, 0, kPx)), 2, 2);
    return clip;
}
}  // namespace

std::shared_ptr<engine::MovieClip> makeStartBtn() { return taskbarButton("start_btn", startArt); }
// Frame 2 means muted here, while on the start button it means highlighted.
std::shared_ptr<engine::MovieClip> makeSoundBtn() { return taskbarButton("sound_btn", soundArt); }

std::shared_ptr<engine::MovieClip> makeMailIcon() { return desktopIcon("tap0", mailArt(), "メール"); }
std::shared_ptr<engine::MovieClip> makeZukanIcon() { return desktopIcon("tap1", zukanArt(), "ずかん"); }
std::shared_ptr<engine::MovieClip> makeOsusumeIcon() { return desktopIcon("osusume_btn", osusumeArt(), "おすすめ"); }

std::shared_ptr<engine::MovieClip> makeCursor() {
    static const engine::ImageRef art = [] {
        Pix p(12, 19);
        // The arrow's tip is the pixel at (0, 0), with no margin, so the clip's position is the
        // point it indicates. Adding a border would shift that point.
        p.pattern(0, 0, {"k...........",
                         "kk..........",
                         "kwk.........",
                         "kwwk........",
                         "kwwwk.......",
                         "kwwwwk......",
                         "kwwwwwk.....",
                         "kwwwwwwk....",
                         "kwwwwwwwk...",
                         "kwwwwwwwwk..",
                         "kwwwwwwwwwk.",
                         "kwwwwwwkkkkk",
                         "kwwwkwwk....",
                         "kwwk.kwwk...",
                         "kwk..kwwk...",
                         "kk....kwwk..",
                         "k.....kwwk..",
                         ".......kk...",
                         "............"},
                  {{'k', pal::kInk}, {'w', pal::kWhite}});
        return share(p);
    }();
    auto clip = std::make_shared<engine::MovieClip>();
    clip->name = "cursor_mc";
    // The cursor lies under the pointer, so it must not take the touches meant for what is
    // beneath.
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    clip->add(bitmapAt(art, 0, 0, kPx));
    return clip;
}

std::shared_ptr<engine::MovieClip> makeLoading(double x, double y, int w, int h) {
    constexpr int kDots = 8;
    static const engine::ImageRef label = share(content::art::pixelText("LOADING", {pal::kWhite, pal::kInk, 0, 1, 2}));
    static const engine::ImageRef dot = [] {
        Pix p(7, 7);
        p.circle(3.5, 3.5, 2.6, pal::kWhite);
        p.outline(pal::kInk);
        return share(p);
    }();
    class Loading : public engine::MovieClip {
    public:
        Loading() : engine::MovieClip(kDots) {}
        // Filled after construction in order round the circle; showFrame goes by the vector's
        // size, so a frame shown earlier finds nothing to change.
        std::vector<engine::Bitmap*> dots;

    protected:
        void showFrame(int frame) override {
            engine::MovieClip::showFrame(frame);
            for (int i = 0; i < int(dots.size()); ++i) {
                // Adding kDots keeps the value from going negative before the remainder. On frame
                // 2, dot 1 has age 0 and is fully lit, dot 0 has age 1 and alpha 0.5, dot 7 has
                // age 2 and alpha 0.3, and the rest stay at 0.2.
                int age = ((frame - 1) - i + kDots) % kDots;  // 0: the lit dot, then its tail
                dots[i]->alpha = age == 0 ? 1.0 : age < 3 ? 0.7 - age * 0.2 : 0.2;
            }
        }
    };
    auto clip = std::make_shared<Loading>();
    clip->name = "loading";
    clip->mouseEnabled = false;
    clip->mouseChildren = false;
    clip->add(engine::Shape::rect(w, h, 0xAA201A2A, x, y));
    const double cx = 320, cy = 470;
    for (int i = 0; i < kDots; ++i) {
        // Dot 0 is at the top, (320, 436), and the rest follow clockwise because y grows
        // downwards. The -7 below centres a 7-pixel picture drawn at two points a pixel.
        double a = i * 2 * M_PI / kDots - M_PI / 2;
        clip->dots.push_back(clip->add(bitmapAt(dot, cx + std::cos(a) * 34 - 7, cy + std::sin(a) * 34 - 7, kPx)));
    }
    clip->add(bitmapAt(label, cx - label->width * kPx / 2.0, cy + 52, kPx));
    // Starts once the dots exist, so that the first frame can already set their brightness.
    clip->gotoAndPlay(1);
    return clip;
}

// ---- the way into the dungeon ----

namespace {
constexpr int kIrisPx = 4;          // the iris is drawn in coarser pixels
constexpr int kIrisPad = 2;         // ink around the hole's rim inside the iris picture
constexpr double kCentreX = 320, kCentreY = 480;

// Smooth start and stop: 0.25 becomes about 0.16 and 0.5 stays 0.5. Clamping lets callers pass
// times before or after their span, giving a steady 0 or 1.
double ease(double t) { return t < 0 ? 0 : t > 1 ? 1 : t * t * (3 - 2 * t); }

// Portal rings: a dashed ring in three colours, each a picture of its own.
engine::ImageRef ringArt(int r, int dashes, uint32_t c) {
    Pix p(2 * r + 4, 2 * r + 4);
    p.ring(r + 2, r + 2, r, r, 3, c);
    const double cx = r + 2, cy = r + 2;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            double a = std::atan2(y + 0.5 - cy, x + 0.5 - cx);
            // The circle is cut into twice as many sectors as dashes and the odd ones are cleared;
            // 6 dashes make 12 sectors of 30 degrees. The outline follows, so each dash gets its
            // own ink edge.
            if (int(std::floor((a + M_PI) / (2 * M_PI) * dashes * 2)) % 2) p.put(x, y, 0);
        }
    p.outline(shade(c, 0.45));
    return share(p);
}

engine::ImageRef sparkArt() {
    static const engine::ImageRef art = [] {
        Pix p(15, 15);
        p.polygon({{7.5, 0}, {9, 6}, {15, 7.5}, {9, 9}, {7.5, 15}, {6, 9}, {0, 7.5}, {6, 6}}, pal::kWhite);
        p.outline(pal::kSkyPale);
        return share(p);
    }();
    return art;
}
}  // namespace

// Children are added from back to front: dim, portal, creature, iris, the ink around it, spark and
// white. Changing that order would, for instance, let the creature show over the closing iris.
DanTimer::DanTimer(double x, double y, int w, int h) : engine::MovieClip(FRAME_GO), vx_(x), vy_(y), vw_(w), vh_(h) {
    name = "dan_timer";
    // touches pass through: the creature choice stays usable while the transition runs
    mouseEnabled = false;
    mouseChildren = false;
    dim_ = add(engine::Shape::rect(w, h, pal::kInk, x, y));
    auto portal = std::make_shared<engine::Sprite>();
    portal->x = kCentreX;
    portal->y = kCentreY;
    // the inside of the computer: a deep blue well with a soft glow at its rim
    {
        Pix well(128, 128);
        well.circle(64, 64, 62, 0xFF3763B8);
        well.circle(64, 64, 58, 0xFF1B1F4B);
        well.circle(64, 64, 30, 0xFF252B66);
        well.circle(64, 64, 12, 0xFF30408A);
        auto img = share(well);
        portal->add(bitmapAt(img, -img->width * kPx / 2.0, -img->height * kPx / 2.0, kPx));
    }
    const std::tuple<int, int, uint32_t> rings[] = {{22, 6, pal::kWhite}, {38, 8, pal::kSky}, {54, 10, pal::kBlue}};
    for (auto [r, d, c] : rings) {
        auto ring = ringArt(r, d, c);
        auto b = bitmapAt(ring, -ring->width * kPx / 2.0, -ring->height * kPx / 2.0, kPx);
        // The bitmap is offset by half its size inside a holder, so turning the holder turns the
        // ring about its centre. rings_ keeps the bitmap, and showFrame reaches the holder through
        // parent().
        auto holder = std::make_shared<engine::Sprite>();
        holder->add(b);
        portal->add(holder);
        rings_.push_back(b.get());
    }
    portal_ = add(portal);
    auto chara = std::make_shared<engine::Sprite>();
    chara->x = kCentreX;
    chara->y = kCentreY;
    // Left without a picture here; showFrame picks one from charaNo on each visible frame.
    auto pic = std::make_shared<engine::Bitmap>();
    charaPic_ = chara->add(pic);
    chara_ = add(chara);
    auto iris = std::make_shared<engine::Bitmap>();
    iris->scaleX = iris->scaleY = kIrisPx;
    iris_ = add(iris);
    outside_ = add(std::make_shared<engine::Shape>());
    auto spark = bitmapAt(sparkArt(), -sparkArt()->width * kPx / 2.0, -sparkArt()->height * kPx / 2.0, kPx);
    auto sparkHolder = std::make_shared<engine::Sprite>();
    sparkHolder->name = "spark";
    sparkHolder->x = kCentreX;
    sparkHolder->y = kCentreY;
    sparkHolder->add(spark);
    spark_ = add(sparkHolder);
    white_ = add(engine::Shape::rect(w, h, pal::kWhite, x, y));
    addFrameScript(FRAME_GO, [this] {
        // Stopping comes before the callback, so that a callback which sets the clip playing again
        // is not halted afterwards. Without a callback the clip just rests here.
        stop();
        if (onGo) onGo();
    });
    // Frame 1 is the idle state: it hides the whole clip until playback moves on.
    showFrame(1);
}

// r counts iris pixels, not points. Zero or less means fully closed and gives a null picture,
// which showFrame has to handle.
engine::ImageRef DanTimer::irisArt(int r) {
    if (r <= 0) return nullptr;
    // Growing the vector may move its elements, so the reference below is taken after the resize.
    if (int(irisCache_.size()) <= r) irisCache_.resize(r + 1);
    auto& slot = irisCache_[r];
    if (slot) return slot;
    // a square of ink with a round hole of radius r and a pink rim around the hole
    const int side = 2 * (r + kIrisPad);
    Pix p(side, side, pal::kInk);
    p.circle(r + kIrisPad, r + kIrisPad, r, 0);
    // The rim takes one of the two padding pixels and leaves ink at the edge of the square, where
    // it meets the rectangles that showFrame draws around it.
    p.ring(r + kIrisPad, r + kIrisPad, r + 1, r + 1, 1, pal::kPinkDark);
    slot = share(p);
    return slot;
}

void DanTimer::showFrame(int f) {
    engine::MovieClip::showFrame(f);
    visible = f >= 2;
    if (!visible) return;
    // the creature: pops in, hops, crouches, leaps and spins into the portal
    namespace art = content::art;
    const double big = double(art::kPibuLargeScale) / art::kPibuScale;
    // The anchor is given for the small scale and is enlarged to match the large picture. Placing
    // it on chara_'s origin makes scaling and spinning pivot there.
    engine::Point anchor{art::pibuAnchor().x * big, art::pibuAnchor().y * big};
    art::PibuLook look = f < 14 ? art::PibuLook::Normal : f < 25 ? art::PibuLook::Tapped : art::PibuLook::TappedAgain;
    charaPic_->setImage(art::pibuLarge(charaNo, look, (f / 4) % 2));
    charaPic_->x = -anchor.x;
    charaPic_->y = -anchor.y;
    chara_->visible = f < 41;
    // Rotation and height are reset first because the branches below set just what they need;
    // otherwise a replay would begin with the last leap's values.
    chara_->rotation = 0;
    chara_->y = kCentreY;
    static const double pop[] = {0.3, 0.8, 1.15, 1.0};
    double sx = 1, sy = 1;
    if (f < 6) {
        // Frame 1 has already returned, so f is 2 to 5 and the index 0 to 3: the creature
        // overshoots to 1.15 on frame 4 and settles at 1.
        sx = sy = pop[f - 2];
    } else if (f < 25) {
        // Three hops of 46 points, landing on frames 12, 18 and 24; the first peaks at frame 9.
        chara_->y = kCentreY - std::abs(std::sin((f - 6) * M_PI / 6)) * 46;
    } else if (f < 28) {
        sx = 1.15;
        sy = 0.8;  // crouch
    } else {
        double t = (f - 28) / 12.0;  // 0 … 1 over the leap
        // The floor stops the scale from reaching zero or turning negative once t passes 1; the
        // creature is hidden from frame 41 anyway.
        sx = sy = std::max(0.05, 1 - t);
        chara_->rotation = (f - 28) * 40;
        // The arc peaks near frame 32 and is back at the centre by frame 36, so the last frames
        // before it vanishes are spent shrinking inside the portal.
        chara_->y = kCentreY - std::sin(std::min(1.0, t * 1.6) * M_PI) * 70;
    }
    chara_->scaleX = sx;
    chara_->scaleY = sy;
    // the portal opens in the middle as the creature leaves the ground
    portal_->visible = f >= 26 && f < 50;
    // Nothing at frame 26, half size at 29 and full from 32, with a 6 percent pulse laid over it
    // below.
    double grow = ease((f - 26) / 6.0);
    portal_->scaleX = portal_->scaleY = grow * (1 + 0.06 * std::sin(f * 0.9));
    for (size_t i = 0; i < rings_.size(); ++i) rings_[i]->parent()->rotation = (i % 2 ? -1 : 1) * f * (14 + 6 * i);
    // the dim and the iris closing on the centre
    dim_->alpha = 0.35 * ease((f - 2) / 10.0);
    // Half the view's diagonal plus two iris pixels, so that the hole starts beyond the corners of
    // a view centred on it. For 640 × 960 that is about 585 points.
    const double full = std::sqrt(double(vw_) * vw_ + double(vh_) * vh_) / 2 + kIrisPx * 2;
    double r;
    // Three stages that must meet at their ends: down to 170 points by frame 28, slowly to 130 by
    // frame 40 while the creature leaps, then shut by frame 46. Changing one end value means
    // changing its neighbour, or the iris jumps.
    if (f <= 28) r = full + (170 - full) * ease((f - 2) / 26.0);
    else if (f <= 40) r = 170 - 40 * ((f - 28) / 12.0);
    else r = std::max(0.0, 130 * (1 - ease((f - 40) / 6.0)));
    // From here on the rounded radius is used for the picture and its position alike, so the edges
    // stay in line. At frame 43, r is 65, which gives 16 iris pixels.
    int rp = int(std::lround(r / kIrisPx));
    auto img = irisArt(rp);
    iris_->visible = img != nullptr;
    if (img) {
        iris_->setImage(img);
        iris_->x = kCentreX - (rp + kIrisPad) * kIrisPx;
        iris_->y = kCentreY - (rp + kIrisPad) * kIrisPx;
    }
    // ink everywhere outside the iris square
    outside_->clear();
    // When the iris is closed, half is 0 and the square shrinks to a point, so the upper and lower
    // rectangles meet at the centre and cover the view. A radius of 16 gives half = 18 and a
    // square of 144 points from (248, 408).
    const int half = img ? rp + kIrisPad : 0;
    const double l = kCentreX - half * kIrisPx, t = kCentreY - half * kIrisPx, s = 2.0 * half * kIrisPx;
    const double vr = vx_ + vw_, vb = vy_ + vh_;
    // A strip is drawn only if the view extends past the square on that side, which avoids
    // negative sizes while the iris is wide. The left and right strips span just the square's
    // height, so they do not overlap these two.
    if (t > vy_) outside_->fillRect(vx_, vy_, vw_, t - vy_, pal::kInk);
    if (t + s < vb) outside_->fillRect(vx_, t + s, vw_, vb - (t + s), pal::kInk);
    if (l > vx_) outside_->fillRect(vx_, t, l - vx_, s, pal::kInk);
    if (l + s < vr) outside_->fillRect(l + s, t, vr - (l + s), s, pal::kInk);
    // a spark where the creature went in, then the white-out
    spark_->visible = f >= 44 && f < 58;
    double sp = ease((f - 44) / 8.0) * 9;
    // The spark grows from frame 44 to nine times its size at 52; the floor keeps the scale above
    // zero on its first frame.
    spark_->scaleX = spark_->scaleY = std::max(0.01, sp);
    spark_->rotation = f * 9;
    // White begins after frame 47 and is solid from 56, two frames before the spark is switched
    // off, so its disappearance is not seen.
    white_->alpha = ease((f - 47) / 9.0);
    white_->visible = white_->alpha > 0;
}

}  // namespace homeart
