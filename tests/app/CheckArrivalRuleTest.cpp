// The Check screen with the trip engine behind it: the rule comes from the
// services, a path that crosses the circle between two checks rings under the
// full rule only, and a signal lost for a minute puts a banner over the map
// (in the screen's language, with the elapsed time of the last trusted
// report) without moving any text, until reports come back; in a tunnel the
// estimate rings.
#include <QImage>
#include <QPainter>
#include <ostream>

#include "CheckFixture.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Options.h"
#include "stage/Renderer.h"
#include "stage/TextField.h"
#include "support/LogCapture.h"
#include "trip/TripEngine.h"
#include "widgets/Label.h"

namespace {

class CheckArrivalRuleTest : public CheckFixture {
protected:
    // South to north through the destination at 100 m/s, a report every
    // second; a check runs before the report due with it, so the samples fall 250 m
    // either side of it.
    void crossTheStop() {
        nextCheck();
        for (int i = 1; i <= 60 && !check().isDestinationReached(); ++i) {
            advance(1000);
            const double along = -3150 + 100.0 * i;
            const GeoPoint at =
                destinationPoint(trip::kStation, along < 0 ? 180 : 0, std::abs(along) / 1000.0);
            ASSERT_TRUE(sensor().move(at.lat(), at.lng()));
        }
    }
};

TEST_F(CheckArrivalRuleTest, ACrossingBetweenChecksRingsUnderTheFullRuleOnly) {
    for (ArrivalRule rule : {ArrivalRule::Full, ArrivalRule::Strict}) {
        SCOPED_TRACE(arrivalRuleName(rule).toStdString());
        services.arrivalRule = rule;
        openCheck();
        Options::SELECTED_RADIUS = 200;
        LogCapture log(LogCapture::TorvelOnly);
        crossTheStop();
        EXPECT_EQ(check().tripEngine().rule(), rule);
        EXPECT_EQ(check().isDestinationReached(), rule == ArrivalRule::Full);
        if (rule == ArrivalRule::Full) {
            EXPECT_EQ(distanceText(), "Destination has been reached!");
            EXPECT_TRUE(log.contains(QStringLiteral("by crossing")));
        }
        restart();
    }
}

struct BannerCase {
    const char* name;
    int language;
    QString text;
};

void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckNoPositionTest : public CheckArrivalRuleTest,
                            public ::testing::WithParamInterface<BannerCase> {};

TEST_P(CheckNoPositionTest, ABannerOverTheMapSaysSinceWhenUntilReportsComeBack) {
    const BannerCase& c = GetParam();
    openCheck({.language = c.language});
    const double distanceY = check().distanceLabel().y();
    const double elapsedY = check().elapsedTimeLabel().y();
    // 80 s into the trip, then silence.
    advance(tripStart + 80500 - now());
    reportAt(3000);
    advance(TripEngine::kSignalLostMs - 1000);
    nextCheck();
    EXPECT_EQ(check().noPositionBanner(), nullptr) << "a minute is not over yet";
    advance(5000);
    ASSERT_NE(check().noPositionBanner(), nullptr);
    EXPECT_EQ(check().noPositionBanner()->text(), c.text);
    EXPECT_EQ(check().distanceLabel().y(), distanceY);
    EXPECT_EQ(check().elapsedTimeLabel().y(), elapsedY);
    EXPECT_FALSE(check().isDestinationReached()) << "the estimate has no heading to go on";

    reportAt(2990);
    nextCheck();
    EXPECT_EQ(check().noPositionBanner(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, CheckNoPositionTest,
                         ::testing::Values(BannerCase{"English", 0, "No position since 01:20"},
                                           BannerCase{"Italian", 1, "Nessuna posizione da 01:20"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The band across the top of the map (160 to 194), in the palette's blue,
// with the white text in it: pixels of a rendering of the whole stage.
struct BandPixels {
    int blue = 0;
    int white = 0;
};

BandPixels bandPixels(Stage& stage) {
    QImage image(480, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    Renderer::render(painter, stage, image.size());
    painter.end();
    BandPixels band;
    for (int y = 162; y < 192; ++y) {
        for (int x = 40; x < 400; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 60) ++band.blue;
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235) ++band.white;
        }
    }
    return band;
}

TEST_F(CheckArrivalRuleTest, TheBannerIsDrawnAcrossTheTopOfTheMap) {
    openCheck();
    advance(80500);
    reportAt(3000);
    advance(5000);
    const BandPixels before = bandPixels(stage());
    advance(TripEngine::kSignalLostMs + 5000);
    ASSERT_NE(check().noPositionBanner(), nullptr);
    const BandPixels shown = bandPixels(stage());
    const int area = 30 * 360;
    EXPECT_LT(before.blue, area / 10) << "the map's top edge is pale";
    EXPECT_GT(shown.blue, area / 2) << "the band";
    EXPECT_GT(shown.white, 200) << "its text";
}

TEST_F(CheckArrivalRuleTest, InATunnelTheEstimateRingsWhereTheTrainShouldBe) {
    openCheck();
    Options::SELECTED_RADIUS = 500;
    // Towards the station at 20 m/s for 20 s, the last report 2.6 km short: 2.1 km to
    // the circle, which the estimate reaches 105 s after it.
    for (int i = 0; i <= 20; ++i) {
        advance(1000);
        reportAt(3000 - 20 * i);
    }
    const qint64 lastReport = now();
    LogCapture log(LogCapture::TorvelOnly);
    while (!check().isDestinationReached() && now() - lastReport < 200000) nextCheck();
    ASSERT_TRUE(check().isDestinationReached());
    EXPECT_GE(now() - lastReport, 105000);
    EXPECT_LT(now() - lastReport, 110000);
    EXPECT_TRUE(log.contains(QStringLiteral("ringing on an estimate")));
    EXPECT_TRUE(log.contains(QStringLiteral("by estimate")));
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_EQ(check().noPositionBanner(), nullptr) << "the trip is over";
}

TEST_F(CheckArrivalRuleTest, TheStrictRuleShowsNoBanner) {
    services.arrivalRule = ArrivalRule::Strict;
    openCheck();
    reportAt(3000);
    advance(5 * TripEngine::kSignalLostMs);
    EXPECT_EQ(check().noPositionBanner(), nullptr);
}

}  // namespace
