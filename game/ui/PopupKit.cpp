/*
 * Supplies what popups are assembled from: the wiring of touches, text fields, small drawn
 * pictures, and ready-made windows, panels and buttons. The pictures drawn here are painted on
 * small pixel grids, enlarged by a whole-number scale and kept after their first use, so repeated
 * calls share one image. The builders return parts that are not yet on the stage and have no touch
 * handlers; the caller adds them, wires them with `onDown` and clears them with `unwire`.
 * `pressClose` relies on that wiring, since it closes a popup through the Down handler of its
 * close control.
 */
#include "game/ui/PopupKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "content/art/ArtCache.h"
#include "content/art/Palette.h"
#include "game/shell/DisplayFit.h"
#include "engine/Runtime.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"
#include "game/shell/Main.h"

namespace uikit {
namespace pal = content::palette;
using content::art::Pix;

// ---- the popup base ----

Pop::Pop(int frames) : engine::MovieClip(frames) { visible = false; }

// Closes by playing the touch itself: a Down event at the middle of the close control goes
// straight to that control, so its sound and its closing run as they do for a finger. There is no
// hit test, so a control that something else covers still answers. False means that there is no
// close control or that it is not wired.
bool Pop::pressClose() {
    engine::DisplayObject* c = closeControl();
    if (!c || !c->hasHandler(engine::PointerType::Down)) return false;
    engine::Rect b = c->getBounds(nullptr);
    engine::PointerEvent e{engine::PointerType::Down, b.x + b.width / 2, b.y + b.height / 2, c, nullptr, false};
    c->dispatchPointer(e);
    return true;
}

void notePopup(const char* name, bool open) {
    if (name) engine::Runtime::get().events().record("popup", {{"name", name}, {"open", open}});
}

// ---- touches ----

void onDown(engine::DisplayObject* o, std::function<void()> fn) {
    o->on(engine::PointerType::Down, [fn = std::move(fn)](engine::PointerEvent& e) {
        // Stopped first, so that ancestors with Down handlers of their own do not act on the same
        // touch.
        e.stopPropagation();
        fn();
    });
}

void onOver(engine::DisplayObject* o, std::function<void()> fn) {
    o->on(engine::PointerType::Over, [fn = std::move(fn)](engine::PointerEvent&) { fn(); });
}

// Clears both kinds, whichever helper set them. It is also called for controls that were not
// wired, such as the pictures of a detail that was never opened.
void unwire(engine::DisplayObject* o) {
    o->off(engine::PointerType::Down);
    o->off(engine::PointerType::Over);
}

// Tries the middle point only: a cover over a corner goes unnoticed, while one over the middle
// gives false. A hit on something inside `o` counts as reaching it, and a point where nothing is
// hit gives false.
bool fingerReaches(engine::DisplayObject* o) {
    engine::Rect b = o->getBounds(nullptr);
    engine::DisplayObject* hit = engine::Runtime::get().stage().hitTarget(b.x + b.width / 2, b.y + b.height / 2);
    const engine::DisplayObjectContainer* c = o->asContainer();
    return hit && (hit == o || (c && c->contains(hit)));
}

// ---- text ----

engine::TextStyle style(double size, uint32_t color, engine::TextAlign align, bool bold) {
    engine::TextStyle s;
    s.size = size;
    s.color = color;
    s.align = align;
    s.bold = bold;
    return s;
}

// The parent receives the shared pointer, so the bare pointer returned here must not be used once
// the field has left its parent.
engine::TextField* addText(engine::DisplayObjectContainer& parent, const std::string& name, const std::string& text,
                           const engine::TextStyle& st, double x, double y, double boxW, double boxH, bool wrap) {
    auto t = std::make_shared<engine::TextField>(text, st, boxW, boxH, wrap);
    t->name = name;
    t->x = x;
    t->y = y;
    return parent.add(std::move(t));
}

// ---- pictures ----

namespace {

constexpr int kScale = 2;  // points per design pixel of the interface art

engine::ImageRef share(const Pix& p, int scale = kScale) { return std::make_shared<engine::Image>(p.toImage(scale)); }


}  // namespace

engine::ImageRef lockArt() {
    // Drawn on the first call and then kept; the padlocks on the tiles all share this one image.
    static engine::ImageRef img = [] {
        Pix p(16, 20);
        p.pattern(0, 0, {"................",
                         ".....kkkkkk.....",
                         "....kkssssskk...",
                         "...kks....kkk...",
                         "...kk......kk...",
                         "...kk......kk...",
                         "...kk......kk...",
                         "..kkkkkkkkkkkk..",
                         ".kggggggggggggk.",
                         ".kghhhhhhhhhhgk.",
                         ".kgggggkkggggdk.",
                         ".kggggkkkkgggdk.",
                         ".kggggkkkkgggdk.",
                         ".kgggggkkggggdk.",
                         ".kgggggkkggggdk.",
                         ".kgggggggggggdk.",
                         ".kddddddddddddk.",
                         "..kkkkkkkkkkkk..",
                         "................",
                         "................"},
                  {{'k', pal::kInk}, {'s', pal::kGrey}, {'g', pal::kGold}, {'h', pal::kGoldPale}, {'d', pal::kGoldDark}});
        return share(p);
    }();
    return img;
}

engine::ImageRef sparkleArt(int size, uint32_t color) {
    static content::art::ArtCache<std::pair<int, uint32_t>> cache;
    return cache.get(std::make_pair(size, color), [&] {
        // The size is in points and is halved to design pixels: 24 gives 12, which `| 1` raises to
        // 13, with its middle at pixel 6. Sizes up to 11 all give the smallest star, 5 wide.
        const int n = std::max(5, size / kScale) | 1;  // odd, so there is a centre pixel
        const int c = n / 2;
        Pix p(n, n);
        // a plus whose arms thin towards the tips, and a white heart
        for (int d = 0; d <= c; ++d) {
            // At 13 wide, `c / 3` is 2, so steps 0 and 1 from the middle are three pixels thick
            // and the others one. At 5 wide it is 0, and the arms are thin all along.
            int thick = d < c / 3 ? 1 : 0;
            for (int t = -thick; t <= thick; ++t) {
                p.put(c + d, c + t, color);
                p.put(c - d, c + t, color);
                p.put(c + t, c + d, color);
                p.put(c + t, c - d, color);
            }
        }
        // Painted after the arms, which all pass through the middle and would cover the white
        // pixel.
        p.rect(c - 1, c - 1, 3, 3, color);
        p.put(c, c, pal::kWhite);
        return share(p);
    });
}

// The program icons. Each is drawn on 16 × 16 design pixels and outlined in ink.
namespace {

Pix iconRecycleBin() {
    Pix p(16, 16);
    p.pattern(1, 1, {".....kkkk.....",
                     ".....k..k.....",
                     ".kkkkkkkkkkkk.",
                     ".llllllllllll.",
                     "..bbbbbbbbbb..",
                     "..bwbrbbrbbs..",
                     "..bwbrbbrbbs..",
                     "..bwbrbbrbbs..",
                     "..bbbrbbrbbs..",
                     "..bbbrbbrbbs..",
                     "...bbrbbrbs...",
                     "...bbrbbrbs...",
                     "...bbbbbbbs...",
                     "....ssssss...."},
              {{'k', 0xFF5A6B8C}, {'l', 0xFF9FB3D9}, {'b', 0xFFC9D6EE}, {'r', 0xFF8A9CC2}, {'s', 0xFF9AAACC},
               {'w', pal::kWhite}});
    return p;
}

Pix iconMine() {
    Pix p(16, 16);
    // a raised grey cell
    p.rect(1, 1, 14, 14, 0xFFC4C4CC);
    p.rect(1, 1, 14, 1, pal::kWhite);
    p.rect(1, 1, 1, 14, pal::kWhite);
    // The dark edges come after the white ones and so take the shared corners at (1, 14) and (14,
    // 1); the light then seems to fall from the top left.
    p.rect(1, 14, 14, 1, 0xFF8C8C99);
    p.rect(14, 1, 1, 14, 0xFF8C8C99);
    p.pattern(2, 2, {"......m.....",
                     "..m...m...m.",
                     "...mmmmmmm..",
                     "...mwwmmmm..",
                     "..mmwwmmmmm.",
                     "mmmmmmmmmmmm",
                     "..mmmmmmmmm.",
                     "...mmmmmmm..",
                     "...mmmmmmm..",
                     "..m...m...m.",
                     "......m....."},
              {{'m', 0xFF2A2430}, {'w', pal::kWhite}});
    return p;
}

Pix iconAxcel() {
    Pix p(16, 16);
    p.roundRect(1, 1, 14, 14, 2, 0xFF1F7A46);
    // the sheet: white cells with green rules on the right
    p.rect(7, 3, 7, 10, pal::kWhite);
    // Rules at y 5, 8 and 11. The sheet starts at x 7, but the green block painted later covers x
    // 2 to 8, so the cells show from x 9 on.
    for (int y = 5; y < 13; y += 3) p.rect(7, y, 7, 1, 0xFF8FD1A8);
    p.rect(10, 3, 1, 10, 0xFF8FD1A8);
    // the big X on the left
    p.rect(2, 3, 7, 10, 0xFF2E9A5C);
    p.pattern(3, 5, {"#...#",
                     ".#.#.",
                     "..#..",
                     ".#.#.",
                     "#...#"},
              {{'#', pal::kWhite}});
    return p;
}

Pix iconMusic() {
    Pix p(16, 16);
    p.circle(8, 8, 7, 0xFFFF7A59);
    p.ring(8, 8, 7, 7, 1, 0xFFFFB08F);
    p.pattern(4, 3, {"....######",
                     "....######",
                     "....#....#",
                     "....#....#",
                     "....#....#",
                     "..###..###",
                     ".####.####",
                     ".###..###.",
                     "..........",
                     ".........."},
              {{'#', pal::kWhite}});
    return p;
}

Pix iconShield() {
    Pix p(16, 16);
    p.pattern(1, 1, {"yyyyyyyyyyyyyy",
                     "yhhhhhhhhhhhhy",
                     "yhyyyyyyyyyyyy",
                     "yhyyyyyyyyykyy",
                     "yhyyyyyyyykkyy",
                     "yhyyyyyyykkyyy",
                     "yykyyyyykkyyyy",
                     "yykkyyykkyyyyy",
                     ".yykkykkyyyyy.",
                     ".yyykkkyyyydy.",
                     "..yyykyyyydy..",
                     "...yyyyyydy...",
                     "....yyyydy....",
                     "......yy......"},
              {{'y', pal::kYellow}, {'h', pal::kGoldPale}, {'d', pal::kGoldDark}, {'k', pal::kInk}});
    return p;
}

Pix iconBird() {
    Pix p(16, 16);
    p.roundRect(1, 1, 14, 14, 3, 0xFF4FB3F0);
    p.pattern(2, 3, {"............",
                     "#.......##..",
                     "##.....####.",
                     "###...######",
                     "####..#####.",
                     ".##########.",
                     "..########..",
                     "...######...",
                     "..######....",
                     "######......",
                     "............"},
              {{'#', pal::kWhite}});
    return p;
}

Pix iconHeart() {
    Pix p(16, 16);
    p.pattern(1, 2, {"..pppp..pppp..",
                     ".pppppppppppp.",
                     "pppppppppppppp",
                     "pppppppppppppp",
                     "pppppppppppppp",
                     "pppppppppppppd",
                     ".ppppppppppdd.",
                     "..pppppppppd..",
                     "...pppppppd...",
                     "....pppppd....",
                     ".....pppd.....",
                     "......pd......"},
              {{'p', pal::kPink}, {'d', pal::kPinkDark}});
    // honey poured over the top, dripping down
    const int dripTo[16] = {0, 5, 6, 4, 4, 7, 5, 4, 4, 5, 8, 6, 4, 5, 4, 0};
    // `dripTo[x]` is the lowest row the honey reaches in column x: column 10 turns gold down to y
    // 8, column 12 only down to y 4. The table needs one entry for each of the 16 columns, as x
    // indexes it without a check. Only pixels of the given pink change, so the space around the
    // heart stays empty.
    p.recolorWhere(pal::kPink, pal::kGold, [&](int x, int y) { return y <= dripTo[x]; });
    p.recolorWhere(pal::kPinkDark, pal::kGoldDark, [&](int x, int y) { return y <= dripTo[x]; });
    p.pattern(3, 3, {"ww.", "w.."}, {{'w', pal::kGoldPale}});
    p.pattern(9, 9, {"w", "w"}, {{'w', pal::kWhite}});
    return p;
}

Pix iconTv() {
    Pix p(16, 16);
    p.pattern(1, 0, {"..a........a..",
                     "...a......a...",
                     "....a....a....",
                     "..............",
                     "gggggggggggggg",
                     "gsssssssssssss",
                     "gsccccccccccds",
                     "gscwcccccwccds",
                     "gscwcccccwccds",
                     "gscccccccccccs",
                     "gsccwcccccwccs",
                     "gscccwwwwwcccs",
                     "gsddddddddddds",
                     "gsssssssssssss",
                     "..s........s.."},
              {{'a', 0xFF5E5A6E}, {'g', 0xFF8C86A0}, {'s', 0xFF5E5A6E}, {'c', 0xFFD7F4FF}, {'w', pal::kInk},
               {'d', 0xFFA9DDF2}});
    // a comment flowing across the screen
    p.rect(9, 6, 4, 1, pal::kRed);
    return p;
}

Pix icon3ch() {
    Pix p(16, 16);
    p.pattern(1, 2, {"bbbbbbbbbbbbbb",
                     "bhhhhhhhhhhhhb",
                     "bbbbbbbbbbbbbb",
                     "bbbbbbbbbbbbbb",
                     "bbbbbbbbbbbbbb",
                     "bbbbbbbbbbbbbb",
                     "bbbbbbbbbbbbbb",
                     "bbbbbbbbbbbbbb",
                     "bbbbbbbbbbbbbb",
                     "bbbbbbbbbbbbbb",
                     ".bbbb.........",
                     ".bbb..........",
                     ".bb..........."},
              {{'b', 0xFFF2E6C9}, {'h', pal::kWhite}});
    p.pattern(2, 5, {"###.......#..",
                     "..#.......#..",
                     "###.###...###",
                     "..#.#.....#.#",
                     "###.###...#.#"},
              {{'#', 0xFFB23A48}});
    return p;
}

Pix iconMap() {
    Pix p(16, 16);
    // a folded map in three panels
    p.pattern(1, 4, {"gggggbbbbbgggg",
                     "gggggbbbbbgggg",
                     "ggyggbbbbbggyg",
                     "gyyygbbbbbgyyy",
                     "ggyggbbbbbggyg",
                     "gggggbbbbbgggg",
                     "ddddgbbbbbdddd",
                     "ddddgbbbbbdddd",
                     "gggggbbbbbgggg",
                     "gggggbbbbbgggg",
                     "gggggbbbbbgggg"},
              {{'g', pal::kGrassLight}, {'b', pal::kSky}, {'y', pal::kYellow}, {'d', pal::kCreamDark}});
    // the pin
    p.pattern(4, 0, {"..rrrr..",
                     ".rrrrrr.",
                     "rrwwrrrr",
                     "rrwwrrrr",
                     "rrrrrrrr",
                     ".rrrrrr.",
                     "..rrrr..",
                     "...rr...",
                     "...rr..."},
              {{'r', pal::kRed}, {'w', pal::kWhite}});
    return p;
}

Pix iconWallpaper() {
    Pix p(16, 16);
    p.rect(1, 2, 14, 12, pal::kGoldDark);
    p.rect(2, 3, 12, 10, pal::kSky);
    p.circle(10.5, 6, 1.6, pal::kYellow);
    p.ellipse(5, 13.5, 6, 4, pal::kGrass);
    p.ellipse(12, 14, 5, 3, pal::kGrassDark);
    // The hills reach past the bottom of the picture, so the frame's bottom row is painted again
    // over them.
    p.rect(1, 13, 14, 1, pal::kGoldDark);
    p.rect(2, 3, 12, 1, pal::kSkyPale);
    return p;
}

Pix iconVusk() {
    Pix p(16, 16);
    p.roundRect(1, 1, 14, 14, 3, 0xFF8E6BD8);
    p.rect(2, 2, 12, 1, 0xFFB9A3EE);
    p.pattern(3, 4, {"##.....##",
                     "##.....##",
                     ".##...##.",
                     ".##...##.",
                     "..##.##..",
                     "..#####..",
                     "...###...",
                     "....#...."},
              {{'#', pal::kWhite}});
    p.pattern(11, 2, {".y.", "yyy", ".y."}, {{'y', pal::kYellow}});
    return p;
}

}  // namespace

engine::ImageRef appIcon(int no, int scale) {
    static content::art::ArtCache<std::pair<int, int>> cache;
    // Icon numbers count from 1. The clamp comes before the lookup, so 0 is cached and drawn as
    // icon 1, and a number above `kVuskIcon` as `kVuskIcon` itself. The scale is part of the key
    // because one icon at two scales is two images.
    no = std::clamp(no, 1, kVuskIcon);
    return cache.get(std::make_pair(no, scale), [&] {
        Pix p;
        switch (no) {
            case 1: p = iconRecycleBin(); break;
            case 2: p = iconMine(); break;
            case 3: p = iconAxcel(); break;
            case 4: p = iconMusic(); break;
            case 5: p = iconShield(); break;
            case 6: p = iconBird(); break;
            case 7: p = iconHeart(); break;
            case 8: p = iconTv(); break;
            case 9: p = icon3ch(); break;
            case 10: p = iconMap(); break;
            case kWallpaperIcon: p = iconWallpaper(); break;
            // `kVuskIcon` lands here, and so would any number in range that has no case of its
            // own; a new icon therefore needs its case above.
            default: p = iconVusk(); break;
        }
        // One more pixel on each side gives the outline room; without it, an icon that reaches the
        // edge of its grid would lose its ink there.
        Pix out(kAppIconDesign + 2, kAppIconDesign + 2);
        out.blit(p, 1, 1);
        out.outline(pal::kInk);
        return share(out, scale);
    });
}

engine::ImageRef wKeyArt(int scale) {
    static content::art::ArtCache<int> cache;
    return cache.get(scale, [&] {
        Pix p(22, 20);
        p.roundRect(0, 0, 22, 20, 3, pal::kInk);
        p.roundRect(1, 1, 20, 18, 3, pal::kGreyDark);
        // The cap is three rows shorter than the dark body beneath it, so rows 16 to 18 stay dark
        // and look like the key's front edge.
        p.roundRect(1, 1, 20, 15, 3, pal::kPaper);
        p.rect(3, 2, 16, 1, pal::kWhite);
        content::art::drawPixelText(p, 7, 5, "ｗ", pal::kGrassDeep, 1);
        return share(p, scale);
    });
}

engine::ImageRef pibuPicture(int no, content::art::PibuLook look, int frame, int scale) {
    static content::art::ArtCache<std::tuple<int, int, int, int>> cache;
    // Creatures count from 0 here, unlike the icons, and a number out of range gives the nearest
    // one.
    no = std::clamp(no, 0, content::art::kPibuCount - 1);
    // Frames wrap in both directions, so a running counter can be passed as it is. In C++ −1 % 4
    // is −1; with four frames, adding 4 and taking the remainder again turns that into 3.
    frame = ((frame % content::art::kPibuFrames) + content::art::kPibuFrames) % content::art::kPibuFrames;
    return cache.get(std::make_tuple(no, int(look), frame, scale), [&] {
        Pix p = content::art::pibuPix(no, look, frame);
        p.keepOpaque();  // without the half-clear ground shadow
        return share(p, scale);
    });
}

// The picture ignores touches, so it does not come between a finger and the control it decorates;
// `panel` is the counterpart that takes them. The encyclopedia's tiles pass null here and set the
// image later.
std::shared_ptr<engine::Bitmap> bitmap(engine::ImageRef img, double x, double y) {
    auto b = std::make_shared<engine::Bitmap>(std::move(img));
    b->x = x;
    b->y = y;
    b->mouseEnabled = false;
    return b;
}

// ---- building blocks ----

std::shared_ptr<engine::DisplayObject> hitArea(double w, double h, double x, double y) {
    auto a = std::make_shared<HitArea>(engine::Rect{0, 0, w, h});
    a->x = x;
    a->y = y;
    return a;
}

// The layer runs from −600 to 1240 across and from −600 to 1560 down: the 640 × 960 stage with 600
// spare points on every side.
std::shared_ptr<engine::Shape> dimLayer(uint32_t color) {
    // Wider and taller than any screen the stage is fitted to.
    return engine::Shape::rect(640 + 1200, 960 + 1200, color, -600, -600);
}

// Centres a window of height `h` in the space above the footer band. When the window is so tall
// that half the free space falls below `kWindowMargin`, the margin wins and the window reaches
// further down instead.
double windowTop(double h) { return std::max(kWindowMargin, std::round((kFooterBandTop - h) / 2)); }

std::shared_ptr<engine::Sprite> dialog(const std::string& name, int w, int h, const std::string& title,
                                       engine::MovieClip** closeBtn, engine::ImageRef frame) {
    auto d = std::make_shared<engine::Sprite>();
    d->name = name;
    // A frame of the caller's own replaces only the picture. The title and the × still follow the
    // layout for `w` and `h`, so that frame has to be drawn for the same size.
    if (!frame) frame = content::art::uiDialogFrame(w, h);
    d->add(std::make_shared<engine::Bitmap>(std::move(frame)));  // takes touches
    const content::art::DialogLayout l = content::art::uiDialogLayout(w, h);
    engine::TextStyle st = style(24, pal::kWhite, engine::TextAlign::Center, true);
    st.outline = pal::kPinkDark;
    st.outlineWidth = 3;
    addText(*d, "title", title, st, l.title.x, l.title.y + (l.title.height - 34) / 2, l.title.width, 34);
    // Null asks for a dialog without a ×. Otherwise the caller gets the button back unwired and
    // has to give it its handler.
    if (closeBtn) {
        auto b = std::make_shared<engine::MovieClip>();
        b->name = "close_btn";
        b->mouseChildren = false;
        b->addChild(bitmap(content::art::uiCloseButton()));
        b->x = l.closeBtn.x;
        b->y = l.closeBtn.y;
        *closeBtn = d->add(std::move(b));
    }
    return d;
}

std::shared_ptr<engine::Bitmap> panel(int w, int h, content::art::UiColor color, double x, double y) {
    auto b = std::make_shared<engine::Bitmap>(content::art::uiPanel(w, h, color));  // takes touches
    b->x = x;
    b->y = y;
    return b;
}

std::shared_ptr<engine::MovieClip> button(const std::string& name, int w, int h, content::art::UiColor color,
                                          const std::string& label, double labelSize) {
    auto b = std::make_shared<engine::MovieClip>();
    b->name = name;
    // A touch on the picture or the label then counts as a touch on the button itself, which is
    // where `onDown` puts the handler.
    b->mouseChildren = false;
    b->addChild(bitmap(content::art::uiButton(w, h, color)));
    if (!label.empty()) {
        const engine::Rect area = content::art::uiButtonLabelArea(w, h);
        engine::TextStyle st = style(labelSize, pal::kWhite, engine::TextAlign::Center, true);
        st.outline = pal::kInk;
        st.outlineWidth = 3;
        // The text's height with some room to spare: size 21 gives 29.4, rounded up to 30. The box
        // is then centred in the label area, at a whole point.
        const double textH = std::ceil(labelSize * 1.4);
        addText(*b, "label", label, st, area.x, std::round(area.y + (area.height - textH) / 2), area.width, textH);
    }
    return b;
}

std::shared_ptr<engine::MovieClip> tileHaikei(int w, int h) {
    auto c = std::make_shared<engine::MovieClip>(2);
    c->name = "haikei";
    auto* plain = c->add(bitmap(content::art::uiPanel(w, h, content::art::UiColor::Paper)));
    auto* sel = c->add(bitmap(content::art::uiPanel(w, h, content::art::UiColor::Sky)));
    // Each picture has one frame to itself, so moving the clip to frame 2 swaps the paper tile for
    // the sky one, and frame 1 brings it back.
    c->showOnFrames(plain, 1, 1);
    c->showOnFrames(sel, 2, 2);
    return c;
}

std::shared_ptr<engine::MovieClip> framePictures(const std::vector<engine::ImageRef>& pictures, double x, double y) {
    // An empty list still makes a clip of one frame, with nothing on it. Otherwise picture i shows
    // on frame i + 1 alone.
    auto c = std::make_shared<engine::MovieClip>(std::max<int>(1, int(pictures.size())));
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto* b = c->add(bitmap(pictures[i]));
        c->showOnFrames(b, int(i) + 1, int(i) + 1);
    }
    c->x = x;
    c->y = y;
    c->mouseEnabled = false;
    return c;
}

std::shared_ptr<engine::MovieClip> checkBox() {
    static engine::ImageRef ticked, empty;
    // `ticked` is set last, so finding it set means that both images are there.
    if (!ticked) {
        Pix box(14, 14);
        box.rect(0, 0, 14, 14, pal::kInk);
        box.rect(1, 1, 12, 12, pal::kWhite);
        box.rect(1, 11, 12, 2, pal::kGrey);
        empty = share(box);
        Pix t = box;
        t.pattern(2, 1, {"..........##",
                         ".........###",
                         "........###.",
                         "##.....###..",
                         "###...###...",
                         ".###.###....",
                         "..#####.....",
                         "...###......",
                         "....#......."},
                  {{'#', pal::kPinkDark}});
        ticked = share(t);
    }
    // Frame 1 is the ticked box and frame 2 the empty one, so the caller has to move the clip to
    // show a box without its tick.
    return framePictures({ticked, empty});
}

}  // namespace uikit
