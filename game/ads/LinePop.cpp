/*
 * Shows a small invitation dialog with an add and a back button, built once and kept at x 3000
 * while closed. popOpen brings it in and runs the timeline from frame 2, and showFrame turns each
 * frame into a scale of the dialog. Both button handlers go through ready(), so taps during the
 * opening do nothing.
 */
#include "game/ads/LinePop.h"

#include "content/art/Palette.h"
#include "game/server/Endpoints.h"
#include "game/shell/Main.h"
#include "game/ui/PopupKit.h"

namespace pal = content::palette;

namespace {
constexpr int kW = 520, kH = 380;
}

LinePop::LinePop(bool frameWork, std::string okSe, std::string noSe)
    : engine::MovieClip(LAST_FRAME), okSeStr(std::move(okSe)), noSeStr(std::move(noSe)) {
    name = "line_pop";
    addChild(uikit::dimLayer());
    auto dlg = uikit::dialog("dialogMC", kW, kH, "LINE", nullptr);
    uikit::addText(*dlg, "text", "ぴぶの LINE アカウントと\nともだちになって、\nあたらしい おしらせを うけとろう！",
                   uikit::style(22, pal::kInk, engine::TextAlign::Center, true), 20, 96, kW - 40, 130, true);
    auto add = uikit::button("addBtn", 220, 72, content::art::UiColor::Green, "ともだち追加", 24);
    add->x = kW - 220 - 28;
    add->y = kH - 72 - 30;
    addBtn = dlg->add(std::move(add));
    auto back = uikit::button("backBtn", 200, 72, content::art::UiColor::Grey, "もどる", 24);
    back->x = 28;
    back->y = kH - 72 - 30;
    backBtn = dlg->add(std::move(back));
    dlg->x = (640 - kW) / 2;
    dlg->y = (960 - kH) / 2;
    dialogMC = dlg.get();
    addChild(dlg);
    addFrameScript(LAST_FRAME, [this] { stop(); });
    // With frameWork true no handlers are attached here, and the buttons stay silent unless the
    // caller wires them.
    if (!frameWork) {
        addBtn->on(engine::PointerType::Up, [this](engine::PointerEvent&) { onAdd(); });
        backBtn->on(engine::PointerType::Up, [this](engine::PointerEvent&) { onBack(); });
    }
    visible = false;
    x = 3000;
}

// The opening: the dialog grows from 70 % to full size over frames 2 … 9.
void LinePop::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    if (!dialogMC) return;
    // Frame 2 gives 0.7, frame 5 about 0.83 and frame 9 exactly 1. The position follows the scale
    // to keep the dialog centred: at 0.7 it is 364 × 266 and sits at (138, 347), at full size at
    // (60, 290).
    const double s = frame <= 1 ? 1.0 : 0.7 + 0.3 * (frame - 2) / double(LAST_FRAME - 2);
    dialogMC->scaleX = dialogMC->scaleY = s;
    dialogMC->x = (640 - kW * s) / 2;
    dialogMC->y = (960 - kH * s) / 2;
}

std::string LinePop::friendUrl(const std::string& adHost, int appNo) {
    if (adHost.empty()) return "";
    return "https://" + adHost + endpoints::kFriend + "?" + std::to_string(appNo) + "-banner";
}

void LinePop::popOpen() {
    // A second call while open must not replay the sound or restart the opening, which would block
    // the buttons again until frame 9.
    if (stat == 1) return;
    if (!okSeStr.empty()) Main::playSE(okSeStr);
    stat = 1;
    visible = true;
    x = y = 0;
    gotoAndPlay(2);
}

void LinePop::onAdd() {
    if (!ready()) return;
    if (!okSeStr.empty()) Main::playSE(okSeStr);
    if (Main* m = Main::getInstance()) m->openPage(friendUrl(m->domain, m->appID));
}

void LinePop::onBack() {
    if (!ready()) return;
    if (!noSeStr.empty()) Main::playSE(noSeStr);
    popClose();
}

void LinePop::popClose() {
    stat = 0;
    visible = false;
    x = 3000;
}

// Takes off the handlers the constructor attached. Nothing here attaches them again, so this
// belongs at the end of the popup's use.
void LinePop::popRemove() {
    addBtn->off(engine::PointerType::Up);
    backBtn->off(engine::PointerType::Up);
}
