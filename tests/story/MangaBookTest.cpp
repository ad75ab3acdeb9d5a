// The book: its chapter table, the script it is drawn from, and the script reader.
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "content/story/MangaScript.h"
#include "game/story/Manga.h"

namespace story = content::story;

// Three sources must agree here: the parsed script, the table in Manga and the literal counts
// below. Adding or removing a page in the script therefore means changing the table and this list
// as well.
TEST(MangaBook, ChapterTableMatchesTheScript) {
    const story::Script& s = story::mangaScript();
    ASSERT_TRUE(s.ok()) << s.errors.front();
    // This has to be an ASSERT, because the loop below indexes chapters 0 to 20 without any
    // further check.
    ASSERT_EQ(s.chapters.size(), 21u);
    EXPECT_EQ(s.pageTotal(), 80);
    // Chapters 1 to 10 and 12 to 19 alternate between four and three pages. Only the opening (5),
    // chapter 11 (7) and the ending (5) break the pattern, and the sum is 80.
    const int counts[21] = {5, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 7, 3, 4, 3, 4, 3, 4, 3, 4, 5};
    for (int c = 0; c < 21; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(int(s.chapters[size_t(c)].pages.size()), counts[c]);
        // The table stores first pages, not lengths, so a length is the distance to the next
        // entry: chapter 11 starts on page 41 and chapter 12 on page 48, which gives 7. For
        // chapter 20 this reads entry 21, so the table needs one entry more than there are
        // chapters.
        EXPECT_EQ(Manga::mangaPageArray[size_t(c) + 1] - Manga::mangaPageArray[size_t(c)], counts[c]);
        // the script numbers its pages in book order, chapter by chapter
        EXPECT_EQ(s.chapters[size_t(c)].pages.front().number, Manga::mangaPageArray[size_t(c)]);
        EXPECT_TRUE(s.chapters[size_t(c)].pages.front().firstOfChapter);
    }
    EXPECT_EQ(Manga::mangaPageArray.front(), 1);
    // The extra entry is one past the last page, 1 + 80 = 81, and lets chapter 20 be measured like
    // the others: 81 - 76 = 5.
    EXPECT_EQ(Manga::mangaPageArray.back(), 81);
    // Pages count from 1. The numbers just outside, 0 and 81, give null and are not clamped to the
    // nearest page.
    for (int p = 1; p <= 80; ++p) ASSERT_NE(s.page(p), nullptr) << p;
    EXPECT_EQ(s.page(0), nullptr);
    EXPECT_EQ(s.page(81), nullptr);
}

// The two lookups fall back differently. A chapter outside the table gives 81, the page after the
// end, while a page outside the book gives chapter 0, which is also the right answer for pages 1
// to 5. A caller cannot tell a bad page number from the opening by that result alone.
TEST(MangaBook, ChapterAndPageLookups) {
    struct {
        int chapter, firstPage;
    } firsts[] = {{0, 1}, {1, 6}, {11, 41}, {12, 48}, {20, 76}, {21, 81}, {22, 81}, {-1, 81}, {1000, 81}};
    for (auto c : firsts) EXPECT_EQ(Manga::getChapterPage(c.chapter), c.firstPage) << c.chapter;
    struct {
        int page, chapter;
    } pages[] = {{1, 0}, {5, 0}, {6, 1}, {40, 10}, {41, 11}, {47, 11}, {48, 12}, {76, 20}, {80, 20}, {0, 0}, {81, 0}, {-3, 0}};
    for (auto p : pages) EXPECT_EQ(Manga::getPageChapter(p.page), p.chapter) << p.page;
    // every page lies in the chapter whose range holds it
    for (int p = 1; p <= 80; ++p) {
        int c = Manga::getPageChapter(p);
        EXPECT_GE(p, Manga::getChapterPage(c));
        // For page 80 the chapter is 20 and the upper bound is getChapterPage(21) = 81, so the
        // last chapter needs no special case.
        EXPECT_LT(p, Manga::getChapterPage(c + 1));
    }
}

// Titles share their index with the chapter table, so the sentinel sits at 21, beside the entry
// for page 81.
TEST(MangaBook, TitlesAreShortDistinctAndEndWithTheSentinel) {
    Manga book;
    EXPECT_EQ(book.mangaTitleArray[21], "end");
    std::set<std::string> seen;
    for (int c = 0; c < 21; ++c) {
        const std::string& t = book.mangaTitleArray[size_t(c)];
        EXPECT_FALSE(t.empty()) << c;
        // size() counts bytes. A kana or common kanji takes three bytes in UTF-8, so 30 bytes hold
        // ten of them.
        EXPECT_LE(t.size(), 30u) << c << " " << t;  // about ten Japanese characters
        EXPECT_TRUE(seen.insert(t).second) << "twice: " << t;
    }
    EXPECT_EQ(book.getPageTitle(41), book.mangaTitleArray[11]);
    EXPECT_EQ(book.getPageTitle(80), book.mangaTitleArray[20]);
    // An outside page has an empty title even though getPageChapter(81) is 0, so the title lookup
    // needs its own range check and must not simply return the title of that chapter.
    EXPECT_EQ(book.getPageTitle(81), "");
    EXPECT_EQ(book.getPageTitle(0), "");
    // the book rests on page 1
    EXPECT_EQ(book.currentFrame(), 1);
    // The book is a clip with one frame per page, so its frame number is the page number. It must
    // stand still by itself, or the pages would run past without a tap.
    EXPECT_EQ(book.totalFrames(), 80);
    EXPECT_FALSE(book.isPlaying());
}

TEST(MangaBook, EveryPageHasOneToFourPanelsWithTheirCast) {
    const story::Script& s = story::mangaScript();
    for (const story::Chapter& ch : s.chapters)
        for (const story::Page& p : ch.pages) {
            SCOPED_TRACE(p.number);
            EXPECT_GE(p.panelCount(), 1);
            EXPECT_LE(p.panelCount(), 4);
            // The flag is kept per page, not per panel: a silent panel is allowed as long as
            // another panel on the same page has a balloon.
            bool words = false;
            for (const story::Row& r : p.rows)
                for (const story::Panel& pn : r.panels) {
                    EXPECT_TRUE(story::knownBackground(pn.bg));
                    words = words || !pn.balloons.empty();
                }
            EXPECT_TRUE(words) << "a page without a word";
        }
}

TEST(MangaBook, TheStoryFollowsTheChapterMap) {
    const story::Script& s = story::mangaScript();
    // Finds an actor of the given kind and number in any panel of a chapter. A null look accepts
    // every look, which serves the checks that only ask whether somebody appears.
    auto has = [](const story::Chapter& ch, story::ActorKind kind, int no, const char* look) {
        for (const story::Page& p : ch.pages)
            for (const story::Row& r : p.rows)
                for (const story::Panel& pn : r.panels)
                    for (const story::Actor& a : pn.actors)
                        if (a.kind == kind && a.no == no && (!look || a.look == look)) return true;
        return false;
    };
    // Stage k lies between chapters 2k - 1 and 2k: stage 1 between 1 and 2, stage 10 between 19
    // and 20.
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // before stage k its program has turned bad; after it, the program is sorry
        EXPECT_TRUE(has(s.chapters[size_t(2 * k - 1)], story::ActorKind::Prog, k, "virus"));
        EXPECT_TRUE(has(s.chapters[size_t(2 * k)], story::ActorKind::Prog, k, "sorry"));
        // and after stages 1 … 9 the next ぴぶ arrives, not seen before
        if (k <= 9) {
            EXPECT_TRUE(has(s.chapters[size_t(2 * k)], story::ActorKind::Pibu, k + 1, nullptr));
            // This covers every chapter before the arrival. For k = 1, number 2 must be in chapter
            // 2 and in neither 0 nor 1; for k = 9, number 10 must be missing from chapters 0 to
            // 17.
            for (int c = 0; c < 2 * k; ++c) EXPECT_FALSE(has(s.chapters[size_t(c)], story::ActorKind::Pibu, k + 1, nullptr)) << c;
        }
    }
    // the ending brings everyone home to the lawn
    for (int n = 1; n <= 10; ++n) EXPECT_TRUE(has(s.chapters[20], story::ActorKind::Pibu, n, nullptr)) << n;
}

// One page uses most of the script's words at once. Each value differs from its neighbours, so an
// option stored in the wrong field shows up.
TEST(MangaScriptReader, ReadsAPage) {
    story::Script s = story::parseScript(
        "# a comment\n"
        "chapter 3 \"テスト\"\n"
        "page\n"
        "row 2\n"
        "panel lawn:night w=2 speed\n"
        "  pibu 4 30 90 s=3 laugh f1 flip sweat\n"
        "  prog 7 70 95 virus\n"
        "  say p4 50 20 w=200 \"一行目\\n二行目\"\n"
        "  shout g7 40 40 \"こら！\"\n"
        "panel board\n"
        "  narr br \"ナレーション\"\n"
        "  sfx 50 50 size=40 rot=-8 pink \"ドン\"\n");
    ASSERT_TRUE(s.ok()) << s.errors.front();
    ASSERT_EQ(s.chapters.size(), 1u);
    const story::Chapter& c = s.chapters[0];
    EXPECT_EQ(c.no, 3);
    EXPECT_EQ(c.title, "テスト");
    ASSERT_EQ(c.pages.size(), 1u);
    const story::Row& row = c.pages[0].rows.at(0);
    EXPECT_EQ(row.weight, 2);
    ASSERT_EQ(row.panels.size(), 2u);
    const story::Panel& p = row.panels[0];
    EXPECT_EQ(p.bg, "lawn");
    EXPECT_EQ(p.variant, "night");
    // The same w= means different things by place: on a panel it is the weight, on a balloon the
    // width at which the text wraps, as in the 200 below.
    EXPECT_EQ(p.weight, 2);
    EXPECT_TRUE(p.hasFx("speed"));
    ASSERT_EQ(p.actors.size(), 2u);
    const story::Actor& a = p.actors[0];
    // Balloons name their speaker by this short id, built from kind and number: pibu 4 is p4, and
    // prog 7 is addressed as g7.
    EXPECT_EQ(a.id(), "p4");
    EXPECT_EQ(a.x, 30);
    EXPECT_EQ(a.y, 90);
    EXPECT_EQ(a.scale, 3);
    EXPECT_EQ(a.look, "laugh");
    EXPECT_EQ(a.frame, 1);
    EXPECT_TRUE(a.flip);
    EXPECT_EQ(a.marks, std::vector<std::string>{"sweat"});
    EXPECT_EQ(p.actors[1].look, "virus");
    ASSERT_EQ(p.balloons.size(), 2u);
    // The script holds a backslash followed by n, since the C++ literal escapes the backslash. The
    // reader turns that pair into a real line break.
    EXPECT_EQ(p.balloons[0].text, "一行目\n二行目");
    EXPECT_EQ(p.balloons[0].wrap, 200);
    EXPECT_EQ(p.balloons[1].kind, story::BalloonKind::Shout);
    const story::Panel& q = row.panels[1];
    EXPECT_EQ(q.balloons[0].kind, story::BalloonKind::Narration);
    EXPECT_EQ(q.balloons[0].place, "br");
    EXPECT_EQ(q.balloons[1].kind, story::BalloonKind::Sfx);
    EXPECT_EQ(q.balloons[1].size, 40);
    EXPECT_EQ(q.balloons[1].rot, -8);
    EXPECT_EQ(q.balloons[1].colour, "pink");
}

TEST(MangaScriptReader, ReportsFaultsWithTheirLine) {
    const std::string head = "chapter 0 \"t\"\npage\nrow 1\npanel lawn\n";
    struct {
        std::string text, fault;
    } cases[] = {
        {head + "  say p2 50 50 \"だれ？\"\n", "line 5: speaker p2 is not in the panel"},
        {head + "  say p1 50 50 \"あいて\n", "line 5: a quote is not closed"},
        {head + "  pibu 11 50 50\n", "line 5: pibu wants a number 1 to 10"},
        {head + "  pibu 1 50 50 dance\n", "line 5: unknown option 'dance'"},
        {head + "  pibu 1 500 50\n", "line 5: position out of the panel"},
        {head + "  narr middle \"x\"\n", "line 5: narr wants"},
        {head + "  sfx 50 50 size=400 \"x\"\n", "line 5: sfx size wants"},
        {head + "  say p1 50 50 \"\"\n  pibu 1 1 1\n", "line 5: an empty balloon"},
        {"chapter 0 \"t\"\npage\nrow 1\npanel volcano\n", "line 4: unknown background 'volcano'"},
        {"page\n", "line 1: page before any chapter"},
        {"chapter 0 \"t\"\npage\nrow 1\npanel lawn\npanel lawn\npanel lawn\nrow 1\npanel lawn\npanel lawn\n",
         "line 2: a page needs 1 to 4 panels, has 5"},
        {"chapter 0 \"t\"\npage\nrow 1\n", "line 2: a page needs 1 to 4 panels, has 0"},
        {"chapter 0 \"t\"\npage\npanel lawn\n", "line 3: panel outside a row"},
        {"chapter 0 \"t\"\npage\nrow 1\n  say - 1 1 \"x\"\npanel lawn\n", "line 4: a balloon outside a panel"},
        {"chapter 30 \"t\"\n", "line 1: chapter number out of range"},
        {head + "  hop 1 2\n", "line 5: unknown word 'hop'"},
    };
    for (const auto& c : cases) {
        story::Script s = story::parseScript(c.text);
        ASSERT_FALSE(s.ok()) << c.text;
        bool found = false;
        // One text may raise several faults, so the wanted one may be anywhere in the list and
        // need not come first.
        for (const std::string& e : s.errors) found = found || e.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << "wanted '" << c.fault << "', got '" << s.errors.front() << "' for:\n" << c.text;
    }
}
