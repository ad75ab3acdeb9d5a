// The footer banner owns a band of 100 points at the bottom of the visible area: on every
// screen shape, nothing the player touches or reads at home or in the dungeon lies under
// it, and the band shows the scene's own floor while no banner covers it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../dungeon/DungeonFixture.h"
#include "game/ads/Ad.h"
#include "game/home/ChSelectPop.h"
#include "game/home/FeverInfo.h"
#include "game/home/KabegamiPop2.h"
#include "game/home/LvUpPop.h"
#include "game/home/MenuBar.h"
#include "game/home/StartMenuPop.h"
#include "game/home/TutoPop.h"
#include "game/home/VolumePop.h"
#include "game/home/VuskPop.h"
#include "game/story/CharaPop.h"
#include "game/story/DiaryPop.h"
#include "game/story/MailPop.h"
#include "game/story/NakamaPop.h"
#include "game/story/TekiPop.h"
#include "game/story/ZukanPop.h"
#include "platform/soft/SoftFrame.h"
#include "platform/sdl/SdlText.h"

namespace {

// The footer is in stage points, not pixels. At 768x1024 the 960-point height gives a scale of
// 1024/960, so 720 points fit across; the 80 extra split evenly and x starts at -40. At 640x1136
// the 176 extra points put the bottom edge at 1048 and the band at 948.
struct Screen {
    int w, h;
    engine::Rect footer;  // where the banner docks on that screen
};
// Stage-shaped, taller (up to the 1160-point cap and past it) and wider screens.
const Screen kScreens[] = {
    {640, 960, {0, 860, 640, 100}},     {640, 1136, {0, 948, 640, 100}},   {768, 1024, {-40, 860, 720, 100}},
    {1080, 1920, {0, 948, 640, 100}},   {1125, 2436, {0, 960, 640, 100}},  {1170, 2532, {0, 960, 640, 100}},
    {1536, 2048, {-40, 860, 720, 100}},
};

// All four comparisons are strict, so rectangles that only share an edge do not overlap: a button
// ending at y 860 is clear of a band starting at 860.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// One hidden ancestor hides the object, so the walk goes up to the root. Null counts as shown,
// which is why need() tests for it first.
bool shownOnStage(const engine::DisplayObject* o) {
    for (; o; o = o->parent())
        if (!o->visible) return false;
    return true;
}

struct FooterBand : DungeonFixture {
    platform::sdl::SdlText font;
    // Both are in stage coordinates and are refilled by onScreen(), which must run before need()
    // or needAllOf() reads them.
    engine::Rect footer{}, visible{};
    std::ostringstream problems;

    void SetUp() override {
        DungeonFixture::SetUp();
        ASSERT_TRUE(font.ok()) << font.error();
        rt->setText(&font);
    }

    void onScreen(const Screen& sc) {
        restart();
        // restart() replaces the runtime, so the font given to the old one in SetUp() has to be
        // set again, before boot() builds the application.
        rt->setText(&font);
        phone("Android", sc.w, sc.h);
        boot();
        // The band is read from the running application, not from kScreens, so the overlap checks
        // use the rectangle the banner really has.
        const Ad& ad = *main->ad_fotter;
        footer = {double(ad.adX), double(ad.adY), double(ad.adW), double(ad.adH)};
        visible = main->visibleArea();
    }

    // One thing the player needs, by its name: its bounds on the stage must miss the band.
    void need(const std::string& what, const engine::DisplayObject* o) {
        // Problems are collected rather than asserted, so one missing object does not keep the
        // rest of the screen from being checked.
        if (!o) {
            problems << what << ": missing\n";
            return;
        }
        // A hidden object's bounds prove nothing, so it counts as a problem. Callers must first
        // bring the scene to the state in which the object is on show.
        if (!shownOnStage(o)) {
            problems << what << ": not shown\n";
            return;
        }
        const engine::Rect r = o->getBounds(nullptr);
        if (overlaps(r, footer))
            problems << what << " at (" << r.x << ", " << r.y << ", " << r.width << " x " << r.height
                     << ") lies under the banner (" << footer.x << ", " << footer.y << ", " << footer.width << " x "
                     << footer.height << ")\n";
    }

    // Every control of an open popup (whatever takes a touch) and every text it shows. A
    // backdrop that answers for the whole screen is reachable above the band too.
    void needAllOf(const std::string& what, const engine::DisplayObject& o) {
        // A hidden object ends the walk here with its children and without a report, unlike in
        // need(). The popup must therefore be open before the call.
        if (!o.visible) return;
        const std::string path = what + "." + o.name;
        const bool control = o.hasHandler(engine::PointerType::Down) || o.hasHandler(engine::PointerType::Up) ||
                             o.hasHandler(engine::PointerType::Tap);
        const engine::Rect r = o.getBounds(nullptr);
        // With a visible area of (0, 0, 640 x 960), a touchable backdrop of that size is excused,
        // while one ending at y 900 is checked and reported for reaching past 860.
        const bool wholeScreen = r.x <= visible.x && r.y <= visible.y && r.right() >= visible.right() &&
                                 r.bottom() >= visible.bottom();
        auto* text = dynamic_cast<const engine::TextField*>(&o);
        // The excuse covers controls only: a text with words in it, or an object named "window",
        // is checked whatever its size.
        if ((control && !wholeScreen) || (text && !text->text().empty()) || o.name == "window") need(path, &o);
        // An excused backdrop is still descended into, so the buttons it holds are checked. The
        // cast is there to call asContainer(); nothing is changed.
        if (auto* c = const_cast<engine::DisplayObject&>(o).asContainer())
            for (const auto& ch : c->children()) needAllOf(path, *ch);
    }

    void press(engine::DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        // The centre is taken once, so the release lands on the same point even if the press moves
        // or scales the object.
        engine::Point at = centre(o);
        down(at.x, at.y);
        up(at.x, at.y);
    }

    void home() {
        GameScene1* s = enterPlaying({{"stageNo", 10}, {"lv", 40}, {"chapterNo", 18}});
        ASSERT_NE(s, nullptr);
        need("home.start_btn", s->start_btn);
        need("home.sound_btn", s->sound_btn);
        need("home.clock", s->menu_bar->time_text);
        need("home.wkey", s->wkey);
        need("home.fever countdown", s->info_mc->time_text);
        need("home.tap0", s->tap0);
        need("home.tap1", s->tap1);
        need("home.osusume_btn", s->osusume_btn);
        // The countdown had to be checked before this call, which switches the panel over to its
        // start button.
        s->info_mc->setFeverMode();
        need("home.fever start", s->info_mc->start_btn);
        s->startFever();
        // needAllOf() passes over hidden objects, so the flag is set by hand to make sure the
        // fever display is walked.
        s->info_mc->fever_mc->visible = true;
        s->info_mc->start_btn->visible = false;
        needAllOf("home.fever", *s->info_mc->fever_mc);

        // The popup pointer is read when each() is called, before open() runs, so this suits
        // popups the scene already holds. Closing each one keeps it from staying open over the
        // next.
        auto each = [&](const char* what, engine::DisplayObject* pop, const std::function<void()>& open,
                        const std::function<void()>& close) {
            open();
            needAllOf(what, *pop);
            close();
        };
        each("start menu", s->startMenu_pop, [&] { s->openStartMenuPop(); }, [&] { s->closeStartMenuPop(); });
        each("creature choice", s->chSelect_pop, [&] { s->openChSelectPop(); }, [&] { s->closeChSelectPop(); });
        each("volume", s->volume_pop, [&] { s->openVolumePop(); }, [&] { s->closeVolumePop(); });
        each("wallpaper", s->kabegami_pop2, [&] { s->openKabegamiPop2(); }, [&] { s->closeKabegamiPop2(); });
        each("sibling app", s->vusk_pop, [&] { s->openVuskPop(); }, [&] { s->closeVuskPop(); });
        for (int page = 1; page <= TutoPop::kPages; ++page)
            each(("tutorial " + std::to_string(page)).c_str(), s->tuto_pop, [&] { s->openTutoPop(page); },
                 [&] { s->closeTutoPop(); });
        each("level up", s->lvup_pop, [&] { s->openLvUpPop(); }, [&] { s->closeLvUpPop(); });
        each("introduction", s->chara_pop, [&] { s->openCharaPop(); }, [&] { s->closeCharaPop(); });
        each("encyclopedias", s->zukan_pop, [&] { s->openZukanPop(); }, [&] { s->closeZukanPop(); });
        // From here on the popups have two states to check: each is walked as it opens, then again
        // after a press on an entry or button has changed what it shows.
        s->openMailPop();
        needAllOf("mail", *s->mail_pop);
        press(s->mail_pop->list(0));
        needAllOf("mail detail", *s->mail_pop);
        s->closeMailPop();
        s->openNakamaPop();
        needAllOf("companions", *s->nakama_pop);
        press(s->nakama_pop->tap(0));
        needAllOf("companion", *s->nakama_pop);
        s->closeNakamaPop();
        s->openTekiPop();
        needAllOf("programs", *s->teki_pop);
        press(s->teki_pop->tap(0));
        needAllOf("program", *s->teki_pop);
        s->closeTekiPop();
        s->openDiaryPop();
        needAllOf("diary", *s->diary_pop);
        press(s->diary_pop->mokuji_btn);
        needAllOf("diary contents", *s->diary_pop);
        s->closeDiaryPop();
    }

    void dungeon() {
        GameScene2* s = enterDungeon(3, 2);
        ASSERT_NE(s, nullptr);
        needAllOf("start page", *s->start_pop);
        s->closeStartPop();
        need("dungeon.pause_btn", s->pause_btn);
        s->startWkey();
        need("dungeon.wkey (ready)", s->wkey);
        // The second call moves on from the ready state checked above to the one in which keyStoc
        // is on show.
        s->startWkey();
        // Both checks are needed: need() reports keyStoc if it is hidden, where needAllOf() would
        // skip it silently.
        need("dungeon.keyStoc", s->keyStoc);
        needAllOf("dungeon.keyStoc", *s->keyStoc);
        s->startWkeyCnt();
        need("dungeon.wkey (counting)", s->wkey);
        need("dungeon.wkey gauge", s->wkey->gauge);
        s->openPausePop();
        needAllOf("pause", *s->pause_pop);
        s->closePausePop();
        s->gameOver2();
        needAllOf("game over", *s->go_pop);
        s->closeGOPop();
        s->gameClear2();
        needAllOf("clear", *s->clear_pop);
    }
};

}  // namespace

TEST_F(FooterBand, NothingThePlayerNeedsLiesUnderTheBanner) {
    for (const Screen& sc : kScreens) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        onScreen(sc);
        // the banner's rectangle is the ad server's: it stays where its pages expect it
        EXPECT_EQ(footer.x, sc.footer.x);
        EXPECT_EQ(footer.y, sc.footer.y);
        EXPECT_EQ(footer.width, sc.footer.width);
        EXPECT_EQ(footer.height, sc.footer.height);
        // The stream lives for the whole test, so it is emptied here to keep one screen's problems
        // from being reported again under the next.
        problems.str("");
        home();
        dungeon();
        EXPECT_EQ(problems.str(), "");
    }
}

// With no banner shown (offline here), the band shows the scene's own floor, the
// desktop's wallpaper or the dungeon's background: not one pixel of the canvas's black.
TEST_F(FooterBand, WithoutABannerTheBandShowsTheScenesFloor) {
    // The variables stay unset for the rest of the process, later tests included.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // One screen of each shape: 640x960 is the stage's own, 768x1024 is wider, and 1170x2532 is
    // taller than the cap.
    for (const Screen& sc : {kScreens[0], kScreens[2], kScreens[5]}) {
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        onScreen(sc);
        std::string err;
        auto canvas = std::make_unique<platform::soft::SoftFrame>(visible);
        ASSERT_TRUE(canvas) << err;
        auto blackInBand = [&] {
            // Each count starts from a black canvas, so pixels left by the previous wallpaper or
            // stage cannot pass for this one's floor.
            canvas->clear(0xFF000000);
            rt->stage().render(*canvas);
            const engine::Image shot = canvas->snapshot();
            int black = 0;
            // Image rows and columns start at the visible area's corner, so its origin is
            // subtracted. On the capped 1160-point screen that origin is y -100, and the band at
            // 960 begins at row 1060.
            for (int y = int(footer.y - visible.y); y < int(footer.bottom() - visible.y); ++y)
                for (int x = int(footer.x - visible.x); x < int(footer.right() - visible.x); ++x)
                    black += shot.at(x, y) == 0xFF000000u;
            return black;
        };
        for (int wallpaper = 1; wallpaper <= 4; ++wallpaper) {
            enterPlaying({{"kabegamiNo", wallpaper}});
            frames(2);
            // A banner on show would hide the floor and make the count meaningless, so the test
            // stops here instead of going on.
            ASSERT_FALSE(main->ad_fotter->shown());
            EXPECT_EQ(blackInBand(), 0) << "wallpaper " << wallpaper;
        }
        for (int stage : {1, 6}) {
            GameScene2* s = battle(stage);
            frames(2);
            ASSERT_FALSE(main->ad_fotter->shown());
            EXPECT_EQ(blackInBand(), 0) << "stage " << stage;
            // The dungeon is left and given twelve frames before the next battle or restart
            // begins.
            s->gotoGame1();
            frames(12);
        }
    }
}
