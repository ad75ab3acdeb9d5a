/*
 * Builds the whole menu once in the constructor: a dimming backdrop, then a panel of tiles, each a
 * stack of background, icon, texts, lock and mark. `_set` fits the panel to the screen, `_open`
 * works out the locks and the mark from the highest unlocked stage and wires the touches, and
 * `_close` hides the menu and unwires them. A touch on a tile goes to tileTouched, which
 * highlights it and passes the choice to the scene through parentMC. The accessors find a tile's
 * parts by child name, so the names given while building must match theirs.
 */
#include "game/home/StartMenuPop.h"

#include <cmath>
#include <string>

#include "content/art/Palette.h"
#include "content/art/PixelFont.h"
#include "content/art/Pixels.h"
#include "game/home/GamePro.h"
#include "game/home/GameScene1.h"
#include "game/shell/Main.h"

namespace pal = content::palette;
using namespace uikit;

namespace {

constexpr int kTileW = 280, kTileH = 80;
// 904 - 8 - 620 puts the top at 276 and the bottom edge at 896, before `_set` shifts the panel.
constexpr double kPanelX = 20, kPanelY = 904 - 8 - StartMenuPop::kPanelH;  // just above the taskbar

// A stage tile: frame n shows the tile of stage n (11: the wallpapers).
class StageTile : public engine::MovieClip {
public:
    StageTile() : engine::MovieClip(StartMenuPop::kTiles) {}
    engine::TextField* caption = nullptr;
    void show(int frame) {
        gotoAndStop(frame);
        showFrame(frame);  // also on frame 1, which a new clip stands on without having entered it
    }

protected:
    // The caption is null until the menu's constructor has added the text field, hence the check;
    // the `show(n)` that follows there writes the first caption.
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        if (caption) caption->setText(frame <= GamePro::STAGE_NUM_MAX ? "ステージ " + std::to_string(frame) : "きせかえ");
    }
};

// Drawn once on first use and then shared by the marks of all tiles. The padding of one pixel
// gives the outline room around the red plate.
engine::ImageRef newArt() {
    static engine::ImageRef img = [] {
        content::art::PixelTextStyle ts;
        ts.fill = pal::kWhite;
        ts.ink = 0;
        ts.weight = 1;
        content::art::Pix text = content::art::pixelText("NEW!", ts);
        content::art::Pix p(text.width() + 6, 14);
        p.roundRect(0, 0, p.width(), 14, 3, pal::kRed);
        p.rect(2, 1, p.width() - 4, 1, 0xFFFF9A9A);
        p.blit(text, 3, -1);
        content::art::Pix out = p.padded(1);
        out.outline(pal::kInk);
        return std::make_shared<engine::Image>(out.toImage(2));
    }();
    return img;
}

// The "new" mark: hidden and stopped on frame 1; played from frame 2 it shows and
// bobs over frames 2 … 24, again and again.
class NewMark : public engine::MovieClip {
public:
    NewMark() : engine::MovieClip(24) {
        name = "new_mark";
        mouseEnabled = false;
        auto art = newArt();
        // The picture must exist before showFrame(1) below, which moves it without a null check.
        pic_ = add(bitmap(art, -art->width / 2.0, -art->height / 2.0));
        addFrameScript(1, [this] { stop(); });
        addFrameScript(24, [this] { gotoAndPlay(2); });
        showFrame(1);
    }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        visible = frame != 1;
        // k runs from 0 on frame 2 to 1 on frame 24, and the absolute sine makes two hops of up to
        // 5 pixels, highest near frames 7–8 and 18–19. Both ends give height 0, so the jump from
        // 24 back to 2 does not show.
        double k = (frame - 2) / 22.0;
        pic_->y = -newArt()->height / 2.0 - 5 * std::fabs(std::sin(k * 2 * M_PI));
    }

private:
    engine::Bitmap* pic_ = nullptr;
};

// The lock: the tile greys over and a padlock hangs on the program's icon.
std::shared_ptr<engine::MovieClip> lockCover(int w, int h) {
    auto m = std::make_shared<engine::MovieClip>();
    m->name = "lock_mc";
    m->mouseEnabled = false;
    m->addChild(engine::Shape::rect(w - 8, h - 8, 0x70302838, 4, 4));
    auto lock = lockArt();
    m->addChild(bitmap(lock, 44, h - lock->height - 8));
    m->visible = false;
    return m;
}

}  // namespace

StartMenuPop::StartMenuPop() {
    name = "startMenu_pop";
    auto dim = std::make_shared<engine::MovieClip>();
    dim->name = "haikei_mc";
    // Added before the panel, so the backdrop lies beneath it and gets the touches that miss the
    // panel.
    dim->addChild(dimLayer(0x66201A2A));
    haikei_mc = add(std::move(dim));

    auto menu = dialog("menu_panel", kPanelW, kPanelH, "ぴぶのパソコン", nullptr);
    menu->x = kPanelX;
    menu->y = kPanelY;
    menu->addChild(bitmap(pibuPicture(0, content::art::PibuLook::Normal, 0, 2), 22, 2));

    std::vector<engine::ImageRef> icons;
    for (int i = 1; i <= kTiles; ++i) icons.push_back(appIcon(i, 3));
    for (int n = 1; n <= kTiles + 1; ++n) {
        const int slot = n - 1;
        // Two columns, filled row by row: n = 1 stands at (14, 70), n = 2 at (302, 70), n = 11 at
        // (14, 500) and the last button at (302, 500). That ends at 582 of 600 across and 580 of
        // 620 down, so another row would not fit.
        const double tx = 14 + (slot % 2) * (kTileW + 8), ty = 70 + (slot / 2) * (kTileH + 6);
        if (n == kTiles + 1) {  // the sibling app's button takes the last slot
            auto v = std::make_shared<engine::MovieClip>();
            v->name = "vusk_btn";
            v->mouseChildren = false;
            v->addChild(bitmap(content::art::uiPanel(kTileW, kTileH, content::art::UiColor::Pink)));
            v->addChild(bitmap(appIcon(kVuskIcon, 3), 12, 13));
            addText(*v, "caption", "ほかのアプリ", style(13, pal::kPinkDark, engine::TextAlign::Left, true), 76, 10);
            addText(*v, "label", "おすすめアプリ", style(20, pal::kWhite, engine::TextAlign::Left, true), 76, 32, 196, 34);
            v->x = tx;
            v->y = ty;
            vusk_btn = menu->add(std::move(v));
            break;
        }
        auto tile = std::make_shared<StageTile>();
        tile->name = "tap" + std::to_string(n);
        // The tile itself is the touch target that `_open` wires, not the texts and pictures on
        // it.
        tile->mouseChildren = false;
        tile->addChild(tileHaikei(kTileW, kTileH));
        auto in = framePictures(icons, 12, 13);
        in->name = "_in";
        in->gotoAndStop(n);
        tile->addChild(in);
        tile->caption = addText(*tile, "caption", "", style(13, pal::kInkSoft, engine::TextAlign::Left, true), 76, 10);
        tile->show(n);
        std::string label = n <= GamePro::STAGE_NUM_MAX ? GamePro::getStageName(n) : std::string("かべがみ");
        addText(*tile, "stageName_text", label, style(20, kTextDark, engine::TextAlign::Left, true), 76, 32, 196, 34);
        tile->addChild(lockCover(kTileW, kTileH));
        auto mark = std::make_shared<NewMark>();
        mark->x = kTileW - 34;
        mark->y = 12;
        tile->addChild(mark);
        tile->x = tx;
        tile->y = ty;
        // Indexed by the tile's own number, so entry 0 stays null.
        tiles_[size_t(n)] = menu->add(std::move(tile));
    }
    menu_panel = add(std::move(menu));
}

// Gives null outside 1 … 11. The part accessors below use the result directly, so they need a
// number in that range.
engine::MovieClip* StartMenuPop::tap(int n) const { return n >= 1 && n <= kTiles ? tiles_[size_t(n)] : nullptr; }
engine::MovieClip* StartMenuPop::haikei(int n) const { return tap(n)->child<engine::MovieClip>("haikei"); }
engine::TextField* StartMenuPop::stageName_text(int n) const {
    return tap(n)->child<engine::TextField>("stageName_text");
}
engine::MovieClip* StartMenuPop::lock_mc(int n) const { return tap(n)->child<engine::MovieClip>("lock_mc"); }
engine::MovieClip* StartMenuPop::new_mark(int n) const { return tap(n)->child<engine::MovieClip>("new_mark"); }

void StartMenuPop::_set(GameScene1* scene) {
    HomePop::_set(scene);
    // The panel sticks to the bottom-right corner of the screen.
    if (scene) {
        // The shift is relative to where the panel stands, so each call with a scene moves it
        // again.
        menu_panel->x -= scene->stdX;
        menu_panel->y -= scene->stdY;
    }
}

void StartMenuPop::_open(int stageNo_) {
    stageNo = stageNo_;
    // With stageNo 3, tiles 1 to 3 are open, 4 and up are covered, and 3 gets the mark. Every mark
    // is stopped first, because an earlier opening may have left one playing on another tile.
    // Tiles past STAGE_NUM_MAX are not touched here, so their cover stays hidden.
    for (int n = 1; n <= GamePro::STAGE_NUM_MAX; ++n) {
        lock_mc(n)->visible = n > stageNo;
        new_mark(n)->gotoAndStop(1);
    }
    visible = true;
    // A stageNo outside the stages, such as 0, leaves all marks hidden instead of indexing a tile
    // that has none.
    if (1 <= stageNo && stageNo <= GamePro::STAGE_NUM_MAX) new_mark(stageNo)->gotoAndPlay(2);

    onDown(haikei_mc, [this] {
        if (parentMC) parentMC->closeStartMenuPop();
    });
    // n is captured by value, since the handler runs long after the loop has ended.
    for (int n = 1; n <= kTiles; ++n) onDown(tap(n), [this, n] { tileTouched(n); });
    onDown(vusk_btn, [this] {
        Main::playSE("clickSound");
        if (parentMC) parentMC->openVuskPop();
    });
    resetTiles();
}

void StartMenuPop::_close() {
    visible = false;
    unwire(haikei_mc);
    for (int n = 1; n <= kTiles; ++n) unwire(tap(n));
    unwire(vusk_btn);
}

void StartMenuPop::resetTiles() {
    for (int n = 1; n <= kTiles; ++n) {
        haikei(n)->gotoAndStop(1);
        stageName_text(n)->setColor(kTextDark);
    }
}

void StartMenuPop::selectTile(int n) {
    haikei(n)->gotoAndStop(2);
    stageName_text(n)->setColor(kTextLight);
}

void StartMenuPop::tileTouched(int n) {
    // Clearing comes before the lock test, so touching a locked tile still removes the highlight
    // of the tile chosen before.
    resetTiles();
    // With stageNo 3, tile 5 stops here, while tile 3 goes on. Tile 11 passes whatever stageNo is,
    // because n < kTiles leaves the wallpapers out of the lock.
    if (stageNo < n && n < kTiles) return;  // a locked stage: nothing, not even a sound
    selectTile(n);
    if (n <= GamePro::STAGE_NUM_MAX) {
        if (parentMC) {
            // The scene is given the stage before the selection popup opens on top of this menu.
            parentMC->setStageNo(n);
            parentMC->openChSelectPop();
        }
    } else if (parentMC) {
        parentMC->openKabegamiPop2();
    }
    Main::playSE("clickSound");
}
