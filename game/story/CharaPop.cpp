/*
 * Builds its window once, then on each opening fills it for one creature and plays a short bounce.
 * The constructor lays out the burst, the sparkles, one picture frame per creature and empty text
 * fields. _open picks the frame and the texts and starts the popup's clip, whose showFrame moves
 * the picture and the burst. The number given to _open counts from 1, while GamePro is asked from
 * 0. A touch on the button only tells the parent, which does the closing.
 */
#include "game/story/CharaPop.h"

#include <cmath>
#include <vector>

#include "content/art/CollectionArt.h"
#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/text/Collections.h"
#include "game/home/GamePro.h"
#include "game/home/GameScene1.h"
#include "game/shell/Main.h"

namespace pal = content::palette;
namespace txt = content::text;
namespace art = content::art;
using namespace uikit;

namespace {

constexpr int kWinW = 520, kWinH = 640;
constexpr int kPicScale = 7;
constexpr int kBurst = 396;

// The first line of a description, without its 『』: the creature's own words.
std::string catchphrase(const std::string& setsumei) {
    // With no line break, find gives npos and the whole text is kept. Each bracket comes off only
    // where it stands at its own end, so 『やあ』 and a second line become 「やあ」, and an empty text
    // gives 「」.
    std::string line = setsumei.substr(0, setsumei.find('\n'));
    const std::string open = "『", close = "』";
    if (line.rfind(open, 0) == 0) line = line.substr(open.size());
    if (line.size() >= close.size() && line.compare(line.size() - close.size(), close.size(), close) == 0)
        line.resize(line.size() - close.size());
    return "「" + line + "」";
}

}  // namespace

CharaPop::CharaPop() : uikit::HomePop(kBounceFrames) {
    name = "chara_pop";
    addChild(dimLayer());
    auto win = dialog("window", kWinW, kWinH, txt::kCharaTitle, nullptr);
    win->x = (640 - kWinW) / 2;
    win->y = (960 - kWinH) / 2;

    auto burst = bitmap(art::rayBurstArt(kBurst), (kWinW - kBurst) / 2.0, 250 - kBurst / 2.0);
    burst_ = win->add(std::move(burst));
    static const double spark[4][3] = {{70, 110, 30}, {410, 90, 22}, {96, 330, 22}, {400, 300, 30}};
    for (int i = 0; i < 4; ++i)
        win->addChild(bitmap(sparkleArt(int(spark[i][2]), i % 2 ? pal::kGold : pal::kPink), spark[i][0], spark[i][1]));
    std::vector<engine::ImageRef> pics;
    // The art counts from 0 and frames from 1, so picture n lands on frame n + 1, which is the
    // number _open passes.
    for (int n = 0; n < art::kPibuCount; ++n) pics.push_back(pibuPicture(n, art::PibuLook::TappedAgain, 0, kPicScale));
    const double side = art::kPibuDesign * kPicScale;
    auto pic = framePictures(pics, (kWinW - side) / 2, 250 - side / 2);
    pic->name = "pibu";
    pibu = win->add(std::move(pic));

    pibuName_text = addText(*win, "pibuName_text", "", style(38, pal::kInk, engine::TextAlign::Center, true), 0, 404,
                            kWinW, 52);
    addText(*win, "arrived", txt::kCharaArrived, style(20, pal::kPinkDark, engine::TextAlign::Center, true), 0, 456,
            kWinW, 30);
    serifu_text = addText(*win, "serifu_text", "", style(19, pal::kInkSoft, engine::TextAlign::Center, true), 20, 494,
                          kWinW - 40, 30);

    auto ok = button("close_btn", 220, 76, art::UiColor::Pink, "OK！", 30);
    ok->x = (kWinW - 220) / 2;
    ok->y = kWinH - 112;
    close_btn = win->add(std::move(ok));
    addChild(win);
}

void CharaPop::_open(int no) {
    pibu->gotoAndStop(no);
    pibuName_text->setText(GamePro::getPibuName(no - 1));
    serifu_text->setText(catchphrase(GamePro::getPibuSetsumei(no - 1)));
    visible = true;
    gotoAndPlay(1);
    onDown(close_btn, [this] {
        Main::playSE("clickSound");
        if (parentMC) parentMC->closeCharaPop();
    });
}

void CharaPop::_close() {
    visible = false;
    stop();
    unwire(close_btn);
}

void CharaPop::showFrame(int frame) {
    uikit::HomePop::showFrame(frame);
    // a hop on each beat, and the rays turning slowly round
    const double t = (frame - 1) / double(kBounceFrames);
    const double side = art::kPibuDesign * kPicScale;
    // One hop in 24 frames: none at frame 1, 18 points up at frame 13 (t = 0.5). Halving, rounding
    // and doubling keep y on even points.
    if (pibu) pibu->y = std::round((250 - side / 2 - 18 * std::fabs(std::sin(t * M_PI))) / 2) * 2;
    // The alpha falls from 1.0 at frame 1 to 0.5 at frame 13 and climbs back.
    if (burst_) burst_->alpha = 0.75 + 0.25 * std::cos(t * 2 * M_PI);
}
