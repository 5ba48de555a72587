// A cache image found opaque leaves out what lies beneath it (the window's
// background, the screen under a dialog) and is blended as one with no alpha;
// the picture must stay what it would be without either: whatever shows
// through a fade, a corner, a hole that opens later or a place a slide has
// left is drawn.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "StageFixture.h"
#include "stage/DisplayContainer.h"
#include "stage/Renderer.h"
#include "stage/Shape.h"

namespace {

const QColor kRed(200, 40, 40), kBlue(40, 90, 200), kWhite(Qt::white);

void fill(Shape& s, const QColor& c, const QRectF& r, double corner = 0, double alpha = 1) {
    s.clear();
    s.beginFill(c, alpha);
    if (corner > 0)
        s.drawRoundRect(r.x(), r.y(), r.width(), r.height(), CornerRadii::all(corner));
    else
        s.drawRect(r.x(), r.y(), r.width(), r.height());
    s.endFill();
}

// A backdrop on the stage, a cached screen over it, and a cached dialog in
// the screen: the shapes of the application's screens and pickers.
struct Scene {
    Shape backdrop;
    DisplayContainer screen;
    Shape screenFace;
    DisplayContainer dialog;
    Shape dialogFace;

    Scene() {
        fill(backdrop, kRed, {0, 0, 480, 800});
        fill(screenFace, kBlue, {0, 0, 480, 800});
        fill(dialogFace, kWhite, {40, 100, 400, 600}, 24);
        screen.addChild(&screenFace);
        dialog.addChild(&dialogFace);
        screen.addChild(&dialog);
        screen.setCacheAsBitmap(true);
        dialog.setCacheAsBitmap(true);
    }
};

struct Probe {
    QPointF at;  // stage units
    QColor expected;
};

struct Case {
    const char* name;
    std::function<void(Scene&)> change;  // between the two frames
    std::vector<Probe> probes;           // in the second frame
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t);
}

const Case kCases[] = {
    {"Unchanged",
     [](Scene&) {},
     {{{10, 10}, kBlue}, {{240, 400}, kWhite}, {{41, 101}, kBlue}}},
    {"ScreenFadingOverTheBackdrop",
     [](Scene& s) { s.screen.setAlpha(0.5); },
     {{{10, 10}, mix(kRed, kBlue, 0.5)}, {{240, 400}, mix(kRed, kWhite, 0.5)}}},
    {"ScreenOpeningAHole",
     [](Scene& s) { fill(s.screenFace, kBlue, {0, 0, 240, 800}); },
     {{{10, 10}, kBlue}, {{470, 10}, kRed}, {{470, 790}, kRed}, {{240, 400}, kWhite}}},
    {"ScreenSlidingAway",
     [](Scene& s) { s.screen.setX(200); },
     {{{100, 10}, kRed}, {{210, 10}, kBlue}, {{260, 400}, kWhite}}},
    {"BackdropHiddenUnderTheScreen",
     [](Scene& s) { s.backdrop.setVisible(false); },
     {{{10, 10}, kBlue}, {{240, 400}, kWhite}}},
    {"DialogFadingOverTheScreen",
     [](Scene& s) { s.dialog.setAlpha(0.5); },
     // The middle, the band between its corners, and a corner itself.
     {{{240, 400}, mix(kBlue, kWhite, 0.5)},
      {{240, 102}, mix(kBlue, kWhite, 0.5)},
      {{41, 101}, kBlue},
      {{10, 10}, kBlue}}},
    {"DialogTurningTranslucent",
     [](Scene& s) { fill(s.dialogFace, kWhite, {40, 100, 400, 600}, 24, 0.5); },
     {{{240, 400}, mix(kBlue, kWhite, 0.5)}}},
    {"ScreenGoneTheBackgroundShows",
     [](Scene& s) {
         s.screen.setVisible(false);
         s.backdrop.setVisible(false);
     },
     {{{10, 10}, kWhite}, {{240, 400}, kWhite}}},
};

class OpaqueCacheTest : public StageTest, public ::testing::WithParamInterface<Case> {
protected:
    void frame(QImage& image, const QRegion& region) {
        QPainter p(&image);
        Renderer::render(p, stage(), QSizeF(image.size()), region, Qt::white);
    }
};

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

}  // namespace

TEST_P(OpaqueCacheTest, ThePictureShowsWhatLiesBeneathWhereverItCanShow) {
    const Case& c = GetParam();
    for (const QSize device : {QSize(480, 800), QSize(1080, 1920)}) {
        SCOPED_TRACE(testing::Message() << device.width() << "x" << device.height());
        Scene s;
        stage().addChild(&s.backdrop);
        stage().addChild(&s.screen);
        // Garbage where the renderer must paint: nothing may be left unpainted.
        QImage image(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0, 255, 0));
        const QTransform fit = Renderer::fitTransform(stage(), QSizeF(device));
        stage().takeChanges(fit, image.rect());
        frame(image, image.rect());
        c.change(s);
        frame(image, stage().takeChanges(fit, image.rect()));
        for (const Probe& p : c.probes) {
            const QPoint d = fit.map(p.at).toPoint();
            const QColor got = image.pixelColor(d);
            EXPECT_TRUE(near(got, p.expected))
                << "at " << p.at.x() << "," << p.at.y() << ": " << got.name().toStdString()
                << ", not " << p.expected.name().toStdString();
        }
        stage().removeChild(&s.screen);
        stage().removeChild(&s.backdrop);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, OpaqueCacheTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& testInfo) {
                             return std::string(testInfo.param.name);
                         });
