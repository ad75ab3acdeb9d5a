// The words of the mailbox, the diary and the encyclopedias, measured with the real font:
// every mail's lines fit its page's width as they are broken and its body fits the page,
// every description fits its detail, every chapter title its line of the table of
// contents, and every other text its box.
#include <sstream>
#include <string>

#include "StoryFixture.h"
#include "content/text/Mails.h"
#include "game/story/CharaPop.h"
#include "game/story/DiaryPop.h"
#include "game/story/MailPop.h"
#include "game/story/NakamaPop.h"
#include "game/story/TekiPop.h"
#include "game/story/ZukanPop.h"
#include "platform/sdl/SdlText.h"

namespace {

// Every visible text of the tree whose words run out of their box.
void overflowing(const engine::DisplayObject& o, std::ostringstream& out) {
    if (!o.visible) return;
    if (auto* t = dynamic_cast<const engine::TextField*>(&o); t && !t->text().empty()) {
        if (t->boxWidth() > 0 && t->textWidth() > t->boxWidth() + 0.5)
            out << t->name << " \"" << t->text() << "\" is " << t->textWidth() << " wide in " << t->boxWidth() << "\n";
        if (t->boxHeight() > 0 && t->textHeight() > t->boxHeight() + 0.5)
            out << t->name << " \"" << t->text() << "\" is " << t->textHeight() << " high in " << t->boxHeight()
                << "\n";
    }
    if (auto* c = const_cast<engine::DisplayObject&>(o).asContainer())
        for (const auto& ch : c->children()) overflowing(*ch, out);
}

struct StoryText : StoryFixture {
    platform::sdl::SdlText font;
    void SetUp() override {
        StoryFixture::SetUp();
        ASSERT_TRUE(font.ok()) << "a Japanese font is needed (fonts-vlgothic): " << font.error();
        rt->setText(&font);
    }
    std::string problems(const engine::DisplayObject& o) {
        std::ostringstream out;
        overflowing(o, out);
        return out.str();
    }
};

}  // namespace

TEST_F(StoryText, EveryMailFitsItsSlotAndItsPageAsItIsBroken) {
    GameScene1* s = arrive(11, 20);
    s->openMailPop();
    MailPop* m = s->mail_pop;
    EXPECT_EQ(problems(*m), "");
    for (int n = 1; n <= MailPop::MAIL_MAX; ++n) {
        SCOPED_TRACE("mail " + std::to_string(n));
        touch(m->list(MailPop::MAIL_MAX - n));
        ASSERT_EQ(m->mail_mc->currentFrame(), n);
        EXPECT_EQ(problems(*m->shousai_pop), "");
        const engine::TextField* body = m->body_text();
        EXPECT_LE(body->textHeight(), m->bodyBoxHeight());
        // no line of the body needs the page to break it again
        std::istringstream lines(content::text::kMails[n - 1].body);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            engine::TextField one(line, body->style());
            EXPECT_LE(one.textWidth(), body->boxWidth()) << line;
        }
        EXPECT_GE(count, 5) << "a mail says something";
        touch(m->shousaiClose());
    }
}

TEST_F(StoryText, EveryDescriptionFitsItsDetail) {
    GameScene1* s = arrive(11, 20);
    s->openNakamaPop();
    s->openTekiPop();
    EXPECT_EQ(problems(*s->nakama_pop), "");
    EXPECT_EQ(problems(*s->teki_pop), "");
    for (int i = 0; i < zukan::kTiles; ++i) {
        SCOPED_TRACE(i);
        touch(s->teki_pop->tap(i));
        EXPECT_EQ(problems(*s->teki_pop->shousai_pop), "");
        touch(s->teki_pop->shousaiClose());
    }
    s->closeTekiPop();
    for (int i = 0; i < zukan::kTiles; ++i) {
        SCOPED_TRACE(i);
        touch(s->nakama_pop->tap(i));
        EXPECT_EQ(problems(*s->nakama_pop->shousai_pop), "");
        touch(s->nakama_pop->shousaiClose());
    }
    for (int n = 1; n <= 10; ++n) {
        s->chara_pop->_open(n);
        EXPECT_EQ(problems(*s->chara_pop), "") << n;
    }
}

TEST_F(StoryText, EveryChapterTitleFitsTheDiaryAndItsTableOfContents) {
    GameScene1* s = arrive(11, 20);
    s->openZukanPop();
    EXPECT_EQ(problems(*s->zukan_pop), "");
    s->openDiaryPop();
    DiaryPop* d = s->diary_pop;
    for (int p = 1; p <= 80; ++p) {
        d->changePage(p);
        EXPECT_EQ(problems(*d), "") << p;
    }
    for (int m = 1; m <= d->MOKUJI_PAGE_MAX; ++m) {
        d->_mokuji_reload(m);
        d->mokuji_pop->visible = true;
        EXPECT_EQ(problems(*d->mokuji_pop), "") << m;
    }
}
