#pragma once
// What the two encyclopedias share: a picture with poses, the tiles of a list with their
// locks, and the list-and-detail popup itself.
//
// A list popup has `stat` 0 closed, 1 list shown, 2 detail shown. Its ten tiles `tap0` …
// `tap9` show subjects 1 … 10 (tile i on frame i + 1); `_open` unlocks the first few
// (their `lock_mc` hidden) and locks the rest. Touching any tile plays "clickSound" and
// "clickSound2"; an open tile then opens the detail `shousai_pop`, whose pictures show
// their next pose on a touch ("clickSound") and whose × closes it ("clickSound").
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Bitmap.h"
#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

namespace zukan {

// One of several subjects (frame n shows subject n) in one of several poses: the inner
// clip `_in`, frame k pose k. The picture is drawn centred on the clip's origin.
class PosePicture : public engine::MovieClip {
public:
    // The picture of subject `frame` in `pose` (both from 1), drawn at `scale`.
    using Paint = std::function<engine::ImageRef(int frame, int pose)>;
    PosePicture(const std::string& name, int subjects, int poses, Paint paint, double scale);

    engine::MovieClip* in() const { return in_; }
    // The next pose, from the last back to the first.
    void nextPose();
    // Shows subject `frame` in its first pose.
    void showSubject(int frame);

protected:
    void showFrame(int frame) override;

private:
    friend class PoseClip;
    void repaint();
    Paint paint_;
    double scale_;
    engine::MovieClip* in_ = nullptr;
    engine::Bitmap* pic_ = nullptr;
};

// A list tile, kTileW × kTileH: frame n shows subject n's picture on its patch and its
// name; `lock_mc` covers it with the subject's silhouette, a padlock and "？？？".
constexpr int kTiles = 10;
constexpr int kTileW = 108, kTileH = 156;
struct TileLook {
    uint32_t patch;                             // the colour behind the picture
    std::function<engine::ImageRef(int)> picture;  // subject n's picture
    double scale;                               // drawn at this scale, centred on the patch
    std::function<std::string(int)> name;       // subject n's name
};
std::shared_ptr<engine::MovieClip> makeTile(int i, TileLook look);

// The list-and-detail popup of an encyclopedia. The detail is a dialog of its own over
// the list; the popups fill it in their constructors.
class ListPop : public uikit::HomePop {
public:
    int stat = 0;  // 0 closed, 1 list, 2 detail

    engine::MovieClip* tap(int i) const { return i >= 0 && i < kTiles ? tiles_[size_t(i)] : nullptr; }
    engine::MovieClip* lock_mc(int i) const;
    engine::Sprite* shousai_pop = nullptr;
    engine::MovieClip* shousaiClose() const { return shousaiClose_; }
    engine::Sprite* shousaiWindow() const { return shousaiWin_; }

    void _close() override;
    // Escape closes the detail first.
    engine::DisplayObject* closeControl() const override;

protected:
    ListPop(const std::string& name, const std::string& title, const std::string& hint, TileLook look, int winH,
            int shousaiW, int shousaiH, const std::string& shousaiTitle);

    // Shows the list with tiles 0 … openCount − 1 open.
    void openList(int openCount);
    // The list's own controls besides the tiles and ×, wired while the list shows.
    void addControl(engine::DisplayObject* o, std::function<void()> fn);
    // A picture of the detail: a touch shows its next pose.
    void addPosed(PosePicture* p) { posed_.push_back(p); }
    engine::Sprite* window() const { return win_; }

    virtual void askClose() = 0;             // the home scene's close operation
    virtual void fillShousai(int i) = 0;     // the detail of open tile i

private:
    void tileTouched(int i);
    void openShousai(int i);
    void closeShousai();

    engine::Sprite* win_ = nullptr;
    std::array<engine::MovieClip*, kTiles> tiles_{};
    engine::MovieClip* shousaiClose_ = nullptr;
    engine::Sprite* shousaiWin_ = nullptr;
    int openCount_ = 0;
    std::vector<PosePicture*> posed_;
    std::vector<std::pair<engine::DisplayObject*, std::function<void()>>> controls_;
};

// A window of the dungeon's backdrop (look 1 the old PC, 2 the network), w × h points,
// framed in ink: the place an encyclopedia shows its fighters.
std::shared_ptr<engine::Sprite> dungeonWindow(int look, int w, int h);

// A stage's fighters over a window of its dungeon, kWidth × kHeight from the origin: its
// boss (labelled) and its three enemies, each a PosePicture, all shown by `show`. The
// enemy encyclopedia's detail shows them, and so does the dungeon's pause while no ad
// fills its frame.
class StageFighters : public engine::Sprite {
public:
    static constexpr int kWidth = 552, kHeight = 360;
    static constexpr int kTekiPoses = 2;  // flying, and its second pose
    static constexpr int kBossPoses = 3;  // fighting, its second pose, near defeat
    StageFighters();
    PosePicture* boss = nullptr;   // frame t: stage t's boss
    PosePicture* teki1 = nullptr;  // frame k: enemy kind k (1 … 30)
    PosePicture* teki2 = nullptr;
    PosePicture* teki3 = nullptr;
    // Stage t's boss and enemies in their first poses, over the old PC (stages 1 … 5) or
    // the network (6 … 10).
    void show(int stage);

private:
    engine::Sprite* windows_[2] = {nullptr, nullptr};
};

}  // namespace zukan
