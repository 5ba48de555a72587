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
            image.setPixel(x, y, qRgb(random.bounded(200), random.bounded(200), random.bounded(200)));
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
    {"RoundClip", 2.5, {1.5, 2.5},
     [](QPainter& p) {
         QPainterPath round;
         round.addEllipse(QPointF(150, 100), 90, 70);
         p.setClipPath(round);
     }},
    {"BarelyTwice", 1.6, {2, 3}, [](QPainter& p) { p.setClipRect(QRect(5, 5, 200, 150)); }},
    {"OddEdgeThroughThePainter", 2.25, {5.3, 7.7},
     [](QPainter& p) { p.setClipRect(QRect(1, 1, 299, 201)); }, QImage::Format_RGB888},
};

class HalvedPaintTest : public ::testing::TestWithParam<Case> {
protected:
    // The picture at full size, or halved and doubled, into a fresh image.
    QImage paint(bool halved) {
        const Case& c = GetParam();
        QImage image(301, 203, c.format);
        image.fill(kUntouched);
        QPainter p(&image);
        c.clip(p);
        p.setWorldTransform(QTransform::fromTranslate(c.place.x(), c.place.y()).scale(c.scale, c.scale));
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
        QRect area = p.worldTransform().mapRect(QRectF(QPointF(0, 0), QSizeF(source.size()))).toAlignedRect();
        if (p.hasClipping()) area &= p.worldTransform().mapRect(p.clipBoundingRect()).toAlignedRect();
        area_ = area;
        HalvedPaint halving;
        halving.paint(p, area, draw);
        // A second frame from the same buffers gives the same picture.
        halving.paint(p, area, draw);
        return image;
    }
    QRect area_;  // what the halved paint was given
};

TEST_P(HalvedPaintTest, LooksAsTheFullPictureAndStaysInsideTheClip) {
    const Case& c = GetParam();
    const QImage source = pattern();
    const QImage full = paint(false);
    const QImage halved = paint(true);
    int outside = 0, missing = 0, wrong = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QRgb want = full.pixel(x, y), got = halved.pixel(x, y);
            const bool wantUntouched = QColor(want) == kUntouched;
            const bool gotUntouched = QColor(got) == kUntouched;
            if (wantUntouched) {
                // The full picture's own edge may round a pixel either way.
                if (!gotUntouched && x > 0 && y > 0 && x + 1 < full.width() && y + 1 < full.height() &&
                    QColor(full.pixel(x - 1, y)) == kUntouched && QColor(full.pixel(x + 1, y)) == kUntouched &&
                    QColor(full.pixel(x, y - 1)) == kUntouched && QColor(full.pixel(x, y + 1)) == kUntouched)
                    ++outside;
                continue;
            }
            if (gotUntouched) {
                if (x > 0 && y > 0 && x + 1 < full.width() && y + 1 < full.height() &&
                    QColor(full.pixel(x - 1, y)) != kUntouched && QColor(full.pixel(x + 1, y)) != kUntouched &&
                    QColor(full.pixel(x, y - 1)) != kUntouched && QColor(full.pixel(x, y + 1)) != kUntouched)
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
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got << " for " << want;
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

INSTANTIATE_TEST_SUITE_P(Cases, HalvedPaintTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

}  // namespace
