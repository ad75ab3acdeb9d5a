#pragma once
// The diary: a reader of the manga for every chapter seen so far, with a table of
// contents. It opens at the newest chapter's first page; the arrows turn one page, within
// page 1 … the last page of the newest chapter (an arrow hides at its end). The table of
// contents lists seven chapters a page, each with its title, its first page and a read
// button that turns the diary there. The diary has its own book; it writes nothing.
#include <array>

#include "engine/TextField.h"
#include "game/home/HomePop.h"
#include "game/ui/PopupKit.h"

class Manga;

// The table of contents: lines `title`i, `pageNo`i and `yomu_btn`i for i = 0 … 6.
class MokujiPop : public engine::MovieClip {
public:
    static constexpr int LIST_MAX = 7;
    MokujiPop();
    engine::MovieClip* close_btn = nullptr;
    engine::MovieClip* left_btn = nullptr;
    engine::MovieClip* right_btn = nullptr;
    std::array<engine::TextField*, LIST_MAX> title{};
    std::array<engine::TextField*, LIST_MAX> pageNo{};
    std::array<engine::MovieClip*, LIST_MAX> yomu_btn{};
    std::array<engine::TextField*, LIST_MAX> label{};  // the chapter's label ("第３話")
    std::array<engine::DisplayObject*, LIST_MAX> line{};
    engine::TextField* mokujiPageNo_text = nullptr;
};

class DiaryPop : public uikit::HomePop {
public:
    static constexpr int LIST_MAX = MokujiPop::LIST_MAX;
    static constexpr double kBookScale = 0.75;  // the book at its largest

    DiaryPop();
    // The header keeps to the top of the screen and the footer stands on the footer
    // banner's band; the book takes the room between them, at most at kBookScale.
    void _set(GameScene1* scene) override;

    engine::MovieClip* left_btn = nullptr;
    engine::MovieClip* right_btn = nullptr;
    engine::MovieClip* mokuji_btn = nullptr;
    Manga* manga = nullptr;
    engine::TextField* pageNo_text = nullptr;
    engine::TextField* title_text = nullptr;
    engine::TextField* label_text = nullptr;  // the chapter's label over its title
    MokujiPop* mokuji_pop = nullptr;
    engine::Sprite* header = nullptr;
    engine::Sprite* footer = nullptr;

    int chapterNo = 0;      // the newest chapter readable
    int pageNo = 1;
    int PAGE_NOW_MAX = 1;   // the last readable page
    int mokujiPageNo = 1;
    int MOKUJI_PAGE_MAX = 1;

    void _open(int chapterNo);
    void _close() override;
    void changePage(int page);
    void _mokuji_reload(int page);
    // Escape closes the table of contents first.
    engine::DisplayObject* closeControl() const override;

private:
    void place(int stdY);
    void openMokuji();
    void closeMokuji(bool heard = false);  // heard: its button was touched
    void turnMokuji(int by);
};
