/*
 * Builds the creature choice window once and resets it each time it opens. The constructor lays
 * out ten tiles, each carrying its own lock cover and select mark, and one highlight shared by all
 * of them. _open sets the locks from the number of creatures, rewinds the marks and the highlight
 * and wires the touches; _close unwires them. A touch on an unlocked tile plays the effects, then
 * passes the creature to the scene and starts the transition. The animated clips rest hidden on
 * frame 1 and are played from frame 2.
 */
#include "game/home/ChSelectPop.h"

#include <array>
#include <cmath>
#include <string>

#include "content/art/Palette.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"
#include "game/home/GamePro.h"
#include "game/home/GameScene1.h"

namespace pal = content::palette;
using content::art::Pix;
using namespace uikit;

namespace {

constexpr double kWinX = 20, kWinY = 130, kWinW = 600, kWinH = 680;
constexpr int kTileW = 104, kTileH = 156;
constexpr double kTilesX = 24, kTilesY = 206;
constexpr double kRowGap = 44;  // room for the select mark above the second row

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A creature tile: frame i + 1 shows creature i, its picture and its name.
class CharaTile : public engine::MovieClip {
public:
    // The picture starts without an image and the name empty; showFrame fills both. It uses pic_
    // and name_, so it may run only after they are set, which is why the constructor calls it
    // last.
    CharaTile() : engine::MovieClip(ChSelectPop::kTiles) {
        addChild(bitmap(content::art::uiPanel(kTileW, kTileH, content::art::UiColor::Paper)));
        addChild(engine::Shape::rect(kTileW - 16, 92, pal::kGrassPale, 8, 8));
        pic_ = add(bitmap(nullptr, 10, 8));
        name_ = addText(*this, "name_text", "", style(17, kTextDark, engine::TextAlign::Center, true), 0, 112, kTileW,
                        28);
        showFrame(1);
    }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        pic_->setImage(pibuPicture(frame - 1, content::art::PibuLook::Normal, 0, 3));
        name_->setText(GamePro::getPibuName(frame - 1));
    }

private:
    engine::Bitmap* pic_ = nullptr;
    engine::TextField* name_ = nullptr;
};

// Draws the "GO!" bubble on the first call and shares that one image among the marks. The picture
// is 8 pixels taller than the text to hold the pointed tail, and the padding leaves room for the
// outline around the shape.
engine::ImageRef goArt() {
    static engine::ImageRef img = [] {
        content::art::PixelTextStyle ts;
        ts.fill = pal::kWhite;
        ts.ink = 0;
        ts.weight = 2;
        Pix text = content::art::pixelText("GO!", ts);
        Pix p(text.width() + 6, text.height() + 8);
        p.roundRect(0, 0, p.width(), text.height() - 2, 3, pal::kPink);
        p.rect(2, 1, p.width() - 4, 1, pal::kPinkPale);
        const int mid = p.width() / 2;
        p.polygon({{double(mid - 5), double(text.height() - 3)}, {double(mid + 5), double(text.height() - 3)},
                   {double(mid), double(text.height() + 3)}},
                  pal::kPink);
        p.blit(text, 3, -3);
        Pix out = p.padded(1);
        out.outline(pal::kInk);
        return std::make_shared<engine::Image>(out.toImage(2));
    }();
    return img;
}

// The select mark: hidden and stopped on frame 1; from frame 2 it drops in with a bounce
// and bobs; it stops on frame 49 and stays.
class SelectMark : public engine::MovieClip {
public:
    SelectMark() : engine::MovieClip(ChSelectPop::kSelectMarkFrames) {
        name = "select_mark";
        mouseEnabled = false;
        auto art = goArt();
        // The art hangs above the clip's origin and is centred on it, so placing the mark places
        // the tip of its tail.
        pic_ = add(bitmap(art, -art->width / 2.0, -art->height));
        addFrameScript(1, [this] { stop(); });
        addFrameScript(ChSelectPop::kSelectMarkFrames, [this] { stop(); });
        showFrame(1);
    }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        visible = frame != 1;
        const double t = frame - 2;  // 0 … 47
        // drops in from 40 points up and bounces twice, then bobs gently
        double k = clamp01(t / 12);
        // bounce is the fallen share of the 40 points. It reaches 1 at k = 0.5 (frame 8), then
        // rebounds by 0.15 at k = 0.65 (6 points up) and by 0.08 at k = 0.9 (3.2 points up). Each
        // piece starts and ends at 1, so the pieces join without a jump.
        double bounce = k < 0.5 ? 4 * k * k : (k < 0.8 ? 1 - 0.6 * std::sin((k - 0.5) / 0.3 * M_PI) * 0.25
                                                        : 1 - 0.08 * std::sin((k - 0.8) / 0.2 * M_PI));
        // One and a half waves of 3 points over t = 12 … 47. The sine is back at 0 on frame 49, so
        // the mark stops exactly at its resting height.
        double bob = t >= 12 ? 3 * std::sin((t - 12) / 35 * 3 * M_PI) : 0;
        pic_->y = -goArt()->height - 40 * (1 - bounce) + bob;
        // Fades in from 0.3 on frame 2 to full on frame 5.
        pic_->alpha = clamp01(t / 3 + 0.3);
    }

private:
    engine::Bitmap* pic_ = nullptr;
};

// The highlight: a white flash over the tile that fades into a glowing gold frame.
class TileMask : public engine::MovieClip {
public:
    TileMask() : engine::MovieClip(24) {
        name = "_mask";
        mouseEnabled = false;
        flash_ = add(engine::Shape::rect(kTileW, kTileH, 0xFFFFFFFF));
        auto frame = std::make_shared<engine::Shape>();
        const uint32_t gold = pal::kGold;
        // The four strips are 6 thick and straddle the tile's edge, 4 outside and 2 inside.
        frame->fillRect(-4, -4, kTileW + 8, 6, gold);
        frame->fillRect(-4, kTileH - 2, kTileW + 8, 6, gold);
        frame->fillRect(-4, -4, 6, kTileH + 8, gold);
        frame->fillRect(kTileW - 2, -4, 6, kTileH + 8, gold);
        frame_ = add(std::move(frame));
        addFrameScript(1, [this] { stop(); });
        addFrameScript(24, [this] { stop(); });
        showFrame(1);
    }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        visible = frame != 1;
        const double t = frame - 2;
        // Starts at 0.85 on frame 2 and is gone by frame 12.
        flash_->alpha = 0.85 * clamp01(1 - t / 10);
        // Swings between 0.6 and 1, brightest at t = 0, 11 and 22. Frame 24 is t = 22, so the
        // frame stops at full brightness and stays so on the chosen tile.
        frame_->alpha = 0.6 + 0.4 * std::fabs(std::cos(t / 22 * 2 * M_PI));
    }

private:
    engine::Shape* flash_ = nullptr;
    engine::Shape* frame_ = nullptr;
};

// A creature not yet met: its dark silhouette behind a padlock.
engine::ImageRef silhouette(int no) {
    static std::array<engine::ImageRef, ChSelectPop::kTiles> cache;
    auto& img = cache[size_t(no)];
    if (!img) {
        Pix p = content::art::pibuPix(no, content::art::PibuLook::Normal, 0);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                // Pixels that aren't fully opaque are cleared, ink pixels stay, and the rest take
                // one flat colour, which leaves the outline and inner lines readable.
                uint32_t c = p.get(x, y);
                if ((c >> 24) != 0xFF) p.put(x, y, 0);
                else if (c != pal::kInk) p.put(x, y, 0xFF564A63);
            }
        img = std::make_shared<engine::Image>(p.toImage(3));
    }
    return img;
}

// Covers the whole tile, with the silhouette at the same 10, 8 as the tile's picture. It starts
// hidden; _open decides which covers show.
std::shared_ptr<engine::MovieClip> lockCover(int no) {
    auto m = std::make_shared<engine::MovieClip>();
    m->name = "lock_mc";
    m->mouseEnabled = false;
    m->addChild(bitmap(content::art::uiPanel(kTileW, kTileH, content::art::UiColor::Grey)));
    m->addChild(bitmap(silhouette(no), 10, 8));
    auto lock = lockArt();
    m->addChild(bitmap(lock, (kTileW - lock->width) / 2.0, 42));
    addText(*m, "hint", "？？？", style(17, pal::kInkSoft, engine::TextAlign::Center, true), 0, 112, kTileW, 28);
    m->visible = false;
    return m;
}

}  // namespace

ChSelectPop::ChSelectPop() {
    name = "chSelect_pop";
    addChild(dimLayer());

    engine::MovieClip* close = nullptr;
    auto win = dialog("window", int(kWinW), int(kWinH), "いっしょに行くぴぶ", &close);
    close_btn = close;
    win->x = kWinX;
    win->y = kWinY;

    std::vector<engine::ImageRef> icons;
    // Pushed in stage order from 1, so that _open can use the stage number as the frame number.
    for (int s = 1; s <= GamePro::STAGE_NUM_MAX; ++s) icons.push_back(appIcon(s, 5));
    auto icon = framePictures(icons, 28, 74);
    icon->name = "appli_icon";
    appli_icon = win->add(std::move(icon));
    stageName_text = addText(*win, "stageName_text", "", style(30, pal::kInk, engine::TextAlign::Left, true), 134, 80,
                             440, 44);
    addText(*win, "hint", "ぴぶをタッチして出発！", style(18, pal::kInkSoft, engine::TextAlign::Left, true), 136, 126,
            440, 28);

    for (int i = 0; i < kTiles; ++i) {
        auto tile = std::make_shared<CharaTile>();
        tile->name = "tap" + std::to_string(i);
        tile->mouseChildren = false;
        // The cover goes over the picture and name, and the mark goes in after it, on top of both.
        tile->addChild(lockCover(i));
        auto mark = std::make_shared<SelectMark>();
        mark->x = kTileW / 2.0;
        mark->y = 12;
        tile->addChild(mark);
        tile->gotoAndStop(i + 1);
        // Five tiles a row: tile 7 is in column 2 of row 1, at x = 24 + 2 * 112 = 248 and y = 206
        // + 200 = 406.
        tile->x = kTilesX + (i % 5) * (kTileW + 8);
        tile->y = kTilesY + (i / 5) * (kTileH + kRowGap);
        tiles_[size_t(i)] = win->add(std::move(tile));
    }
    // Added after the tiles so that it draws over them, and to the same window, so a tile's x and
    // y can be copied to it unchanged.
    _mask = win->add(std::make_shared<TileMask>());

    auto info = std::make_shared<engine::Sprite>();
    info->x = 24;
    info->y = kWinH - 100;
    info->addChild(panel(int(kWinW) - 48, 64, content::art::UiColor::Cream));
    level_text_ = addText(*info, "level_text", "", style(22, pal::kInk, engine::TextAlign::Center, true), 0, 15,
                          kWinW - 48, 34);
    win->addChild(info);
    addChild(win);
}

engine::MovieClip* ChSelectPop::tap(int i) const { return i >= 0 && i < kTiles ? tiles_[size_t(i)] : nullptr; }
// Unlike tap, this and select_mark need i to be 0 … 9, because they use the tile at once.
engine::MovieClip* ChSelectPop::lock_mc(int i) const { return tap(i)->child<engine::MovieClip>("lock_mc"); }
engine::MovieClip* ChSelectPop::select_mark(int i) const { return tap(i)->child<engine::MovieClip>("select_mark"); }

void ChSelectPop::_open(int stage, int pibuNum) {
    PIBU_NUM = pibuNum;
    stageNo = stage;
    for (int i = 0; i < kTiles; ++i) {
        // With pibuNum 3, tiles 0 … 2 are open and 3 … 9 are covered.
        lock_mc(i)->visible = i >= PIBU_NUM;
        select_mark(i)->gotoAndStop(1);
    }
    _mask->gotoAndStop(1);
    visible = true;
    // The button only asks the scene to close the window; it doesn't hide anything itself.
    onDown(close_btn, [this] {
        if (parentMC) parentMC->closeChSelectPop();
    });
    // Locked tiles are wired too; tileTouched turns their touches away.
    for (int i = 0; i < kTiles; ++i) onDown(tap(i), [this, i] { tileTouched(i); });
    stageName_text->setText(GamePro::getStageName(stage) + "を探索！");
    appli_icon->gotoAndStop(stage);
    // The level belongs to the scene, so without one the line keeps its earlier text.
    if (parentMC) {
        level_text_->setText("いまのレベル  Lv " + std::to_string(parentMC->lv) + "（HP " +
                             std::to_string(GamePro::getLvHp(parentMC->lv)) + "）");
    }
}

// Marks and highlight are left as they are; the next _open rewinds them.
void ChSelectPop::_close() {
    visible = false;
    unwire(close_btn);
    for (int i = 0; i < kTiles; ++i) unwire(tap(i));
}

void ChSelectPop::tileTouched(int i) {
    if (i < 0 || i >= kTiles || i >= PIBU_NUM) return;  // a locked creature
    // A new choice during the transition takes the mark from the earlier one.
    for (int k = 0; k < kTiles; ++k)
        if (k != i) select_mark(k)->gotoAndStop(1);
    // Starting at 2 skips frame 1, whose script would stop the clip while it is hidden. Touching
    // the same creature again replays the drop.
    select_mark(i)->gotoAndPlay(2);
    _mask->x = tap(i)->x;
    _mask->y = tap(i)->y;
    _mask->gotoAndPlay(2);
    if (parentMC) {
        // The creature is set before the transition starts, so gotoDanjon already finds the new
        // choice.
        parentMC->setCharaNo(i);
        parentMC->gotoDanjon();
    }
}
