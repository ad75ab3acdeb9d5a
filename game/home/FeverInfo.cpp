/*
 * Builds the fever panel as three stacked layers and switches between them. The countdown lies at
 * the bottom, the start button covers it and the running notice covers both, so changing looks
 * only means setting the visible flags of the upper two. The scene drives it: its once-a-second
 * tick calls dispTime or dispFeverTime and the mode setters, while a tap on the button calls back
 * into the scene's startFever. _start must run before the button reacts, and _remove undoes that
 * wiring.
 */
#include "game/home/FeverInfo.h"

#include <cmath>
#include <cstdio>

#include "content/art/Kusa.h"
#include "content/art/Palette.h"
#include "game/home/GameScene1.h"
#include "game/ui/PopupKit.h"

namespace pal = content::palette;
using namespace uikit;

namespace {

// A clip that breathes: it scales about its own origin over a 24-frame loop.
class Pulse : public engine::MovieClip {
public:
    explicit Pulse(double amount) : engine::MovieClip(24), amount_(amount) {}

protected:
    // One sine wave over the loop: with amount 0.05 the scale is 1 on frame 1, 1.05 on frame 7 and
    // 0.95 on frame 19. The frame after 24 would again give 1, so the loop has no jump.
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        double s = 1 + amount_ * std::sin((frame - 1) * 2 * M_PI / 24);
        scaleX = scaleY = s;
    }

private:
    double amount_;
};

}  // namespace

FeverInfo::FeverInfo() {
    name = "info_mc";
    addChild(panel(kWidth, kHeight, content::art::UiColor::Sky));
    addText(*this, "label", "つぎのフィーバーまで", style(16, pal::kBlueDark, engine::TextAlign::Center, true), 0, 8,
            kWidth, 24);
    // The text drawn in the editor, shown until the scene's first tick.
    time_text = addText(*this, "time_text", "--:--:--", style(34, pal::kInk, engine::TextAlign::Center, true), 0, 32,
                        kWidth, 46);

    // The start button: a golden button that breathes, centred on the panel.
    auto btn = std::make_shared<Pulse>(0.05);
    btn->name = "start_btn";
    btn->mouseChildren = false;
    auto face = button("face", kWidth, kHeight, content::art::UiColor::Yellow, "", 0);
    // Pulse scales about the clip's origin, so the face is shifted by half its size (-110, -42)
    // and the clip itself is put at the panel's centre (110, 42). Otherwise the button would swell
    // from its top-left corner.
    face->x = -kWidth / 2.0;
    face->y = -kHeight / 2.0;
    btn->addChild(face);
    engine::TextStyle big = style(34, pal::kWhite, engine::TextAlign::Center, true);
    big.outline = pal::kGoldDark;
    big.outlineWidth = 3;
    addText(*btn, "label", "フィーバー！", big, -kWidth / 2.0, -40, kWidth, 48);
    addText(*btn, "hint", "タップでスタート", style(16, pal::kInk, engine::TextAlign::Center, true), -kWidth / 2.0, 8,
            kWidth, 24);
    btn->x = kWidth / 2.0;
    btn->y = kHeight / 2.0;
    btn->visible = false;
    btn->play();
    start_btn = add(std::move(btn));

    // The running fever: a golden notice with a fever tuft and the seconds left.
    auto mc = std::make_shared<engine::MovieClip>(24);
    mc->name = "fever_mc";
    mc->addChild(panel(kWidth, kHeight, content::art::UiColor::Yellow));
    engine::TextStyle title = style(20, pal::kPinkDark, engine::TextAlign::Left, true);
    addText(*mc, "label", "フィーバー中！", title, 68, 6, 146, 30);
    auto tuft = bitmap(content::art::kusaBD2(), 18, 20);
    mc->addChild(tuft);
    addText(*mc, "ato", "あと", style(18, pal::kInk, engine::TextAlign::Left, true), 80, 48);
    // Kept apart from the countdown's field, which has the same name but sits directly on the
    // panel.
    feverSeconds_ = addText(*mc, "time_text", "20", style(34, pal::kRed, engine::TextAlign::Center, true), 116, 34,
                            56, 46);
    addText(*mc, "byou", "秒", style(18, pal::kInk, engine::TextAlign::Left, true), 176, 48);
    // twinkles that blink in turn
    auto s1 = mc->add(bitmap(sparkleArt(18, pal::kWhite), 8, 8));
    auto s2 = mc->add(bitmap(sparkleArt(14, pal::kWhite), 194, 56));
    auto s3 = mc->add(bitmap(sparkleArt(14, pal::kGold), 56, 62));
    // The three ranges split the 24 frames without overlap, so one twinkle shows at a time.
    mc->showOnFrames(s1, 1, 8);
    mc->showOnFrames(s2, 9, 16);
    mc->showOnFrames(s3, 17, 24);
    mc->visible = false;
    mc->play();
    fever_mc = add(std::move(mc));
}

void FeverInfo::_start(GameScene1* scene) {
    parentMC = scene;
    onDown(start_btn, [this] {
        // Runs before the notice is shown: startFever resets the seconds to the full count, so the
        // 0 left by an earlier fever is not seen.
        if (parentMC) parentMC->startFever();
        fever_mc->visible = true;
        start_btn->visible = false;
    });
}

void FeverInfo::_remove() { unwire(start_btn); }

std::string FeverInfo::countdownText(double ms) {
    // Written as a negated test so that NaN also gives zeros.
    if (!(ms > 0)) return "00:00:00";
    // Whole seconds, rounded down: 65900 ms is 65 s and reads 00:01:05, and the last 999 ms
    // already read 00:00:00.
    long long totalSeconds = static_cast<long long>(std::floor(ms / 1000));
    int ss = int(totalSeconds % 60);
    int mm = int((totalSeconds / 60) % 60);
    char buf[16];
    std::snprintf(buf, sizeof buf, "00:%02d:%02d", mm, ss);
    return buf;
}

void FeverInfo::dispTime(double ms) { time_text->setText(countdownText(ms)); }

void FeverInfo::dispFeverTime(int s) { feverSeconds_->setText(std::to_string(s)); }

// Leaves the countdown text alone. While the fever is due the scene stops calling dispTime, so the
// text stands still under the button.
void FeverInfo::setFeverMode() {
    fever_mc->visible = false;
    start_btn->visible = true;
}

void FeverInfo::setNormalMode() {
    fever_mc->visible = false;
    start_btn->visible = false;
    // A placeholder: when a fever ends, the scene calls dispTime right after this and puts the
    // real remaining time here.
    time_text->setText("00:00:00");
}
