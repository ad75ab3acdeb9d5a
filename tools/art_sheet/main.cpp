// art_sheet: draws contact sheets of the game's procedural art into PNG files, so the
// pictures can be looked at and reviewed. Usage: art_sheet [OUTPUT_DIR]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Png.h"
#include "content/art/DungeonHudArt.h"
#include "content/art/DungeonBackgrounds.h"
#include "content/art/DungeonMovie.h"
#include "content/art/BattleEffects.h"
#include "content/art/Bosses.h"
#include "content/art/Bullets.h"
#include "content/art/Enemies.h"
#include "content/art/Kusa.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/PibuBattle.h"
#include "content/art/PixelFont.h"
#include "content/art/TitleArt.h"
#include "content/art/Ui.h"
#include "engine/Bitmap.h"
#include "content/art/Pixels.h"

using namespace content::art;
namespace pal = content::palette;

namespace {

// Set once by main before the first sheet is drawn and read by save for each file.
std::string outDir = ".";

// A file that cannot be written is reported on stderr and the run goes on with the remaining
// sheets.
void save(const std::string& name, const engine::Image& im) {
    std::string path = outDir + "/" + name;
    if (!tools::writePng(path, im)) std::fprintf(stderr, "art_sheet: cannot write %s\n", path.c_str());
    else std::printf("%s (%d x %d)\n", path.c_str(), im.width, im.height);
}

// r is the cell to copy out of src, in its own pixels; x and y say where its top left corner lands
// in dst.
void blitCell(engine::Image& dst, const engine::ImageRef& src, engine::Rect r, int x, int y) {
    compose(dst, *src, x, y, r);
}

// A lawn-coloured checker so sprites are seen where they will live.
void lawn(engine::Image& im, int x0, int y0, int w, int h) {
    // Squares of 8 pixels, counted from the corner of the image and not of the patch, so that
    // patches side by side join without a seam. Parts of the patch outside the image are skipped.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (im.inside(x, y)) im.at(x, y) = ((x / 8 + y / 8) % 2) ? pal::kGrass : mix(pal::kGrass, pal::kGrassLight, 0.25);
}

void creatureSheet() {
    // Each cell gets 8 pixels of air. A row is one creature, and the column is look * 2 + f, two
    // frames to a look: look 1, frame 1 stands in column 3. The eight columns of the image rest on
    // that count.
    const int cell = kPibuCellSize + 8;
    engine::Image im(cell * 8 + 8, cell * kPibuCount + 8, pal::kPaper);
    lawn(im, 0, 0, im.width, im.height);
    auto atlas = pibuAtlas();
    for (int no = 0; no < kPibuCount; ++no)
        for (int look = 0; look < kPibuLooks; ++look)
            for (int f = 0; f < kPibuFrames; ++f)
                blitCell(im, atlas, pibuCell(no, PibuLook(look), f), 8 + (look * 2 + f) * cell, 8 + no * cell);
    save("pibu_sheet.png", im);
    save("pibu_sheet_x2.png", upscale(im, 2));
    save("pibu_atlas.png", *atlas);
}

void largeSheet() {
    const int s = kPibuLargeSize;
    // Five creatures a row in two rows: number 7 stands in column 2 of row 1. The extra 60 pixels
    // at the bottom hold the strip of icons, one every 40 pixels.
    engine::Image im(s * 5, s * 2 + 60, pal::kSkyPale);
    for (int no = 0; no < kPibuCount; ++no) compose(im, *pibuLarge(no), (no % 5) * s, (no / 5) * s);
    for (int no = 0; no < kPibuCount; ++no) compose(im, *pibuIcon(no), 10 + no * 40, s * 2 + 16);
    save("pibu_large.png", im);
}

void fontSheet() {
    const char* lines[] = {"わらうと くさが はえる", "タップしてスタート", "おすすめ プライバシー", "LINE ON OFF +1 +3 0123456789",
                           "ぴぶ ABCDEFGIKLMNOPRSTUVWY w ｗ ！ 、。× ♪", "リオンノミユウドサ ぱパバジズダ"};
    // The height is made for the six lines above, 26 pixels each. Another text needs the 6 raised
    // here and in the plain sheet below, or it falls off the bottom.
    Pix p(460, 8 + 26 * 6, pal::kSkyPale);
    int y = 3;
    for (const char* l : lines) {
        p.blit(pixelText(l, {pal::kWhite, pal::kInk, pal::kSkyDeep, 1}), 2, y);
        y += 26;
    }
    save("font_sheet.png", p.toImage(2));
    // The same texts without an outline, so they can stand closer, 12 pixels a line. This sheet is
    // enlarged four times, the outlined one twice.
    Pix plain(260, 8 + 12 * 6, pal::kPaper);
    y = 3;
    for (const char* l : lines) {
        drawPixelText(plain, 2, y, l, pal::kInk, 2);
        y += 12;
    }
    save("font_plain.png", plain.toImage(4));
}

// A patch of lawn with the real grid spacing: tufts, fever tufts, creatures, pop-ups.
void lawnSheet() {
    engine::Image im(640, 420, pal::kGrass);
    // Works in blocks of 4 x 4 pixels and lightens about one block in 23, which gives a scattered
    // look that is the same on each run.
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (((x / 4) * 7 + (y / 4) * 13) % 23 == 0) im.at(x, y) = mix(pal::kGrass, pal::kGrassLight, 0.5);
    auto k1 = kusaBD1(), k2 = kusaBD2();
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 15; ++c) {
            // Leaves every fifth place of a row bare, shifted from row to row: row 0 misses
            // columns 0, 5 and 10, row 1 misses 1, 6 and 11.
            if ((r * 7 + c * 3) % 5 == 0) continue;
            double x = 50 + 18 + 36 * c, y = 12.7 + 25.4545 * r;
            // The second kind of tuft appears only in the four lowest rows, at every third column,
            // so both kinds can be compared side by side.
            auto& k = (r >= 8 && c % 3 == 0) ? k2 : k1;
            compose(im, *k, int(x) - kKusaWidth / 2, int(y) - kKusaHeight / 2);
        }
    auto atlas = pibuAtlas();
    auto a = pibuAnchor();
    for (int no = 0; no < kPibuCount; ++no) {
        int x = 60 + no * 56, y = 360;
        // Taking off the anchor puts the creature's anchor point, not its corner, on (x, y), so
        // all stand on one line. The look changes with the number to show four of them.
        compose(im, *atlas, x - int(a.x), y - int(a.y), pibuCell(no, PibuLook(no % 4), 0));
    }
    for (int i = 0; i < 8; ++i) {
        auto t = tensuuImage(i % 2 ? 3 : 1);
        // Eight moments of the pop-up's movement side by side, frames 2 to 16 in steps of 2. Each
        // is moved up or down by the dy of its pose, and the pictures of 1 and 3 take turns.
        auto pose = tensuuPose(2 + i * 2);
        compose(im, *t, 80 + i * 60 - t->width / 2, 300 + int(pose.dy) - t->height / 2);
    }
    save("lawn_sheet.png", im);
    save("kusa_x4.png", [] {
        engine::Image z(kKusaWidth * 2 + 12, kKusaHeight + 8, pal::kGrass);
        compose(z, *kusaBD1(), 4, 4);
        compose(z, *kusaBD2(), kKusaWidth + 8, 4);
        return upscale(z, 4);
    }());
}

// Draws the bitmaps of a display tree (nearest neighbour, any scale or mirror, alpha).
void renderTree(engine::Image& dst, const engine::DisplayObject& o, const engine::Matrix& parent, double alpha) {
    // A hidden object hides its children too, so the whole branch ends here.
    if (!o.visible) return;
    // Position and alpha build up on the way down: a child at alpha 0.5 in a parent at 0.5 is
    // drawn at 0.25.
    engine::Matrix m = parent * o.localMatrix();
    alpha *= o.alpha;
    if (auto* b = dynamic_cast<const engine::Bitmap*>(&o); b && b->image()) {
        const engine::Rect src = b->source();
        engine::Rect box = m.mapRect({0, 0, src.width, src.height});
        // Goes over the pixels of the target and asks for each which source pixel lies there.
        // Going the other way would leave holes when enlarging. At scale 2, target pixel 5 has its
        // middle at 5.5, which maps to 2.75, so source pixel 2 is taken.
        engine::Matrix inv = m.inverted();
        for (int y = int(box.y); y < int(box.bottom()); ++y)
            for (int x = int(box.x); x < int(box.right()); ++x) {
                if (!dst.inside(x, y)) continue;
                engine::Point l = inv.apply(x + 0.5, y + 0.5);
                // The box is upright, so with a turned picture its corners lie outside the picture
                // and are left alone.
                if (l.x < 0 || l.y < 0 || l.x >= src.width || l.y >= src.height) continue;
                // The bitmap may show just a part of its image, so the corner of that part is
                // added to the point found.
                uint32_t c = b->image()->at(int(src.x + l.x), int(src.y + l.y));
                unsigned a = unsigned(((c >> 24) & 255) * alpha);
                engine::Image px(1, 1, withAlpha(c, a));
                // Drawn as an image of one pixel so that half-transparent colours are blended by
                // compose, as on the other sheets.
                compose(dst, px, x, y);
            }
    }
    // Children come after the object's own picture and in their order, so later ones cover earlier
    // ones.
    if (auto* c = dynamic_cast<const engine::DisplayObjectContainer*>(&o))
        for (const auto& ch : c->children()) renderTree(dst, *ch, m, alpha);
}

// The whole title as the player sees it, on the largest screen (720 × 1160) with the
// 640 × 960 stage marked, and the stage alone.
void titleSheet() {
    engine::Image big(kTitleBgWidth, kTitleBgHeight, pal::kBlack);
    engine::Sprite root;
    // kTitleBgX and kTitleBgY are the background's corner in stage coordinates. Moving the root by
    // their negatives brings that corner to (0, 0) of the image, and the stage's corner to
    // (-kTitleBgX, -kTitleBgY).
    root.x = -kTitleBgX;
    root.y = -kTitleBgY;
    root.addChild(makeTitlePicture());
    root.addChild(makeStartPrompt());
    const TitleLayout& l = titleLayout();
    root.addChild(makeSoundButton());
    auto place = [&](TitleButton b, engine::Point p) {
        auto bmp = std::make_shared<engine::Bitmap>(titleButton(b));
        bmp->x = p.x;
        bmp->y = p.y;
        root.addChild(bmp);
    };
    place(TitleButton::Line, l.lineBtn);
    place(TitleButton::Osusume, l.osusumeBtn);
    place(TitleButton::Privacy, l.pBtn);
    renderTree(big, root, {}, 1.0);
    engine::Image stage(640, 960);
    // The stage is cut out before the magenta frame is drawn into big, so title_stage.png stays
    // free of it.
    compose(stage, big, 0, 0, {double(-kTitleBgX), double(-kTitleBgY), 640, 960});
    save("title_stage.png", stage);
    // Marks rows 0 and 959 of the stage, then columns 0 and 639, which are the outermost pixels
    // still on it.
    for (int x = 0; x < 640; ++x) {
        big.at(x - kTitleBgX, -kTitleBgY) = 0xFFFF00FF;
        big.at(x - kTitleBgX, 959 - kTitleBgY) = 0xFFFF00FF;
    }
    for (int y = 0; y < 960; ++y) {
        big.at(-kTitleBgX, y - kTitleBgY) = 0xFFFF00FF;
        big.at(639 - kTitleBgX, y - kTitleBgY) = 0xFFFF00FF;
    }
    save("title_full.png", big);

    // the pieces: buttons, both sound looks, loading frames
    engine::Image parts(900, 300, pal::kSkyPale);
    int x = 10;
    for (TitleButton b : {TitleButton::SoundOn, TitleButton::SoundMuted, TitleButton::Line}) {
        compose(parts, *titleButton(b), x, 10);
        x += titleButton(b)->width + 14;
    }
    compose(parts, *titleButton(TitleButton::Osusume), 380, 10);
    compose(parts, *titleButton(TitleButton::Privacy), 600, 10);
    // Four frames a row, 150 pixels apart and 90 down: frame 5 lands at (160, 200). c picks the
    // frame's cell out of the atlas.
    for (int f = 0; f < kTitleLoadingFrames; ++f) {
        engine::Rect c = titleLoadingCell(f);
        compose(parts, *titleLoadingAtlas(), 10 + (f % 4) * 150, 110 + (f / 4) * 90 + (f < 4 ? 0 : 0) + 0 * f, c);
    }
    save("title_parts.png", parts);
    engine::Image logo(titleLogo()->width + 20, titleLogo()->height + 20, pal::kSky);
    compose(logo, *titleLogo(), 10, 10);
    save("title_logo.png", logo);
}

void uiSheet() {
    engine::Image im(640, 700, pal::kSky);
    // The lower 280 rows become lawn. The dialog starts at 380 and so crosses the border at 420,
    // which shows its edge on both grounds.
    lawn(im, 0, 420, 640, 280);
    compose(im, *uiPanel(200, 120, UiColor::Paper), 10, 10);
    compose(im, *uiPanel(120, 120, UiColor::Cream), 220, 10);
    compose(im, *uiPanel(280, 60, UiColor::Sky), 350, 10);
    compose(im, *uiPanel(280, 50, UiColor::Pink), 350, 80);
    int x = 10;
    // One column for each colour: 110 wide with a step of 120 leaves a gap of 10. The two looks of
    // the button stand one above the other.
    for (UiColor c : {UiColor::Pink, UiColor::Yellow, UiColor::Sky, UiColor::Green, UiColor::Grey}) {
        compose(im, *uiButton(110, 56, c, false), x, 150);
        compose(im, *uiButton(110, 56, c, true), x, 214);
        x += 120;
    }
    compose(im, *uiCloseButton(false), 10, 290);
    compose(im, *uiCloseButton(true), 84, 290);
    compose(im, *uiButton(240, 80, UiColor::Pink), 170, 290);
    // area is measured from the corner of the button or dialog, and (ox, oy) is where that corner
    // stands on the sheet. The text is doubled before it is centred, as the doubled size is the
    // one that has to fit.
    auto label = [&](const char* text, engine::Rect area, int ox, int oy) {
        PixelTextStyle st;
        Pix t = pixelText(text, st);
        engine::Image ti = t.toImage(2);
        compose(im, ti, ox + int(area.x + (area.width - ti.width) / 2), oy + int(area.y + (area.height - ti.height) / 2));
    };
    label("スタート", uiButtonLabelArea(240, 80), 170, 290);
    compose(im, *uiButton(160, 80, UiColor::Green, true), 430, 290);
    label("OK", uiButtonLabelArea(160, 80, true), 430, 290);
    compose(im, *uiDialogFrame(420, 300), 110, 380);
    // The layout's places are relative to the dialog, so the dialog's own corner (110, 380) is
    // added to each.
    DialogLayout l = uiDialogLayout(420, 300);
    compose(im, *uiCloseButton(false), 110 + int(l.closeBtn.x), 380 + int(l.closeBtn.y));
    label("LEVEL UP!", l.title, 110, 380);
    auto face = pibuLarge(4, PibuLook::TappedAgain, 0);
    engine::Image half(112, 112);
    // Halves the picture by taking every second pixel in both directions. The picture must be at
    // least 223 pixels wide and high, as the last one read is 222.
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 112; ++x) half.at(x, y) = face->at(x * 2, y * 2);
    compose(im, half, 110 + int(l.body.x + (l.body.width - 112) / 2), 380 + int(l.body.y) + 10);
    // The second 110 centres the button in the dialog: (420 - 200) / 2.
    compose(im, *uiButton(200, 64, UiColor::Pink), 110 + 110, 380 + 200);
    label("OK", uiButtonLabelArea(200, 64), 110 + 110, 380 + 200);
    save("ui_sheet.png", im);
}

// The dungeon's two backdrops as the player sees them on the largest screen (720 × 1160,
// the magenta frame is the 640 × 960 stage) with their effects, the effects on their own
// at a few frames of their loops, and the dive movie frame by frame.
void dungeonBackgroundsSheet() {
    // movieW and movieH are a quarter of 720 x 1160 and go with the step of 4 used when the movie
    // frames are shrunk below. Change them together.
    const int gap = 20, cell = 240, movieW = 180, movieH = 290;
    engine::Image im(2 * kDungeonBgWidth + 3 * gap, 3 * gap + kDungeonBgCover + 2 * (cell + gap) + 2 * movieH + 8,
                     pal::kBlack);
    for (int look = 1; look <= 2; ++look) {
        engine::Sprite root;
        root.x = -kDungeonBgX;
        root.y = -kDungeonBgY;
        auto scroll = makeDungeonScroll(look);
        // Scroll and effects are stopped at fixed frames, so two runs can be compared picture by
        // picture.
        scroll->gotoAndStop(60);
        root.addChild(scroll);
        for (int no = 1; no <= dungeonEffectCount(look); ++no) {
            auto eff = makeDungeonEffect(look, no);
            eff->gotoAndStop(40);
            // Each effect is set further right and down, so they don't cover one another: the
            // first at (150, 220), the second at (350, 510).
            eff->x = 150 + (no - 1) * 200;
            eff->y = 220 + (no - 1) * 290;
            root.addChild(eff);
        }
        engine::Image frame(kDungeonBgWidth, kDungeonBgCover, pal::kBlack);
        renderTree(frame, root, {}, 1.0);
        for (int x = 0; x < 640; ++x) frame.at(x - kDungeonBgX, -kDungeonBgY) = frame.at(x - kDungeonBgX, 959 - kDungeonBgY) = 0xFFFF00FF;
        for (int y = 0; y < 960; ++y) frame.at(-kDungeonBgX, y - kDungeonBgY) = frame.at(639 - kDungeonBgX, y - kDungeonBgY) = 0xFFFF00FF;
        compose(im, frame, gap + (look - 1) * (kDungeonBgWidth + gap), gap);
        // each effect over its own backdrop, early in its loop, midway and just before its turn
        for (int no = 1; no <= dungeonEffectCount(look); ++no) {
            auto eff = makeDungeonEffect(look, no);
            // The first look's effects have a turn frame of their own in the table; the second
            // look's turn at the end of the loop, so the total is used.
            const int n = eff->totalFrames(), turn = look == 1 ? kDungeonEffectTurnFrames[size_t(no - 1)] : n;
            // Frames count from 1, and max keeps a very short loop from asking for frame 0 or
            // below.
            const int frames[] = {6, n / 2, std::max(1, turn - 6)};
            const int count = look == 1 ? 2 : 3;
            for (int k = 0; k < count; ++k) {
                engine::Sprite holder;
                auto back = std::make_shared<engine::Bitmap>(dungeonTile(look));
                back->scaleX = back->scaleY = kDungeonBgScale;
                // The tile is moved by a different amount for each effect, so each one is seen
                // over another part of the backdrop.
                back->x = -no * 120;
                back->y = -no * 300;
                holder.addChild(back);
                // The first look shows two moments, entries 0 and 2 of frames, and leaves out the
                // middle one; the second look shows all three.
                eff->gotoAndStop(frames[look == 1 ? k * 2 : k]);
                eff->x = eff->y = cell / 2;
                holder.addChild(eff);
                engine::Image c(cell, cell, pal::kBlack);
                renderTree(c, holder, {}, 1.0);
                // The cells of one look run on in a single row: effect 2, moment 1, with two
                // moments each gives index 3, at x = 20 + 3 * 240 = 740.
                const int index = (no - 1) * count + k;
                compose(im, c, gap + index * cell, 2 * gap + kDungeonBgCover + (look - 1) * (cell + gap));
            }
        }
    }
    // the movie over the largest screen, every sixth frame from 2, shown at a quarter
    auto movie = makeDungeonMovie(kDungeonBgX, kDungeonBgY, kDungeonBgWidth, kDungeonBgCover);
    // The movie must have a child named chara that is a MovieClip, as the cast is not checked. Its
    // frame picks the creature shown.
    static_cast<engine::MovieClip*>(movie->getChildByName("chara"))->gotoAndStop(3);
    const int movieY = 3 * gap + kDungeonBgCover + 2 * (cell + gap) - gap;
    for (int k = 0; k < 16; ++k) {
        // Spreads 16 pictures evenly from frame 2 to frame 88. Whole-number division makes the
        // steps 5 or 6: 2, 7, 13, 19, 24 and so on.
        movie->gotoAndStop(2 + k * 86 / 15);
        engine::Sprite root;
        root.x = -kDungeonBgX;
        root.y = -kDungeonBgY;
        root.addChild(movie);
        engine::Image frame(kDungeonBgWidth, kDungeonBgCover, pal::kBlack);
        renderTree(frame, root, {}, 1.0);
        // Each picture has a root of its own, but the movie is one for all, so it is taken off
        // before this root goes away.
        root.removeChild(movie.get());
        for (int y = 0; y < movieH; ++y)
            for (int x = 0; x < movieW; ++x)
                im.at(gap + (k % 8) * (movieW + 2) + x, movieY + (k / 8) * (movieH + 4) + y) = frame.at(x * 4, y * 4);
    }
    save("dungeon-backgrounds.png", im);
}

// The dungeon's actors on the two battle backgrounds' colours (a dark blue board for
// stages 1–5, a night-violet network for 6–10, with a busy pattern of traces): enemies
// (normal, hurt, second pose), bosses, bullets, the key item, the death effects and
// the creatures.
void battleBackdrop(engine::Image& im, int x0, int y0, int w, int h, bool network) {
    const uint32_t base = network ? 0xFF1C1433 : 0xFF0E2340, line = network ? 0xFF3A2A66 : 0xFF1D4A66;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (!im.inside(x, y)) continue;
            // Upright lines every 48 pixels with a gap of 24 in every 72 rows, and level lines
            // every 40 rows made of dashes 32 long. Both go by image coordinates, so the pattern
            // runs on across neighbouring patches.
            bool trace = (x % 48 == 7 && (y / 24) % 3 != 0) || (y % 40 == 13 && (x / 32) % 2 == 0);
            // Single scattered pixels on the network, small blocks of 4 x 4 on the board.
            bool node = network ? ((x * 7 + y * 3) % 97 == 0) : ((x / 4 + y / 4) % 31 == 0);
            im.at(x, y) = trace || node ? line : base;
        }
}

void dungeonActorsSheet() {
    const int enemyRow = kTekiStrongSize + 8, bossCell = kBossSize + 10;
    const int bulletRow = 56, bulletZoomRow = 130, keyCell = 100, effCell = 164, pibuCell = 112;
    // The sections are stacked, each starting where the one before ends: 10 rows of enemies, 5 of
    // bosses, 2 backgrounds of bullets, 2 rows of keys, 3 of effects and 4 of creatures. A section
    // that gains a row needs its factor changed here, or it runs into the next.
    const int enemiesY = 0, bossesY = enemiesY + 10 * enemyRow, bulletsY = bossesY + 5 * bossCell;
    const int keyY = bulletsY + 2 * (bulletRow + bulletZoomRow), effY = keyY + 2 * keyCell;
    const int pibuY = effY + 3 * effCell, height = pibuY + 4 * pibuCell;
    engine::Image im(6 * bossCell + 8, height, 0xFF000000);
    // enemies: a stage a row, each kind normal, hurt and its second pose
    for (int s = 0; s < 10; ++s) {
        const int y = enemiesY + 4 + s * enemyRow;
        // s counts from 0, so s >= 5 means stages 6 to 10. The bosses below count from 1 and use
        // st >= 6 for the same border.
        battleBackdrop(im, 0, y - 4, im.width, enemyRow, s >= 5);
        int x = 8;
        for (int k = 0; k < 3; ++k)
            for (TekiLook look : {TekiLook::Normal, TekiLook::Hurt, TekiLook::Alt}) {
                // Three kinds a stage in one running number: the second kind of stage 3 is 2 * 3 +
                // 1 = 7.
                auto p = tekiArt(s * 3 + k, look);
                compose(im, *p, x, y + (kTekiStrongSize - p->height) / 2);
                x += p->width + 8;
            }
    }
    // bosses: two stages a row, each normal, near death and its second pose
    for (int st = 1; st <= 10; ++st) {
        // Odd stages stand on the left, even ones on the right, three boss cells wide each. Stage
        // 4 goes to the right half of the second row.
        const int x0 = 4 + ((st - 1) % 2) * 3 * bossCell, y0 = bossesY + 4 + ((st - 1) / 2) * bossCell;
        battleBackdrop(im, x0 - 4, y0 - 4, 3 * bossCell, bossCell, st >= 6);
        int x = x0;
        for (BossLook look : {BossLook::Normal, BossLook::NearDeath, BossLook::Alt}) {
            compose(im, *bossArt(st, look), x, y0);
            x += bossCell;
        }
    }
    // bullets BulBD1 … 17, the creature's shot and the two w's, on each background, at
    // their size and three times larger
    for (int bg = 0; bg < 2; ++bg) {
        const int y0 = bulletsY + bg * (bulletRow + bulletZoomRow);
        battleBackdrop(im, 0, y0, im.width, bulletRow + bulletZoomRow, bg == 1);
        std::vector<engine::ImageRef> row;
        for (int bd = 1; bd <= kBulletKinds; ++bd) row.push_back(bulletArt(bd));
        row.push_back(pibuBulletArt());
        row.push_back(wBulletArt(bg + 1));
        // Two running positions, because the enlarged pictures are wider and move on faster than
        // the ones at their own size.
        int x = 8, xz = 8;
        for (const auto& b : row) {
            compose(im, *b, x, y0 + (bulletRow - b->height) / 2);
            x += b->width + 14;
            engine::Image z = upscale(*b, 3);
            compose(im, z, xz, y0 + bulletRow + (bulletZoomRow - z.height) / 2);
            xz += z.width + 6;
        }
    }
    // the key item's loop, every other frame
    battleBackdrop(im, 0, keyY, im.width, 2 * keyCell, false);
    for (int f = 1; f <= kKeyItemFrames; f += 2) {
        // Frames 1, 3, 5 become places 0, 1, 2, twelve to a row: frame 25 is place 12 and opens
        // the second row. The two rows have room for 24 pictures.
        const int i = (f - 1) / 2;
        compose(im, *keyItemFrame(f), 8 + (i % 12) * keyCell, keyY + 4 + (i / 12) * keyCell);
    }
    // the death effects, every third frame: enemy, creature on 1, creature on 2
    for (int r = 0; r < 3; ++r) {
        battleBackdrop(im, 0, effY + r * effCell, im.width, effCell, r == 2);
        int i = 0;
        for (int f = 2; f <= kDelEffFrames; f += 3, ++i) {
            // r chooses the effect and, for the creature, is also passed on as the background
            // number 1 or 2.
            auto e = r == 0 ? tekiDelEffFrame(f) : pibuDelEffFrame(r, f);
            compose(im, *e, 8 + i * effCell, effY + r * effCell + 2);
        }
    }
    // the creatures: normal and eating, two frames each, with the hit box marked
    for (int row = 0; row < 4; ++row) {
        const int y0 = pibuY + row * pibuCell;
        battleBackdrop(im, 0, y0, im.width, pibuCell, row >= 2);
        for (int no = 0; no < kPibuCount; ++no) {
            // Rows 0 and 1 are the normal look, 2 and 3 the eating one; the remainder picks the
            // frame. Row 3 is eating, second frame.
            auto p = pibuBattleArt(no, row >= 2, row % 2);
            const int x = 8 + no * (p->width + 12), y = y0 + 4;
            compose(im, *p, x, y);
            const engine::Point a = pibuBattleAnchor();
            const engine::Rect hb = pibuBattleHitBox(no);
            // The hit box is measured from the anchor and the anchor from the picture's corner, so
            // all three are added to get its place on the sheet.
            const int bx = x + int(a.x + hb.x), by = y + int(a.y + hb.y);
            // Every third pixel only, so the outline doesn't hide the art. The - 1 keeps the far
            // edges on the last row and column inside the box.
            for (int k = 0; k < int(hb.width); k += 3) {
                im.at(bx + k, by) = 0xFF7CFF5A;
                im.at(bx + k, by + int(hb.height) - 1) = 0xFF7CFF5A;
            }
            for (int k = 0; k < int(hb.height); k += 3) {
                im.at(bx, by + k) = 0xFF7CFF5A;
                im.at(bx + int(hb.width) - 1, by + k) = 0xFF7CFF5A;
            }
        }
    }
    save("dungeon-actors.png", im);
}

// The dungeon's HUD and popup pictures on the battle's dark, in the order of their
// header: board and bars, gauges, w-key (both looks, every third glow frame), warning,
// marker, the ten stage titles, the three start pages, the popup frames and the badges.
void dungeonHudSheet() {
    engine::Image im(1300, 1840, 0xFF2A2540);
    int x = 10, y = 10, rowH = 0;
    auto put = [&](const engine::Image& pic) {
        if (x + pic.width > im.width - 10) {
            x = 10;
            y += rowH + 12;
            rowH = 0;
        }
        compose(im, pic, x, y);
        x += pic.width + 12;
        rowH = std::max(rowH, pic.height);
    };
    auto row = [&] { x = im.width; };  // the next picture starts a new row
    put(*boardArt());
    put(*pauseButtonArt());
    put(*wKeyCapArt(false));
    put(*wKeyCapArt(true));
    row();
    for (bool low : {false, true}) put(*hpBarArt(low));
    for (bool nearDeath : {false, true}) {
        engine::Image g(*bossFrameArt());
        compose(g, *bossBarArt(nearDeath), int(-kBossFrameX), int(-kBossFrameY));
        put(g);
    }
    row();
    {
        engine::Image s(*scrollTrackArt());
        const engine::Image& k = *scrollSliderArt();
        compose(s, k, int(-kScrollArtX) - k.width / 2, int(-kScrollArtY) + 350 - k.height / 2);
        put(s);
    }
    for (int f = 1; f <= kWKeyGlowFrames; f += 3) {
        engine::Image g(*wKeyGlowArt(f));
        const engine::Image& cap = *wKeyCapArt(false);
        compose(g, cap, (g.width - cap.width) / 2, (g.height - cap.height) / 2);
        put(g);
    }
    {
        engine::Image gauge(*wGaugeFrameArt());
        compose(gauge, *wGaugeBarArt(), int(kWGaugeBarX), int(kWGaugeBarY));
        put(gauge);
    }
    put(*keyIconArt());
    row();
    put(*warningStripeArt(1));
    put(*warningLetteringArt(true));
    put(*warningLetteringArt(false));
    put(*warningStripeArt(4));
    row();
    for (int f = 1; f <= kMarkerFrames; f += 2) put(*markerArt(f));
    put(*newRecordArt());
    row();
    for (int stage = 1; stage <= 10; ++stage) put(*stageTitleArt(stage));
    row();
    for (int page = 1; page <= 3; ++page) {
        engine::Image bg(kStartPageWidth + 16, kStartPageHeight + 16, pal::kPaper);
        compose(bg, *startPageArt(page), 8, 8);
        put(bg);
    }
    row();
    for (PopTone t : {PopTone::Pause, PopTone::GameOver, PopTone::Clear}) put(*popupFrameArt(300, 200, t));
    {
        engine::Image ad(kAdWidth / 2, kAdHeight / 2, pal::kPaper);  // the ad's place at half size
        const engine::Image& a = *adFrameArt();  // may keep big pixels: sampled by its points
        for (int yy = 0; yy < ad.height; ++yy)
            for (int xx = 0; xx < ad.width; ++xx)
                compose(ad, engine::Image(1, 1, a.at(xx * 2 / a.pixelSize, yy * 2 / a.pixelSize)), xx, yy);
        put(ad);
    }
    save("dungeon-hud.png", im);
}

}  // namespace

int main(int argc, char** argv) {
    // The folder has to be set before the first sheet. The sheets don't depend on one another, so
    // their order is free.
    if (argc > 1) outDir = argv[1];
    creatureSheet();
    largeSheet();
    fontSheet();
    lawnSheet();
    titleSheet();
    uiSheet();
    dungeonActorsSheet();
    dungeonHudSheet();
    dungeonBackgroundsSheet();
    return 0;
}
