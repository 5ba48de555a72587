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
#include "app/maps/MapManagerForCheckDialog.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Options.h"
#include "map/view/MapMarker.h"
#include "stage/Renderer.h"
#include "stage/TextField.h"
#include "support/LogCapture.h"
#include "trip/TripEngine.h"
#include "widgets/Label.h"

namespace {

class CheckArrivalRuleTest : public CheckFixture {
protected:
    CheckArrivalRuleTest() { services.arrivalRule = ArrivalRule::Full; }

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
    // One fix shows no interval yet: a minute of silence is allowed.
    advance(TripEngine::kFirstSignalLostMs - 1000);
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
    advance(TripEngine::kFirstSignalLostMs + 5000);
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
    // Towards the station at 20 m/s for 40 s, the last report 3 km short:
    // 2.5 km to the circle, which the estimate reaches 125 s after it; the
    // minute's lead rings 65 s after it.
    for (int i = 0; i <= 40; ++i) {
        advance(1000);
        reportAt(3800 - 20 * i);
    }
    const qint64 lastReport = now();
    LogCapture log(LogCapture::TorvelOnly);
    while (!check().isDestinationReached() && now() - lastReport < 200000) nextCheck();
    ASSERT_TRUE(check().isDestinationReached());
    EXPECT_GE(now() - lastReport, 65000);
    EXPECT_LT(now() - lastReport, 70000);
    EXPECT_TRUE(log.contains(QStringLiteral("ringing on an estimate")));
    EXPECT_TRUE(log.contains(QStringLiteral("by estimate")));
    EXPECT_EQ(distanceText(), "Destination has been reached!");
    EXPECT_EQ(check().noPositionBanner(), nullptr) << "the trip is over";
}

// A train 31 km out, heading in at 30 m/s with a fix a second; then one fix
// exactly on the station that its source itself says is 5 km uncertain.
class CheckUntrustedFixTest : public CheckArrivalRuleTest {
protected:
    void rideIn(double fromM, int seconds) {
        for (int i = 0; i < seconds; ++i) {
            advance(1000);
            const GeoPoint at = destinationPoint(trip::kStation, 0, (fromM - 30.0 * i) / 1000.0);
            ASSERT_TRUE(sensor().move(at.lat(), at.lng(), 8.0, 30.0));
        }
    }
};

TEST_F(CheckUntrustedFixTest, AFixOnTheStationWithAnAccuracyOf5KmNeverRings) {
    for (ArrivalRule rule : {ArrivalRule::Full, ArrivalRule::Strict}) {
        SCOPED_TRACE(arrivalRuleName(rule).toStdString());
        services.arrivalRule = rule;
        openCheck();
        LogCapture log(LogCapture::TorvelOnly);
        rideIn(31000, 12);
        nextCheck();
        ASSERT_FALSE(check().isDestinationReached());
        const QString before = distanceText();
        advance(500);
        ASSERT_TRUE(sensor().move(trip::kStation.lat(), trip::kStation.lng(), 5000.0, 30.0));
        EXPECT_EQ(tripMap().userMarker()->point(), trip::kStation) << "the marker follows it";
        nextCheck();
        // The strict rule reads the latest report whatever its quality.
        EXPECT_EQ(check().isDestinationReached(), rule == ArrivalRule::Strict);
        if (rule == ArrivalRule::Full) {
            EXPECT_EQ(distanceText(), before) << "the distance is the last trusted fix's";
            EXPECT_TRUE(log.contains(QStringLiteral("accuracy 5000 m is worse than 500 m")));
            EXPECT_FALSE(log.contains(QStringLiteral("destination reached")));
            rideIn(30500, 20);
            EXPECT_FALSE(check().isDestinationReached());
        }
        restart();
    }
}

// The control: the same spot reached by a train that really gets there
// rings, a minute ahead, by the lead.
TEST_F(CheckUntrustedFixTest, ATrainThatReallyComesInRingsALeadAhead) {
    openCheck();
    Options::SELECTED_RADIUS = 500;
    LogCapture log(LogCapture::TorvelOnly);
    // 3.5 km at 30 m/s: the circle is 100 s away at the start.
    for (int s = 0; s < 120 && !check().isDestinationReached(); ++s) rideIn(3500 - 30.0 * s, 1);
    ASSERT_TRUE(check().isDestinationReached());
    EXPECT_TRUE(log.contains(QStringLiteral("by lead")));
    EXPECT_TRUE(log.contains(QStringLiteral("trip: lead: approaching at")));
    // Rung at the check nearest the lead's moment: the circle 57.5 to 62.5 s
    // ahead, some 1725 to 1875 m short of it (a fix's travel either way).
    const int atCheck = check().lastVerdict().distanceM;
    EXPECT_GE(atCheck, 500 + 30 * 57.5 - 30);
    EXPECT_LE(atCheck, 500 + 30 * 62.5 + 30);
}

TEST_F(CheckArrivalRuleTest, TheStrictRuleShowsNoBanner) {
    services.arrivalRule = ArrivalRule::Strict;
    openCheck();
    reportAt(3000);
    advance(5 * TripEngine::kFirstSignalLostMs);
    EXPECT_EQ(check().noPositionBanner(), nullptr);
}

}  // namespace
