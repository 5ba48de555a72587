// The inked parts of a picture hold every pixel with ink, never overlap, and
// are few: each is a draw of its own in every stripe of every frame.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <functional>
#include <ostream>

#include "stage/InkedParts.h"

namespace {

struct Case {
    const char* name;
    QSize size;
    std::function<void(QPainter&, QSize)> paint;  // onto a transparent image
    size_t mostParts;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The frame around a map: a thin translucent border and a hollow middle.
void frame(QPainter& p, QSize s) {
    const QColor shade(0, 91, 181, 40);
    p.fillRect(QRect(0, 7, s.width(), 30), shade);
    p.fillRect(QRect(0, s.height() - 33, s.width(), 27), shade);
    p.fillRect(QRect(4, 0, 18, s.height()), shade);
    p.fillRect(QRect(s.width() - 22, 0, 18, s.height()), shade);
}

const Case kCases[] = {
    // Top band, the two sides as one tall piece each, bottom band.
    {"HollowFrame", {1080, 945}, frame, 4},
    {"Nothing", {300, 200}, [](QPainter&, QSize) {}, 0},
    {"MostlyInkedIsWhole", {300, 200},
     [](QPainter& p, QSize s) { p.fillRect(QRect(0, 0, s.width(), s.height() - 20), Qt::red); }, 1},
    {"OnePixelInACorner", {300, 200},
     [](QPainter& p, QSize s) { p.fillRect(QRect(s.width() - 1, s.height() - 1, 1, 1), Qt::red); },
     1},
    {"ThinRing", {600, 600},
     [](QPainter& p, QSize s) {
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(QPen(QColor(255, 0, 0, 90), 6));
         p.drawEllipse(QRectF(10, 10, s.width() - 20, s.height() - 20));
     },
     80},
    // Sizes that are no multiple of a block.
    {"RaggedEdges", {301, 203},
     [](QPainter& p, QSize s) {
         p.fillRect(QRect(0, 0, s.width(), 3), Qt::blue);
         p.fillRect(QRect(0, s.height() - 2, 5, 2), Qt::blue);
     },
     3},
};

class InkedParts : public ::testing::TestWithParam<Case> {};

TEST_P(InkedParts, HoldEveryInkedPixelApartAndFew) {
    const Case& c = GetParam();
    QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        c.paint(p, c.size);
    }
    const std::vector<QRect> parts = inkedParts(image);
    EXPECT_LE(parts.size(), c.mostParts);
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(image.rect().contains(parts[i])) << "part " << i;
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i].intersects(parts[j])) << "parts " << i << " and " << j;
    }
    int missed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) continue;
            const bool held = std::any_of(parts.begin(), parts.end(),
                                          [&](const QRect& r) { return r.contains(x, y); });
            if (!held && missed++ < 3) ADD_FAILURE() << "ink at " << x << "," << y << " left out";
        }
}

INSTANTIATE_TEST_SUITE_P(Pictures, InkedParts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(InkedPartsOfOtherImages, AreTheWholeImageOrNothing) {
    QImage opaque(40, 30, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    EXPECT_EQ(inkedParts(opaque), std::vector<QRect>{opaque.rect()});
    EXPECT_TRUE(inkedParts(QImage()).empty());
}

}  // namespace
