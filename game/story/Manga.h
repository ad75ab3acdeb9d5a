#pragma once
// The book of the story: a clip whose frame n shows page n (1 … 80); it rests on frame 1.
// A page is drawn when the book is first drawn on its frame (the pictures are kept in the
// content's page cache, so a page shown again or in another book costs nothing).
//
// Chapters 0 … 20 start at the pages of `mangaPageArray`; entry 21 is a sentinel (81)
// that closes chapter 20. Chapter c covers its first page up to the next one's − 1.
#include <array>
#include <memory>
#include <string>

#include "engine/MovieClip.h"

class Manga : public engine::MovieClip {
public:
    static constexpr int CHAPTER_NUM_MAX = 22;
    static constexpr int PAGE_MAX = 80;
    static constexpr std::array<int, CHAPTER_NUM_MAX> mangaPageArray = {
        1, 6, 10, 13, 17, 20, 24, 27, 31, 34, 38, 41, 48, 51, 55, 58, 62, 65, 69, 72, 76, 81};
    // The chapters' titles (from the script), and "end" for the sentinel.
    const std::array<std::string, CHAPTER_NUM_MAX> mangaTitleArray;

    Manga();

    // First page of chapter 0 … 21; any other number gives the sentinel, 81.
    static int getChapterPage(int chapter);
    // The chapter (0 … 20) holding the page; 0 for a page outside 1 … 80.
    static int getPageChapter(int page);
    // The title of the page's chapter; "" for a page outside 1 … 80.
    std::string getPageTitle(int pageNo) const;

    // The page whose picture is on display (0 before the first drawing).
    int shownPage() const { return shownPage_; }
    // Draws the current frame's page now if it is not on display yet.
    void ensurePage();

    void draw(engine::Canvas& canvas, const engine::Matrix& world, float alpha) override;

private:
    std::shared_ptr<engine::Sprite> view_;
    int shownPage_ = 0;
};
