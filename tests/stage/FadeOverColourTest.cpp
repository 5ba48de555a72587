// A screen fading over the window's background is faded over the colour in
// one pass, straight into the device's pixels: the picture must be what
// filling the background and blending the screen over it gives, and wherever
// anything else is drawn beneath the screen first, that must show through.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "StageFixture.h"
#include "stage/Art.h"
#include "stage/ArtLibrary.h"
#include "stage/DisplayContainer.h"
#include "stage/FadeOverColour.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"

namespace {

// The largest gap among the four channels, not their sum, so a limit of 2 holds for each channel
// by itself. Alpha counts too: a pixel left translucent is far from any colour made with qRgb.
int channelDistance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// The expected blend of two opaque colours, rounded once per channel. The screen's colour (30,
// 160, 90) at 0.5 over white gives 142.5, 207.5 and 172.5, which lround takes up to (143, 208,
// 173).
QRgb mix(QRgb over, QRgb under, double opacity) {
    const auto channel = [&](int o, int u) {
        return int(std::lround(o * opacity + u * (1 - opacity)));
    };
    return qRgb(channel(qRed(over), qRed(under)), channel(qGreen(over), qGreen(under)),
                channel(qBlue(over), qBlue(under)));
}

// Every pixel differs from its neighbours, so that a shifted row shows.
QImage gradient(QSize size, QImage::Format format) {
    // Written with qRgb, so wholly opaque: the pixels mean the same premultiplied or as RGB32. Red
    // wraps on the way, at x = 40 from 280 to 24.
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
    return image;
}

// What Qt's raster engine draws for the same fade.
QImage qtFade(QSize size, QImage::Format format, const QRect& area, const QImage& picture,
              QPoint from, double opacity, QRgb colour) {
    QImage image(size, format);
    // Black like the device image in the kernel test, so that both start from the same pixels.
    image.fill(Qt::black);
    QPainter p(&image);
    p.fillRect(area, QColor::fromRgb(colour));
    // Set only after the fill: the colour has to go down at full strength, or the black beneath
    // would darken the reference.
    p.setOpacity(opacity);
    p.drawImage(area.topLeft(), picture, QRect(from, area.size()));
    return image;
}

// One call of the kernel. The part of the picture read starts at from and has the area's size, so
// from plus that size must stay within the picture, or the call is refused.
struct KernelCase {
    const char* name;
    QImage::Format device;
    QImage::Format picture;
    double opacity;
    QRect area;  // of a 70 x 40 device; the picture is 90 x 50
    // FromRgb32 reaches the limit exactly: 20 + 70 = 90 across and 10 + 40 = 50 down.
    QPoint from;
};

const KernelCase kKernelCases[] = {
    {"Half",
     QImage::Format_ARGB32_Premultiplied,
     QImage::Format_ARGB32_Premultiplied,
     0.5,
     {0, 0, 70, 40},
     {0, 0}},
    {"NearlyGone",
     QImage::Format_ARGB32_Premultiplied,
     QImage::Format_ARGB32_Premultiplied,
     0.03,
     {0, 0, 70, 40},
     {0, 0}},
    {"NearlyThere",
     QImage::Format_ARGB32_Premultiplied,
     QImage::Format_ARGB32_Premultiplied,
     0.97,
     {0, 0, 70, 40},
     {0, 0}},
    // Rows shorter than the eight pixels done at once, and odd offsets.
    {"NarrowAndOffset",
     QImage::Format_ARGB32_Premultiplied,
     QImage::Format_ARGB32_Premultiplied,
     0.4,
     {3, 5, 5, 9},
     {11, 7}},
    {"OddWidthInPart",
     QImage::Format_ARGB32_Premultiplied,
     QImage::Format_ARGB32_Premultiplied,
     0.6,
     {1, 2, 61, 31},
     {17, 13}},
    {"OntoRgb32",
     QImage::Format_RGB32,
     QImage::Format_ARGB32_Premultiplied,
     0.7,
     {0, 0, 70, 40},
     {5, 5}},
    {"FromRgb32",
     QImage::Format_ARGB32_Premultiplied,
     QImage::Format_RGB32,
     0.3,
     {0, 0, 70, 40},
     {20, 10}},
};

class FadeKernelTest : public ::testing::TestWithParam<KernelCase> {};

// Runs the kernel and Qt on equal images, then looks at every pixel of the device: outside the
// area nothing may have changed, inside it each must be opaque and close to Qt's.
TEST_P(FadeKernelTest, GivesWhatFillingAndBlendingGivesAndLeavesTheRestAlone) {
    const KernelCase& c = GetParam();
    const QSize size(70, 40);
    const QRgb colour = qRgb(250, 240, 20);
    const QImage picture = gradient(QSize(90, 50), c.picture);
    QImage image(size, c.device);
    image.fill(Qt::black);
    // An assertion that ends the test, since after a refusal there is no fade to compare.
    ASSERT_TRUE(fadeOverColour(image, c.area, picture, c.from, c.opacity, colour));
    const QImage reference = qtFade(size, c.device, c.area, picture, c.from, c.opacity, colour);
    int worst = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The area counts whole pixels: {3, 5, 5, 9} takes in columns 3 to 7 and rows 5 to 13,
            // and column 8 must still be black.
            if (!c.area.contains(x, y)) {
                ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0))
                    << "written outside at " << x << "," << y;
                continue;
            }
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << "not opaque at " << x << "," << y;
            // Gathered over the whole area and judged once after the loops, so that a failure
            // reports the largest stray and not the first.
            worst = std::max(worst, channelDistance(image.pixel(x, y), reference.pixel(x, y)));
        }
    // Not zero, because one pass and a fill followed by a blend may round differently.
    EXPECT_LE(worst, 2) << "a channel strays from Qt's own fade";
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeKernelTest, ::testing::ValuesIn(kKernelCases),
                         [](const ::testing::TestParamInfo<KernelCase>& testInfo) {
                             // Becomes part of the test's name, so a case's name must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(testInfo.param.name);
                         });

// At both ends no blend is left to round, so the result must match exactly. The second call writes
// over the first one's colour: any pixel it missed would still hold that colour.
TEST(FadeKernelEnds, NoOpacityIsTheColourAndFullOpacityThePicture) {
    const QImage picture = gradient(QSize(20, 10), QImage::Format_ARGB32_Premultiplied);
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(fadeOverColour(image, image.rect(), picture, {0, 0}, 0.0, qRgb(9, 99, 199)));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(9, 99, 199));
    ASSERT_TRUE(fadeOverColour(image, image.rect(), picture, {0, 0}, 1.0, qRgb(9, 99, 199)));
    EXPECT_EQ(image, picture);
}

TEST(FadeKernelRefusals, WhatCannotBeDoneIsRefusedAndNothingIsWritten) {
    const QImage picture = gradient(QSize(20, 10), QImage::Format_ARGB32_Premultiplied);
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const QImage before = image;  // shares the pixels: refused until it lets go
    struct Refusal {
        const char* why;
        std::function<bool(QImage&)> attempt;
    };
    // Each request has just one thing wrong with it, so that a refusal can have no other cause.
    // The shared image must stay first, as the code below picks it out by its index.
    const Refusal refusals[] = {
        {"a shared device image",
         [&](QImage& i) {
             return fadeOverColour(i, i.rect(), picture, {0, 0}, 0.5, qRgb(1, 2, 3));
         }},
        {"a colour that is not opaque",
         [&](QImage& i) {
             return fadeOverColour(i, i.rect(), picture, {0, 0}, 0.5, qRgba(1, 2, 3, 128));
         }},
        {"an area outside the device",
         [&](QImage& i) {
             // Columns 15 to 24 of a device whose last is 19; the 10 x 5 part of the picture would
             // fit.
             return fadeOverColour(i, QRect(15, 0, 10, 5), picture, {0, 0}, 0.5, qRgb(1, 2, 3));
         }},
        {"a part outside the picture",
         [&](QImage& i) {
             // Here the area fits, but the part covers columns 12 to 21 of a picture that ends at
             // 19.
             return fadeOverColour(i, QRect(0, 0, 10, 5), picture, {12, 0}, 0.5, qRgb(1, 2, 3));
         }},
        {"an opacity that is not a number",
         [&](QImage& i) {
             // NaN compares false with every bound, so a plain test for below 0 or above 1 would
             // let it pass.
             return fadeOverColour(i, i.rect(), picture, {0, 0}, std::nan(""), qRgb(1, 2, 3));
         }},
    };
    EXPECT_FALSE(refusals[0].attempt(image)) << refusals[0].why;
    // From here image has pixels of its own and before keeps the old ones. Without this the
    // remaining requests could be refused for the sharing alone, and comparing the two would prove
    // nothing.
    image.detach();
    for (const Refusal& r : refusals) {
        // No longer shared, the image would give this request no reason to be refused.
        if (&r == &refusals[0]) continue;
        EXPECT_FALSE(r.attempt(image)) << r.why;
        EXPECT_EQ(image, before) << "written after refusing " << r.why;
    }
    // Its pixels are left unset, as only the answer is checked. The size, part and opacity are all
    // in order, which leaves the format as the reason.
    QImage rgb888(20, 10, QImage::Format_RGB888);
    EXPECT_FALSE(fadeOverColour(rgb888, rgb888.rect(), picture, {0, 0}, 0.5, qRgb(1, 2, 3)));
}

// --- In a render ---------------------------------------------------------------

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kScreenColour = qRgb(30, 160, 90);
const QRgb kSpotColour = qRgb(200, 40, 40);
const QRgb kPanelColour = qRgb(40, 90, 200);

// Adds to what the shape already holds, without clearing it.
Shape* filled(Shape& s, QRgb colour, const QRectF& r) {
    s.beginFill(QColor::fromRgb(colour));
    s.drawRect(r.x(), r.y(), r.width(), r.height());
    s.endFill();
    return &s;
}

// A container with a drawing of its own, beneath its children.
struct Holder : DisplayContainer {
    // Empty while nothing is drawn, and otherwise the very rectangle that paintContent fills, so
    // the two must change together.
    QRectF contentBounds() const override { return drawsOwn ? QRectF(0, 0, 60, 60) : QRectF(); }
    void paintContent(QPainter& p) const override {
        if (drawsOwn) p.fillRect(contentBounds(), QColor::fromRgb(kSpotColour));
    }
    // A plain flag that announces no change, so it is set before the holder goes on the stage.
    bool drawsOwn = false;
};

// The stage (480 x 800): a holder with a spot (hidden unless asked for), a
// cached screen over the whole stage, and an opaque panel (hidden unless asked).
// Or, in the screen's place, a part of an asset in the screen's colour.
struct FadeScene {
    Holder holder;
    Shape spot;
    DisplayContainer screen;
    Shape screenFill;
    Shape panel;
    // Declared last and so destroyed first, while the holder it was added to still exists.
    std::unique_ptr<Art> art;

    void useArtPart() {
        ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/art"));
        art = ArtLibrary::create(QStringLiteral("Slab"));
        // The same 0.5 as the screen's alpha, so that fadedOver holds for the art cases too.
        art->part(QStringLiteral("slab"))->setAlpha(0.5);
        screen.setVisible(false);
        // Index 1 lies above the spot at 0 and beneath the panel, the place the hidden screen had.
        holder.addChildAt(art.get(), 1);
    }

    FadeScene() {
        filled(spot, kSpotColour, {100, 100, 80, 80});
        spot.setVisible(false);
        filled(screenFill, kScreenColour, {0, 0, 480, 800});
        screen.addChild(&screenFill);
        screen.setCacheAsBitmap(true);
        screen.setAlpha(0.5);
        filled(panel, kPanelColour, {0, 500, 480, 200});
        panel.setVisible(false);
        holder.addChild(&spot);
        holder.addChild(&screen);
        holder.addChild(&panel);
    }
};

// A change to the scene, made before it joins the stage, and the picture it must give. Points are
// in stage units, 480 x 800, not device pixels.
struct RenderCase {
    const char* name;
    std::function<void(FadeScene&)> setUp;
    // The colour expected at a point of the stage.
    std::function<QRgb(QPointF)> expected;
};

// Fixed at one half, so whatever a case does to the scene, the opacities on the way to the screen
// must multiply to 0.5.
QRgb fadedOver(QRgb under) {
    return mix(kScreenColour, under, 0.5);
}

bool inRect(QPointF p, const QRectF& r) {
    return r.contains(p);
}

// Where a case limits the fade, the limit follows from the scene: slid by -200, the 480 wide
// screen ends at 280, and right of that the background is bare.
const RenderCase kRenderCases[] = {
    {"OverTheBackground", [](FadeScene&) {}, [](QPointF) { return fadedOver(kWhite); }},
    {"OverASpotDrawnFirst", [](FadeScene& s) { s.spot.setVisible(true); },
     [](QPointF p) {
         // Inside the spot the halves of (30, 160, 90) and (200, 40, 40) add up to (115, 100, 65).
         return fadedOver(inRect(p, {100, 100, 80, 80}) ? kSpotColour : kWhite);
     }},
    {"OverItsHoldersOwnDrawing", [](FadeScene& s) { s.holder.drawsOwn = true; },
     [](QPointF p) {
         return fadedOver(inRect(p, {0, 0, 60, 60}) ? kSpotColour : kWhite);
     }},
    {"UnderAnOpaquePanel", [](FadeScene& s) { s.panel.setVisible(true); },
     [](QPointF p) {
         // Drawn after the fade and opaque, the panel shows its own colour unmixed.
         return inRect(p, {0, 500, 480, 200}) ? kPanelColour : fadedOver(kWhite);
     }},
    {"SlidPartlyAway", [](FadeScene& s) { s.screen.setX(-200); },
     [](QPointF p) { return p.x() < 280 ? fadedOver(kWhite) : kWhite; }},
    {"AnArtPartOverTheBackground", [](FadeScene& s) { s.useArtPart(); },
     [](QPointF) { return fadedOver(kWhite); }},
    {"AnArtPartOverASpot",
     [](FadeScene& s) {
         s.useArtPart();
         s.spot.setVisible(true);
     },
     [](QPointF p) {
         return fadedOver(inRect(p, {100, 100, 80, 80}) ? kSpotColour : kWhite);
     }},
    {"AnArtPartUnderAnOpaquePanel",
     [](FadeScene& s) {
         s.useArtPart();
         s.panel.setVisible(true);
     },
     [](QPointF p) {
         return inRect(p, {0, 500, 480, 200}) ? kPanelColour : fadedOver(kWhite);
     }},
    {"InAHalfTransparentHolder",
     [](FadeScene& s) {
         s.holder.setAlpha(0.5);
         // The holder's 0.5 times 1.0 keeps the total at one half; with the screen's own 0.5 left
         // in place it would be a quarter.
         s.screen.setAlpha(1.0);
     },
     [](QPointF) { return fadedOver(kWhite); }},
};

// GoogleTest finds this through RenderCase's namespace, so it has to stay beside that type;
// otherwise a failure would print the case as raw bytes.
void PrintTo(const std::tuple<RenderCase, QImage::Format>& p, std::ostream* os) {
    *os << std::get<0>(p).name << " onto format " << int(std::get<1>(p));
}

// WithParamInterface rather than TestWithParam, which would bring in a second Test base beside
// StageTest's.
class FadeRenderTest
    : public StageTest,
      public ::testing::WithParamInterface<std::tuple<RenderCase, QImage::Format>> {};

TEST_P(FadeRenderTest, TheFadeShowsWhatLiesBeneathIt) {
    const RenderCase& c = std::get<0>(GetParam());
    FadeScene s;
    c.setUp(s);
    stage().addChild(&s.holder);
    const QSize device(1080, 1920);
    QImage image(device, std::get<1>(GetParam()));
    // Black, which is not the background's colour, so that pixels the first frame leaves unpainted
    // stand out.
    image.fill(Qt::black);
    // Twice: the first draws the screen's image, the second is a frame of the fade.
    for (int frame = 0; frame < 2; ++frame) {
        // Lives for one frame only: painting has ended before the pixels are read below.
        QPainter p(&image);
        // The whole image is given as the region, so the second frame repaints everything and not
        // just what changed.
        Renderer::render(p, stage(), QSizeF(device), QRegion(image.rect()), Qt::white);
    }
    // 1080 / 480 = 2.25 across and 1920 / 800 = 2.4 down.
    const double scaleX = device.width() / 480.0, scaleY = device.height() / 800.0;
    for (int y = 5; y < device.height(); y += 37)
        for (int x = 3; x < device.width(); x += 29) {
            // The pixel's centre, not its corner: x = 3 becomes 3.5 / 2.25, about 1.56 on the
            // stage.
            const QPointF onStage((x + 0.5) / scaleX, (y + 0.5) / scaleY);
            // Edges are antialiased: only points well inside an area count.
            bool nearEdge = false;
            // Looks at four points 2 stage units away on each axis, at least 4.5 device pixels. If
            // one expects another colour, an edge is near and the sample is skipped.
            for (double dx : {-2.0, 2.0})
                for (double dy : {-2.0, 2.0})
                    if (c.expected(onStage) != c.expected(onStage + QPointF(dx, dy)))
                        nearEdge = true;
            if (nearEdge) continue;
            ASSERT_LE(channelDistance(image.pixel(x, y), c.expected(onStage)), 2)
                << "at " << x << "," << y << ": " << std::hex << image.pixel(x, y) << " for "
                << c.expected(onStage);
        }
    stage().removeChild(&s.holder);
}

// Nine cases onto three formats make 27 tests. The kernel refuses RGB888 as a device, so those
// runs check that the picture is right without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FadeRenderTest,
    ::testing::Combine(::testing::ValuesIn(kRenderCases),
                       ::testing::Values(QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                         QImage::Format_RGB888)),
    [](const ::testing::TestParamInfo<std::tuple<RenderCase, QImage::Format>>& testInfo) {
        // The premultiplied format adds no suffix, so a further format needs one of its own, or
        // two tests would share a name.
        const QImage::Format f = std::get<1>(testInfo.param);
        return std::string(std::get<0>(testInfo.param).name) +
               (f == QImage::Format_RGB32    ? "OntoRgb32"
                : f == QImage::Format_RGB888 ? "OntoRgb888"
                                             : "");
    });

}  // namespace
