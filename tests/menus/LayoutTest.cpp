// How the panels and menus sit on the screen: every word fits its box at the size it is
// drawn (measured with the real font), and the edge-anchored parts follow the screen's
// edges on a wider or taller screen.
#include <sstream>

#include "MenusFixture.h"
#include "engine/Bitmap.h"
#include "game/home/ChSelectPop.h"
#include "game/home/FeverInfo.h"
#include "game/home/KabegamiPop2.h"
#include "game/home/LvAnimePop.h"
#include "game/home/LvUpPop.h"
#include "game/home/MenuBar.h"
#include "game/home/PrmBoard.h"
#include "game/home/StartMenuPop.h"
#include "game/home/TutoPop.h"
#include "game/home/VolumePop.h"
#include "game/home/VuskPop.h"

namespace {

// The nearest ancestor drawn on a picture of its own (a panel, a dialog frame): its
// first child is that picture.
const engine::Bitmap* backing(const engine::DisplayObject* o) {
    // The walk starts at the parent and takes the nearest match. A first child that is no Bitmap,
    // or a Bitmap without an image, does not end the search; it goes on upward, and text with no
    // such ancestor gets null and skips the panel check.
    for (const engine::DisplayObjectContainer* p = o->parent(); p; p = p->parent())
        if (p->numChildren() > 0)
            if (auto* b = dynamic_cast<const engine::Bitmap*>(p->getChildAt(0)); b && b->image()) return b;
    return nullptr;
}

// Every visible text of the tree: within its box if it has one, and within the picture
// it is written on.
void checkFits(const engine::DisplayObject& o, std::ostringstream& problems) {
    // Returning before the recursion leaves out the whole subtree of a hidden object, so a test
    // has to show a part before its words are measured.
    if (!o.visible) return;
    if (auto* t = dynamic_cast<const engine::TextField*>(&o); t && !t->text().empty()) {
        const double w = t->textWidth(), h = t->textHeight();
        // Zero width would pass every size check below, so non-empty text that measures nothing is
        // reported on its own.
        if (w <= 0) problems << "not drawn: " << t->name << " \"" << t->text() << "\"\n";
        // A box size of 0 counts as no box, and width and height are judged separately.
        if (t->boxWidth() > 0 && w > t->boxWidth())
            problems << t->name << " \"" << t->text() << "\" is " << w << " wide in a box of " << t->boxWidth() << "\n";
        if (t->boxHeight() > 0 && h > t->boxHeight())
            problems << t->name << " \"" << t->text() << "\" is " << h << " high in a box of " << t->boxHeight()
                     << "\n";
        if (const engine::Bitmap* b = backing(t)) {
            const engine::Rect on = b->getBounds(nullptr);
            const engine::Point tl = t->localToGlobal({0, 0});
            // The far corner comes from the box where there is one and from the measured words
            // otherwise. A 200 wide box holding a 120 wide word is tested at 200, so a box
            // sticking out of the panel is reported even while its words are short.
            const engine::Point br =
                t->localToGlobal({t->boxWidth() > 0 ? t->boxWidth() : w, t->boxHeight() > 0 ? t->boxHeight() : h});
            // Half a unit of slack on each side keeps fractional positions from being reported.
            if (tl.x < on.x - 0.5 || tl.y < on.y - 0.5 || br.x > on.right() + 0.5 || br.y > on.bottom() + 0.5)
                problems << t->name << " \"" << t->text() << "\" runs off its panel\n";
        }
    }
    // The cast is only there to reach asContainer(); the tree is read, not changed.
    if (auto* c = const_cast<engine::DisplayObject&>(o).asContainer())
        for (const auto& ch : c->children()) checkFits(*ch, problems);
}

struct LayoutFixture : MenusFixture {
    platform::sdl::SdlText font;
    void SetUp() override {
        // The base set-up comes first because it provides rt. A font that fails to load ends the
        // set-up here, and the test body is not run.
        MenusFixture::SetUp();
        ASSERT_TRUE(font.ok()) << font.error();
        rt->setText(&font);
    }
    // An empty string means everything fits; otherwise a failed comparison prints all the misfits
    // at once.
    std::string problems(const engine::DisplayObject& o) {
        std::ostringstream out;
        checkFits(o, out);
        return out.str();
    }
};

}  // namespace

TEST_F(LayoutFixture, PanelWordsFitWithTheLongestValues) {
    PrmBoard board;
    board._display(98, 7479, 7480, 99999999, 10);
    EXPECT_EQ(problems(board), "");
    // The second call moves the extremes: the second argument drops to 0 and the third grows to
    // eight digits.
    board._display(99, 0, 99999999, 99999999, 10);
    EXPECT_EQ(problems(board), "");

    FeverInfo fever;
    EXPECT_EQ(problems(fever), "");
    fever.dispTime(2400000);
    fever.setFeverMode();
    EXPECT_EQ(problems(fever), "");
    fever.setNormalMode();
    // Hidden parts are not measured, so fever_mc is shown by hand, whatever setNormalMode() left
    // it as.
    fever.fever_mc->visible = true;
    fever.dispFeverTime(20);
    EXPECT_EQ(problems(fever), "");

    MenuBar bar;
    EXPECT_EQ(problems(bar), "");

    LvUpPop lvup;
    // One-digit and two-digit levels, up to 99.
    for (int lv : {3, 42, 99}) {
        lvup._open(lv);
        EXPECT_EQ(problems(lvup), "") << lv;
    }
    LvAnimePop anime;
    anime._open();
    anime.gotoAndStop(60);
    EXPECT_EQ(problems(anime), "");
}

TEST_F(LayoutFixture, MenuWordsFitOnEveryPageAndForEveryStage) {
    GameScene1* s = enterPlaying({{"stageNo", save::Value(int64_t(10))}, {"lv", save::Value(int64_t(99))}});
    s->openStartMenuPop();
    // Popups opened earlier stay open, which does no harm: each check walks only the tree of the
    // popup passed in.
    EXPECT_EQ(problems(*s->startMenu_pop), "");
    for (int stage = 1; stage <= 10; ++stage) {
        // Opening the popup directly lets the stage vary without touching main->selectStageNo.
        s->chSelect_pop->_open(stage, 10);
        EXPECT_EQ(problems(*s->chSelect_pop), "") << stage;
    }
    s->openVolumePop();
    EXPECT_EQ(problems(*s->volume_pop), "");
    s->openKabegamiPop2();
    EXPECT_EQ(problems(*s->kabegami_pop2), "");
    for (int page = 1; page <= TutoPop::kPages; ++page) {
        s->openTutoPop(page);
        EXPECT_EQ(problems(*s->tuto_pop), "") << page;
    }
    s->openVuskPop();
    EXPECT_EQ(problems(*s->vusk_pop), "");
}

TEST_F(MenusFixture, EdgeAnchoredPartsFollowTheScreenEdges) {
    // The same parts on a stage-shaped screen and on wider and taller ones.
    struct Screen {
        int w, h;
    };
    struct Seen {
        int stdX, stdY;
        double panelX, panelY, volX, volY, onY, offX, clockX;
    };
    auto look = [&](Screen sc) {
        // The screen is set after restart() and before enterPlaying(), so the scene is entered
        // with the new size in place.
        restart();
        listen();
        plat.system.desktop = false;
        plat.system.manufacturer = "Android";
        plat.system.osName = "Android";
        plat.system.screenWidth = sc.w;
        plat.system.screenHeight = sc.h;
        GameScene1* s = enterPlaying();
        // Plain numbers are copied out because the next look() restarts the runtime and the
        // objects of this scene go with it.
        return Seen{main->stdX,
                    main->stdY,
                    s->startMenu_pop->menu_panel->x,
                    s->startMenu_pop->menu_panel->y,
                    s->volume_pop->volume_mc->x,
                    s->volume_pop->volume_mc->y,
                    s->volume_pop->on_tap->y,
                    s->volume_pop->off_tap->x,
                    s->menu_bar->time_text->x};
    };
    Seen base = look({640, 960});
    // With both offsets at 0, the base positions can serve directly as the reference below.
    ASSERT_EQ(base.stdX, 0);
    ASSERT_EQ(base.stdY, 0);
    for (Screen sc : {Screen{768, 1024}, Screen{1080, 2340}}) {
        Seen o = look(sc);
        SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
        // Without a real offset the comparisons below would pass even if nothing were anchored.
        EXPECT_TRUE(o.stdX < 0 || o.stdY < 0);
        // An anchored part moves by the negated offset: with a stdX of -40 the panel must stand 40
        // further right than on the base screen.
        EXPECT_EQ(o.panelX, base.panelX - o.stdX);
        EXPECT_EQ(o.panelY, base.panelY - o.stdY);
        EXPECT_EQ(o.volX, base.volX - o.stdX);
        EXPECT_EQ(o.volY, base.volY - o.stdY);
        EXPECT_EQ(o.onY, base.onY - o.stdY);
        EXPECT_EQ(o.offX, base.offX - o.stdX);
        EXPECT_EQ(o.clockX, base.clockX - o.stdX);
    }
}
