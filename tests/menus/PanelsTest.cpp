// The home panels: the parameter board, the fever countdown and button, the taskbar
// clock, the level-up animation's timing and the level-up popup.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "MenusFixture.h"
#include "game/home/FeverInfo.h"
#include "game/home/GamePro.h"
#include "game/home/LvAnimePop.h"
#include "game/home/LvUpPop.h"
#include "game/home/MenuBar.h"
#include "game/home/PrmBoard.h"

namespace {

// One _display call with the level-experience text and the gauge width it must give. The level, hp
// and pibuNum texts need no expected field, because the loop derives them from the inputs. The
// experience fields are 64-bit: one row passes 9000000000, which a 32-bit int can't hold.
struct BoardCase {
    int lv;
    int64_t lvExp, lvExpMax, exp;
    int pibuNum;
    const char* lvExpText;
    double gauge;
};

}  // namespace

TEST_F(MenusFixture, BoardShowsTheLevelItsExperienceAndGauge) {
    // Below the top level the width is 200 * lvExp / lvExpMax, so 12 of 320 gives 7.5. At level 99
    // the text becomes MAX and the gauge is full, even with lvExp 0.
    const BoardCase cases[] = {
        {98, 7000, 7480, 1234567, 4, "7000/7480(w)", 200.0 * 7000 / 7480},  // 187.17
        {1, 0, 10, 0, 1, "0/10(w)", 0},
        {2, 30, 30, 40, 1, "30/30(w)", 200},
        {5, 12, 320, 345, 10, "12/320(w)", 7.5},
        {99, 5, 99999999, 9000000000LL, 10, "MAX", 200},
        {99, 0, 99999999, 1, 10, "MAX", 200},
    };
    for (const auto& c : cases) {
        // A new board for each row, since a gauge can keep the width of an earlier call and so
        // hide a wrong result.
        PrmBoard b;
        b._display(c.lv, c.lvExp, c.lvExpMax, c.exp, c.pibuNum);
        SCOPED_TRACE(c.lvExpText);
        EXPECT_EQ(b.lv_text->text(), std::to_string(c.lv));
        EXPECT_EQ(b.lvExp_text->text(), c.lvExpText);
        EXPECT_EQ(b.hp_text->text(), std::to_string(GamePro::getLvHp(c.lv)));
        EXPECT_EQ(b.exp_text->text(), std::to_string(c.exp) + "w");
        EXPECT_EQ(b.pibuNum_text->text(), std::to_string(c.pibuNum));
        EXPECT_NEAR(b.gauge->width(), c.gauge, 1e-9);
        EXPECT_EQ(b.lv, c.lv);
        EXPECT_EQ(b.lvExpMax, c.lvExpMax);
    }
    // The loop takes its expected hp from getLvHp itself. The literals here pin the numbers: 200 *
    // 7000 / 7480 is 187.166, and level 98 has 6400 hp.
    PrmBoard b;
    b._display(98, 7000, 7480, 1, 1);
    EXPECT_NEAR(b.gauge->width(), 187.17, 0.005);
    EXPECT_EQ(b.hp_text->text(), "6400");
}

TEST_F(MenusFixture, GaugeKeepsItsWidthWhenTheExperienceIsOutOfRange) {
    PrmBoard b;
    // Half full is 100, neither end of the gauge, so a later call that clamped the width to 0 or
    // 200 would be noticed.
    b._display(3, 50, 100, 90, 2);
    ASSERT_NEAR(b.gauge->width(), 100, 1e-9);
    b._display(3, 150, 100, 190, 2);  // more than the need: texts change, the gauge stays
    EXPECT_EQ(b.lvExp_text->text(), "150/100(w)");
    EXPECT_NEAR(b.gauge->width(), 100, 1e-9);
    b._display(3, -1, 100, 190, 2);
    EXPECT_NEAR(b.gauge->width(), 100, 1e-9);
    // Level 99 otherwise draws 200, so a width still at 100 shows that the range check wins over
    // the rule for the top level.
    b._display(99, 200000000, 99999999, 1, 2);  // even at the top level
    EXPECT_NEAR(b.gauge->width(), 100, 1e-9);
    // a level with no need (level 0 has none) shows an empty gauge, not a division by zero
    b._display(0, 0, 0, 0, 1);
    EXPECT_EQ(b.gauge->width(), 0);
}

TEST_F(MenusFixture, CountdownIsHoursZeroMinutesAndSeconds) {
    // Milliseconds are cut down to whole seconds, not rounded: 2399999 gives 2399 s, which is 39
    // minutes and 59 seconds. The hours stay 00 even for 3661000, and negative times and NaN read
    // as zero.
    const std::pair<double, const char*> cases[] = {
        {1234567, "00:20:34"}, {2400000, "00:40:00"}, {2399999, "00:39:59"}, {60000, "00:01:00"},
        {59999, "00:00:59"},   {1000, "00:00:01"},    {999, "00:00:00"},     {0, "00:00:00"},
        {-1, "00:00:00"},      {-2400000, "00:00:00"}, {3661000, "00:01:01"},  // minutes wrap at the hour
        {std::nan(""), "00:00:00"},
    };
    FeverInfo f;
    EXPECT_EQ(f.time_text->text(), "--:--:--");  // until the scene's first tick
    for (auto [ms, want] : cases) {
        f.dispTime(ms);
        EXPECT_EQ(f.time_text->text(), want) << ms;
    }
}

TEST_F(MenusFixture, FeverButtonAppearsWhenDueStartsTheFeverAndTheNoticeCountsDown) {
    GameScene1* s = enterPlaying();
    FeverInfo* f = s->info_mc;
    EXPECT_FALSE(f->start_btn->visible);
    EXPECT_FALSE(f->fever_mc->visible);
    frames(24);
    // The comparison stops before the last digit, so a second from 50 to 59 passes and the test
    // does not depend on the exact tick.
    EXPECT_EQ(f->time_text->text().substr(0, 7), "00:39:5");
    // hidden, the button is not there to be touched
    press(f);
    EXPECT_EQ(s->feverStat, 0);

    // Less than 40 minutes are left, so a jump of 41 passes the due time and the following frames
    // move feverStat from 0 to 1.
    clock.advanceMs(41 * 60 * 1000);
    frames(24);
    ASSERT_EQ(s->feverStat, 1);
    EXPECT_TRUE(f->start_btn->visible);
    EXPECT_FALSE(f->fever_mc->visible);
    EXPECT_EQ(f->time_text->text(), "00:00:00");

    press(f->start_btn);
    frames(1);
    EXPECT_EQ(s->feverStat, 2);
    EXPECT_FALSE(f->start_btn->visible);
    EXPECT_TRUE(f->fever_mc->visible);
    // The seconds are in a child found by name; a missing or different child gives null, and the
    // ASSERT stops the test before it is used.
    auto* secs = dynamic_cast<engine::TextField*>(f->fever_mc->getChildByName("time_text"));
    ASSERT_NE(secs, nullptr);
    frames(24 * 5);
    EXPECT_GE(s->feverCnt, 5);
    // The notice counts down while feverCnt counts up, so the expected text is taken from the
    // counter the scene really reached.
    EXPECT_EQ(secs->text(), std::to_string(GameScene1::FEVER_CNT_MAX - s->feverCnt));
    // With the five seconds' worth of frames above, this is long enough for the fever to run out
    // and return to state 0.
    frames(24 * 15);
    EXPECT_EQ(s->feverStat, 0);
    EXPECT_FALSE(f->fever_mc->visible);
    EXPECT_FALSE(f->start_btn->visible);

    s->_remove();  // unwired: a due button no longer starts anything
    f->setFeverMode();
    press(f->start_btn);
    frames(1);
    EXPECT_EQ(s->feverStat, 0);
}

TEST_F(MenusFixture, ClockWritesLocalHoursAndMinutesAndFollowsTheWallClock) {
    const char* oldTz = std::getenv("TZ");
    // A later setenv may invalidate the pointer from getenv, so the text is copied now. At the end
    // oldTz only tells whether TZ was set at all.
    std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(MenuBar::clockText(0), "00:00");
    EXPECT_EQ(MenuBar::clockText((7 * 3600 + 5 * 60 + 59) * 1000LL), "07:05");
    EXPECT_EQ(MenuBar::clockText((23 * 3600 + 59 * 60) * 1000LL + 999), "23:59");
    // A POSIX TZ offset is what must be added to local time to get UTC, so minus nine lies east:
    // 15:30 UTC becomes 00:30 on the next day.
    setenv("TZ", "JST-9", 1);  // nine hours ahead of UTC
    tzset();
    EXPECT_EQ(MenuBar::clockText((15 * 3600 + 30 * 60) * 1000LL), "00:30");

    auto barPtr = std::make_shared<MenuBar>();
    MenuBar& bar = *barPtr;
    rt->stage().root().addChild(barPtr);
    auto* text = dynamic_cast<engine::TextField*>(bar.time_text->getChildByName("time_text"));
    ASSERT_NE(text, nullptr);
    // The text must be right as soon as the bar is on the stage, before a frame has run.
    EXPECT_EQ(text->text(), MenuBar::clockText(clock.wallMs()));
    const std::string before = text->text();
    clock.advanceMs(60 * 60 * 1000);  // an hour later, the next frame or the one after shows it
    frames(2);
    EXPECT_EQ(text->text(), MenuBar::clockText(clock.wallMs()));
    // Proves that the hour really changed the text, so the equality above can't be met by a text
    // that was left as it was.
    EXPECT_NE(text->text(), before);
    rt->stage().root().removeChild(&bar);

    // TZ belongs to the whole process; left changed, it would shift local times in the tests that
    // run after this one.
    if (oldTz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(MenusFixture, LevelUpPopupShowsBothHpAndTheShotNoticeOnlyWhenTheShotGrows) {
    // One popup is opened again for each level, so the notice must also be hidden again: shown at
    // 3, it has to be gone at 4.
    LvUpPop p;
    const int shotLevels[] = {3, 6, 9, 13, 17, 21, 26, 31, 36};
    // Starts at 2 because hp1 is the hp of the level before.
    for (int lv = 2; lv <= 99; ++lv) {
        p._open(lv);
        SCOPED_TRACE(lv);
        EXPECT_EQ(p.lv_text->text(), std::to_string(lv));
        EXPECT_EQ(p.hp1_text->text(), std::to_string(GamePro::getLvHp(lv - 1)));
        EXPECT_EQ(p.hp2_text->text(), std::to_string(GamePro::getLvHp(lv)));
        EXPECT_EQ(p.hp, GamePro::getLvHp(lv));
        bool grows = std::find(std::begin(shotLevels), std::end(shotLevels), lv) != std::end(shotLevels);
        EXPECT_EQ(p.shot_text->visible, grows);
        p._close();
    }
    p._open(3);
    EXPECT_EQ(p.hp1_text->text(), "20");
    EXPECT_EQ(p.hp2_text->text(), "30");
}

TEST_F(MenusFixture, LevelUpAnimationCallsBackOnFrame114AndComesToRestOnFrame1) {
    // Level 2 needs 30 experience, so with 29 the single point added below is enough to level up.
    GameScene1* s = enterPlaying({{"lv", int64_t(2)}, {"lvExp", int64_t(29)}});
    LvAnimePop* anim = s->lvAnime_pop;
    EXPECT_TRUE(parked(anim));
    EXPECT_EQ(anim->currentFrame(), 1);
    EXPECT_EQ(anim->closeControl(), nullptr);  // Escape does not cut it short

    s->addExp(1);
    ASSERT_TRUE(shown(anim));
    EXPECT_EQ(anim->currentFrame(), 2);
    EXPECT_TRUE(anim->isPlaying());
    // addExp already left the animation on frame 2, so 111 more steps reach 113, the last frame
    // before the popup. Until then the scene's loop stays stopped.
    frames(111);
    EXPECT_EQ(anim->currentFrame(), 113);
    EXPECT_FALSE(shown(s->lvup_pop));
    EXPECT_FALSE(s->loopRunning());
    frames(1);  // frame 114: the popup takes over
    EXPECT_EQ(anim->currentFrame(), 114);
    EXPECT_TRUE(parked(anim));
    EXPECT_TRUE(shown(s->lvup_pop));
    EXPECT_EQ(s->lvup_pop->lv_text->text(), "3");
    EXPECT_TRUE(s->lvup_pop->shot_text->visible);
    // The animation is already parked when the popup opens, yet it still needs this one step to
    // get from frame 114 back to frame 1 and stop.
    frames(1);
    EXPECT_EQ(anim->currentFrame(), 1);
    EXPECT_FALSE(anim->isPlaying());
    frames(200);  // resting: no second call back
    EXPECT_EQ(anim->currentFrame(), 1);
    EXPECT_TRUE(shown(s->lvup_pop));

    press(s->lvup_pop->close_btn);
    frames(1);
    EXPECT_TRUE(parked(s->lvup_pop));
    EXPECT_TRUE(s->loopRunning());
    EXPECT_FALSE(s->lvup_pop->pressClose());  // closed: its button is unwired

    // The next level, 3 → 4, has no shot notice.
    s->addExp(GamePro::getLvExp(3));
    // From frame 2, 112 steps reach frame 114, so the animation must have started afresh for the
    // second level-up.
    frames(112);
    ASSERT_TRUE(shown(s->lvup_pop));
    EXPECT_EQ(s->lvup_pop->lv_text->text(), "4");
    EXPECT_FALSE(s->lvup_pop->shot_text->visible);
}
