// The pictures of art parts that a Runtime keeps: drawn right at any window
// size, including sizes whose pictures the cache cannot hold, and never taken
// from another directory's art.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <ostream>

#include "StageFixture.h"
#include "stage/Animator.h"
#include "stage/Art.h"
#include "stage/ArtImageCache.h"
#include "stage/ArtLibrary.h"
#include "stage/DisplayContainer.h"
#include "stage/Renderer.h"
#include "support/TestFiles.h"

namespace {

QImage render(Stage& stage, QSize device) {
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    Renderer::render(painter, stage, QSizeF(device));
    return image;
}

struct WindowCase {
    const char* name;
    QSize window;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const WindowCase kWindows[] = {
    {"PhoneSize", {480, 800}},
    // A full-screen picture here takes 51 MB, more than the whole cache holds.
    {"HugeDesktopWindow", {4000, 3200}},
};

class ArtAtWindowSize : public StageTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ArtAtWindowSize, FullScreenArtIsDrawnFromWhatTheFileDraws) {
    ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/art"));
    auto art = ArtLibrary::create("Sample");  // 200 x 100, white under its parts
    art->part("down")->setVisible(false);
    art->setScaleX(480.0 / 200);  // stretched over the stage, as a background is
    art->setScaleY(800.0 / 100);
    stage().addChild(art.get());
    const QSize window = GetParam().window;
    const double sx = window.width() / 480.0, sy = window.height() / 800.0;
    auto at = [&](double artX, double artY) {
        return QPoint(int(artX * 480.0 / 200 * sx), int(artY * 800.0 / 100 * sy));
    };
    for (int frame = 0; frame < 2; ++frame) {  // rasterised, then from the cache
        const QImage shown = render(stage(), window);
        EXPECT_EQ(shown.pixelColor(at(5, 5)), QColor(Qt::white)) << "frame " << frame;
        EXPECT_EQ(shown.pixelColor(at(30, 20)), QColor("#005BB5")) << "frame " << frame;
        EXPECT_EQ(shown.pixelColor(at(150, 50)), QColor("#0076EB")) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ArtAtWindowSize, ::testing::ValuesIn(kWindows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Two art directories with an asset of the same name in different colours.
class ArtDirectories : public StageTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(red.isValid() && blue.isValid());
        ASSERT_TRUE(writeFile(QDir(red.path()).filePath("Swatch.svg"), swatch("#ff0000")));
        ASSERT_TRUE(writeFile(QDir(blue.path()).filePath("Swatch.svg"), swatch("#0000ff")));
    }
    static QByteArray swatch(const char* colour) {
        return QByteArray(
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"80\" "
                   "viewBox=\"0 0 48 80\"><rect id=\"chip\" x=\"0\" y=\"0\" width=\"48\" "
                   "height=\"80\" fill=\"") +
               colour + "\"/></svg>";
    }
    QColor drawnSwatch() {
        auto art = ArtLibrary::create("Swatch");
        stage().addChild(art.get());
        const QColor seen = render(stage(), QSize(480, 800)).pixelColor(20, 20);
        stage().removeChild(art.get());
        return seen;
    }
    QTemporaryDir red, blue;
};

TEST_F(ArtDirectories, ANewDirectoryNeverShowsTheOldDirectorysPictures) {
    // The old art is freed on every switch, so a new part may well be given the
    // memory of an old one.
    for (int round = 0; round < 20; ++round) {
        ArtLibrary::setDirectory(red.path());
        ASSERT_EQ(drawnSwatch(), QColor(Qt::red)) << "round " << round;
        ArtLibrary::setDirectory(blue.path());
        ASSERT_EQ(drawnSwatch(), QColor(Qt::blue)) << "round " << round;
    }
}

// A container that says its children change size every frame, as a gliding
// map says of its overlays.
class Animating : public DisplayContainer {
public:
    bool on = false;
    Description describe() const override {
        Description d;
        d.animatesItsChildren = on;
        return d;
    }
};

struct AnimatingCase {
    const char* name;
    bool animating;
    bool cached;
};

void PrintTo(const AnimatingCase& c, std::ostream* os) {
    *os << c.name;
}

class AnimatingArt : public ArtDirectories, public ::testing::WithParamInterface<AnimatingCase> {};

// Art below a container that animates its children is scaled at a high
// quality render too, from its last picture or its cache's image; below one
// that does not, each size is drawn anew.
TEST_P(AnimatingArt, IsScaledOnlyBelowAnAnimatingContainer) {
    const AnimatingCase& c = GetParam();
    ArtLibrary::setDirectory(red.path());
    Animating parent;
    auto art = ArtLibrary::create("Swatch");
    art->setCacheAsBitmap(c.cached);
    parent.addChild(art.get());
    stage().addChild(&parent);
    const ArtImageCache& images = runtime.art().images();
    const QSize device(480, 800);
    render(stage(), device);
    ASSERT_EQ(images.size(), 1);
    for (double scale : {1.2, 1.5, 1.9}) {
        art->setScaleX(scale);
        art->setScaleY(scale);
        parent.on = c.animating;
        const QImage shown = render(stage(), device);
        EXPECT_EQ(shown.pixelColor(int(47 * scale), int(79 * scale)), QColor(Qt::red)) << scale;
    }
    EXPECT_EQ(images.size(), c.animating ? 1 : 4);
    stage().removeChild(&parent);
    parent.removeChild(art.get());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimatingArt,
                         ::testing::Values(AnimatingCase{"Animating", true, false},
                                           AnimatingCase{"AnimatingCached", true, true},
                                           AnimatingCase{"Still", false, false},
                                           AnimatingCase{"StillCached", false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Art that changes size every frame (over a gliding map) is drawn without
// smooth transforms: scaled from the picture made last, not rasterised at
// every size; with smooth transforms back, the exact size is rasterised.
TEST_F(ArtDirectories, WithoutSmoothTransformsArtIsScaledFromItsLastPicture) {
    ArtLibrary::setDirectory(red.path());
    auto art = ArtLibrary::create("Swatch");
    stage().addChild(art.get());
    const ArtImageCache& images = runtime.art().images();
    render(stage(), QSize(480, 800));
    ASSERT_EQ(images.size(), 1);
    stage().setQuality(Stage::Quality::Low);
    for (double scale : {1.2, 1.5, 1.9}) {
        art->setScaleX(scale);
        art->setScaleY(scale);
        const QImage shown = render(stage(), QSize(480, 800));
        EXPECT_EQ(images.size(), 1) << "rasterised again at " << scale;
        // The whole scaled swatch is covered, and nothing beyond it.
        EXPECT_EQ(shown.pixelColor(int(47 * scale), int(79 * scale)), QColor(Qt::red)) << scale;
        EXPECT_EQ(shown.pixelColor(int(49 * scale) + 1, 10), QColor(Qt::black)) << scale;
    }
    stage().setQuality(Stage::Quality::High);
    render(stage(), QSize(480, 800));
    EXPECT_EQ(images.size(), 2);
    stage().removeChild(art.get());
}

// A large picture at a new size (a map's ring after a zoom) costs a frame
// several times over to rasterise: it is drawn scaled from its last picture,
// and rasterised once nothing animates (or after a while, whatever animates),
// and then the art is drawn again.
class LateArt : public StageTest {
protected:
    void SetUp() override {
        ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/art"));
        art = ArtLibrary::create("Sample");  // 200 x 100, white under its parts
        art->part("down")->setVisible(false);
        art->setScaleX(480.0 / 200);
        art->setScaleY(800.0 / 100);
        stage().addChild(art.get());
        render(stage(), QSize(480, 800));
    }
    void TearDown() override {
        if (art && art->parent()) stage().removeChild(art.get());
    }
    const ArtImageCache& images() { return runtime.art().images(); }
    std::unique_ptr<Art> art;
};

// The art's small parts are rasterised at once; its full-screen base waits.
TEST_F(LateArt, ANewLargeSizeIsScaledNowAndRasterisedOnceNothingAnimates) {
    const QSize larger(600, 1000);
    const QImage scaled = render(stage(), larger);
    const int pictures = images().size();
    EXPECT_EQ(scaled.pixelColor(150 * 600 / 200, 50 * 1000 / 100), QColor("#0076EB"));
    EXPECT_EQ(scaled.pixelColor(5 * 600 / 200, 5 * 1000 / 100), QColor(Qt::white));
    scheduler().advance(ArtImageCache::kLateMs - 10);
    EXPECT_EQ(images().size(), pictures) << "too early";
    stage().repainted();
    scheduler().advance(20);
    EXPECT_EQ(images().size(), pictures + 1) << "the base was rasterised in the frame";
    EXPECT_TRUE(stage().needsRepaint()) << "the art is not drawn again";
    render(stage(), larger);
    EXPECT_EQ(images().size(), pictures + 1) << "the exact picture is not used";
}

TEST_F(LateArt, WhileSomethingAnimatesThePictureWaitsButNotForever) {
    DisplayObject moving;
    animator().to(&moving, 10.0, {{Prop::X, 100.0}});
    render(stage(), QSize(600, 1000));
    const int pictures = images().size();
    scheduler().advance(ArtImageCache::kLateMs + ArtImageCache::kStillRetryMs);
    EXPECT_EQ(images().size(), pictures) << "rasterised during an animation";
    scheduler().advance(ArtImageCache::kLateAtMostMs);
    EXPECT_EQ(images().size(), pictures + 1) << "still waiting";
    animator().killTweensOf(&moving);
}

// Under the address sanitizer a look at the freed art fails the run.
TEST_F(LateArt, ArtGoneBeforeItsPictureIsNeverLookedAt) {
    render(stage(), QSize(600, 1000));
    const int pictures = images().size();
    stage().removeChild(art.get());
    art.reset();
    scheduler().advance(ArtImageCache::kLateMs + 10);
    EXPECT_EQ(images().size(), pictures + 1);
}

TEST(FreshRuntime, StartsWithNoArtNoPicturesAndNoCounts) {
    {
        Runtime first;
        ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/art"));
        auto art = ArtLibrary::create("Sample");
        art->setCacheAsBitmap(true);
        first.stage().addChild(art.get());
        render(first.stage(), QSize(480, 800));
        ASSERT_EQ(Renderer::cacheRedrawCount(first.stage()), 1);
        ASSERT_GT(first.art().images().size(), 0);
        first.stage().removeChild(art.get());
    }
    Runtime second;
    EXPECT_EQ(ArtLibrary::directory(), QString());
    EXPECT_EQ(second.art().images().size(), 0);
    EXPECT_EQ(Renderer::cacheRedrawCount(second.stage()), 0);
    EXPECT_EQ(ArtLibrary::create("Sample")->numChildren(), 0);  // nothing parsed carried over
}

}  // namespace
