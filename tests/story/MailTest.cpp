// The mailbox on the home scene: which mails have come with the story, the list's order
// and selection, the open mail and its banner, and what the scene does around it.
#include <vector>

#include "StoryFixture.h"
#include "content/text/Mails.h"
#include "game/story/MailPop.h"

namespace {

// Walks the slots and checks each on the way: it is visible exactly when its entry is not
// negative, and its frame equals the mail number. Returns the numbers in slot order with empty
// slots left out.
std::vector<int> listed(const MailPop* m) {
    std::vector<int> out;
    for (int i = 0; i < MailPop::MAIL_MAX; ++i) {
        const bool holds = m->mailNarabiArray[size_t(i)] >= 0;
        EXPECT_EQ(m->list(i)->visible, holds) << "slot " << i;
        if (holds) {
            EXPECT_EQ(m->list(i)->currentFrame(), m->mailNarabiArray[size_t(i)]) << "slot " << i;
            out.push_back(m->mailNarabiArray[size_t(i)]);
        }
    }
    return out;
}

// Gives the expected newest-first list: countdown(3) is {3, 2, 1}, and a start below 1 gives an
// empty list.
std::vector<int> countdown(int from) {
    std::vector<int> v;
    for (int n = from; n >= 1; --n) v.push_back(n);
    return v;
}

}  // namespace

TEST_F(StoryFixture, MailsArriveWithTheChaptersNewestFirst) {
    // top is the highest mail number that has come. Chapter 10 still has one mail, 11 brings the
    // second and 12 the third; 25 shows the same 12 mails as 20.
    struct Case {
        int stageNo, chapterNo, top;
    } cases[] = {
        {1, 0, 1}, {6, 10, 1}, {6, 11, 2}, {7, 12, 3}, {10, 19, 10}, {11, 20, 12}, {11, 25, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapterNo " << c.chapterNo);
        restart();
        GameScene1* s = arrive(c.stageNo, c.chapterNo);
        touch(s->tap0);
        MailPop* m = s->mail_pop;
        ASSERT_TRUE(shown(m));
        EXPECT_EQ(m->topMail, c.top);
        EXPECT_EQ(listed(m), countdown(c.top));
        EXPECT_EQ(m->in(0)->currentFrame(), 2) << "the newest mail is shown selected";
        EXPECT_FALSE(m->shousai_pop->visible);
    }
}

TEST_F(StoryFixture, TheHomeOpensAndClosesTheMailboxWithAClickAndOffersAnInterstitial) {
    GameScene1* s = arrive(11, 20);
    touch(s->tap0);
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    EXPECT_EQ(popups, Sounds{"MailPop+"});
    EXPECT_EQ(s->mail_pop->chapterNo, 20);
    // Checked before the close as well as after it, to show that closing the mailbox starts the
    // interstitial and opening it does not.
    EXPECT_FALSE(interstitialStarted());
    touch(s->mail_pop->close_btn);
    EXPECT_TRUE(parked(s->mail_pop));
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    EXPECT_TRUE(interstitialStarted());
    // the closed mailbox hears nothing
    EXPECT_FALSE(s->mail_pop->list(0)->hasHandler(engine::PointerType::Down));
    EXPECT_FALSE(s->mail_pop->close_btn->hasHandler(engine::PointerType::Down));
}

TEST_F(StoryFixture, AMailOpensFromItsSlotAndTheSelectionFollows) {
    GameScene1* s = arrive(11, 20);
    s->openMailPop();
    MailPop* m = s->mail_pop;
    takeSounds();
    // The list runs downwards from mail 12 in slot 0, so slot 3 holds 12 - 3 = 9.
    touch(m->list(3));  // mail 9
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    ASSERT_TRUE(m->shousai_pop->visible);
    EXPECT_EQ(m->mail_mc->currentFrame(), 9);
    // Frame 2 marks the selected slot and frame 1 the others. Checking every slot shows that the
    // selection left slot 0 when it moved to slot 3.
    for (int i = 0; i < MailPop::MAIL_MAX; ++i) EXPECT_EQ(m->in(i)->currentFrame(), i == 3 ? 2 : 1) << i;
    EXPECT_FALSE(m->jisha_banner->visible);
    // Mail numbers start at 1 but kMails is indexed from 0, so mail 9 has its text at index 8.
    EXPECT_EQ(m->body_text()->text(), content::text::kMails[8].body);
    // closing the mail keeps the list open
    touch(m->shousaiClose());
    EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
    EXPECT_FALSE(m->shousai_pop->visible);
    EXPECT_TRUE(shown(m));
    // and the list rebuilds itself at the next opening
    s->closeMailPop();
    s->openMailPop();
    // Slot 3 was selected before the mailbox closed; reopening puts the selection back on the
    // newest mail.
    EXPECT_EQ(m->in(0)->currentFrame(), 2);
    EXPECT_FALSE(m->shousai_pop->visible);
}

TEST_F(StoryFixture, OnlyTheLastMailCarriesTheBannerAndItOpensThePromotion) {
    GameScene1* s = arrive(11, 20);
    s->openMailPop();
    MailPop* m = s->mail_pop;
    // Mail 12 is in slot 0, so the banner appears first and then has to go away, together with its
    // handler, for the mails after it. Each mail is closed before the next is opened.
    for (int slot = 0; slot < MailPop::MAIL_MAX; ++slot) {
        touch(m->list(slot));
        const int mail = m->mailNarabiArray[size_t(slot)];
        EXPECT_EQ(m->jisha_banner->visible, mail == 12) << mail;
        EXPECT_EQ(m->jisha_banner->hasHandler(engine::PointerType::Down), mail == 12) << mail;
        if (mail == 12) {
            takeSounds();
            touch(m->jisha_banner);  // the home scene's way to the promotion
            EXPECT_EQ(takeSounds(), Sounds{"clickSound"});
            EXPECT_TRUE(m->shousai_pop->visible) << "the mail stays open under it";
        }
        touch(m->shousaiClose());
    }
}

TEST_F(StoryFixture, AHiddenSlotOpensNothing) {
    GameScene1* s = arrive(1, 0);
    s->openMailPop();
    MailPop* m = s->mail_pop;
    ASSERT_FALSE(m->list(1)->visible);
    const engine::Point first = centre(m->list(0));
    takeSounds();
    for (int i = 1; i < MailPop::MAIL_MAX; ++i) {
        // A hidden slot is tapped where it would stand: the centre of the visible slot 0, moved
        // down by the difference between the two y values.
        tapAt(first.x, first.y + (m->list(i)->y - m->list(0)->y));
        frames(1);
    }
    EXPECT_FALSE(m->shousai_pop->visible);
    EXPECT_EQ(takeSounds(), Sounds{});
    // The taps must not move the selection either, so the only mail stays selected.
    EXPECT_EQ(m->in(0)->currentFrame(), 2);
}

TEST_F(StoryFixture, EscapeClosesTheOpenMailBeforeTheMailbox) {
    GameScene1* s = arrive(11, 20);
    s->openMailPop();
    touch(s->mail_pop->list(0));
    // One press and release closes one layer. The first Escape takes the open mail and leaves the
    // mailbox shown; the second one closes the mailbox.
    key("Escape", true);
    key("Escape", false);
    frames(1);
    EXPECT_FALSE(s->mail_pop->shousai_pop->visible);
    EXPECT_TRUE(shown(s->mail_pop));
    key("Escape", true);
    key("Escape", false);
    frames(1);
    EXPECT_TRUE(parked(s->mail_pop));
}
