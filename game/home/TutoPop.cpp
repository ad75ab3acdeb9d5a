/*
 * Builds both tutorial pages once, in the constructor, and shows one at a time by the clip's frame
 * number. page() lays out a headline, four steps and a footer from content::text::kTutoPages, and
 * stepPicture() turns the picture name stored with a step into a drawing. _open() wires the close
 * button and jumps to a page; showFrame() rewrites the title to match. The button does not hide
 * the popup itself but asks the scene, while _close() hides it and removes the handler.
 */
#include "game/home/TutoPop.h"

#include <cstring>
#include <string>

#include "content/art/Kusa.h"
#include "content/art/Palette.h"
#include "content/art/Pixels.h"
#include "content/text/HomeGuide.h"
#include "game/home/GameScene1.h"
#include "content/art/HomeMarks.h"
#include "game/home/HomeClips.h"

namespace pal = content::palette;
using content::art::PibuLook;
using content::art::Pix;
using namespace uikit;

namespace {

constexpr double kWinX = 20, kWinW = 600, kWinH = 840;
constexpr int kPicW = 140, kPicH = 116;
// Step i starts at 130 + 128 * i, so the rows lie at 130, 258, 386 and 514. Pictures are 116 high,
// which leaves 12 between rows; the footer follows at 130 + 4 * 128 + 2 = 644.
constexpr double kStepsY = 130, kStepH = 128;

// A sulking program: a little purple virus with spikes.
engine::ImageRef virusArt() {
    // Drawn on the first call and kept in the static, so later calls hand out the same image.
    static engine::ImageRef img = [] {
        Pix p(18, 18);
        p.pattern(1, 1, {"....v...v.......",
                         ".....v.v........",
                         "..vvvvvvvvv.....",
                         ".vvvvvvvvvvv....",
                         "vvwwvvvvvwwvv...",
                         "vvwkvvvvvwkvv...",
                         "vvvvvvvvvvvvvv..",
                         "vvvvvkkkkvvvvv..",
                         ".vvvkvvvvkvvv...",
                         "..vvvvvvvvvv....",
                         "...vvvvvvvv.....",
                         "..v..v..v..v....",
                         "................"},
                  {{'v', 0xFF9B6BD6}, {'w', pal::kWhite}, {'k', pal::kInk}});
        p.outline(pal::kInk);
        return std::make_shared<engine::Image>(p.toImage(2));
    }();
    return img;
}

// The touch marker where a finger taps, centred on (x, y).
std::shared_ptr<engine::Bitmap> touchMark(double x, double y) {
    // The marker is enlarged by kPx below, so half of the enlarged size is taken off; half of the
    // plain size would put its middle beside (x, y).
    const double half = content::art::kTouchMarkerSize * homeclips::kPx / 2.0;
    auto b = bitmap(content::art::touchMarkerArt(), x - half, y - half);
    b->scaleX = b->scaleY = homeclips::kPx;
    return b;
}

// Picks the drawing by name, compared by its characters; a name no branch knows leaves the bare
// cream panel. Later children lie on top, so the order of the addChild calls is the stacking
// order.
std::shared_ptr<engine::Sprite> stepPicture(const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->mouseEnabled = false;
    s->mouseChildren = false;
    s->addChild(bitmap(content::art::uiPanel(kPicW, kPicH, content::art::UiColor::Cream)));
    auto is = [&](const char* n) { return std::strcmp(name, n) == 0; };
    const auto tuft = content::art::kusaBD1();
    if (is("wkey")) {
        s->addChild(bitmap(wKeyArt(3), 8, 30));
        s->addChild(bitmap(sparkleArt(14, pal::kGold), 74, 48));
        s->addChild(bitmap(tuft, 86, 22));
        s->addChild(bitmap(tuft, 90, 62));
    } else if (is("eat")) {
        s->addChild(bitmap(tuft, 86, 58));
        s->addChild(bitmap(pibuPicture(0, PibuLook::Eating, 0, 2), 22, 44));
        addText(*s, "say", "もぐもぐ", style(15, pal::kPinkDark, engine::TextAlign::Left, true), 62, 16);
    } else if (is("level")) {
        s->addChild(bitmap(pibuPicture(0, PibuLook::Tapped, 0, 2), 12, 48));
        engine::TextStyle st = style(22, pal::kPink, engine::TextAlign::Left, true);
        st.outline = pal::kInk;
        st.outlineWidth = 2;
        addText(*s, "up", "Lv UP!", st, 64, 30);
        addText(*s, "hp", "HP↑", style(16, pal::kRed, engine::TextAlign::Left, true), 70, 66);
        s->addChild(bitmap(sparkleArt(14, pal::kGold), 10, 20));
    } else if (is("fever")) {
        s->addChild(bitmap(content::art::kusaBD2(), 10, 30));
        s->addChild(bitmap(content::art::kusaBD2(), 38, 64));
        engine::TextStyle st = style(30, pal::kGold, engine::TextAlign::Left, true);
        st.outline = pal::kInk;
        st.outlineWidth = 3;
        addText(*s, "times", "×3", st, 88, 38);
        s->addChild(bitmap(sparkleArt(18, pal::kWhite), 100, 14));
    } else if (is("start")) {
        auto btn = homeclips::makeStartBtn();
        btn->mouseEnabled = false;
        btn->x = (kPicW - btn->width()) / 2;
        btn->y = 34;
        s->addChild(btn);
        s->addChild(touchMark(96, 64));
    } else if (is("stage")) {
        for (int i = 0; i < 3; ++i) s->addChild(bitmap(appIcon(i + 1, 2), 12 + i * 42, 26));
        auto lock = lockArt();
        // The icons stand at x = 12, 54 and 96, so the lock at 12 + 84 + 10 = 106 lies over the
        // third one.
        s->addChild(bitmap(lock, 12 + 2 * 42 + 10, 44));
        addText(*s, "cap", "えらぶ", style(15, pal::kInkSoft, engine::TextAlign::Center, true), 0, 80, kPicW, 24);
    } else if (is("pibu")) {
        s->addChild(bitmap(pibuPicture(1, PibuLook::Normal, 0, 2), 6, 40));
        s->addChild(bitmap(pibuPicture(0, PibuLook::Tapped, 0, 2), 72, 40));
        s->addChild(touchMark(104, 72));
    } else if (is("dungeon")) {
        s->addChild(bitmap(virusArt(), 90, 10));
        engine::TextStyle w = style(20, pal::kGrassDeep, engine::TextAlign::Left, true);
        w.outline = pal::kWhite;
        w.outlineWidth = 2;
        addText(*s, "w1", "w", w, 60, 48);
        addText(*s, "w2", "w", w, 78, 26);
        s->addChild(bitmap(pibuPicture(0, PibuLook::Normal, 0, 2), 8, 52));
    }
    return s;
}

std::shared_ptr<engine::Sprite> page(const content::text::TutoPage& p) {
    auto s = std::make_shared<engine::Sprite>();
    s->mouseEnabled = false;
    addText(*s, "headline", p.title, style(30, pal::kPinkDark, engine::TextAlign::Center, true), 0, 72, kWinW, 44);
    for (int i = 0; i < 4; ++i) {
        const double y = kStepsY + i * kStepH;
        auto pic = stepPicture(p.steps[i].picture);
        pic->x = 28;
        pic->y = y;
        s->addChild(pic);
        // the step's number on the picture's corner
        engine::TextStyle num = style(20, pal::kWhite, engine::TextAlign::Center, true);
        num.outline = pal::kPinkDark;
        num.outlineWidth = 3;
        // Added after the picture so that it lies on top: the 28-pixel box starts 8 left of and 8
        // above the picture's corner at (28, y).
        addText(*s, "no", std::to_string(i + 1), num, 20, y - 8, 28, 28);
        addText(*s, "step" + std::to_string(i + 1), p.steps[i].text,
                style(21, pal::kInk, engine::TextAlign::Left, false), 186, y + 12, 388, kPicH - 12, true);
    }
    addText(*s, "footer", p.footer, style(19, pal::kBlueDark, engine::TextAlign::Center, true), 20,
            kStepsY + 4 * kStepH + 2, kWinW - 40, 30);
    return s;
}

}  // namespace

TutoPop::TutoPop() : uikit::HomePop(kPages) {
    name = "tuto_pop";
    addChild(dimLayer());
    auto win = dialog("window", int(kWinW), int(kWinH), "", nullptr);
    win->x = kWinX;
    win->y = windowTop(kWinH);
    title_ = win->child<engine::TextField>("title");
    // Pages count from 0 and frames from 1; the same first and last frame gives each page exactly
    // one frame, page 0 on frame 1 and page 1 on frame 2.
    for (int i = 0; i < kPages; ++i) showOnFrames(win->add(page(content::text::kTutoPages[i])), i + 1, i + 1);
    auto ok = button("close_btn", 260, 80, content::art::UiColor::Pink, "わかった！", 28);
    ok->x = (kWinW - 260) / 2;
    ok->y = kWinH - 122;
    close_btn = win->add(std::move(ok));
    addChild(win);
    // Has to come after the pages and title_ are in place, so that the popup starts on page 1 with
    // its title filled in.
    showFrame(1);
}

void TutoPop::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    // title_ is null until the constructor has found the field in the window. Frame 2 gives "あそびかた
    // 2/2".
    if (title_) title_->setText("あそびかた " + std::to_string(frame) + "/" + std::to_string(kPages));
}

// no is the page to show, counted from 1 up to kPages; it is passed on unchecked.
void TutoPop::_open(int no) {
    visible = true;
    onDown(close_btn, [this] {
        if (parentMC) parentMC->closeTutoPop();
    });
    gotoAndStop(no);
}

// Takes back the handler _open() added. The frame is left as it is, since the next _open() chooses
// its own.
void TutoPop::_close() {
    visible = false;
    unwire(close_btn);
}
