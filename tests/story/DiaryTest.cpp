// The diary on the home scene, through its buttons: where it opens, how far it reads,
// the arrows at the ends, the table of contents and its read buttons, and its sounds.
#include <string>

#include "StoryFixture.h"
#include "game/story/DiaryPop.h"
#include "game/story/Manga.h"
#include "game/story/ZukanPop.h"

namespace {

// Built on the first call and then shared by the tests. It supplies the expected titles separately
// from the manga that the diary itself holds.
const Manga& book() {
    static Manga m;
    return m;
}

}  // namespace

TEST_F(StoryFixture, TheDiaryOpensAtTheNewestChapterAndReadsUpToItsLastPage) {
    // Chapters count from 0 and the contents show seven a page, so chapter 7 means 8 entries on 2
    // pages and chapter 20 means 21 entries on 3. Chapter 25 gives the same result as 20: the
    // diary has nothing after page 80.
    struct Case {
        int stageNo, chapterNo, opens, last, mokujiPages;
    } cases[] = {
        {1, 0, 1, 5, 1}, {4, 7, 27, 30, 2}, {11, 20, 76, 80, 3}, {11, 25, 76, 80, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapterNo " << c.chapterNo);
        restart();
        GameScene1* s = arrive(c.stageNo, c.chapterNo);
        s->openZukanPop();
        touch(s->zukan_pop->diary_btn);
        DiaryPop* d = s->diary_pop;
        ASSERT_TRUE(shown(d));
        EXPECT_EQ(d->pageNo, c.opens);
        EXPECT_EQ(d->PAGE_NOW_MAX, c.last);
        EXPECT_EQ(d->MOKUJI_PAGE_MAX, c.mokujiPages);
        EXPECT_FALSE(d->mokuji_pop->visible);
        // forward to the end, then back to page 1, a page a touch
        takeSounds();
        for (int p = c.opens; p < c.last; ++p) touch(d->right_btn);
        EXPECT_EQ(d->pageNo, c.last);
        EXPECT_FALSE(d->right_btn->visible);
        // A page turn makes two sounds, so going from 27 to 30 gives 2 * 3 = 6. The sounds of
        // opening the diary were taken away before the loop and do not count.
        EXPECT_EQ(takeSounds().size(), size_t(2 * (c.last - c.opens)));
        for (int p = c.last; p > 1; --p) {
            EXPECT_TRUE(d->left_btn->visible) << p;
            touch(d->left_btn);
        }
        EXPECT_EQ(d->pageNo, 1);
        EXPECT_FALSE(d->left_btn->visible);
        EXPECT_TRUE(d->right_btn->visible || c.last == 1);
    }
}

TEST_F(StoryFixture, TheDiaryShowsEachPageWithItsCounterAndChapterTitle) {
    GameScene1* s = arrive(11, 20);
    s->openDiaryPop();
    DiaryPop* d = s->diary_pop;
    // The pages include both ends, where one arrow must be hidden, and 5 and 6, which lie on
    // either side of a chapter boundary.
    for (int p : {1, 5, 6, 12, 41, 47, 80}) {
        d->changePage(p);
        SCOPED_TRACE(p);
        EXPECT_EQ(d->manga->currentFrame(), p);
        EXPECT_EQ(d->pageNo_text->text(), std::to_string(p) + "/80");
        EXPECT_EQ(d->title_text->text(), book().getPageTitle(p));
        EXPECT_EQ(d->left_btn->visible, p > 1);
        EXPECT_EQ(d->right_btn->visible, p < 80);
    }
    EXPECT_NE(book().getPageTitle(5), book().getPageTitle(6)) << "page 6 begins chapter 1";
}

TEST_F(StoryFixture, TheTableOfContentsListsTheChaptersSeenSevenAPage) {
    GameScene1* s = arrive(4, 7);
    s->openDiaryPop();
    DiaryPop* d = s->diary_pop;
    MokujiPop* m = d->mokuji_pop;
    takeSounds();
    touch(d->mokuji_btn);
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "clickSound2"}));
    ASSERT_TRUE(m->visible);
    EXPECT_EQ(d->mokujiPageNo, 1);
    EXPECT_FALSE(m->left_btn->visible);
    EXPECT_TRUE(m->right_btn->visible);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(m->yomu_btn[size_t(i)]->visible) << i;
        EXPECT_EQ(m->title[size_t(i)]->text(), book().mangaTitleArray[size_t(i)]) << i;
        // getChapterPage takes the chapter number, which here equals the row because the first
        // contents page begins at chapter 0.
        EXPECT_EQ(m->pageNo[size_t(i)]->text(), "…" + std::to_string(Manga::getChapterPage(i))) << i;
    }
    touch(m->right_btn);
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "clickSound2"}));
    EXPECT_EQ(d->mokujiPageNo, 2);
    EXPECT_TRUE(m->left_btn->visible);
    EXPECT_FALSE(m->right_btn->visible);
    // Row 0 of contents page 2 is entry (2 - 1) * 7 + 0 = 7, the newest chapter in this story
    // position. The six rows after it have no chapter, so their texts must be emptied as well as
    // their buttons hidden.
    EXPECT_EQ(m->title[0]->text(), book().mangaTitleArray[7]);
    EXPECT_EQ(m->pageNo[0]->text(), "…27");
    for (int i = 1; i < 7; ++i) {
        EXPECT_FALSE(m->yomu_btn[size_t(i)]->visible) << i;
        EXPECT_EQ(m->title[size_t(i)]->text(), "") << i;
        EXPECT_EQ(m->pageNo[size_t(i)]->text(), "") << i;
    }
    // a read button turns the diary to its chapter and closes the table
    d->changePage(1);
    touch(m->yomu_btn[0]);
    EXPECT_EQ(d->pageNo, 27);
    EXPECT_FALSE(m->visible);
    // The list holds everything since the last takeSounds, so it covers the direct changePage(1)
    // call as well as the touch.
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "clickSound2", "clickSound", "clickSound2"}));
    EXPECT_FALSE(m->yomu_btn[0]->hasHandler(engine::PointerType::Down)) << "a closed table hears nothing";
    // and it opens again at its first page
    touch(d->mokuji_btn);
    // The table was closed while showing its second page, so a 1 here shows that opening it sets
    // the page anew. Closing it with its own button then leaves the diary's page alone.
    EXPECT_EQ(d->mokujiPageNo, 1);
    touch(m->close_btn);
    EXPECT_FALSE(m->visible);
    EXPECT_EQ(d->pageNo, 27);
}

TEST_F(StoryFixture, TheOpeningAloneMakesAOneLineTableOfContents) {
    GameScene1* s = arrive(1, 0);
    s->openDiaryPop();
    DiaryPop* d = s->diary_pop;
    touch(d->mokuji_btn);
    MokujiPop* m = d->mokuji_pop;
    EXPECT_FALSE(m->left_btn->visible);
    EXPECT_FALSE(m->right_btn->visible);
    int lines = 0;
    // Each visible read button adds 1. With the opening as the only chapter, one row is filled,
    // and a single contents page needs neither arrow.
    for (int i = 0; i < 7; ++i) lines += m->yomu_btn[size_t(i)]->visible;
    EXPECT_EQ(lines, 1);
}

TEST_F(StoryFixture, TheDiaryClosesWithAClickOverTheMenuAndWritesNothing) {
    GameScene1* s = arrive(11, 20);
    s->openZukanPop();
    takeSounds();
    touch(s->zukan_pop->diary_btn);
    EXPECT_EQ(takeSounds(), (Sounds{"clickSound", "clickSound2"}));
    EXPECT_EQ(popups, (Sounds{"ZukanPop+", "DiaryPop+"}));
    // Taken before any reading, so the comparison at the end covers turning a page, using the
    // contents and closing the diary: none of them may flush.
    const int flushesBefore = flushes;
    DiaryPop* d = s->diary_pop;
    touch(d->left_btn);
    touch(d->mokuji_btn);
    touch(d->mokuji_pop->yomu_btn[2]);
    takeSounds();
    touch(d->close_btn);
    // Opening makes clickSound and clickSound2, but closing makes clickSound alone. The sounds of
    // the reading in between were dropped just before.
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    EXPECT_TRUE(parked(d));
    EXPECT_TRUE(shown(s->zukan_pop)) << "the menu stays open beneath";
    EXPECT_FALSE(interstitialStarted());
    EXPECT_EQ(flushes, flushesBefore);
    EXPECT_EQ(s->chapterNo, 20);
}
