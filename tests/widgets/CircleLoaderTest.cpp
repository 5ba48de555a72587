// The busy indicator turns counter-clockwise, a full turn per 0.6 s, while it is
// attached, and comes back to angle 0 when it is detached.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "widgets/CircleLoader.h"

namespace {
struct CircleLoaderTest : WidgetTest {
    CircleLoader loader;
    DisplayObject* graphic = loader.art()->part("loader_mc");
};
}  // namespace

TEST_F(CircleLoaderTest, TurnsOneFullTurnEveryPointSixSecondsWhileAttached) {
    stage().addChild(&loader);
    EXPECT_EQ(graphic->rotation(), 0);
    advance(304);  // a frame boundary, 19 frames in
    EXPECT_NEAR(graphic->rotation(), -360.0 * 304 / 600, 1e-9);
    advance(296);
    EXPECT_NEAR(graphic->rotation(), -360, 1e-9);
    advance(600);
    EXPECT_NEAR(graphic->rotation(), -720, 1e-9);
    advance(6000);  // ten more turns
    EXPECT_NEAR(graphic->rotation(), -4320, 1e-9);
}

TEST_F(CircleLoaderTest, DetachedInMidTurnRestsAtZeroAndStartsAFullTurnAgain) {
    stage().addChild(&loader);
    advance(900);
    stage().removeChild(&loader);
    EXPECT_EQ(graphic->rotation(), 0);
    EXPECT_FALSE(runtime.animator().isAnimating(graphic));
    advance(1000);
    EXPECT_EQ(graphic->rotation(), 0);

    stage().addChild(&loader);
    advance(592);
    EXPECT_GT(graphic->rotation(), -360);
    advance(8);
    EXPECT_NEAR(graphic->rotation(), -360, 1e-9);
}

TEST_F(CircleLoaderTest, IsCentredOnItsPosition) {
    loader.setPosition(240, 400);
    stage().addChild(&loader);
    const QPointF centre = loader.boundsIn(nullptr).center();
    EXPECT_NEAR(centre.x(), 240, 1e-6);
    EXPECT_NEAR(centre.y(), 400, 1e-6);
}
