/*
 * Draws the loading cover, its label and the hopping dots, and fades them together by frame
 * number. Main starts the clip at frame 2, holds it at 11 from cm_loop and later lets it play on.
 * The script on frame 18 then detaches it, so Main builds a new clip next time.
 */
#include "game/shell/InterLoadMC.h"

#include "content/art/Palette.h"
#include "engine/Shape.h"
#include "game/shell/Main.h"

namespace {
// Three dots that hop in turn, on their own 12-frame loop.
class LoadingDots : public engine::MovieClip {
public:
    LoadingDots() : MovieClip(12) {
        for (int i = 0; i < 3; ++i) {
            auto d = std::make_shared<engine::Shape>();
            d->fillCircle(0, 0, 9, content::palette::kPink);
            d->x = i * 34;
            dots_[i] = add(d);
        }
        play();
    }

protected:
    void showFrame(int frame) override {
        for (int i = 0; i < 3; ++i) {
            // Each dot runs four frames behind the one before; adding 12 keeps the remainder from
            // going negative. Dot 1 at frame 7 has phase 2, the top of its hop at -10.
            int phase = (frame - 1 - i * 4 + 12) % 12;
            dots_[i]->y = phase < 4 ? -10.0 * (phase < 2 ? phase : 4 - phase) / 2 : 0;
        }
    }

private:
    engine::Shape* dots_[3] = {};
};
}  // namespace

InterLoadMC::InterLoadMC() : MovieClip(18) {
    name = "interLoadMC";
    Main* m = Main::getInstance();
    engine::Rect area = m ? m->visibleArea() : engine::Rect{0, 0, 640, 960};
    auto cover = engine::Shape::rect(area.width, area.height, 0xE6221A2Bu, area.x, area.y);
    cover_ = add(cover);
    auto label = std::make_shared<engine::TextField>("よみこみちゅう", engine::TextStyle{30, content::palette::kWhite, true,
                                                                                 engine::TextAlign::Center},
                                                     640);
    label->y = 430;
    label_ = add(label);
    auto dots = std::make_shared<LoadingDots>();
    // The dots sit at 0, 34 and 68, so this puts the middle one at 320, the stage's centre.
    dots->x = 320 - 34;
    dots->y = 520;
    _effectMC = add(dots);
    addFrameScript(18, [this] {
        stop();
        if (_effectMC) _effectMC->stop();
        if (Main* main = Main::getInstance()) {
            auto keep = main->interLoadMC;  // we may be the last owner
            if (parent()) parent()->removeChild(this);
            if (main->interLoadMC.get() == this) main->interLoadMC.reset();
        }
    });
    // Must follow the adds above, since showFrame uses all three child pointers.
    showFrame(1);
}

void InterLoadMC::showFrame(int frame) {
    // Frame 1 rests invisible; 2–10 fade in, 11 holds, 12–18 fade out.
    double a = frame <= 1 ? 0 : frame <= 10 ? (frame - 1) / 9.0 : frame == 11 ? 1 : (18 - frame) / 7.0;
    cover_->alpha = a;
    label_->alpha = a;
    _effectMC->alpha = a;
    visible = frame > 1;
}
