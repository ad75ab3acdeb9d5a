#include "game/story/MangaPlayPop.h"

#include <cmath>

#include "content/art/Palette.h"
#include "content/art/Pibu.h"
#include "content/art/Pixels.h"
#include "content/story/MangaPage.h"
#include "engine/Bitmap.h"
#include "engine/Runtime.h"
#include "engine/Shape.h"
#include "game/story/Manga.h"

namespace pal = content::palette;
namespace story = content::story;

namespace {

// The little arrow that bobs at the page's corner while the player waits for a tap.
class NextMark : public engine::MovieClip {
public:
    NextMark() : engine::MovieClip(16) {
        name = "next_mc";
        mouseEnabled = false;
        content::art::Pix p(11, 8);
        p.polygon({{0.5, 0.5}, {10.5, 0.5}, {5.5, 7.5}}, pal::kPink);
        p.outline(pal::kInk);
        auto img = std::make_shared<engine::Image>(p.padded(1).toImage(4));
        arrow_ = std::make_shared<engine::Bitmap>(img);
        addChild(arrow_);
    }

protected:
    void showFrame(int frame) override {
        engine::MovieClip::showFrame(frame);
        arrow_->y = 4 * std::round(2 * std::sin((frame - 1) * 3.14159265 / 8));
    }

private:
    std::shared_ptr<engine::Bitmap> arrow_;
};

double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
double easeIn(double t) { return t * t * t; }

constexpr int kInEnd = 10;      // the page has come in
constexpr int kOutEnd = 37;     // the old page has gone
constexpr double kSlide = story::kPaperWidth;

}  // namespace

MangaPlayPop::MangaPlayPop() : engine::MovieClip(TOTAL_FRAMES) {
    name = "manga_player";
    visible = false;  // shown by _open
    // behind the page: a dark desk that takes every tap on the screen
    auto back = engine::Shape::rect(story::kPaperWidth, story::kPaperHeight, pal::kInkSoft, story::kPaperLeft,
                                    story::kPaperTop);
    back->name = "backdrop";
    addChild(back);
    // ぴぶ１号 hops across the desk while a page turns
    auto runner = std::make_shared<engine::Bitmap>(content::art::pibuAtlas(),
                                                   content::art::pibuCell(0, content::art::PibuLook::Normal, 0));
    runner->name = "runner";
    runner->mouseEnabled = false;
    runner->visible = false;
    runner_ = runner;
    addChild(runner);
    auto book = std::make_shared<Manga>();
    manga = book.get();
    addChild(book);
    next_mc_ = std::make_shared<NextMark>();
    next_mc_->x = 576;
    next_mc_->y = 900;
    next_mc_->visible = false;
    addChild(next_mc_);

    addFrameScript(WAIT_FRAME, [this] {
        stop();
        nextFlg = 1;
        // draw the next page while the reader reads this one
        if (open_ && pageNo + 1 <= pageEnd) story::bookPage(pageNo + 1);
    });
    addFrameScript(TURN_FRAME, [this] { turnPage(); });
    // taps anywhere on the player
    on(engine::PointerType::Down, [this](engine::PointerEvent&) { tap(); });
}

MangaPlayPop::~MangaPlayPop() = default;

void MangaPlayPop::_set(engine::DisplayObject* owner, std::function<void()> onFinished) {
    parentMC = owner;
    onFinished_ = std::move(onFinished);
}

void MangaPlayPop::_open(int c) {
    chapterNo = c;
    pageNo = Manga::getChapterPage(c);
    pageEnd = Manga::getChapterPage(c + 1) - 1;
    nextFlg = 0;
    finished_ = false;
    manga->gotoAndStop(pageNo);
    bool wasOpen = open_;
    open_ = true;
    visible = true;
    if (!keyToken_ && engine::Runtime::has())
        keyToken_ = engine::Runtime::get().stage().addKeyHandler([this](const engine::KeyEvent& e) {
            if (e.down && !e.repeat && (e.name == "Space" || e.name == "Return" || e.name == "Right")) tap();
        });
    if (currentFrame() == 1) showFrame(1);
    gotoAndPlay(1);
    if (!wasOpen && engine::Runtime::has())
        engine::Runtime::get().events().record("popup", {{"name", "MangaPlayPop"}, {"open", true}, {"chapter", c}});
}

void MangaPlayPop::_close() {
    bool wasOpen = open_;
    open_ = false;
    nextFlg = 0;
    keyToken_.reset();
    stop();
    next_mc_->visible = false;
    next_mc_->stop();
    visible = false;  // parked and hidden: a closed player costs nothing to draw
    if (wasOpen && engine::Runtime::has())
        engine::Runtime::get().events().record("popup", {{"name", "MangaPlayPop"}, {"open", false}});
}

void MangaPlayPop::tap() {
    if (!open_ || finished_) return;
    if (nextFlg == 1) play();
    nextFlg = 0;
}

void MangaPlayPop::turnPage() {
    if (!open_ || finished_) return;
    pageNo += 1;
    if (pageNo > pageEnd) {
        // the chapter is over: stay on its last page and tell the owner, once
        finished_ = true;
        nextFlg = 0;
        stop();
        if (onFinished_) onFinished_();
        return;
    }
    manga->gotoAndStop(pageNo);
}

void MangaPlayPop::showFrame(int frame) {
    engine::MovieClip::showFrame(frame);
    // the page: comes in from the right, rests, goes out to the left
    double x = 0;
    if (frame <= kInEnd) {
        x = kSlide * (1 - easeOut((frame - 1) / double(kInEnd - 1)));
    } else if (frame > WAIT_FRAME && frame <= kOutEnd) {
        x = -kSlide * easeIn((frame - WAIT_FRAME) / double(kOutEnd - WAIT_FRAME));
    } else if (frame > kOutEnd) {
        x = -kSlide;
    }
    manga->x = std::round(x / 2) * 2;
    manga->visible = frame <= kOutEnd;
    // the hopping ぴぶ on the desk while no page covers it
    bool turning = frame > WAIT_FRAME || frame <= kInEnd;
    runner_->visible = turning && open_;
    if (turning) {
        int step = frame > WAIT_FRAME ? frame - WAIT_FRAME : frame + (TOTAL_FRAMES - WAIT_FRAME);
        double t = step / double(TOTAL_FRAMES - WAIT_FRAME + kInEnd);
        engine::Bitmap* bm = runner_.get();
        bm->setImage(content::art::pibuAtlas(),
                     content::art::pibuCell(0, step % 6 < 3 ? content::art::PibuLook::Normal : content::art::PibuLook::Eating,
                                            step % 2));
        bm->scaleX = -2;  // faces right, the way it runs
        bm->scaleY = 2;
        bm->x = 120 + t * 400 + content::art::kPibuCellSize;
        bm->y = 420 - 24 * std::fabs(std::sin(step * 3.14159265 / 5));
    }
    // the arrow bobs only while the player waits
    bool waiting = frame == WAIT_FRAME && open_;
    next_mc_->visible = waiting;
    if (waiting) next_mc_->play();
    else next_mc_->stop();
}
