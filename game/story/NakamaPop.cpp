/*
 * Builds the list of creatures with a banner under it, and a detail window whose parts are created
 * once and refilled for each creature. The constructor hands the list its tile pictures and names,
 * then lays out the detail with empty texts. `_open` sets how many tiles are open, and
 * `fillShousai` puts one creature into the existing picture and text fields. Closing is passed to
 * the owning scene.
 */
#include "game/story/NakamaPop.h"

#include "content/art/CollectionArt.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/text/Collections.h"
#include "game/home/GamePro.h"
#include "game/home/GameScene1.h"
#include "game/shell/Main.h"
#include "game/story/StoryBanner.h"

namespace pal = content::palette;
namespace txt = content::text;
using content::art::PibuLook;
using namespace uikit;

namespace {

constexpr int kWinH = 584;
constexpr int kShousaiW = 560, kShousaiH = 650;

// The four poses of the detail: calm, eating, surprised, laughing.
constexpr PibuLook kPoseLook[NakamaPop::kPoses] = {PibuLook::Normal, PibuLook::Eating, PibuLook::Tapped,
                                                   PibuLook::TappedAgain};
// Read together with `kPoseLook` at the same index, so both tables must keep the same length and
// order; pose 2 is the Eating look on frame 1.
constexpr int kPoseFrame[NakamaPop::kPoses] = {0, 1, 0, 1};

// Tiles count from 1 while the pictures and names count from 0, hence n - 1 in both.
zukan::TileLook tileLook() {
    return {pal::kGrassPale, [](int n) { return pibuPicture(n - 1, PibuLook::Normal, 0, 3); }, 1,
            [](int n) { return GamePro::getPibuName(n - 1); }};
}

}  // namespace

NakamaPop::NakamaPop()
    : zukan::ListPop("nakama_pop", txt::kNakamaTitle, txt::kNakamaHint, tileLook(), kWinH, kShousaiW, kShousaiH,
                     txt::kNakamaTitle) {
    auto banner = story::makeBanner("kusa_banner", content::art::BannerLook::Lawn, txt::kKusaBanner,
                                    pibuPicture(0, PibuLook::TappedAgain, 0, 2), 552, 104);
    banner->x = 24;
    banner->y = 452;
    kusa_banner = window()->add(std::move(banner));
    // Without a Main instance a touch does nothing.
    addControl(kusa_banner, [] {
        if (Main* m = Main::getInstance()) m->_kusa();
    });

    // the detail: the creature on its patch of lawn, its name and its words
    engine::Sprite* w = shousaiWindow();
    // The lawn goes in before the creature so that it lies behind it, and ignores the mouse.
    auto lawn = std::make_shared<engine::Shape>();
    lawn->fillRoundRect(24, 68, kShousaiW - 48, 250, 12, pal::kSkyPale);
    lawn->fillEllipse(kShousaiW / 2.0, 282, 150, 34, pal::kGrassLight);
    lawn->fillEllipse(kShousaiW / 2.0, 284, 118, 22, pal::kGrass);
    lawn->mouseEnabled = false;
    w->addChild(lawn);
    // Subject and pose both arrive counted from 1: creature 3 in pose 2 reads picture 2 with table
    // entry 1.
    auto pic = std::make_shared<zukan::PosePicture>(
        "pibu", zukan::kTiles, kPoses,
        [](int n, int pose) { return pibuPicture(n - 1, kPoseLook[pose - 1], kPoseFrame[pose - 1], 6); }, 1);
    pic->x = kShousaiW / 2.0;
    pic->y = 210;  // its feet on the grass
    pibu = w->add(std::move(pic));
    addPosed(pibu);
    addText(*w, "pose_hint", txt::kPoseHint, style(15, pal::kInkSoft, engine::TextAlign::Center, true), 0, 322,
            kShousaiW, 24);
    pibuName_text = addText(*w, "pibuName_text", "", style(34, pal::kInk, engine::TextAlign::Center, true), 0, 350,
                            kShousaiW, 48);
    w->addChild(panel(kShousaiW - 48, 210, content::art::UiColor::Cream, 24, 408));
    engine::TextStyle st = style(19, pal::kInk, engine::TextAlign::Left, false);
    st.leading = 6;
    setsumei_text = addText(*w, "setsumei_text", "", st, 44, 426, kShousaiW - 88, 176, true);
}

void NakamaPop::_open(int pibuNum) {
    PIBU_NUM = pibuNum;
    openList(pibuNum);
}

// Only asks the scene to close the popup; with no parent set, nothing happens.
void NakamaPop::askClose() {
    if (parentMC) parentMC->closeNakamaPop();
}

// i counts from 0, as the names and descriptions do, but the picture's subjects count from 1.
void NakamaPop::fillShousai(int i) {
    pibu->showSubject(i + 1);
    pibuName_text->setText(GamePro::getPibuName(i));
    setsumei_text->setText(GamePro::getPibuSetsumei(i));
}
