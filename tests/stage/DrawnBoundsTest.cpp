// Where an object can paint, less what masks cut away: what a cache image is
// sized by. A progress bar keeps its fill beside its track, masked; sized by
// its plain bounds, a screen's image grew to twice the screen.
#include <gtest/gtest.h>

#include <QPainter>

#include "StageFixture.h"
#include "stage/DisplayContainer.h"
#include "stage/DrawnBounds.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"

namespace {

void box(Shape& s, const QColor& c, const QRectF& r) {
    s.clear();
    s.beginFill(c);
    s.drawRect(r.x(), r.y(), r.width(), r.height());
    s.endFill();
}

// A screen with a bar whose fill lies mostly left of its track, masked to it.
struct Screen {
    DisplayContainer screen;
    Shape face;
    DisplayContainer bar;
    Shape fill;
    Shape track;

    Screen() {
        box(face, QColor(40, 90, 200), {0, 0, 480, 800});
        box(fill, QColor(250, 200, 0), {-400, 0, 500, 20});
        box(track, Qt::black, {0, 0, 300, 20});
        bar.addChild(&fill);
        bar.addChild(&track);
        fill.setMask(&track);
        bar.setPosition(90, 600);
        screen.addChild(&face);
        screen.addChild(&bar);
    }
};

class DrawnBoundsTest : public StageTest {};

}  // namespace

TEST_F(DrawnBoundsTest, AMaskedChildCountsOnlyInsideItsMask) {
    Screen s;
    EXPECT_EQ(s.screen.localBounds(), QRectF(-310, 0, 790, 800)) << "the plain bounds";
    EXPECT_EQ(drawnBounds(s.bar), QRectF(0, 0, 100, 20)) << "the fill's part in its track";
    EXPECT_EQ(drawnBounds(s.screen), QRectF(0, 0, 480, 800));
    // Without a mask the fill counts whole again.
    s.fill.setMask(nullptr);
    EXPECT_EQ(drawnBounds(s.screen), QRectF(-310, 0, 790, 800));
    s.fill.setMask(&s.track);
    // A mask moved off the fill leaves nothing of it.
    s.track.setX(200);
    EXPECT_TRUE(drawnBounds(s.bar).isEmpty()) << "a mask paints nothing itself";
}

TEST_F(DrawnBoundsTest, ACachedScreenWithAMaskedBarGetsAnImageTheSizeOfTheScreen) {
    Screen s;
    s.screen.setCacheAsBitmap(true);
    stage().addChild(&s.screen);
    const QSize device(1080, 1920);
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        Renderer::render(p, stage(), QSizeF(device));
    }
    EXPECT_EQ(s.screen.bitmapCache().image.size(), device);
    // The fill shows inside its track and nowhere else.
    const QTransform fit = Renderer::fitTransform(stage(), QSizeF(device));
    EXPECT_EQ(image.pixelColor(fit.map(QPointF(100, 610)).toPoint()), QColor(250, 200, 0));
    EXPECT_EQ(image.pixelColor(fit.map(QPointF(300, 610)).toPoint()), QColor(40, 90, 200));
    EXPECT_EQ(image.pixelColor(fit.map(QPointF(50, 610)).toPoint()), QColor(40, 90, 200));
    stage().removeChild(&s.screen);
}
