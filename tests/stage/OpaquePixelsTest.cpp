// The opaque part of a cache image, read off its pixels: never a pixel that
// is not opaque, and most of what is.
#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <optional>
#include <ostream>

#include "stage/OpaquePixels.h"

namespace {

// Each case paints onto a transparent image, and the test compares opaqueCore's rectangle with the
// expected one where the case gives it, then reads the alpha of every pixel in a non-empty result.
// That second check also covers shapes whose best rectangle isn't pinned down. The cases sit in
// one table that a later test also indexes by position.
struct Case {
    const char* name;
    std::function<void(QImage&)> paint;  // onto a transparent 200 x 100 image
    // An empty optional skips the comparison, whereas QRect() demands an empty result.
    std::optional<QRect> expected;  // none: checked by its properties alone
};

QImage drawn(const Case& c, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(200, 100, format);
    // A QImage made from a size starts with undefined pixels, so the fill must come before the
    // painting.
    image.fill(Qt::transparent);
    c.paint(image);
    return image;
}

const Case kCases[] = {
    {"AllOpaque", [](QImage& i) { i.fill(QColor(10, 20, 30)); }, QRect(0, 0, 200, 100)},
    {"Transparent", [](QImage&) {}, QRect()},
    {"OpaqueBand",
     [](QImage& i) { QPainter(&i).fillRect(QRect(0, 20, 200, 60), Qt::white); },
     QRect(0, 20, 200, 60)},
    {"OpaqueBlockOffCentre",
     [](QImage& i) { QPainter(&i).fillRect(QRect(90, 10, 60, 70), Qt::white); },
     QRect(90, 10, 60, 70)},
    {"HoleAtTheCentre",
     [](QImage& i) {
         i.fill(Qt::white);
         // The strip left of the hole has 100 x 100 pixels and the one above it 200 x 50, equally
         // many; the case expects the left one.
         i.setPixel(100, 50, qRgba(0, 0, 0, 0));
     },
     QRect(0, 0, 100, 100)},
    // A screen's image kept wider than the screen, after a slide.
    {"ContentOffCentre",
     [](QImage& i) { QPainter(&i).fillRect(QRect(0, 0, 80, 100), Qt::white); },
     QRect(0, 0, 80, 100)},
    {"OneTranslucentPixelAbove",
     [](QImage& i) {
         i.fill(Qt::white);
         // Rows 11 to 99 hold 17800 pixels, more than the 16900 right of column 30.
         i.setPixel(30, 10, qPremultiply(qRgba(255, 255, 255, 254)));
     },
     QRect(0, 11, 200, 89)},
    {"RoundedCorners",
     [](QImage& i) {
         QPainter p(&i);
         p.setRenderHint(QPainter::Antialiasing);
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         p.drawRoundedRect(QRectF(0, 0, 200, 100), 12, 12);
     },
     std::nullopt},  // and below
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class OpaquePixelsTest : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(OpaquePixelsTest, FindsOnlyOpaquePixels) {
    const Case& c = GetParam();
    const QImage image = drawn(c);
    const QRect core = opaqueCore(image);
    if (c.expected) {
        EXPECT_EQ(core, *c.expected);
    }
    if (core.isEmpty()) return;
    EXPECT_TRUE(allOpaque(image, core));
    for (int y = core.top(); y <= core.bottom(); ++y)
        for (int x = core.left(); x <= core.right(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Images, OpaquePixelsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(OpaquePixels, ARoundedPanelIsOpaqueBetweenItsCornersFromEdgeToEdge) {
    // Index 7, counted from 0, is RoundedCorners; a case inserted before it would shift it.
    const QImage image = drawn(kCases[7]);
    const QRect core = opaqueCore(image);
    EXPECT_EQ(core.left(), 0);
    EXPECT_EQ(core.right(), 199);
    // Two radii of 12 leave 76 full rows, so 60 allows some slack.
    EXPECT_GT(core.height(), 60) << "only the rows of the corners are left out";
    EXPECT_FALSE(allOpaque(image, QRect(0, 0, 4, 4)));
}

TEST(OpaquePixels, AnRgbImageAndForeignFormats) {
    QImage rgb(40, 30, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    // RGB32 stores no alpha, so the whole image counts as opaque.
    EXPECT_EQ(opaqueCore(rgb), rgb.rect());
    // Not read: a format whose alpha the routine does not know is no cover.
    QImage other(40, 30, QImage::Format_ARGB32);
    other.fill(Qt::red);
    EXPECT_EQ(opaqueCore(other), QRect());
    EXPECT_EQ(opaqueCore(QImage()), QRect());
}
