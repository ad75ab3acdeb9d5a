/*
 * Lays out a full-screen reader round a Manga clip and steers it by page number. _open turns the
 * newest chapter into two limits, the last readable page and the number of contents pages, and
 * wires the controls. From then on page turns, by arrow or from the contents, go through
 * changePage, which moves the book and refreshes the texts and arrows together. MokujiPop only
 * builds its parts: DiaryPop fills its lines, one contents page at a time, and handles its
 * touches. _close unwires what _open wired and closes the contents too.
 */
#include "game/story/DiaryPop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/CollectionArt.h"
#include "content/art/Palette.h"
#include "content/story/MangaPage.h"
#include "content/text/Collections.h"
#include "game/home/GameScene1.h"
#include "game/shell/DisplayFit.h"
#include "game/shell/Main.h"
#include "game/story/Manga.h"

namespace pal = content::palette;
namespace txt = content::text;
namespace art = content::art;
using namespace uikit;

namespace {

constexpr uint32_t kDesk = 0xFF4A3B52;
// The header (kHeadH high) along the top of the screen, the footer (kFootH) on the
// footer banner's band, and the book between them, centred, with kGap to spare at
// either end; the arrows at the book's middle height.
constexpr int kBarW = 620;
constexpr double kHeadY = 6, kHeadH = 104, kFootH = 94, kGap = 8;
constexpr int kMokujiW = 560, kMokujiH = 740;
constexpr int kLineW = 512, kLineH = 74, kLineStep = 82;

void clicks() {
    Main::playSE("clickSound");
    Main::playSE("clickSound2");
}

// With mouseChildren off, a touch on the bitmap counts as one on the clip itself, which is the
// object the handlers are wired to.
std::shared_ptr<engine::MovieClip> arrow(const char* name, bool left, double x, double y) {
    auto b = std::make_shared<engine::MovieClip>();
    b->name = name;
    b->mouseChildren = false;
    b->addChild(std::make_shared<engine::Bitmap>(art::pageArrowArt(left)));
    b->x = x;
    b->y = y;
    return b;
}

}  // namespace

// ---- the table of contents ----

MokujiPop::MokujiPop() {
    name = "mokuji_pop";
    visible = false;
    addChild(dimLayer());
    auto win = dialog("window", kMokujiW, kMokujiH, txt::kMokujiTitle, &close_btn);
    win->x = (640 - kMokujiW) / 2;
    win->y = (960 - kMokujiH) / 2;
    for (int i = 0; i < LIST_MAX; ++i) {
        auto l = std::make_shared<engine::Sprite>();
        l->name = "line" + std::to_string(i);
        l->x = (kMokujiW - kLineW) / 2;
        l->y = 70 + i * kLineStep;
        l->addChild(panel(kLineW, kLineH, art::UiColor::Paper));
        const std::string n = std::to_string(i);
        label[size_t(i)] = addText(*l, "label" + n, "", style(14, pal::kPinkDark, engine::TextAlign::Left, true), 18, 7,
                                   200, 22);
        title[size_t(i)] = addText(*l, "title" + n, "", style(22, pal::kInk, engine::TextAlign::Left, true), 18, 28,
                                   290, 34);
        pageNo[size_t(i)] = addText(*l, "pageNo" + n, "", style(18, pal::kInkSoft, engine::TextAlign::Right, true), 300,
                                    32, 88, 28);
        auto yomu = button("yomu_btn" + n, 100, 58, art::UiColor::Pink, txt::kYomuButton, 22);
        yomu->x = kLineW - 100 - 10;
        yomu->y = 7;
        // The window's tree takes over the shared pointer and a plain one is kept here, so these
        // arrays are good only while the lines stay in the tree.
        yomu_btn[size_t(i)] = l->add(std::move(yomu));
        line[size_t(i)] = win->add(std::move(l));
    }
    // The arrows go to 70 + 7 × 82 − 6 = 638, just under the last line, which ends at 70 + 6 × 82
    // + 74 = 636. The counter then ends at 638 + 26 + 36 = 700, inside the window's 740.
    const double by = 70 + LIST_MAX * kLineStep - 6;
    left_btn = win->add(arrow("left_btn", true, 24, by));
    right_btn = win->add(arrow("right_btn", false, kMokujiW - 24 - art::kPageArrowWidth, by));
    mokujiPageNo_text = addText(*win, "mokujiPageNo_text", "", style(26, pal::kInk, engine::TextAlign::Center, true),
                                0, by + 26, kMokujiW, 36);
    addChild(win);
}

// ---- the diary ----

DiaryPop::DiaryPop() {
    name = "diary_pop";
    addChild(dimLayer(kDesk));
    auto book = std::make_shared<Manga>();
    manga = add(std::move(book));

    // the header: the chapter's label and title
    auto head = std::make_shared<engine::Sprite>();
    head->name = "header";
    head->x = (640 - kBarW) / 2;
    head->addChild(panel(kBarW, int(kHeadH), art::UiColor::Paper));
    label_text = addText(*head, "label_text", "", style(17, pal::kPinkDark, engine::TextAlign::Center, true), 60, 12,
                         kBarW - 120, 26);
    title_text = addText(*head, "title_text", "", style(30, pal::kInk, engine::TextAlign::Center, true), 60, 40,
                         kBarW - 120, 44);
    head->addChild(bitmap(art::diaryIconArt(), 18, 20));
    header = add(std::move(head));
    auto close = std::make_shared<engine::MovieClip>();
    close->name = "close_btn";
    close->mouseChildren = false;
    close->addChild(bitmap(art::uiCloseButton()));
    close->x = 640 - art::kUiCloseSize - 2;
    close->y = 0;
    close_btn = add(std::move(close));

    // the footer: the table of contents and the page counter
    auto foot = std::make_shared<engine::Sprite>();
    foot->name = "footer";
    foot->x = (640 - kBarW) / 2;
    foot->addChild(panel(kBarW, int(kFootH), art::UiColor::Paper));
    auto mk = button("mokuji_btn", 172, 68, art::UiColor::Green, txt::kMokujiButton, 24);
    mk->x = 16;
    mk->y = 12;
    mokuji_btn = foot->add(std::move(mk));
    pageNo_text = addText(*foot, "pageNo_text", "", style(32, pal::kInk, engine::TextAlign::Center, true), 200, 22,
                          kBarW - 400, 44);
    addText(*foot, "diary_name", txt::kDiaryTitle, style(17, pal::kInkSoft, engine::TextAlign::Right, true), kBarW - 200,
            34, 180, 26);
    footer = add(std::move(foot));

    // The y of 0 is provisional: place sets both arrows once the book's size is known.
    left_btn = add(arrow("left_btn", true, 6, 0));
    right_btn = add(arrow("right_btn", false, 640 - 6 - art::kPageArrowWidth, 0));
    // Added last so that the contents lie over the book, the header and the footer.
    mokuji_pop = add(std::make_shared<MokujiPop>());
    // place moves the book, the header, the footer and both arrows, so it has to wait until they
    // all exist. _set runs it again with the scene's own offset.
    place(0);
}

void DiaryPop::_set(GameScene1* scene) {
    HomePop::_set(scene);
    place(scene ? scene->stdY : 0);
}

// stdY moves both ends inward, so a value of 10 takes 20 from the book's room. The footer is
// positioned before the room is worked out, because the room is measured up to footer->y.
void DiaryPop::place(int stdY) {
    const double top = stdY + kHeadY, bottom = kFooterBandTop - stdY - kGap;
    header->y = top;
    footer->y = bottom - kFootH;
    const double roomTop = top + kHeadH + kGap, room = footer->y - kGap - roomTop;
    // The book shrinks only when the room is lower than the page at kBookScale; otherwise the
    // spare height is split evenly above and below it. One scale serves both axes, which keeps the
    // page's proportions.
    const double scale = std::min(kBookScale, room / content::story::kPageHeight);
    manga->scaleX = manga->scaleY = scale;
    manga->x = std::round((640 - content::story::kPageWidth * scale) / 2);
    manga->y = std::round(roomTop + (room - content::story::kPageHeight * scale) / 2);
    const double arrowY = std::round(manga->y + content::story::kPageHeight * scale / 2 - art::kPageArrowHeight / 2.0);
    left_btn->y = right_btn->y = arrowY;
}

void DiaryPop::_open(int c) {
    // A negative number reads as chapter 0.
    chapterNo = std::clamp(c, 0, Manga::CHAPTER_NUM_MAX - 2);  // 21 and beyond read as the last, 20
    // Chapter 9 opens at page 34 and may be read up to 38 − 1 = 37; chapter 20 ends at 81 − 1 = 80
    // thanks to the sentinel entry. This limit has to be set before changePage, which uses it to
    // show or hide the right arrow.
    PAGE_NOW_MAX = Manga::getChapterPage(chapterNo + 1) - 1;
    changePage(Manga::getChapterPage(chapterNo));
    // Chapters count from 0, so there are chapterNo + 1 of them, rounded up to whole contents
    // pages: chapter 6 gives 13 / 7 = 1, chapter 7 gives 14 / 7 = 2, chapter 20 gives 27 / 7 = 3.
    MOKUJI_PAGE_MAX = (chapterNo + 1 + LIST_MAX - 1) / LIST_MAX;
    mokujiPageNo = 1;
    closeMokuji();
    visible = true;
    onDown(right_btn, [this] {
        clicks();
        if (pageNo < PAGE_NOW_MAX) changePage(pageNo + 1);
    });
    onDown(left_btn, [this] {
        clicks();
        if (pageNo > 1) changePage(pageNo - 1);
    });
    onDown(mokuji_btn, [this] {
        clicks();
        openMokuji();
    });
    onDown(close_btn, [this] {
        Main::playSE("clickSound");
        if (parentMC) parentMC->closeDiaryPop();
    });
}

void DiaryPop::_close() {
    visible = false;
    closeMokuji();
    // The casts give the braced list a single element type, which the loop needs; close_btn
    // already has it.
    for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(right_btn),
                                     static_cast<engine::DisplayObject*>(left_btn),
                                     static_cast<engine::DisplayObject*>(mokuji_btn), close_btn})
        unwire(o);
}

// Goes by the contents' visible flag, so openMokuji and closeMokuji must keep that flag true to
// what is on screen.
engine::DisplayObject* DiaryPop::closeControl() const {
    return mokuji_pop->visible ? mokuji_pop->close_btn : close_btn;
}

// Does not check p: the callers here keep it within 1 … PAGE_NOW_MAX. The counter is set against
// all 80 pages of the book, not against the readable ones, so page 5 shows as 5/80 even when it is
// the last readable page.
void DiaryPop::changePage(int p) {
    pageNo = p;
    manga->gotoAndStop(p);
    right_btn->visible = p < PAGE_NOW_MAX;
    left_btn->visible = p > 1;
    pageNo_text->setText(std::to_string(p) + "/" + std::to_string(Manga::PAGE_MAX));
    title_text->setText(manga->getPageTitle(p));
    label_text->setText(content::story::chapterLabel(Manga::getPageChapter(p)));
}

void DiaryPop::_mokuji_reload(int m) {
    mokujiPageNo = m;
    for (int i = 0; i < LIST_MAX; ++i) {
        const int c = i + LIST_MAX * (m - 1);
        const bool shown = c <= chapterNo;
        const size_t k = size_t(i);
        mokuji_pop->line[k]->visible = shown;
        mokuji_pop->yomu_btn[k]->visible = shown;
        const int first = Manga::getChapterPage(c);
        mokuji_pop->title[k]->setText(shown ? manga->getPageTitle(first) : "");
        mokuji_pop->pageNo[k]->setText(shown ? "…" + std::to_string(first) : "");
        mokuji_pop->label[k]->setText(shown ? content::story::chapterLabel(c) : "");
    }
    mokuji_pop->left_btn->visible = m > 1;
    mokuji_pop->right_btn->visible = m < MOKUJI_PAGE_MAX;
    mokuji_pop->mokujiPageNo_text->setText(std::to_string(m) + "/" + std::to_string(MOKUJI_PAGE_MAX));
}

// Starts at contents page 1 wherever the book is open, and fills the lines before they are shown.
void DiaryPop::openMokuji() {
    _mokuji_reload(1);
    mokuji_pop->visible = true;
    onDown(mokuji_pop->close_btn, [this] { closeMokuji(true); });
    onDown(mokuji_pop->left_btn, [this] { turnMokuji(-1); });
    onDown(mokuji_pop->right_btn, [this] { turnMokuji(1); });
    for (int i = 0; i < LIST_MAX; ++i)
        onDown(mokuji_pop->yomu_btn[size_t(i)], [this, i] {
            changePage(Manga::getChapterPage(i + LIST_MAX * (mokujiPageNo - 1)));
            clicks();
            closeMokuji(true);
        });
}

void DiaryPop::turnMokuji(int by) {
    clicks();
    // At either end the clamp keeps the number in range and the same contents page is simply
    // filled again.
    _mokuji_reload(std::clamp(mokujiPageNo + by, 1, MOKUJI_PAGE_MAX));
}

// _open and _close call this with heard false, which resets the contents without a sound.
void DiaryPop::closeMokuji(bool heard) {
    if (heard) clicks();
    mokuji_pop->visible = false;
    unwire(mokuji_pop->close_btn);
    unwire(mokuji_pop->left_btn);
    unwire(mokuji_pop->right_btn);
    for (engine::MovieClip* b : mokuji_pop->yomu_btn) unwire(b);
}
