// Hit testing, press/release/click, double click, drag, pinch and text focus.
#include <gtest/gtest.h>

#include "StageFixture.h"
#include "stage/InputEvents.h"
#include "stage/Shape.h"
#include "stage/TextField.h"

namespace {
// A coloured, named rectangle serves as the target for input that the tests feed to the stage in
// stage coordinates. The stage finds the object under the point and dispatches events to it, and
// listeners append to a trace or count what arrives. The tests then compare the trace, the
// object's position or the field's text. Time moves only when a test advances the scheduler, which
// decides whether two clicks are close enough to pair.
struct Box : Shape {
    Box(double x, double y, double w, double h, const QString& n) {
        beginFill(Qt::red);
        drawRect(0, 0, w, h);
        setPosition(x, y);
        setName(n);
    }
};

// A null hit becomes the text "null", so a mismatch fails the comparison instead of dereferencing
// a null pointer.
QString nameOf(DisplayObject* o) {
    return o ? o->name() : QStringLiteral("null");
}
}  // namespace

TEST_F(StageTest, HitTestingHonoursVisibilityAndMouseFlags) {
    DisplayContainer button;
    button.setName("button");
    Box background(0, 0, 100, 50, "background");
    Box caption(10, 10, 80, 30, "caption");
    button.addChild(&background);
    button.addChild(&caption);
    stage().addChild(&button);

    // The point lies in both boxes; caption was added last and so is on top.
    EXPECT_EQ(nameOf(stage().hitTest({20, 20})), "caption");
    caption.setMouseEnabled(false);  // lets the pointer through to the background
    EXPECT_EQ(nameOf(stage().hitTest({20, 20})), "background");
    button.setMouseChildren(false);  // the container takes the input itself
    EXPECT_EQ(nameOf(stage().hitTest({20, 20})), "button");
    button.setVisible(false);
    // Hiding the container hides its children too, and the stage itself is the hit that remains.
    EXPECT_EQ(nameOf(stage().hitTest({20, 20})), "stage");
}

TEST_F(StageTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    Box a(0, 0, 100, 100, "a"), b(200, 0, 100, 100, "b");
    stage().addChild(&a);
    stage().addChild(&b);
    QStringList trace;
    for (Box* box : {&a, &b})
        for (const QString& type :
             {PointerEvent::MOUSE_DOWN, PointerEvent::MOUSE_UP, PointerEvent::CLICK})
            box->addEventListener(
                type, [&trace, box, type](Event&) { trace << box->name() + ":" + type; });

    stage().pointerDown({50, 50});
    // The release lands in b, which spans 200 to 300, so neither box gets a click.
    stage().pointerUp({250, 50});
    EXPECT_EQ(trace.join(' '), "a:mouseDown b:mouseUp");
    trace.clear();
    stage().pointerDown({50, 50});
    stage().pointerUp({60, 60});
    EXPECT_EQ(trace.join(' '), "a:mouseDown a:mouseUp a:click");
}

TEST_F(StageTest, TwoQuickClicksMakeADoubleClick) {
    Box a(0, 0, 100, 100, "a");
    stage().addChild(&a);
    int doubles = 0;
    a.addEventListener(PointerEvent::DOUBLE_CLICK, [&](Event&) { ++doubles; });
    auto click = [&] {
        stage().pointerDown({5, 5});
        stage().pointerUp({5, 5});
    };
    click();
    // One millisecond past the limit keeps the first two clicks apart. The second click then
    // starts a new pair, which the third completes 100 ms later.
    scheduler().advance(Stage::kDoubleClickMs + 1);
    click();
    EXPECT_EQ(doubles, 0);
    scheduler().advance(100);
    click();
    EXPECT_EQ(doubles, 1);
}

// A press is a tap or a drag, decided by the stage from how far it travelled:
// the release and click still arrive, marked, and only taps pair into a
// double click, so the end of a pan followed by a tap is none.
TEST_F(StageTest, PressesAreTapsOrDragsAndOnlyTapsMakeADoubleClick) {
    Box a(0, 0, 200, 200, "a");
    stage().addChild(&a);
    QStringList trace;
    for (const QString& type : {PointerEvent::CLICK, PointerEvent::DOUBLE_CLICK})
        a.on<PointerEvent>(type, [&trace, type](PointerEvent& e) {
            trace << type + (e.isDrag() ? "(drag)" : "");
        });
    // A press that travels and comes back is still a drag.
    const auto press = [&](QList<QPointF> path) {
        // Path entries are offsets from the press point, not steps from the previous entry; an
        // empty path releases where it pressed.
        stage().pointerDown({50, 50});
        for (QPointF p : path) stage().pointerMove(QPointF(50, 50) + p);
        stage().pointerUp(QPointF(50, 50) + (path.isEmpty() ? QPointF() : path.last()));
        // The pause is short enough for the presses within a case to pair.
        scheduler().advance(100);
    };
    // The distances lie on either side of the tap limit: an offset of {3, 4} is 5 units and still
    // a tap, {0, 6} is 6 units and a drag.
    const struct {
        const char* what;
        QList<QList<QPointF>> presses;
        const char* trace;
    } cases[] = {
        {"two taps", {{}, {}}, "click click doubleClick"},
        {"a shaky tap and a tap", {{{3, 4}}, {}}, "click click doubleClick"},
        {"a drag, then a tap", {{{0, 6}}, {}}, "click(drag) click"},
        {"there and back", {{{20, 0}, {0, 0}}, {}}, "click(drag) click"},
        {"a tap, then a drag", {{}, {{-6, 0}}}, "click click(drag)"},
        {"a drag, then two taps", {{{40, 0}}, {}, {}}, "click(drag) click click doubleClick"},
    };
    for (const auto& c : cases) {
        trace.clear();
        for (const auto& path : c.presses) press(path);
        EXPECT_EQ(trace.join(' ').toStdString(), c.trace) << c.what;
        // Lets the last click of this case expire, or the next case's first tap could pair with
        // it.
        scheduler().advance(Stage::kDoubleClickMs + 1);
    }
}

TEST_F(StageTest, DraggedObjectFollowsThePointerInsideItsBounds) {
    Box a(100, 100, 20, 20, "a");
    stage().addChild(&a);
    a.addEventListener(PointerEvent::MOUSE_DOWN,
                       [&](Event&) { a.startDrag(QRectF(0, 100, 300, 0)); });
    stage().pointerDown({105, 105});
    stage().pointerMove({155, 300});
    // The press grabbed the box 5 units from its left edge and that offset is kept: 155 - 5 = 150.
    EXPECT_EQ(a.x(), 150);
    EXPECT_EQ(a.y(), 100);  // the vertical axis is locked
    stage().pointerMove({1000, 105});
    // 1000 - 5 = 995 is clamped to the right end of the bounds, 300.
    EXPECT_EQ(a.x(), 300);
    a.stopDrag();
    // No release has been sent, so it's stopDrag alone that ends the following.
    stage().pointerMove({5, 105});
    EXPECT_EQ(a.x(), 300);
}

TEST_F(StageTest, PinchReachesTheObjectUnderTheFingers) {
    Box map(0, 0, 480, 400, "map");
    stage().addChild(&map);
    // Starts at a value the gesture doesn't carry, so an event that never arrives fails the test.
    double seen = 0;
    map.on<GestureEvent>(GestureEvent::GESTURE_ZOOM, [&](GestureEvent& g) { seen = g.scaleX(); });
    stage().pinch({200, 200}, 0.8, 0.8);
    EXPECT_DOUBLE_EQ(seen, 0.8);
}

TEST_F(StageTest, InputFieldTakesFocusOnPressAndEditsText) {
    TextField field;
    field.setType(TextField::Type::Input);
    field.setWidth(200);
    field.setHeight(40);
    stage().addChild(&field);
    QStringList trace;
    field.addEventListener(FocusEvent::FOCUS_IN, [&](Event&) { trace << "in"; });
    field.addEventListener(FocusEvent::FOCUS_OUT, [&](Event&) { trace << "out"; });
    int changes = 0;
    field.addEventListener(TextField::CHANGE, [&](Event&) { ++changes; });

    stage().pointerDown({10, 10});
    stage().pointerUp({10, 10});
    EXPECT_EQ(stage().focus(), &field);
    stage().typeText("Firenze\n");
    stage().editKey(Qt::Key_Backspace);
    stage().editKey(Qt::Key_Home);
    stage().typeText("X");
    // The line break isn't inserted: "Firenze" loses its last letter to Backspace, then X goes in
    // front after Home.
    EXPECT_EQ(field.text(), "XFirenz");
    // The typed word counts as one change, Backspace and X as one each; Home changes no text.
    EXPECT_EQ(changes, 3);
    stage().pointerDown({400, 400});  // a press elsewhere takes the focus away
    EXPECT_EQ(stage().focus(), nullptr);
    EXPECT_EQ(trace.join(' '), "in out");
}
