// A picture painted at half resolution and doubled (a gliding map on a phone's
// screen) looks as the picture painted at full size, a shift of up to two
// device pixels at the edges of its source pixels aside, and never reaches
// outside the painter's clip or the area it was given.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "map/view/HalvedPaint.h"

namespace {

const QColor kUntouched(255, 0, 255);

// A source of distinct pixels, shown at `scale` device pixels a pixel.
QImage pattern() {
    QImage image(40, 30, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           qRgb(random.bounded(200), random.bounded(200), random.bounded(200)));
    return image;
}

struct Case {
    const char* name;
    double scale;   // device pixels a source pixel
    QPointF place;  // of the picture, in device pixels
    std::function<void(QPainter&)> clip;
    // Another format than the window's is drawn through the painter, not
    // doubled straight into the image.
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"NoClip", 2.25, {3.3, 5.6}, [](QPainter&) {}},
    {"OddStripe", 2.25, {-7.2, 4.1}, [](QPainter& p) { p.setClipRect(QRect(0, 37, 301, 63)); }},
    {"EvenStripe", 3.1, {0, 0}, [](QPainter& p) { p.setClipRect(QRect(10, 64, 250, 64)); }},
    {"RoundClip",
     2.5,
     {1.5, 2.5},
     [](QPainter& p) {
         QPainterPath round;
         round.addEllipse(QPointF(150, 100), 90, 70);
         p.setClipPath(round);
     }},
    {"BarelyTwice", 1.6, {2, 3}, [](QPainter& p) { p.setClipRect(QRect(5, 5, 200, 150)); }},
    {"OddEdgeThroughThePainter",
     2.25,
     {5.3, 7.7},
     [](QPainter& p) { p.setClipRect(QRect(1, 1, 299, 201)); },
     QImage::Format_RGB888},
};

class HalvedPaintTest : public ::testing::TestWithParam<Case> {
protected:
    // The picture at full size, or halved and doubled, into a fresh image:
    // the area at once, or in stripes of one pass, as a render paints.
    QImage paint(bool halved, bool inStripes = false) {
        const Case& c = GetParam();
        QImage image(301, 203, c.format);
        image.fill(kUntouched);
        QPainter p(&image);
        c.clip(p);
        p.setWorldTransform(
            QTransform::fromTranslate(c.place.x(), c.place.y()).scale(c.scale, c.scale));
        const QImage source = pattern();
        // As the map does: every pixel the picture touches is painted, the
        // partly covered ones at its edges with a background.
        const auto draw = [&](QPainter& painter) {
            const QRectF where(QPointF(0, 0), QSizeF(source.size()));
            painter.save();
            const QRect touched = painter.worldTransform().mapRect(where).toAlignedRect();
            painter.resetTransform();
            painter.fillRect(touched, Qt::black);
            painter.restore();
            painter.drawImage(where, source);
        };
        if (!halved) {
            draw(p);
            return image;
        }
        QRect area = p.worldTransform()
                         .mapRect(QRectF(QPointF(0, 0), QSizeF(source.size())))
                         .toAlignedRect();
        if (p.hasClipping())
            area &= p.worldTransform().mapRect(p.clipBoundingRect()).toAlignedRect();
        area_ = area;
        HalvedPaint halving;
        if (inStripes) {
            for (quint64 pass : {5, 6}) {  // a second frame from the same buffers
                for (int y = area.top(); y <= area.bottom(); y += 24) {
                    const QRect stripe = area & QRect(area.left(), y, area.width(), 24);
                    p.save();
                    p.resetTransform();
                    p.setClipRect(stripe, Qt::IntersectClip);
                    p.setWorldTransform(QTransform::fromTranslate(c.place.x(), c.place.y())
                                            .scale(c.scale, c.scale));
                    halving.paint(p, stripe, area, pass, draw);
                    p.restore();
                }
            }
            return image;
        }
        halving.paint(p, area, draw);
        // A second frame from the same buffers gives the same picture.
        halving.paint(p, area, draw);
        return image;
    }
    void checkHalvedPicture(bool inStripes);
    QRect area_;  // what the halved paint was given
};

TEST_P(HalvedPaintTest, LooksAsTheFullPictureAndStaysInsideTheClip) {
    for (const bool inStripes : {false, true}) {
        SCOPED_TRACE(inStripes ? "in stripes of one pass" : "at once");
        checkHalvedPicture(inStripes);
    }
}

void HalvedPaintTest::checkHalvedPicture(bool inStripes) {
    const Case& c = GetParam();
    const QImage source = pattern();
    const QImage full = paint(false);
    const QImage halved = paint(true, inStripes);
    int outside = 0, missing = 0, wrong = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QRgb want = full.pixel(x, y), got = halved.pixel(x, y);
            const bool wantUntouched = QColor(want) == kUntouched;
            const bool gotUntouched = QColor(got) == kUntouched;
            if (wantUntouched) {
                // The full picture's own edge may round a pixel either way.
                if (!gotUntouched && x > 0 && y > 0 && x + 1 < full.width() &&
                    y + 1 < full.height() && QColor(full.pixel(x - 1, y)) == kUntouched &&
                    QColor(full.pixel(x + 1, y)) == kUntouched &&
                    QColor(full.pixel(x, y - 1)) == kUntouched &&
                    QColor(full.pixel(x, y + 1)) == kUntouched)
                    ++outside;
                continue;
            }
            if (gotUntouched) {
                if (x > 0 && y > 0 && x + 1 < full.width() && y + 1 < full.height() &&
                    QColor(full.pixel(x - 1, y)) != kUntouched &&
                    QColor(full.pixel(x + 1, y)) != kUntouched &&
                    QColor(full.pixel(x, y - 1)) != kUntouched &&
                    QColor(full.pixel(x, y + 1)) != kUntouched)
                    ++missing;
                continue;
            }
            // The source pixel under this one, or one beside it (a pixel of
            // the half picture spans two device pixels), or at the picture's
            // edge the background.
            const int sx = int(std::floor((x + 0.5 - c.place.x()) / c.scale));
            const int sy = int(std::floor((y + 0.5 - c.place.y()) / c.scale));
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const QPoint at(sx + dx, sy + dy);
                    near = source.rect().contains(at) ? source.pixel(at) == got
                                                      : QColor(got) == Qt::black;
                }
            if (!near && ++wrong <= 3)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got << " for "
                              << want;
        }
    }
    EXPECT_EQ(outside, 0) << "painted outside the clip or the area";
    int beyond = 0;
    for (int y = 0; y < halved.height(); ++y)
        for (int x = 0; x < halved.width(); ++x)
            if (!area_.contains(x, y) && QColor(halved.pixel(x, y)) != kUntouched) ++beyond;
    EXPECT_EQ(beyond, 0) << "painted beyond the area it was given";
    EXPECT_EQ(missing, 0) << "left a pixel of the area unpainted";
    EXPECT_EQ(wrong, 0) << "showed a source pixel that is not there";
}

// The half picture is drawn once a pass, whatever the stripes, and again for
// a new pass or a new transform.
// A 400 x 800 image and a half picture that counts its draws.
class HalvedPaintPasses : public ::testing::Test {
protected:
    HalvedPaintPasses() { image.fill(Qt::white); }
    QImage image{400, 800, QImage::Format_ARGB32_Premultiplied};
    const QRect whole{0, 0, 400, 800};
    int draws = 0;
    const std::function<void(QPainter&)> draw = [this](QPainter& half) {
        ++draws;
        half.fillRect(QRectF(0, 0, 200, 400), Qt::darkGreen);
    };
    HalvedPaint halving;
};

TEST_F(HalvedPaintPasses, OnePassDrawsItsPictureOnceAndANewPassOrTransformAgain) {
    QPainter p(&image);
    const auto frame = [&](quint64 pass, double scale) {
        draws = 0;
        p.setWorldTransform(QTransform::fromScale(scale, scale));
        for (int y = 0; y < 800; y += 64)
            halving.paint(p, whole & QRect(0, y, 400, 64), whole, pass, draw);
        return draws;
    };
    // 400 half rows: five pieces below the raster engine's hundred each.
    EXPECT_EQ(frame(1, 2.0), 5);
    EXPECT_EQ(frame(2, 2.0), 5) << "a new pass";
    EXPECT_EQ(frame(2, 2.0), 0) << "the same pass again";
    EXPECT_EQ(frame(2, 2.5), 5) << "a new transform";
    EXPECT_EQ(frame(0, 2.5), 13) << "no pass: every stripe draws its own part";
}

// Made ahead while the map rests, the half picture's image holds nothing yet:
// the next pass draws into it, even one numbered as the pass it last drew.
TEST_F(HalvedPaintPasses, AReservedPictureIsDrawnInItsFirstPass) {
    QPainter p(&image);
    p.setWorldTransform(QTransform::fromScale(2.0, 2.0));
    halving.paint(p, whole, whole, 1, draw);
    EXPECT_FALSE(halving.needsReserve(whole)) << "the picture's image is there already";
    const QRect larger(0, 0, 400, 1000);
    EXPECT_TRUE(halving.needsReserve(larger));
    EXPECT_TRUE(halving.reserve(larger));
    EXPECT_FALSE(halving.needsReserve(larger));
    EXPECT_FALSE(halving.reserve(larger)) << "made twice";
    draws = 0;
    image.fill(Qt::white);
    halving.paint(p, whole, whole, 1, draw);
    EXPECT_GT(draws, 0) << "the reserved image was taken for the picture of pass 1";
    p.end();
    EXPECT_EQ(image.pixelColor(200, 400), QColor(Qt::darkGreen));
}

INSTANTIATE_TEST_SUITE_P(Cases, HalvedPaintTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

}  // namespace
