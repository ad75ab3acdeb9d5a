/*
 * Maps pages to chapters through one table of first pages, and puts up a page's picture when the
 * clip is drawn. Moving the book to another frame loads nothing by itself; `draw` calls
 * `ensurePage`, which compares the current frame with the page on display and swaps the view only
 * when they differ.
 */
#include "game/story/Manga.h"

#include "content/story/MangaPage.h"
#include "content/story/MangaScript.h"

namespace {

std::array<std::string, Manga::CHAPTER_NUM_MAX> titles() {
    std::array<std::string, Manga::CHAPTER_NUM_MAX> t;
    const content::story::Script& s = content::story::mangaScript();
    // Stops one short of the array, which keeps the last slot for "end"; a script with fewer
    // chapters leaves empty titles.
    for (size_t c = 0; c + 1 < t.size() && c < s.chapters.size(); ++c) t[c] = s.chapters[c].title;
    t.back() = "end";
    return t;
}

}  // namespace

Manga::Manga() : engine::MovieClip(PAGE_MAX), mangaTitleArray(titles()) {
    name = "manga";
    mouseChildren = false;
}

int Manga::getChapterPage(int chapter) {
    if (chapter < 0 || chapter >= CHAPTER_NUM_MAX) return mangaPageArray.back();
    return mangaPageArray[size_t(chapter)];
}

int Manga::getPageChapter(int page) {
    if (page < 1 || page > PAGE_MAX) return 0;
    // The first chapter whose successor starts after the page wins: page 12 fails 6 and 10, passes
    // 13, and gives chapter 2.
    for (int c = 0; c + 1 < CHAPTER_NUM_MAX; ++c)
        if (page < mangaPageArray[size_t(c) + 1]) return c;
    return 0;
}

std::string Manga::getPageTitle(int pageNo) const {
    if (pageNo < 1 || pageNo > PAGE_MAX) return {};
    return mangaTitleArray[size_t(getPageChapter(pageNo))];
}

void Manga::ensurePage() {
    int page = currentFrame();
    if (page == shownPage_) return;
    auto drawn = content::story::bookPage(page);
    // With no picture the old view stays and `shownPage_` is unchanged, so the next drawing tries
    // again.
    if (!drawn) return;
    if (view_) removeChild(view_.get());
    view_ = content::story::pageView(*drawn);
    addChild(view_);
    shownPage_ = page;
}

void Manga::draw(engine::Canvas& canvas, const engine::Matrix& world, float alpha) {
    ensurePage();
    engine::MovieClip::draw(canvas, world, alpha);
}
