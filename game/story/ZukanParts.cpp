/*
 * Builds the list-and-detail popup that an encyclopedia derives from, and the pictures it shows. A
 * frame number selects the subject throughout: moving a tile or a posed picture to a frame makes
 * its `showFrame` ask a paint function for the matching image. The parts are built once in the
 * constructors; touches are wired when the list or the detail opens and unwired when it closes. A
 * touch on an open tile leads through `openShousai` to the derived class's `fillShousai`, which
 * sets up the detail before it becomes visible. `stat` records the level shown and decides which ×
 * Escape presses.
 */
#include "game/story/ZukanParts.h"

#include <algorithm>
#include <cmath>

#include "content/art/Bosses.h"
#include "content/art/CollectionArt.h"
#include "content/art/DungeonBackgrounds.h"
#include "content/art/Enemies.h"
#include "content/art/Palette.h"
#include "content/text/Collections.h"
#include "engine/Shape.h"
#include "game/shell/Main.h"

namespace pal = content::palette;
namespace txt = content::text;
using namespace uikit;

namespace zukan {

// ---- a picture with poses ----

// The poses' clip: entering a pose repaints its owner's picture.
class PoseClip : public engine::MovieClip {
public:
    PoseClip(PosePicture* owner, int poses) : engine::MovieClip(poses), owner_(owner) { name = "_in"; }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        owner_->repaint();
    }

private:
    // A bare pointer back to the picture that holds this clip as its child; a shared one would
    // make the two keep each other alive.
    PosePicture* owner_;
};

PosePicture::PosePicture(const std::string& name_, int subjects, int poses, Paint paint, double scale)
    : engine::MovieClip(subjects), paint_(std::move(paint)), scale_(scale) {
    name = name_;
    mouseChildren = false;
    auto in = std::make_shared<PoseClip>(this, poses);
    in_ = in.get();
    auto pic = bitmap(nullptr);
    pic->scaleX = pic->scaleY = scale_;
    pic_ = in->add(std::move(pic));
    addChild(std::move(in));
    repaint();
}

// Wraps round: with three poses, 1 goes to 2, 2 to 3, and 3 % 3 + 1 goes back to 1.
void PosePicture::nextPose() { in_->gotoAndStop(in_->currentFrame() % in_->totalFrames() + 1); }

// The pose goes back to 1 so that a new subject does not inherit the pose the last one was left
// in. The closing repaint settles the picture even when both clips already stood on these frames.
void PosePicture::showSubject(int frame) {
    gotoAndStop(frame);
    in_->gotoAndStop(1);
    repaint();
}

void PosePicture::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    repaint();
}

void PosePicture::repaint() {
    // A repaint can be asked for before the constructor has set both pointers; there is nothing to
    // draw on yet.
    if (!pic_ || !in_) return;
    engine::ImageRef img = paint_(currentFrame(), in_->currentFrame());
    pic_->setImage(img);
    if (img) {
        // Half the scaled size, rounded to whole points: an image 100 wide at a scale of 2/3 gives
        // −33. Without an image the old position stays.
        pic_->x = -std::round(img->width * scale_ / 2);
        pic_->y = -std::round(img->height * scale_ / 2);
    }
}

// ---- list tiles ----

namespace {

// A tile: its frame shows one subject, and its lock follows the frame.
class Tile : public engine::MovieClip {
public:
    explicit Tile(TileLook look) : engine::MovieClip(kTiles), look_(std::move(look)) {
        mouseChildren = false;
        addChild(bitmap(content::art::uiPanel(kTileW, kTileH, content::art::UiColor::Paper)));
        addChild(engine::Shape::rect(kTileW - 12, 100, look_.patch, 6, 6));
        pic_ = add(bitmap(nullptr));
        name_ = addText(*this, "name_text", "", style(16, kTextDark, engine::TextAlign::Center, true), 0, 114, kTileW,
                        28);

        // The lock is added after the picture and the name so that it covers them. Hiding it only
        // uncovers the tile; whether a touch opens the detail is decided by `openCount_`.
        auto lock = std::make_shared<engine::MovieClip>();
        lock->name = "lock_mc";
        lock->mouseEnabled = false;
        lock->addChild(bitmap(content::art::uiPanel(kTileW, kTileH, content::art::UiColor::Grey)));
        shade_ = lock->add(bitmap(nullptr));
        auto padlock = lockArt();
        lock->addChild(bitmap(padlock, (kTileW - padlock->width) / 2.0, 56 - padlock->height / 2.0));
        addText(*lock, "hint", txt::kLockedName, style(16, pal::kInkSoft, engine::TextAlign::Center, true), 0, 114,
                kTileW, 28);
        lock_ = add(std::move(lock));
        // The base constructor cannot reach this class's override, so the first frame is painted
        // by hand, now that the parts it fills exist.
        showFrame(1);
    }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        engine::ImageRef img = look_.picture(frame);
        for (engine::Bitmap* b : {pic_, shade_}) {
            // The silhouette gets the picture's scale and position, so it lies over the same spot.
            // The 56 used below is the middle of the patch, which runs from y 6 to 106.
            b->setImage(b == pic_ ? img : content::art::silhouetteArt(img));
            b->scaleX = b->scaleY = look_.scale;
            b->x = std::round((kTileW - img->width * look_.scale) / 2);
            b->y = std::round(56 - img->height * look_.scale / 2);
        }
        name_->setText(look_.name(frame));
    }

private:
    TileLook look_;
    engine::Bitmap* pic_ = nullptr;
    engine::Bitmap* shade_ = nullptr;
    engine::TextField* name_ = nullptr;
    engine::MovieClip* lock_ = nullptr;
};

constexpr double kWinX = 20, kWinW = 600;
constexpr double kTilesX = 18, kTilesY = 104, kTileStepX = kTileW + 6, kTileStepY = kTileH + 10;

}  // namespace

std::shared_ptr<engine::MovieClip> makeTile(int i, TileLook look) {
    auto t = std::make_shared<Tile>(std::move(look));
    t->name = "tap" + std::to_string(i);
    t->gotoAndStop(i + 1);
    return t;
}

// ---- the list-and-detail popup ----

ListPop::ListPop(const std::string& name_, const std::string& title, const std::string& hint, TileLook look, int winH,
                 int shousaiW, int shousaiH, const std::string& shousaiTitle) {
    name = name_;
    addChild(dimLayer());
    engine::MovieClip* close = nullptr;
    auto win = dialog("window", int(kWinW), winH, title, &close);
    close_btn = close;
    win->x = kWinX;
    win->y = std::round((960 - winH) / 2.0);
    addText(*win, "hint", hint, style(18, pal::kInkSoft, engine::TextAlign::Center, true), 0, 66, kWinW, 28);
    for (int i = 0; i < kTiles; ++i) {
        auto tile = makeTile(i, look);
        // Two rows of five: tile 7 is column 2 of row 1, at x 18 + 2 × 114 = 246 and y 104 + 166 =
        // 270.
        tile->x = kTilesX + (i % 5) * kTileStepX;
        tile->y = kTilesY + (i / 5) * kTileStepY;
        tiles_[size_t(i)] = win->add(std::move(tile));
    }
    win_ = add(std::move(win));

    // the detail: its own dialog over the list
    auto detail = std::make_shared<engine::Sprite>();
    detail->name = "shousai_pop";
    detail->visible = false;
    detail->addChild(dimLayer(0x66201A2A));
    engine::MovieClip* dclose = nullptr;
    auto dwin = dialog("window", shousaiW, shousaiH, shousaiTitle, &dclose);
    dwin->x = std::round((640 - shousaiW) / 2.0);
    dwin->y = std::round((960 - shousaiH) / 2.0);
    shousaiClose_ = dclose;
    shousaiWin_ = detail->add(std::move(dwin));
    shousai_pop = add(std::move(detail));
}

engine::MovieClip* ListPop::lock_mc(int i) const { return tap(i) ? tap(i)->child<engine::MovieClip>("lock_mc") : nullptr; }

void ListPop::addControl(engine::DisplayObject* o, std::function<void()> fn) { controls_.push_back({o, std::move(fn)}); }

void ListPop::openList(int openCount) {
    openCount_ = openCount;
    stat = 1;
    visible = true;
    shousai_pop->visible = false;
    for (int i = 0; i < kTiles; ++i) {
        // With an `openCount` of 3, tiles 0 to 2 lose their lock; 0 keeps every tile locked and 10
        // or more opens them all. Locked tiles are wired too, because touching one still plays the
        // sounds.
        lock_mc(i)->visible = i >= openCount_;
        onDown(tap(i), [this, i] { tileTouched(i); });
    }
    onDown(close_btn, [this] {
        Main::playSE("clickSound");
        askClose();
    });
    for (auto& [o, fn] : controls_) onDown(o, fn);
}

void ListPop::_close() {
    stat = 0;
    visible = false;
    closeShousai();
    unwire(close_btn);
    for (int i = 0; i < kTiles; ++i) unwire(tap(i));
    for (auto& c : controls_) unwire(c.first);
}

// After `_close` this still returns the list's ×, but that is unwired by then, so `pressClose`
// finds no handler and returns false.
engine::DisplayObject* ListPop::closeControl() const { return stat == 2 ? shousaiClose_ : close_btn; }

void ListPop::tileTouched(int i) {
    Main::playSE("clickSound");
    Main::playSE("clickSound2");
    if (i < 0 || i >= openCount_) return;  // locked: nothing opens
    openShousai(i);
}

void ListPop::openShousai(int i) {
    stat = 2;
    fillShousai(i);
    shousai_pop->visible = true;
    onDown(shousaiClose_, [this] {
        Main::playSE("clickSound");
        closeShousai();
        stat = 1;
    });
    for (PosePicture* p : posed_)
        onDown(p, [p] {
            Main::playSE("clickSound");
            p->nextPose();
        });
}

// Leaves `stat` alone because its callers need different values: the detail's × goes back to 1,
// while `_close` has already set 0. `_close` also runs it when no detail was open.
void ListPop::closeShousai() {
    shousai_pop->visible = false;
    unwire(shousaiClose_);
    for (PosePicture* p : posed_) unwire(p);
}

// ---- a window into the dungeon ----

std::shared_ptr<engine::Sprite> dungeonWindow(int look, int w, int h) {
    namespace art = content::art;
    auto s = std::make_shared<engine::Sprite>();
    s->name = "haikei";
    auto tile = art::dungeonTile(look);
    // The crop is measured in the tile's own pixels, so the wanted size is divided by the scale. A
    // smaller tile is not repeated; the backdrop then ends before the window's edge.
    const double sw = std::min<double>(tile->width, w / double(art::kDungeonBgScale));
    const double sh = std::min<double>(tile->height, h / double(art::kDungeonBgScale));
    auto bg = std::make_shared<engine::Bitmap>(tile, engine::Rect{0, 0, sw, sh});
    bg->scaleX = bg->scaleY = art::kDungeonBgScale;
    bg->mouseEnabled = false;
    s->addChild(bg);
    auto frame = std::make_shared<engine::Shape>();
    frame->strokeRect(-4, -4, w + 8, h + 8, 4, pal::kInk);
    frame->mouseEnabled = false;
    s->addChild(frame);
    return s;
}

// ---- a stage's fighters ----

namespace {
// The dungeon's pictures are three points a pixel; shown at two thirds they keep the
// kit's two, exactly.
constexpr double kFighterScale = 2.0 / 3.0;
}  // namespace

StageFighters::StageFighters() {
    namespace art = content::art;
    name = "fighters";
    // Both backdrops lie under the fighters at the same place; `show` leaves just one of them
    // visible.
    for (int look = 1; look <= 2; ++look) windows_[look - 1] = add(dungeonWindow(look, kWidth, kHeight));
    auto fighter = [&](const char* n, int subjects, int poses, PosePicture::Paint paint, double x, double y) {
        auto p = std::make_shared<PosePicture>(n, subjects, poses, std::move(paint), kFighterScale);
        p->x = x;
        p->y = y;
        return add(std::move(p));
    };
    boss = fighter("boss", art::kBossStages, kBossPoses,
                   [](int t, int pose) {
                       static constexpr art::BossLook looks[kBossPoses] = {art::BossLook::Normal, art::BossLook::Alt,
                                                                           art::BossLook::NearDeath};
                       // Poses count from 1 and the array from 0. The index stays inside it
                       // because the pose clip has exactly `kBossPoses` frames.
                       return art::bossArt(t, looks[pose - 1]);
                   },
                   kWidth / 2.0, 112);
    engine::TextStyle tag = style(16, pal::kWhite, engine::TextAlign::Center, true);
    tag.outline = 0xFF6A2C8C;
    tag.outlineWidth = 3;
    addText(*this, "boss_label", txt::kBossLabel, tag, kWidth / 2.0 - 60, 214, 120, 26);
    auto tekiPaint = [](int kind, int pose) {
        return art::tekiArt(kind - 1, pose == 1 ? art::TekiLook::Normal : art::TekiLook::Alt);
    };
    teki1 = fighter("teki1", art::kTekiKinds, kTekiPoses, tekiPaint, 106, 300);
    teki2 = fighter("teki2", art::kTekiKinds, kTekiPoses, tekiPaint, 226, 300);
    teki3 = fighter("teki3", art::kTekiKinds, kTekiPoses, tekiPaint, 406, 294);
    show(1);
}

void StageFighters::show(int t) {
    // A stage below 1 becomes 1 and one past the last boss becomes the last. Each stage has three
    // kinds in a row, so stage 4 shows kinds 10, 11 and 12.
    t = std::clamp(t, 1, content::art::kBossStages);
    teki1->showSubject((t - 1) * 3 + 1);
    teki2->showSubject((t - 1) * 3 + 2);
    teki3->showSubject((t - 1) * 3 + 3);
    boss->showSubject(t);
    const bool network = t > 5;  // stages 6 … 10 are fought in the network
    windows_[0]->visible = !network;
    windows_[1]->visible = network;
}

}  // namespace zukan
