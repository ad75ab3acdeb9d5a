/*
 * Lays out a small menu with three entries and hands each choice to the scene that owns the popup.
 * The constructor only builds and places the parts; _open attaches the handlers and _close removes
 * them. A touched entry goes through clickedWay, which plays the sounds and returns the scene, and
 * the handler then asks that scene to open the matching popup.
 */
#include "game/story/ZukanPop.h"

#include <cmath>

#include "content/art/CollectionArt.h"
#include "content/art/Enemies.h"
#include "content/art/Palette.h"
#include "content/text/Collections.h"
#include "game/home/GameScene1.h"
#include "game/shell/Main.h"

namespace pal = content::palette;
namespace txt = content::text;
namespace art = content::art;
using namespace uikit;

namespace {

constexpr int kWinW = 520, kWinH = 488;
// Entries are 456 wide in a 520-wide window, which leaves 32 points on each side.
constexpr int kEntryW = 456, kEntryH = 116;

// One way in: its picture on a pale pad, its name and what it holds.
std::shared_ptr<engine::MovieClip> entry(const char* name, const txt::ZukanEntry& words, engine::ImageRef icon,
                                         double iconScale, art::UiColor pad) {
    auto e = std::make_shared<engine::MovieClip>();
    e->name = name;
    // The whole entry answers as one button, so a touch on its panels counts as a touch on the
    // entry.
    e->mouseChildren = false;
    e->addChild(panel(kEntryW, kEntryH, art::UiColor::Paper));
    e->addChild(panel(92, 92, pad, 12, 10));
    auto pic = bitmap(icon);
    pic->scaleX = pic->scaleY = iconScale;
    // The scaled icon is centred on the 92-point pad at (12, 10), and must not be null. Taking 4
    // off the height lifts it by 2 points: a 60-point icon gets y = 10 + (88 - 60) / 2 = 24.
    pic->x = std::round(12 + (92 - icon->width * iconScale) / 2);
    pic->y = std::round(10 + (92 - 4 - icon->height * iconScale) / 2);
    e->addChild(pic);
    addText(*e, "label", words.label, style(28, pal::kInk, engine::TextAlign::Left, true), 124, 20, 310, 40);
    addText(*e, "caption", words.caption, style(17, pal::kInkSoft, engine::TextAlign::Left, true), 126, 66, 310, 28);
    return e;
}

}  // namespace

ZukanPop::ZukanPop() {
    name = "zukan_pop";
    addChild(dimLayer());
    engine::MovieClip* close = nullptr;
    auto win = dialog("window", kWinW, kWinH, txt::kZukanTitle, &close);
    close_btn = close;
    win->x = (640 - kWinW) / 2;
    win->y = (960 - kWinH) / 2;
    const double ex = (kWinW - kEntryW) / 2.0;
    auto d = entry("diary_btn", txt::kZukanDiary, art::diaryIconArt(), 1, art::UiColor::Pink);
    auto n = entry("nakama_btn", txt::kZukanNakama, pibuPicture(0, content::art::PibuLook::Normal, 0, 2), 1,
                   art::UiColor::Green);
    auto t = entry("teki_btn", txt::kZukanTeki, art::tekiArt(0), 2.0 / 3.0, art::UiColor::Grey);
    // Each step is 116 + 14 = 130, so the entries start at 72, 202 and 332 and the last ends at
    // 448, inside the 488-high window.
    double y = 72;
    for (auto* e : {d.get(), n.get(), t.get()}) {
        e->x = ex;
        e->y = y;
        y += kEntryH + 14;
    }
    // The positions are set above through plain pointers, since these moves give the entries to
    // the window and leave d, n and t empty.
    diary_btn = win->add(std::move(d));
    nakama_btn = win->add(std::move(n));
    teki_btn = win->add(std::move(t));
    addChild(win);
}

void ZukanPop::_open() {
    visible = true;
    onDown(close_btn, [this] {
        Main::playSE("clickSound");
        // Without a scene the click is heard and the menu stays as it is.
        if (parentMC) parentMC->closeZukanPop();
    });
    // Each way in plays both clicks, then opens its book (one handler a button, each
    // capturing only the popup).
    onDown(diary_btn, [this] {
        if (GameScene1* scene = clickedWay()) scene->openDiaryPop();
    });
    onDown(nakama_btn, [this] {
        if (GameScene1* scene = clickedWay()) scene->openNakamaPop();
    });
    onDown(teki_btn, [this] {
        if (GameScene1* scene = clickedWay()) scene->openTekiPop();
    });
}

// The result can be null, so each handler tests it before opening anything; the sounds play either
// way.
GameScene1* ZukanPop::clickedWay() {
    Main::playSE("clickSound");
    Main::playSE("clickSound2");
    return parentMC;
}

void ZukanPop::_close() {
    visible = false;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (engine::DisplayObject* o : {close_btn, static_cast<engine::DisplayObject*>(diary_btn),
                                     static_cast<engine::DisplayObject*>(nakama_btn),
                                     static_cast<engine::DisplayObject*>(teki_btn)})
        unwire(o);
}
