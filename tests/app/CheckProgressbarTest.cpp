// The trip's progress bar: the fraction it shows for any progress value, and
// the fill drawn only inside the track, whatever it shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>

#include "app/ui/dialogs/check/Progressbar.h"
#include "stage/ArtLibrary.h"
#include "stage/Renderer.h"
#include "stage/Runtime.h"

namespace {

// Builds a runtime, points the art library at the repository's assets and then makes a bare
// Progressbar, so the tests can set its progress without running a trip. The value tests turn the
// fill's offset back into a fraction and compare numbers; the clip tests put the bar on the
// runtime's stage, render it into an image and sample pixels. The fixture owns the bar throughout,
// so the test that adds it to the stage takes it off again.
class ProgressbarFixture : public ::testing::Test {
public:
    ProgressbarFixture() {
        runtime_ = std::make_unique<Runtime>();
        ArtLibrary::setDirectory(QStringLiteral(TORVEL_TEST_DATA "/../../assets/art"));
        bar_ = std::make_unique<Progressbar>();
    }
    Progressbar& bar() { return *bar_; }
    // The fill slides instead of shrinking: with a width of 436, an offset of -436 reads as 0,
    // -327 as 0.25 and 0 as 1.
    double fraction() { return 1.0 + bar_->fillOffset() / bar_->fillWidth(); }

private:
    // Declared before the bar so that it is destroyed after it.
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Progressbar> bar_;
};

struct ProgressCase {
    double progress;
    double fraction;
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << "progress " << c.progress;
}

class ProgressbarTest : public ProgressbarFixture,
                        public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressbarTest, ShowsTheProgressWithinEmptyAndFull) {
    ASSERT_NE(bar().bar_mc, nullptr);
    ASSERT_DOUBLE_EQ(bar().fillWidth(), 436);
    EXPECT_DOUBLE_EQ(fraction(), 0.0) << "empty when made";
    bar().setProgress(GetParam().progress);
    EXPECT_NEAR(fraction(), GetParam().fraction, 1e-12);
    EXPECT_TRUE(std::isfinite(bar().bar_mc->x()));
    bar().resetBar();
    EXPECT_DOUBLE_EQ(fraction(), 0.0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// NaN has to give an empty bar. It makes every ordered comparison false, so a plain clamp need not
// catch it.
INSTANTIATE_TEST_SUITE_P(Values, ProgressbarTest,
                         ::testing::Values(ProgressCase{0, 0}, ProgressCase{0.25, 0.25},
                                           ProgressCase{0.5, 0.5}, ProgressCase{1, 1},
                                           ProgressCase{-0.5, 0}, ProgressCase{-1, 0},
                                           ProgressCase{1.5, 1}, ProgressCase{kNaN, 0},
                                           ProgressCase{kInf, 1}, ProgressCase{-kInf, 0}));

// The fill slid out of the track must not show beside it.
class ProgressbarClipTest : public ProgressbarFixture,
                            public ::testing::WithParamInterface<double> {};

TEST_P(ProgressbarClipTest, TheFillShowsOnlyInsideTheTrack) {
    Stage& stage = Runtime::current().stage();
    // Far from the stage's left edge, so an unclipped fill would be seen there.
    bar().setPosition(480 - 440 - 10, 100);
    stage.addChild(&bar());
    bar().setProgress(GetParam());

    QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Renderer::render(painter, stage, image.size());
    painter.end();
    stage.removeChild(&bar());

    auto isFill = [&](double x) {
        const QColor c = image.pixelColor(int(x), 100 + 14);
        return c.blue() > 150 && c.red() < 100;
    };
    const double trackLeft = bar().x() + 2;
    for (double x = 0; x < trackLeft - 2; x += 4)
        EXPECT_FALSE(isFill(x)) << "fill drawn outside the bar at x " << x;
    // The samples lie 12 pixels either side of the fill's edge. For 0.3 filled is 130.8, so they
    // fall at x 150 and 174; at 0.0 only the right one is taken and at 1.0 only the left one.
    const double filled = 436 * GetParam();
    if (filled > 24) {
        EXPECT_TRUE(isFill(trackLeft + filled - 12));
    }
    if (filled < 436 - 24) {
        EXPECT_FALSE(isFill(trackLeft + filled + 12));
    }
}

INSTANTIATE_TEST_SUITE_P(Fractions, ProgressbarClipTest, ::testing::Values(0.0, 0.3, 0.7, 1.0));

}  // namespace
