// Transforms, bounds, hit tests and container operations.
#include <gmock/gmock.h>

#include "EngineFixture.h"

using engine::DisplayObject;
using engine::Point;
using engine::Sprite;
using ::testing::ElementsAre;

namespace {
// Lists the children from index 0 upwards, so a test can compare the whole order at once.
std::vector<std::string> names(const engine::DisplayObjectContainer& c) {
    std::vector<std::string> out;
    for (const auto& ch : c.children()) out.push_back(ch->name);
    return out;
}
std::shared_ptr<Sprite> sprite(std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    return s;
}
// The point is stored in q_ first, so the expression passed in is evaluated once. The tolerance
// absorbs the rounding of sines and cosines, and being a macro it reports failures at the line of
// the caller.
#define EXPECT_POINT(p, ex, ey)          \
    do {                                 \
        Point q_ = (p);                  \
        EXPECT_NEAR(q_.x, (ex), 1e-9);   \
        EXPECT_NEAR(q_.y, (ey), 1e-9);   \
    } while (0)
}  // namespace

TEST(Transform, ScaleThenRotateClockwiseThenTranslate) {
    Sprite o;
    o.x = 100;
    o.y = 50;
    o.scaleX = 2;
    o.rotation = 90;  // clockwise on a y-down screen: +x turns into +y
    // (1, 0) is scaled to (2, 0), turned to (0, 2) and then moved to (100, 52). Rotating before
    // scaling would give (100, 51).
    EXPECT_POINT(o.localToGlobal({1, 0}), 100, 52);
    // scaleX leaves this point alone; the turn takes (0, 1) to (-1, 0), which lands on (99, 50).
    EXPECT_POINT(o.localToGlobal({0, 1}), 99, 50);
    o.rotation = 0;
    o.scaleX = -1;  // mirrored
    // Mirrored, x is 100 - 10 = 90, while y is just moved to 53.
    EXPECT_POINT(o.localToGlobal({10, 3}), 90, 53);
}

// Mixes mirroring, uneven scale and rotation over three levels, so that a wrong order of the
// matrices or a wrong inverse shows up.
TEST(Transform, LocalAndGlobalRoundTripThroughNestedMirroredRotatedParents) {
    auto outer = sprite("outer");
    outer->x = 320;
    outer->y = 480;
    outer->rotation = 30;
    outer->scaleX = -1.5;
    auto mid = outer->add(sprite("mid"));
    mid->x = -40;
    mid->y = 12;
    mid->rotation = -115;
    mid->scaleY = 0.25;
    auto leaf = mid->add(sprite("leaf"));
    leaf->x = 7;
    // Two full turns and one degree: angles beyond 360 must work like any other.
    leaf->rotation = 721;
    leaf->scaleX = 3;
    leaf->scaleY = -2;

    for (Point p : {Point{0, 0}, Point{1, 0}, Point{-13.5, 88}, Point{1000, -1000}}) {
        Point g = leaf->localToGlobal(p);
        // Going out to global space and back must return the starting point.
        EXPECT_POINT(leaf->globalToLocal(g), p.x, p.y);
        // Composes the same as applying each parent in turn.
        Point step = outer->localMatrix().apply(mid->localMatrix().apply(leaf->localMatrix().apply(p)));
        EXPECT_POINT(g, step.x, step.y);
    }
    // A parent mirrored on x sends a child placed to its right to the left on screen.
    auto m = sprite("m");
    m->x = 100;
    m->scaleX = -1;
    auto c = m->add(sprite("c"));
    c->x = 30;
    // c sits at 30 inside m, and m's mirror turns that into 100 - 30 = 70.
    EXPECT_POINT(c->localToGlobal({0, 0}), 70, 0);
    // The way back: 100 - 60 = 40 in m's space, less c's own 30, leaves 10.
    EXPECT_POINT(c->globalToLocal({60, 5}), 10, 5);
}

TEST(Bounds, WidthAndHeightAreInTheParentsSpaceAndABarsWidthCanBeSet) {
    auto bar = box("bar", 10, 20, 200, 16);
    EXPECT_DOUBLE_EQ(bar->width(), 200);
    EXPECT_DOUBLE_EQ(bar->height(), 16);
    // The size is set through the scale: 50 / 200 gives 0.25.
    bar->setWidth(50);  // an HP bar at a quarter
    EXPECT_DOUBLE_EQ(bar->scaleX, 0.25);
    EXPECT_DOUBLE_EQ(bar->width(), 50);
    bar->setWidth(0);
    EXPECT_DOUBLE_EQ(bar->width(), 0);
    // A width of 0 must not be a dead end: the new scale cannot be worked out from the current
    // width, which would mean dividing by zero.
    bar->setWidth(200);  // and back from empty
    EXPECT_DOUBLE_EQ(bar->width(), 200);
    bar->setHeight(4);
    EXPECT_DOUBLE_EQ(bar->height(), 4);

    // A bar mirrored to grow leftwards stays mirrored when its width is set.
    auto left = box("left", 300, 0, 100, 10);
    left->scaleX = -1;
    EXPECT_DOUBLE_EQ(left->width(), 100);
    left->setWidth(40);
    // The sign of the scale is kept and only its amount changes: 40 / 100 with the minus in front.
    EXPECT_DOUBLE_EQ(left->scaleX, -0.4);
    engine::Rect r = left->getBounds(nullptr);
    // The origin stays at 300 and the bar reaches 40 to the left of it, so its bounds begin at
    // 260.
    EXPECT_DOUBLE_EQ(r.x, 260);
    EXPECT_DOUBLE_EQ(r.width, 40);

    // Rotated a quarter turn, width and height swap.
    auto turned = box("turned", 0, 0, 100, 10);
    turned->rotation = 90;
    // Compared with a tolerance, since the cosine of 90 degrees does not come out as an exact
    // zero.
    EXPECT_NEAR(turned->width(), 10, 1e-9);
    EXPECT_NEAR(turned->height(), 100, 1e-9);
}

TEST(Bounds, AContainerBoundsItsVisibleChildrenInAnySpace) {
    auto parent = sprite("parent");
    parent->x = 100;
    parent->scaleX = 2;
    auto a = parent->add(box("a", 0, 0, 10, 10));
    auto b = parent->add(box("b", 30, 5, 10, 20));
    auto hidden = parent->add(box("hidden", -500, -500, 10, 10));
    // Were it counted, this child would pull the bounds out to -500.
    hidden->visible = false;
    (void)a;
    // With nullptr the parent's own transform is included. The children span 0 to 40 across and 0
    // to 25 down, which becomes x 100, width 40 * 2 = 80 and height 25.
    engine::Rect s = parent->getBounds(nullptr);
    EXPECT_DOUBLE_EQ(s.x, 100);
    EXPECT_DOUBLE_EQ(s.y, 0);
    EXPECT_DOUBLE_EQ(s.width, 80);
    EXPECT_DOUBLE_EQ(s.height, 25);
    EXPECT_DOUBLE_EQ(parent->width(), 80);
    // Measured in the parent's space, the parent's offset and scale drop out, leaving b's own 30
    // and 10.
    engine::Rect inParent = b->getBounds(parent.get());
    EXPECT_DOUBLE_EQ(inParent.x, 30);
    EXPECT_DOUBLE_EQ(inParent.width, 10);
    // The unscaled group is 40 wide, so the scale becomes 20 / 40 = 0.5.
    parent->setWidth(20);  // scales the whole group
    EXPECT_DOUBLE_EQ(parent->scaleX, 0.5);
    EXPECT_DOUBLE_EQ(parent->width(), 20);
}

TEST(HitTest, FollowsRotationAndIgnoresInvisibleObjects) {
    auto parent = sprite("parent");
    parent->x = 50;
    parent->y = 50;
    parent->rotation = 90;  // the 100 × 10 stick now hangs down from (50, 50), 10 wide to the left
    auto stick = parent->add(box("stick", 0, 0, 100, 10));
    // On screen the stick covers x 40 to 50 and y 50 to 150. The first two points lie inside;
    // (100, 55) would hit only without the rotation, and the last two fall just right of the stick
    // and just below it.
    struct Case {
        double x, y;
        bool hit;
    } cases[] = {{45, 100, true}, {41, 149, true}, {100, 55, false}, {55, 100, false}, {45, 151, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(stick->hitTestPoint(c.x, c.y), c.hit) << c.x << "," << c.y;
        // The parent draws nothing itself, so its answer comes from the stick.
        EXPECT_EQ(parent->hitTestPoint(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    stick->visible = false;
    EXPECT_FALSE(parent->hitTestPoint(45, 100));
    EXPECT_FALSE(stick->hitTestPoint(45, 100));
}

TEST(Container, AddRemoveAndReorderChildren) {
    auto c = sprite("c");
    auto a = c->add(sprite("a"));
    auto b = c->add(sprite("b"));
    auto d = c->add(sprite("d"));
    // Index 0 is the bottom of the order and pushes the others up by one.
    c->addChildAt(sprite("front"), 0);
    c->addChildAt(sprite("end"), 99);  // clamped: appended
    EXPECT_THAT(names(*c), ElementsAre("front", "a", "b", "d", "end"));
    EXPECT_EQ(a->parent(), c.get());

    // The index is the child's final place, and those in between shift to make room.
    c->setChildIndex(d, 1);
    EXPECT_THAT(names(*c), ElementsAre("front", "d", "a", "b", "end"));
    c->raiseToTop(a);
    EXPECT_THAT(names(*c), ElementsAre("front", "d", "b", "end", "a"));
    c->addChildAt(c->childPtr(b), 0);  // adding an own child again moves it
    EXPECT_THAT(names(*c), ElementsAre("b", "front", "d", "end", "a"));
    EXPECT_EQ(c->getChildIndex(d), 2);

    // The returned pointer now owns d, which keeps the raw pointer valid for the checks that
    // follow.
    auto removed = c->removeChild(d);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed.get(), d);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_EQ(c->getChildIndex(d), -1);
    EXPECT_EQ(c->removeChild(d), nullptr);  // not ours any more
    c->raiseToTop(d);                        // nor does this add it
    c->setChildIndex(d, 0);
    EXPECT_THAT(names(*c), ElementsAre("b", "front", "end", "a"));
    // An index past the end gives null and leaves the list unchanged.
    EXPECT_EQ(c->removeChildAt(7), nullptr);
    // Holds a beyond the clearing, so that its parent link can still be read afterwards.
    auto keepA = c->childPtr(a);
    c->removeChildren();
    EXPECT_EQ(c->numChildren(), 0u);
    EXPECT_EQ(keepA->parent(), nullptr);
}

TEST(Container, ReparentingTakesTheChildFromItsOldParentAndCyclesAreRefused) {
    auto one = sprite("one");
    auto two = sprite("two");
    auto kid = std::make_shared<Sprite>();
    kid->name = "kid";
    one->addChild(kid);
    std::weak_ptr<Sprite> watch = kid;
    // The test gives up its own reference here, so the child has to stay alive while it passes
    // from one container to the other.
    two->addChild(std::move(kid));
    EXPECT_EQ(one->numChildren(), 0u);
    EXPECT_EQ(two->numChildren(), 1u);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(watch.lock()->parent(), two.get());

    // An object cannot hold itself or one of its ancestors.
    auto* k = watch.lock().get();
    auto grandkid = k->add(sprite("grandkid"));
    // (ASSERT: a tree that became a loop would hang the checks below.)
    ASSERT_EQ(k->addChild(two), nullptr);
    ASSERT_EQ(grandkid->addChild(two), nullptr);
    ASSERT_EQ(k->addChild(watch.lock()), nullptr);
    EXPECT_EQ(two->parent(), nullptr);
    EXPECT_EQ(k->parent(), two.get());
    EXPECT_EQ(k->root(), two.get());
}

TEST(Container, AChildThatOutlivesItsContainerHasNoParentAndCanBeAddedElsewhere) {
    auto kid = sprite("kid");
    auto other = sprite("other");
    // The temporary container dies at the end of this statement and has to clear the child's
    // parent link, or kid would point at freed memory.
    sprite("box")->addChild(kid);  // the container goes at once, the child stays
    EXPECT_EQ(kid->parent(), nullptr);
    // An object without a parent is its own root.
    EXPECT_EQ(kid->root(), kid.get());
    other->addChild(kid);
    EXPECT_EQ(kid->parent(), other.get());
    EXPECT_THAT(names(*other), ElementsAre("kid"));
}

TEST(Container, ChildrenAreFoundByNameAndByPath) {
    auto scene = sprite("scene");
    auto pop = scene->add(sprite("startMenu_pop"));
    auto panel = pop->add(sprite("menu_panel"));
    auto tap3 = panel->add(box("tap3", 0, 0, 1, 1));
    auto twin = scene->add(sprite("startMenu_pop"));  // a later object with the same name
    (void)twin;
    // Of two children with the same name the first added is found, not the twin.
    EXPECT_EQ(scene->getChildByName("startMenu_pop"), pop);
    EXPECT_EQ(scene->getChildByName("menu_panel"), nullptr);  // children only, not deeper
    EXPECT_EQ(scene->child<Sprite>("startMenu_pop"), pop);
    // The typed lookup gives null when the name matches but the type does not.
    EXPECT_EQ(scene->child<engine::MovieClip>("startMenu_pop"), nullptr);
    EXPECT_EQ(scene->findPath("startMenu_pop.menu_panel.tap3"), tap3);
    EXPECT_EQ(scene->findPath("startMenu_pop"), pop);
    // Each step of a path must name a direct child, so empty steps, unknown names and steps past a
    // leaf all end in null.
    for (const char* bad : {"", "startMenu_pop.", ".menu_panel", "startMenu_pop..tap3", "startMenu_pop.nope",
                            "startMenu_pop.menu_panel.tap3.deeper", "menu_panel"})
        EXPECT_EQ(scene->findPath(bad), nullptr) << '"' << bad << '"';
}

TEST_F(EngineTest, OnStageMeansAttachedToTheInstalledStage) {
    auto s = sprite("s");
    auto kid = s->add(sprite("kid"));
    // Having a parent is not enough: the chain has to end at the stage's root.
    EXPECT_FALSE(kid->onStage());
    root().addChild(s);
    EXPECT_TRUE(kid->onStage());
    EXPECT_TRUE(root().onStage());
    root().removeChild(s.get());
    EXPECT_FALSE(kid->onStage());
}
