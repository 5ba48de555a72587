// Event phases, propagation control and listener changes during a dispatch.
#include <gtest/gtest.h>

#include "StageFixture.h"
#include "stage/DisplayContainer.h"

namespace {

// Sends events through a three-level tree, root over middle over leaf, or to a lone object, and
// checks which listeners run while handlers stop, cancel or change things midway. An event
// dispatched on the leaf passes down through capture listeners, reaches the leaf, then climbs back
// if it bubbles. Handlers write to locals captured by reference, and the tests read these right
// after dispatchEvent(), so they rely on it running every handler before it returns.
struct Tree {
    DisplayContainer root, middle;
    DisplayObject leaf;
    Tree() {
        root.setName("root");
        middle.setName("middle");
        leaf.setName("leaf");
        root.addChild(&middle);
        middle.addChild(&leaf);
    }
};

QString phaseName(Event::Phase p) {
    switch (p) {
        case Event::Phase::Capturing:
            return "capture";
        case Event::Phase::AtTarget:
            return "target";
        case Event::Phase::Bubbling:
            return "bubble";
        default:
            return "none";
    }
}

}  // namespace

TEST_F(StageTest, EventTravelsCaptureTargetBubbleInOrder) {
    Tree t;
    QStringList trace;
    for (DisplayObject* o :
         {static_cast<DisplayObject*>(&t.root), static_cast<DisplayObject*>(&t.middle), &t.leaf}) {
        // The leaf gets both kinds of listener too, yet "leaf:target" is expected once: at the
        // target only the non-capture one runs.
        for (bool capture : {true, false}) {
            o->addEventListener(
                "ping", [&trace, o](Event& e) { trace << o->name() + ":" + phaseName(e.phase()); },
                capture);
        }
    }
    Event bubbling("ping", true);
    t.leaf.dispatchEvent(bubbling);
    EXPECT_EQ(trace.join(' '), "root:capture middle:capture leaf:target middle:bubble root:bubble");

    trace.clear();
    // Without bubbling the event ends at the target, but ancestors still hear it on the way down.
    Event plain("ping", false);
    t.leaf.dispatchEvent(plain);
    EXPECT_EQ(trace.join(' '), "root:capture middle:capture leaf:target");
}

TEST_F(StageTest, StopPropagationLetsTheCurrentNodeFinish) {
    Tree t;
    QStringList trace;
    t.middle.addEventListener("ping", [&](Event& e) {
        trace << "m1";
        e.stopPropagation();
    });
    // On the same node as m1, so it still runs; root, the next node up, is not reached.
    t.middle.addEventListener("ping", [&](Event&) { trace << "m2"; });
    t.root.addEventListener("ping", [&](Event&) { trace << "root"; });
    Event e("ping", true);
    t.leaf.dispatchEvent(e);
    EXPECT_EQ(trace.join(' '), "m1 m2");
}

TEST_F(StageTest, StopImmediatePropagationStopsAtOnce) {
    Tree t;
    QStringList trace;
    t.middle.addEventListener("ping", [&](Event& e) {
        trace << "m1";
        // Cuts off m2 on this node and also the climb to root.
        e.stopImmediatePropagation();
    });
    t.middle.addEventListener("ping", [&](Event&) { trace << "m2"; });
    t.root.addEventListener("ping", [&](Event&) { trace << "root"; });
    Event e("ping", true);
    t.leaf.dispatchEvent(e);
    EXPECT_EQ(trace.join(' '), "m1");
}

TEST_F(StageTest, StopPropagationInCaptureKeepsTheTargetFromHearing) {
    Tree t;
    bool targetHeard = false;
    t.root.addEventListener(
        "ping", [](Event& e) { e.stopPropagation(); }, true);
    t.leaf.addEventListener("ping", [&](Event&) { targetHeard = true; });
    Event e("ping", true);
    t.leaf.dispatchEvent(e);
    EXPECT_FALSE(targetHeard);
}

TEST_F(StageTest, PreventDefaultOnlyForCancelableEvents) {
    DisplayObject o;
    o.addEventListener("x", [](Event& e) { e.preventDefault(); });
    // The third argument makes an event cancelable. dispatchEvent() answers false once the default
    // is prevented; on the other event preventDefault() has no effect, so it answers true.
    Event cancelable("x", false, true), fixed("x", false, false);
    EXPECT_FALSE(o.dispatchEvent(cancelable));
    EXPECT_TRUE(cancelable.isDefaultPrevented());
    EXPECT_TRUE(o.dispatchEvent(fixed));
}

TEST_F(StageTest, ListenersChangedDuringADispatchCountFromTheNextOne) {
    DisplayObject o;
    QStringList trace;
    // Declared ahead of the first handler, which captures it by reference; the real id is filled
    // in before any dispatch.
    ListenerId second = 0;
    ListenerId first = o.addEventListener("x", [&](Event&) {
        trace << "first";
        o.removeEventListener(second);
        o.addEventListener("x", [&](Event&) { trace << "added"; });
    });
    second = o.addEventListener("x", [&](Event&) { trace << "second"; });
    Event e1("x");
    o.dispatchEvent(e1);
    EXPECT_EQ(trace.join(' '), "first second");
    trace.clear();
    // Keeps the second dispatch from adding yet another listener. What is left is the one added
    // during e1, as "second" was removed then.
    o.removeEventListener(first);
    Event e2("x");
    o.dispatchEvent(e2);
    EXPECT_EQ(trace.join(' '), "added");
}

TEST_F(StageTest, TargetAndCurrentTargetAreReported) {
    Tree t;
    EventDispatcher* seenTarget = nullptr;
    EventDispatcher* seenCurrent = nullptr;
    // A non-capture listener on an ancestor runs while bubbling: the target stays the leaf, and
    // the current target is the node being visited.
    t.root.addEventListener("ping", [&](Event& e) {
        seenTarget = e.target();
        seenCurrent = e.currentTarget();
    });
    Event e("ping", true);
    t.leaf.dispatchEvent(e);
    EXPECT_EQ(seenTarget, &t.leaf);
    EXPECT_EQ(seenCurrent, &t.root);
}
