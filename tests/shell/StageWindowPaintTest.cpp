// The window's painting on the offscreen platform: what it paints while shown,
// nothing while it cannot be seen (and no animation frames either), and the
// present state, whole, as soon as it is shown again.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "shell/StageWindow.h"
#include "stage/Runtime.h"
#include "stage/Shape.h"

namespace {
struct Square : Shape {
    Square(double x, double y, double w, double h, QColor c) {
        beginFill(c);
        drawRect(0, 0, w, h);
        setPosition(x, y);
    }
};

// The platform's answers come as events: a bounded number of turns, no clock.
template <typename Done>
bool turnUntil(Done done) {
    for (int i = 0; i < 200 && !done(); ++i) QCoreApplication::processEvents();
    return done();
}

void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

class StageWindowPaintTest : public ::testing::Test {
protected:
    StageWindowPaintTest() : window(runtime) {
        runtime.stage().addChild(&square);
        window.resize(48, 80);  // a tenth of the design size each way
        window.show();
        turnUntil([this] { return window.isExposed() && window.paintedPixels() > 0; });
    }
    QImage shown() { return window.screen()->grabWindow(window.winId()).toImage(); }

    Runtime runtime;
    Square square{0, 0, 240, 400, Qt::blue};  // the top left quarter
    StageWindow window;
};
}  // namespace

TEST_F(StageWindowPaintTest, AChangeRepaintsItsAreaOnly) {
    ASSERT_TRUE(window.isExposed());
    EXPECT_EQ(window.paintedPixels(), 48 * 80) << "the first exposure paints it all";
    const qint64 before = window.paintedPixels();
    square.setAlpha(0.5);
    turnUntil([&] { return window.paintedPixels() > before; });
    // The quarter, 24 x 40 pixels, and its antialiasing margin inside the window.
    EXPECT_EQ(window.paintedPixels() - before, 25 * 41);
}

TEST_F(StageWindowPaintTest, AHiddenWindowPaintsNothingAndShowsThePresentWhenExposed) {
    window.hide();
    ASSERT_TRUE(turnUntil([this] { return !window.isExposed(); }));
    const qint64 before = window.paintedPixels();

    square.setX(240);  // to the top right quarter
    runtime.animator().to(&square, 1.0, {{Prop::Y, 400}});
    settle();
    EXPECT_EQ(window.paintedPixels(), before) << "painted while hidden";
    // Unseen, the animation is stepped only at its end, not every 16 ms.
    ASSERT_TRUE(runtime.scheduler().nextDue().has_value());
    EXPECT_EQ(*runtime.scheduler().nextDue(), runtime.scheduler().now() + 1000);

    window.show();
    ASSERT_TRUE(turnUntil([&] { return window.isExposed() && window.paintedPixels() > before; }));
    EXPECT_EQ(window.paintedPixels() - before, 48 * 80) << "the whole present state";
    const QImage image = shown();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(36, 20), QColor(Qt::blue)) << "where the square is now";
    EXPECT_EQ(image.pixelColor(12, 20), QColor(Qt::white)) << "where it was";
    // Seen again: frames every 16 ms until the animation ends.
    ASSERT_TRUE(runtime.scheduler().nextDue().has_value());
    EXPECT_LE(*runtime.scheduler().nextDue(), runtime.scheduler().now() + 16);
}
