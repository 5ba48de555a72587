// The renderer, on small images: exact fit, opacity, masks and the bitmap cache.
#include <gtest/gtest.h>

#include <QPainter>

#include "StageFixture.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"

namespace {
QImage render(Stage& stage, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    Renderer::render(p, stage, QSizeF(size));
    return image;
}

struct Square : Shape {
    Square(double x, double y, double w, double h, QColor c) {
        beginFill(c);
        drawRect(0, 0, w, h);
        setPosition(x, y);
    }
};
}  // namespace

TEST_F(StageTest, StageIsStretchedOverTheDeviceInEachDirection) {
    Square sq(240, 400, 240, 400, Qt::blue);  // the lower-right quarter
    stage().addChild(&sq);
    const QImage img = render(stage(), QSize(96, 80));  // 1/5 wide, 1/10 high
    EXPECT_EQ(img.pixelColor(90, 75), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(40, 75), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(90, 30), QColor(Qt::white));
}

TEST_F(StageTest, InvisibleAndTransparentObjectsAreNotDrawn) {
    Square a(0, 0, 480, 800, Qt::red);
    stage().addChild(&a);
    a.setAlpha(0.5);
    QColor half = render(stage(), QSize(48, 80)).pixelColor(10, 10);
    EXPECT_NEAR(half.red(), 255, 1);
    EXPECT_NEAR(half.green(), 127, 2);
    a.setVisible(false);
    EXPECT_EQ(render(stage(), QSize(48, 80)).pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(StageTest, MaskClipsTheMaskedObject) {
    Square big(0, 0, 480, 800, Qt::green);
    Shape mask;
    mask.beginFill(Qt::black);
    mask.drawRect(0, 0, 240, 800);
    stage().addChild(&big);
    stage().addChild(&mask);
    big.setMask(&mask);
    const QImage img = render(stage(), QSize(48, 80));
    EXPECT_EQ(img.pixelColor(10, 40), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(40, 40), QColor(Qt::white));  // outside, and the mask is not drawn
}

TEST_F(StageTest, CachedObjectIsRedrawnOnlyWhenItsContentChanges) {
    DisplayContainer screen;
    Square content(0, 0, 100, 100, Qt::blue);
    screen.addChild(&content);
    screen.setCacheAsBitmap(true);
    stage().addChild(&screen);

    render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(), 1);
    screen.setX(200);      // a slide
    screen.setAlpha(0.5);  // and a fade
    QImage moved = render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(), 0);
    EXPECT_EQ(moved.pixelColor(250, 50).blue(), 255);
    content.setX(10);  // a change inside redraws it
    render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(), 1);
    render(stage(), QSize(960, 1600));  // a new device scale too
    EXPECT_EQ(Renderer::cacheRedrawCount(), 1);
}

TEST_F(StageTest, RepaintIsRequestedOnlyWhenSomethingChanged) {
    Square a(0, 0, 10, 10, Qt::red);
    stage().addChild(&a);
    render(stage(), QSize(48, 80));
    EXPECT_FALSE(stage().needsRepaint());
    a.setX(a.x());
    EXPECT_FALSE(stage().needsRepaint());
    a.setX(5);
    EXPECT_TRUE(stage().needsRepaint());
}

TEST_F(StageTest, ACachedScreenComingBackIsNotRedrawn) {
    DisplayContainer screen;
    Square content(0, 0, 100, 100, Qt::blue);
    screen.addChild(&content);
    screen.setCacheAsBitmap(true);
    stage().addChild(&screen);
    render(stage(), QSize(480, 800));
    stage().removeChild(&screen);
    render(stage(), QSize(480, 800));
    stage().addChild(&screen);
    EXPECT_TRUE(stage().needsRepaint());
    const QImage back = render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(), 0);
    EXPECT_EQ(back.pixelColor(50, 50), QColor(Qt::blue));
}

TEST_F(StageTest, PreparingAnObjectOffStageBuildsTheCacheItWillBeShownWith) {
    DisplayContainer screen;
    Square content(0, 0, 100, 100, Qt::blue);
    screen.addChild(&content);
    screen.setCacheAsBitmap(true);
    Renderer::prepare(screen, stage(), QSizeF(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(), 1);
    stage().addChild(&screen);
    const QImage shown = render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(), 0);
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::blue));
}
