// A cached screen whose content changes every frame (a gliding map) is drawn
// from its content, its image left behind, and the image is brought up to
// date once the content is still: the picture must be the same either way,
// and a fade that follows must never show what the content was before.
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

const QColor kRed(200, 40, 40), kBlue(40, 90, 200);
const QSize kDevice(480, 800);

QColor tick(int frame) {
    return QColor(20 * frame % 256, 200, 60);
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t,
                            a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t);
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

void fill(Shape& s, const QColor& c, const QRectF& r) {
    s.clear();
    s.beginFill(c);
    s.drawRect(r.x(), r.y(), r.width(), r.height());
    s.endFill();
}

class Ticker : public Shape {
public:
    bool animating = false;
    Description describe() const override {
        Description d;
        d.changesEveryFrame = animating;
        return d;
    }
};

const QPointF kInTicker(150, 150), kOnScreen(400, 600);

class LiveDrawingTest : public StageTest {
protected:
    Shape backdrop;
    DisplayContainer screen;
    Shape face;
    Ticker ticker;
    QImage window{kDevice, QImage::Format_ARGB32_Premultiplied};

    void SetUp() override {
        fill(backdrop, kRed, {0, 0, 480, 800});
        fill(face, kBlue, {0, 0, 480, 800});
        fill(ticker, tick(0), {100, 100, 200, 200});
        screen.addChild(&face);
        screen.addChild(&ticker);
        screen.setCacheAsBitmap(true);
        stage().addChild(&backdrop);
        stage().addChild(&screen);
        window.fill(QColor(0, 255, 0));
        render(window.rect());
    }
    void TearDown() override {
        stage().removeChild(&screen);
        stage().removeChild(&backdrop);
    }
    void render(const QRegion& region) {
        QPainter p(&window);
        Renderer::render(p, stage(), QSizeF(kDevice), region, Qt::white);
    }
    // A frame of an animation: the ticker's next colour, painted where it changed.
    void frame(int n) {
        fill(ticker, tick(n), {100, 100, 200, 200});
        scheduler().advance(16);
        paintChanges();
    }
    void paintChanges() {
        render(
            stage().takeChanges(Renderer::fitTransform(stage(), QSizeF(kDevice)), window.rect()));
    }
    QColor at(QPointF stagePoint) const {
        return window.pixelColor(stagePoint.toPoint());  // the device is the stage's size
    }
    void expectShows(const QColor& inTicker, const QColor& onScreen) {
        EXPECT_TRUE(near(at(kInTicker), inTicker))
            << at(kInTicker).name().toStdString() << ", not " << inTicker.name().toStdString();
        EXPECT_TRUE(near(at(kOnScreen), onScreen))
            << at(kOnScreen).name().toStdString() << ", not " << onScreen.name().toStdString();
    }
};

}  // namespace

TEST_F(LiveDrawingTest, ContentChangingEveryFrameIsDrawnLiveThenItsImageCatchesUp) {
    ticker.animating = true;
    for (int n = 1; n <= 5; ++n) {
        frame(n);
        EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0) << "frame " << n;
        expectShows(tick(n), kBlue);
    }
    ticker.animating = false;
    // Still live: the image is behind until the content has been quiet a while.
    frame(6);
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0);
    expectShows(tick(6), kBlue);
    scheduler().advance(150);
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0);
    scheduler().advance(100);
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1) << "caught up once the content was still";
    // The fade after it is a blend of the image, which shows the last colour.
    screen.setAlpha(0.5);
    paintChanges();
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 0);
    expectShows(mix(kRed, tick(6), 0.5), mix(kRed, kBlue, 0.5));
}

TEST_F(LiveDrawingTest, AFadeBeforeTheCatchUpRedrawsWhatWasLeftBehind) {
    ticker.animating = true;
    for (int n = 1; n <= 3; ++n) frame(n);
    screen.setAlpha(0.5);
    frame(4);
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1);
    expectShows(mix(kRed, tick(4), 0.5), mix(kRed, kBlue, 0.5));
    // The catch-up that was due finds nothing left to do.
    scheduler().advance(1000);
    EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1);
}

namespace {
struct Case {
    const char* name;
    std::function<void(Stage&, DisplayContainer&, Ticker&)> set;
    double alpha;  // the screen's, as shown
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Where live drawing could look different from the image, or cannot help.
const Case kKeptInTheImage[] = {
    {"ContentChangingOnce", [](Stage&, DisplayContainer&, Ticker& t) { t.animating = false; }, 1.0},
    {"ScreenFading", [](Stage&, DisplayContainer& s, Ticker&) { s.setAlpha(0.5); }, 0.5},
    {"ScreenBetweenPixels", [](Stage&, DisplayContainer& s, Ticker&) { s.setX(0.5); }, 1.0},
    {"LowQuality",
     [](Stage& stage, DisplayContainer&, Ticker&) { stage.setQuality(Stage::Quality::Low); }, 1.0},
};

class LiveDrawingKept : public LiveDrawingTest, public ::testing::WithParamInterface<Case> {};
}  // namespace

TEST_P(LiveDrawingKept, TheImageIsRedrawnAndShown) {
    const Case& c = GetParam();
    ticker.animating = true;
    c.set(stage(), screen, ticker);
    scheduler().advance(16);
    render(window.rect());  // the change of placement or quality, at once
    for (int n = 1; n <= 3; ++n) {
        frame(n);
        EXPECT_EQ(Renderer::cacheRedrawCount(stage()), 1) << "frame " << n;
    }
    EXPECT_TRUE(near(at(kInTicker), mix(kRed, tick(3), c.alpha)))
        << at(kInTicker).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveDrawingKept, ::testing::ValuesIn(kKeptInTheImage),
                         [](const ::testing::TestParamInfo<Case>& testInfo) {
                             return std::string(testInfo.param.name);
                         });
