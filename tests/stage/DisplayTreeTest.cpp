// Children order, stage notifications and the refusals of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StageFixture.h"
#include "stage/DisplayContainer.h"
#include "support/LogCapture.h"

namespace {
// Checks how display objects attach, move, detach and die, using locally built objects and the
// fixture's stage, animator and scheduler. The helper here hooks one object's two stage events and
// appends to a list: "+name" on arrival, "-name" on removal, plus "@stage" if stage() is still
// non-null at that moment. Joined with spaces, the list shows in one comparison who heard and in
// what order. The handlers hold references, so list and object must outlive any stage event that
// can still fire.
void trace(DisplayObject& o, QStringList& log) {
    o.addEventListener(Event::ADDED_TO_STAGE, [&log, &o](Event&) { log << "+" + o.name(); });
    o.addEventListener(Event::REMOVED_FROM_STAGE,
                       [&log, &o](Event&) { log << "-" + o.name() + (o.stage() ? "@stage" : ""); });
}
}  // namespace

TEST_F(StageTest, ChildrenKeepTheirOrder) {
    DisplayContainer c;
    DisplayObject a, b, d;
    c.addChild(&a);
    c.addChild(&b);
    // Inserting at 0 pushes the others up by one: a, b becomes d, a, b.
    c.addChildAt(&d, 0);
    EXPECT_EQ(c.childIndex(&d), 0);
    EXPECT_EQ(c.childIndex(&a), 1);
    EXPECT_EQ(c.childIndex(&b), 2);
    EXPECT_TRUE(c.setChildIndex(&b, 0));
    EXPECT_EQ(c.childAt(0), &b);
    c.addChild(&b);  // re-adding moves it to the top
    EXPECT_EQ(c.childIndex(&b), 2);
    EXPECT_EQ(c.numChildren(), 3);
    EXPECT_TRUE(c.removeChild(&a));
    EXPECT_EQ(c.numChildren(), 2);
    EXPECT_FALSE(c.contains(&a));
    // A container counts as containing itself, though it is not among its own children.
    EXPECT_TRUE(c.contains(&c));
}

TEST_F(StageTest, AddingMovesAnObjectFromItsOldContainer) {
    DisplayContainer one, two;
    DisplayObject o;
    one.addChild(&o);
    // No removeChild() comes first: adding detaches the object from its old parent, so it never
    // sits in two child lists.
    two.addChild(&o);
    EXPECT_EQ(one.numChildren(), 0);
    EXPECT_EQ(o.parent(), &two);
}

TEST_F(StageTest, WholeSubtreeHearsStageChangesParentsFirst) {
    DisplayContainer outer, inner;
    DisplayObject leafA, leafB;
    outer.setName("outer");
    inner.setName("inner");
    leafA.setName("a");
    leafB.setName("b");
    outer.addChild(&inner);
    inner.addChild(&leafA);
    // b is a direct child of outer and a lies a level deeper, yet a is expected first: the walk
    // finishes inner's subtree before going on to b.
    outer.addChild(&leafB);
    QStringList log;
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(&outer), static_cast<DisplayObject*>(&inner), &leafA, &leafB})
        trace(*o, log);

    stage().addChild(&outer);
    EXPECT_EQ(log.join(' '), "+outer +inner +a +b");
    EXPECT_TRUE(leafA.isOnStage());

    log.clear();
    stage().removeChild(&outer);
    // Removal is announced while the objects are still attached.
    EXPECT_EQ(log.join(' '), "-outer@stage -inner@stage -a@stage -b@stage");
    EXPECT_FALSE(leafA.isOnStage());
    EXPECT_EQ(leafA.stage(), nullptr);
}

TEST_F(StageTest, OnlyObjectsWhoseStageStateChangesHear) {
    DisplayContainer c;
    DisplayObject o;
    o.setName("o");
    QStringList log;
    trace(o, log);
    c.addChild(&o);  // c is not on the stage
    EXPECT_TRUE(log.isEmpty());
    stage().addChild(&c);
    EXPECT_EQ(log.join(' '), "+o");
    DisplayContainer other;
    stage().addChild(&other);
    log.clear();
    // The move is heard as a full removal, with stage() still set, and then a new arrival.
    other.addChild(&o);  // from one on-stage container to another
    EXPECT_EQ(log.join(' '), "-o@stage +o");
}

TEST_F(StageTest, AListenerThatDetachesDuringAddedToStageStopsTheRest) {
    DisplayContainer picker;
    DisplayObject part;
    picker.setName("picker");
    part.setName("part");
    picker.addChild(&part);
    QStringList log;
    trace(part, log);
    // Parents hear first, so this runs before part is told of its arrival. The empty log then
    // means part gets no "+", and no "-" for an arrival it never heard of.
    picker.addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { stage().removeChild(&picker); });
    stage().addChild(&picker);
    EXPECT_FALSE(part.isOnStage());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(StageTest, BadTreeOperationsAreRefused) {
    LogCapture log;
    DisplayContainer outer, inner;
    DisplayObject stranger;
    outer.addChild(&inner);
    // Both adds would make a container its own ancestor: this one directly, the next through
    // inner, which outer already holds.
    EXPECT_FALSE(outer.addChild(&outer));
    EXPECT_FALSE(inner.addChild(&outer));
    EXPECT_FALSE(outer.removeChild(&stranger));
    // With one child, index 5 is past the end; it is refused, not clamped, and the count stays 1.
    EXPECT_FALSE(outer.addChildAt(&stranger, 5));
    EXPECT_EQ(outer.removeChildAt(3), nullptr);
    EXPECT_EQ(outer.numChildren(), 1);
    EXPECT_EQ(inner.numChildren(), 0);
    EXPECT_TRUE(log.contains("refused to add"));
    EXPECT_TRUE(log.contains("refused to remove"));
}

TEST_F(StageTest, NonFiniteValuesAreRefused) {
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    DisplayObject o;
    o.setPosition(3, 4);
    o.setAlpha(0.5);
    for (double v : bad) {
        LogCapture log;
        o.setX(v);
        o.setY(v);
        o.setAlpha(v);
        o.setScaleX(v);
        o.setWidth(v);
        o.setRotation(v);
        // The old values must survive exactly. A stored NaN would fail too, since NaN equals
        // nothing.
        EXPECT_EQ(o.x(), 3);
        EXPECT_EQ(o.y(), 4);
        EXPECT_EQ(o.alpha(), 0.5);
        // Covers setScaleX() and setWidth() together, as width is set through the scale.
        EXPECT_EQ(o.scaleX(), 1);
        EXPECT_EQ(o.rotation(), 0);
        EXPECT_TRUE(log.contains("refused x"));
        EXPECT_TRUE(log.contains("refused alpha"));
    }
}

TEST_F(StageTest, DestroyingAnAttachedObjectDetachesIt) {
    DisplayContainer c;
    stage().addChild(&c);
    {
        DisplayObject temporary;
        c.addChild(&temporary);
        EXPECT_EQ(c.numChildren(), 1);
    }
    // The dying child must leave its parent's list, or c would keep a dangling pointer.
    EXPECT_EQ(c.numChildren(), 0);
    auto child = std::make_unique<DisplayObject>();
    {
        DisplayContainer shortLived;
        shortLived.addChild(child.get());
    }
    // The other direction: a dying container clears its child's parent pointer but does not delete
    // the child, which the unique_ptr still owns.
    EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(StageTest, DestroyingAnAttachedContainerTakesItsWholeSubtreeOffTheStage) {
    DisplayContainer inner;
    DisplayObject leaf;
    inner.addChild(&leaf);
    int leafArrivals = 0;
    leaf.addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++leafArrivals; });
    {
        DisplayContainer shortLived;
        stage().addChild(&shortLived);
        shortLived.addChild(&inner);
        EXPECT_TRUE(leaf.isOnStage());
    }
    EXPECT_FALSE(leaf.isOnStage());
    stage().addChild(&inner);
    EXPECT_TRUE(leaf.isOnStage());
    // One arrival inside the block and one from the second add. A leaf still counted as on stage
    // would have heard nothing the second time.
    EXPECT_EQ(leafArrivals, 2);
}

TEST_F(StageTest, DestroyingAnAnimatedObjectStopsItsAnimation) {
    auto o = std::make_unique<DisplayObject>();
    animator().to(o.get(), 1.0, {{Prop::X, 100}});
    // The animator was given a raw pointer, so the object's end has to cancel the animation before
    // the scheduler next runs.
    o.reset();
    scheduler().advance(2000);  // would touch freed memory under the sanitizers
    EXPECT_EQ(animator().pendingCount(), 0);
}

TEST_F(StageTest, WidthScalesAndBoundsFollowTransforms) {
    DisplayContainer c;
    struct Box : DisplayObject {
        QRectF contentBounds() const override { return {0, 0, 50, 20}; }
    } box;
    c.addChild(&box);
    // Width is reached by scaling the 50-wide content: 100 / 50 gives scaleX 2, and the height
    // stays 20.
    box.setWidth(100);
    EXPECT_DOUBLE_EQ(box.scaleX(), 2.0);
    EXPECT_DOUBLE_EQ(box.width(), 100);
    box.setPosition(10, 5);
    EXPECT_EQ(box.localToGlobal(QPointF(0, 0)), QPointF(10, 5));
    // Content (0, 0, 50, 20) is scaled to 100 by 20, then shifted by (10, 5).
    EXPECT_EQ(c.localBounds(), QRectF(10, 5, 100, 20));
}
