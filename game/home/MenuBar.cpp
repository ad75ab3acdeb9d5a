#include "game/home/MenuBar.h"

#include <cstdio>
#include <ctime>

#include "content/art/Palette.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "game/home/GameScene1.h"
#include "game/ui/PopupKit.h"

namespace pal = content::palette;
using namespace uikit;

MenuBar::MenuBar() {
    name = "menu_bar";
    // The bar runs well past both sides of the stage so that a wide screen shows no gap.
    auto bar = std::make_shared<engine::Shape>();
    const double left = -400, width = 640 + 800;
    bar->fillRect(left, 0, width, kHeight, pal::kSkyDeep);
    bar->fillRect(left, 0, width, 3, pal::kInk);
    bar->fillRect(left, 3, width, 3, pal::kSkyPale);
    bar->fillRect(left, kHeight - 6, width, 6, pal::kBlue);
    bar->mouseEnabled = false;
    addChild(bar);

    // The clock in its tray at the right end.
    auto clock = std::make_shared<engine::MovieClip>(2);
    clock->name = "time_text";
    clock->mouseEnabled = false;
    auto tray = std::make_shared<engine::Shape>();
    tray->fillRect(0, 0, kClockW, 44, pal::kBlueDark);
    tray->fillRect(0, 0, kClockW, 3, pal::kInk);
    tray->fillRect(0, 41, kClockW, 3, pal::kSkyPale);
    clock->addChild(tray);
    engine::TextStyle st = style(28, pal::kWhite, engine::TextAlign::Center, true);
    clockField_ = addText(*clock, "time_text", "00:00", st, 0, 5, kClockW, 36);
    clock->addFrameScript(1, [this] { writeTime(); });
    clock->x = 640 - kClockW - 6;  // right of the tray's sound button
    clock->y = 6;
    time_text = add(std::move(clock));
    writeTime();
    time_text->play();
}

void MenuBar::_start(GameScene1* scene) {
    // The clock sticks to the screen's right edge.
    if (scene) time_text->x -= scene->stdX;
}

std::string MenuBar::clockText(int64_t wallMs) {
    std::time_t secs = static_cast<std::time_t>(wallMs / 1000);
    // The app runs on one thread, so the shared result of std::localtime is safe here.
    const std::tm* tm = std::localtime(&secs);
    std::tm local = tm ? *tm : std::tm{};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", local.tm_hour, local.tm_min);
    return buf;
}

void MenuBar::writeTime() {
    if (!engine::Runtime::has()) return;
    const int64_t wallMs = engine::Runtime::get().clock().wallMs();
    // Reading the local time asks the C library about the zone (it may allocate): once a minute.
    const int64_t minute = wallMs >= 0 ? wallMs / 60000 : (wallMs - 59999) / 60000;
    if (minute == shownMinute_) return;
    shownMinute_ = minute;
    clockField_->setText(clockText(wallMs));
}
