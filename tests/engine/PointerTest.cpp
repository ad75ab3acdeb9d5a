// Pointer dispatch: which object is the target, bubbling, taps and roll over/out.
#include <gmock/gmock.h>

#include "EngineFixture.h"

using engine::PointerEvent;
using engine::PointerType;
using engine::Sprite;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// A container that also has a drawing of its own (a panel with a background).
struct Panel : Sprite {
    engine::Rect area;
    explicit Panel(engine::Rect r) : area(r) {}
    engine::Rect contentBounds() const override { return area; }
};

const char* nameOf(const engine::DisplayObject* o) { return o ? o->name.c_str() : "(none)"; }
}  // namespace

struct PointerTest : EngineTest {
    std::vector<std::string> log;
    // Records "type name@target" for each handler call on o.
    void listen(engine::DisplayObject& o, std::initializer_list<PointerType> types) {
        static const char* names[] = {"down", "up", "move", "over", "out", "tap"};
        for (PointerType t : types)
            o.on(t, [this, t, self = &o](PointerEvent& e) {
                EXPECT_EQ(e.currentTarget, self);
                log.push_back(std::string(names[static_cast<int>(t)]) + " " + self->name + "@" + nameOf(e.target));
            });
    }
    void tap(double x, double y) {
        stage().pointerDown(x, y);
        stage().pointerUp(x, y);
        frames();
    }
};

TEST_F(PointerTest, TheTargetIsTheTopMostObjectThatTakesPointerInput) {
    // stage: back (0..200), panel at (100,0) holding a, b overlapping a, cover (invisible),
    // glass (mouseEnabled = false) over a's left half; lid (mouseChildren = false) with a knob;
    // ghost (neither) over everything at the bottom right.
    auto back = root().add(box("back", 0, 0, 200, 200));
    auto panel = root().add(std::make_shared<Sprite>());
    panel->name = "panel";
    panel->x = 100;
    auto a = panel->add(box("a", 0, 0, 40, 40));
    auto b = panel->add(box("b", 20, 0, 40, 40));
    auto cover = panel->add(box("cover", 0, 0, 100, 100));
    cover->visible = false;
    auto glass = panel->add(box("glass", 0, 0, 10, 40));
    glass->mouseEnabled = false;
    auto lid = root().add(std::make_shared<Sprite>());
    lid->name = "lid";
    lid->mouseChildren = false;
    auto knob = lid->add(box("knob", 0, 150, 20, 20));
    auto ghost = root().add(std::make_shared<Sprite>());
    ghost->name = "ghost";
    ghost->mouseEnabled = false;
    ghost->mouseChildren = false;
    ghost->add(box("ghostArt", 150, 150, 50, 50));
    auto hidden = root().add(std::make_shared<Sprite>());
    hidden->visible = false;
    hidden->add(box("underHidden", 0, 100, 30, 30));
    (void)back; (void)a; (void)b; (void)knob;

    struct Case {
        double x, y;
        const char* target;
    } cases[] = {
        {50, 50, "back"},     // only the back is there
        {125, 10, "b"},       // b is above a where they overlap
        {115, 10, "a"},       // a alone; the invisible cover does not catch it
        {105, 10, "a"},       // glass takes no input: the hit falls through to a beneath it
        {10, 160, "lid"},     // a container that keeps its children's touches is the target
        {160, 160, "back"},   // ghost takes no input at all
        {10, 110, "back"},    // an invisible container hides its children from hits
        {300, 300, "(none)"}, // nothing: the stage itself is never a target
    };
    for (const Case& c : cases) EXPECT_STREQ(nameOf(stage().hitTarget(c.x, c.y)), c.target) << c.x << "," << c.y;

    glass->visible = false;
    a->mouseEnabled = false;  // now the glass is gone and a passes touches to the back
    EXPECT_STREQ(nameOf(stage().hitTarget(105, 10)), "back");
    panel->mouseEnabled = false;  // a container without input still lets its children be hit
    EXPECT_STREQ(nameOf(stage().hitTarget(125, 10)), "b");
}

TEST_F(PointerTest, EventsBubbleToAncestorsUntilStopped) {
    auto outer = root().add(std::make_shared<Sprite>());
    outer->name = "outer";
    auto inner = outer->add(std::make_shared<Sprite>());
    inner->name = "inner";
    auto leaf = inner->add(box("leaf", 0, 0, 10, 10));
    listen(*outer, {PointerType::Down, PointerType::Up, PointerType::Move});
    listen(*inner, {PointerType::Down, PointerType::Move});
    listen(*leaf, {PointerType::Down, PointerType::Up});

    stage().pointerMove(5, 5);
    stage().pointerDown(5, 5);
    stage().pointerUp(5, 5);
    frames();
    EXPECT_THAT(log, ElementsAre("move inner@leaf", "move outer@leaf", "down leaf@leaf", "down inner@leaf",
                                 "down outer@leaf", "up leaf@leaf", "up outer@leaf"));

    log.clear();
    inner->on(PointerType::Down, [&](PointerEvent& e) {
        log.push_back("down inner (stops)");
        e.stopPropagation();
    });
    stage().pointerDown(5, 5);
    frames();
    EXPECT_THAT(log, ElementsAre("down leaf@leaf", "down inner (stops)"));
}

TEST_F(PointerTest, ATapGoesToTheDeepestCommonAncestorOfDownAndUp) {
    // unrelated (directly on the stage), and a panel holding two buttons.
    auto unrelated = root().add(box("unrelated", 300, 0, 50, 50));
    auto panel = root().add(std::make_shared<Panel>(engine::Rect{0, 0, 200, 100}));
    panel->name = "panel";
    auto ok = panel->add(box("ok", 10, 10, 40, 40));
    auto cancel = panel->add(box("cancel", 100, 10, 40, 40));
    for (engine::DisplayObject* o : std::initializer_list<engine::DisplayObject*>{unrelated, panel, ok, cancel})
        listen(*o, {PointerType::Tap});

    struct Case {
        const char* what;
        double downX, downY, upX, upY;
        std::vector<std::string> taps;
    } cases[] = {
        {"same object", 20, 20, 45, 45, {"tap ok@ok", "tap panel@ok"}},
        {"child then its parent", 20, 20, 70, 80, {"tap panel@panel"}},
        {"parent then its child", 70, 80, 20, 20, {"tap panel@panel"}},
        {"two buttons of one panel", 20, 20, 110, 20, {"tap panel@panel"}},
        {"unrelated objects", 20, 20, 310, 10, {}},
        {"up on nothing", 20, 20, 500, 500, {}},
        {"down on nothing", 500, 500, 20, 20, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        stage().pointerDown(c.downX, c.downY);
        stage().pointerMove((c.downX + c.upX) / 2, (c.downY + c.upY) / 2);
        stage().pointerUp(c.upX, c.upY);
        frames();
        EXPECT_EQ(log, c.taps) << c.what;
    }
    // A down in one tick and the up several ticks later is still a tap.
    log.clear();
    stage().pointerDown(320, 10);
    frames(5);
    stage().pointerUp(330, 20);
    frames();
    EXPECT_THAT(log, ElementsAre("tap unrelated@unrelated"));
    // An up alone is no tap.
    log.clear();
    stage().pointerUp(330, 20);
    frames();
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(PointerTest, RollOverAndOutFollowThePointerBetweenObjects) {
    auto panel = root().add(std::make_shared<Sprite>());
    panel->name = "panel";
    auto a = panel->add(box("a", 0, 0, 40, 40));
    auto b = panel->add(box("b", 50, 0, 40, 40));
    auto c = root().add(box("c", 200, 0, 40, 40));
    for (engine::DisplayObject* o : std::initializer_list<engine::DisplayObject*>{panel, a, b, c})
        listen(*o, {PointerType::Over, PointerType::Out});

    auto moveTo = [&](double x, double y) {
        log.clear();
        stage().pointerMove(x, y);
        frames();
        return log;
    };
    EXPECT_THAT(moveTo(10, 10), ElementsAre("over panel@panel", "over a@a"));  // outermost first
    EXPECT_THAT(moveTo(20, 20), IsEmpty());                                     // still over a
    EXPECT_THAT(moveTo(60, 10), ElementsAre("out a@a", "over b@b"));            // the panel stays entered
    EXPECT_THAT(moveTo(210, 10), ElementsAre("out b@b", "out panel@panel", "over c@c"));
    EXPECT_THAT(moveTo(500, 500), ElementsAre("out c@c"));
    // A down also moves the pointer (a touch that lands without moving first).
    log.clear();
    stage().pointerDown(60, 10);
    frames();
    EXPECT_THAT(log, ElementsAre("over panel@panel", "over b@b"));
}

TEST_F(PointerTest, AHandlerMayRemoveItsOwnObjectWhileTheEventIsDispatched) {
    auto panel = root().add(std::make_shared<Sprite>());
    panel->name = "panel";
    auto button = std::make_shared<engine::Shape>();
    button->fillRect(0, 0, 50, 50, 0xFFFFFFFFu);
    button->name = "button";
    listen(*panel, {PointerType::Down, PointerType::Tap, PointerType::Over, PointerType::Out});
    button->on(PointerType::Down, [&log = log, panel](PointerEvent& e) {
        log.push_back("down button");
        panel->removeChild(e.currentTarget);  // the last reference to the button goes here
    });
    panel->addChild(std::move(button));

    stage().pointerDown(10, 10);
    stage().pointerUp(10, 10);
    frames();
    // The event still bubbles along the path it started on; the removed button gets no tap
    // and nobody else is tapped in its name.
    EXPECT_THAT(log, ElementsAre("over panel@panel", "down button", "down panel@button", "out panel@panel"));
    EXPECT_EQ(panel->numChildren(), 0u);

    // A tap handler that removes the object and its parent from the stage.
    log.clear();
    auto closeBox = panel->add(box("close", 0, 0, 50, 50));
    closeBox->on(PointerType::Tap, [&log = log, this, panel](PointerEvent&) {
        log.push_back("tap close");
        root().removeChild(panel);
    });
    panel->on(PointerType::Tap, nullptr);
    tap(10, 10);
    EXPECT_THAT(log, ElementsAre("over panel@panel", "down panel@close", "tap close"));
    EXPECT_EQ(root().numChildren(), 0u);
    tap(10, 10);  // nothing left there
}
