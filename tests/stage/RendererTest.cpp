// The renderer, on small images: exact fit, opacity, masks and the bitmap cache.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <string>
#include <tuple>

#include "StageFixture.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"

namespace {
// Each call starts from a fresh white image, so no pixel is carried over from an earlier picture
// and white means nothing was drawn there.
QImage render(Stage& stage, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    Renderer::render(p, stage, QSizeF(size));
    return image;
}

struct Square : Shape {
    // The rectangle starts at the shape's own origin and setPosition moves it into place, so a
    // later setX shifts the whole square rather than adding to an offset inside the drawing.
    Square(double x, double y, double w, double h, QColor c) {
        beginFill(c);
        drawRect(0, 0, w, h);
        setPosition(x, y);
    }
};
}  // namespace

TEST_F(StageTest, StageIsStretchedOverTheDeviceInEachDirection) {
    // On the 96 by 80 image this covers x 48 to 96 and y 40 to 80, so (90, 75) is inside, (40, 75)
    // lies to its left and (90, 30) above it. With one scale of 1/10 for both directions the stage
    // would be only 48 pixels wide.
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
    // Half red over white keeps red at 255 and brings green to about 127, the tolerances allowing
    // for rounding in the blend.
    EXPECT_NEAR(half.red(), 255, 1);
    EXPECT_NEAR(half.green(), 127, 2);
    a.setVisible(false);
    EXPECT_EQ(render(stage(), QSize(48, 80)).pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(StageTest, MaskClipsTheMaskedObject) {
    Square big(0, 0, 480, 800, Qt::green);
    Shape mask;
    mask.beginFill(Qt::black);
    // The mask ends at stage x 240, which is x 24 on this image, while the masked square reaches
    // the full width.
    mask.drawRect(0, 0, 240, 800);
    stage().addChild(&big);
    stage().addChild(&mask);
    big.setMask(&mask);
    const QImage img = render(stage(), QSize(48, 80));
    // The mask was added after the square and is black, so green here also shows that it was not
    // painted on top.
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
    // The count is that of the latest render and not a running total, so it has to be read before
    // the next one.
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1);
    // Position and opacity belong to placing the finished image, so neither makes it out of date.
    screen.setX(200);      // a slide
    screen.setAlpha(0.5);  // and a fade
    QImage moved = render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0);
    EXPECT_EQ(moved.pixelColor(250, 50).blue(), 255);
    content.setX(10);  // a change inside redraws it
    render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1);
    // Twice the size in each direction needs an image with more pixels, though nothing in the
    // screen has changed.
    render(stage(), QSize(960, 1600));  // a new device scale too
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1);
}

TEST_F(StageTest, RepaintIsRequestedOnlyWhenSomethingChanged) {
    Square a(0, 0, 10, 10, Qt::red);
    stage().addChild(&a);
    // Rendering settles the request left by adding the square; without it the checks below could
    // not tell which call asked for a repaint.
    render(stage(), QSize(48, 80));
    EXPECT_FALSE(stage().needsRepaint());
    // Setting the value it already has is not a change.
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
    // A whole picture is drawn without the screen, so its image has to outlast both the removal
    // and a render that does not use it.
    render(stage(), QSize(480, 800));
    stage().addChild(&screen);
    EXPECT_TRUE(stage().needsRepaint());
    const QImage back = render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0);
    EXPECT_EQ(back.pixelColor(50, 50), QColor(Qt::blue));
}

TEST_F(StageTest, PreparingAnObjectOffStageBuildsTheCacheItWillBeShownWith) {
    DisplayContainer screen;
    Square content(0, 0, 100, 100, Qt::blue);
    screen.addChild(&content);
    screen.setCacheAsBitmap(true);
    // The size given here must match the later render, since a cached image is redrawn for another
    // device scale. The image built now is counted like one built in a render.
    Renderer::prepare(screen, stage(), QSizeF(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1);
    stage().addChild(&screen);
    const QImage shown = render(stage(), QSize(480, 800));
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0);
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::blue));
}

namespace {
struct MaskCase {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // The test calls it twice, for the mask and for the expected outline.
    QPainterPath (*outline)();
};
// Outlines are in stage units. The first has edges such as 40.3 and 340.8, which fall between
// pixels even at scale 1.
const MaskCase kMaskCases[] = {
    {"FractionalRectangle",
     [] {
         QPainterPath p;
         p.addRect(QRectF(40.3, 100.7, 300.5, 500.2));
         return p;
     }},
    {"RoundedRectangle",
     [] {
         QPainterPath p;
         p.addRoundedRect(QRectF(20, 60, 420, 650), 40, 40);
         return p;
     }},
    {"Circle",
     [] {
         QPainterPath p;
         p.addEllipse(QPointF(240, 400), 200, 200);
         return p;
     }},
};
// The parameter is a tuple because Combine pairs each outline with each device size.
class MaskShapeTest : public StageTest,
                      public ::testing::WithParamInterface<std::tuple<MaskCase, QSize>> {};
}  // namespace

// Painted in stripes, a mask is a plain rectangle where the stripe lies
// inside it and its outline elsewhere: either way nothing shows outside it
// and everything inside, a pixel's rounding at the outline aside.
TEST_P(MaskShapeTest, EveryStripeShowsTheContentExactlyInsideTheMask) {
    const auto& [c, device] = GetParam();
    // The content fills the stage, so a pixel's colour depends on the mask alone: green inside it,
    // white outside.
    Square content(0, 0, 480, 800, Qt::green);
    Shape mask;
    mask.beginFill(Qt::black);
    mask.drawPath(c.outline());
    mask.endFill();
    stage().addChild(&content);
    stage().addChild(&mask);
    content.setMask(&mask);
    const QImage img = render(stage(), device);
    // The expected outline gets the same separate stretch in x and y as the picture; at 1080 by
    // 1920 the circle becomes an ellipse with radii 450 and 480.
    const QPainterPath outline =
        QTransform::fromScale(device.width() / 480.0, device.height() / 800.0).map(c.outline());
    int wrong = 0;
    // Sampling a grid keeps large devices quick: the step is 3 pixels at widths 333 and 480, and 6
    // at 1080.
    const int step = std::max(3, device.width() / 160);
    for (int y = 0; y < device.height(); y += step)
        for (int x = 0; x < device.width(); x += step) {
            const QPointF centre(x + 0.5, y + 0.5);
            const bool inside = outline.contains(centre);
            // A pixel is skipped if a point 1.5 pixels away in one of four directions is on the
            // other side of the outline, as its colour may be a blend there.
            const bool nearEdge = inside != outline.contains(centre + QPointF(1.5, 0)) ||
                                  inside != outline.contains(centre - QPointF(1.5, 0)) ||
                                  inside != outline.contains(centre + QPointF(0, 1.5)) ||
                                  inside != outline.contains(centre - QPointF(0, 1.5));
            if (nearEdge) continue;
            const bool green = img.pixelColor(x, y) == QColor(Qt::green);
            // Both errors count, content showing outside the mask and content missing inside it,
            // and the total gives one failure instead of one for each pixel.
            if (green != inside) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskShapeTest,
                         ::testing::Combine(::testing::ValuesIn(kMaskCases),
                                            ::testing::Values(QSize(480, 800), QSize(1080, 1920),
                                                              QSize(333, 517))),
                         [](const auto& testInfo) {
                             // The size is part of the name, as in CircleAt333x517, because test
                             // names must be unique and each outline runs at three sizes.
                             const QSize d = std::get<1>(testInfo.param);
                             return std::string(std::get<0>(testInfo.param).name) + "At" +
                                    std::to_string(d.width()) + "x" + std::to_string(d.height());
                         });
