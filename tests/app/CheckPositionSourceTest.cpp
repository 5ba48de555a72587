// The position source lives with the watched trip: the Check screen starts
// it when it watches (or when the map is ready, for a trip that began
// before), stops it at the arrival, at Abort and at Quit, and says over the
// map when the source has given nothing 10 s after it started.
#include <functional>

#include "CheckFixture.h"
#include "app/Globals.h"
#include "app/maps/MapManagerForCheckDialog.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/FooterMenu.h"
#include "stage/TextField.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"

namespace {

// The helpers are public because the lambdas in the table of endings call them from outside the
// class.
class CheckPositionSourceTest : public CheckFixture {
public:
    // Needs a radius above 100 m in effect: the first check measures 2000 m, the second finds the
    // user inside and ends the trip.
    void arrive() {
        reportAt(2000);
        nextCheck();
        reportAt(100);
        nextCheck();
        ASSERT_TRUE(check().isDestinationReached());
    }
    void abort() { tap(&check().abortButton()); }
    void quit() { tap(manager().menu().exit_btn); }
};

struct EndCase {
    const char* name;
    std::function<void(CheckPositionSourceTest&)> end;
    // Only the tail of the log line; the test puts the common beginning before it.
    const char* why;  // as the log gives it
    bool nextTrip;    // a trip can follow in the same process
};

class CheckSourceEndTest : public CheckPositionSourceTest,
                           public ::testing::WithParamInterface<EndCase> {};

TEST_P(CheckSourceEndTest, TheSourceRunsExactlyWhileATripIsWatched) {
    const EndCase& c = GetParam();
    openCheck();
    ASSERT_EQ(sensors.size(), 1u);
    EXPECT_EQ(sensor().starts, 1) << "started with the watch";
    EXPECT_TRUE(sensor().running());
    reportAt(2000);
    nextCheck();
    // The stop count is read after a complete report and check, so the single stop expected below
    // can only come from the ending.
    EXPECT_EQ(sensor().stops, 0) << "a check does not stop it";

    // Opened after the trip is running, so that it holds only what the ending and the time after
    // it write.
    LogCapture log(LogCapture::TorvelOnly);
    c.end(*this);
    // Abort and Quit have moved no time at this point: the source stops within the tap itself, not
    // at a later tick.
    EXPECT_FALSE(sensor().running());
    EXPECT_EQ(sensor().stops, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("check: the position source stops: ") + c.why))
        << log.lines().join('\n').toStdString();
    // Three times the 10 s limit for silence, so a countdown left running by the ending would have
    // written its message by now.
    advance(30000);
    EXPECT_EQ(sensor().starts, 1) << "nothing starts it again by itself";
    EXPECT_FALSE(log.contains(QStringLiteral("location service does not answer")))
        << "a stopped source is not a silent one";
    if (!c.nextTrip) return;

    // OK or Abort, then Next from Home: the same sensor, started again.
    if (check().isDestinationReached()) {
        // Only an arrival leaves the confirmation open, and OK has to close it before the footer
        // is used; after Abort this step is skipped.
        tap(&check().confirmDialog().okButton());
        advance(1000);
    }
    goTo(manager().menu().home_btn);
    showCheck();
    EXPECT_EQ(sensors.size(), 1u);
    // The count goes on across trips: one start for the first and one for this, on a single sensor
    // object.
    EXPECT_EQ(sensor().starts, 2);
    EXPECT_TRUE(sensor().running());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CheckSourceEndTest,
    ::testing::Values(EndCase{"Arrival", [](CheckPositionSourceTest& f) { f.arrive(); }, "arrived",
                              true},
                      EndCase{"Abort", [](CheckPositionSourceTest& f) { f.abort(); },
                              "the trip was aborted", true},
                      EndCase{"Quit", [](CheckPositionSourceTest& f) { f.quit(); },
                              "the application quits", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CheckPositionSourceTest, QuitAsksTheApplicationToExitAfterTheStop) {
    openCheck();
    quit();
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_EQ(sensor().stops, 1);
}

// Abort accounts for the one stop; the count must still be 1 after Quit, while the request to exit
// is made all the same.
TEST_F(CheckPositionSourceTest, QuitWithNoTripWatchedStopsNothing) {
    openCheck();
    abort();
    ASSERT_EQ(sensor().stops, 1);
    quit();
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_EQ(sensor().stops, 1);
}

TEST_F(CheckPositionSourceTest, ATripThatBeganBeforeTheMapStartsTheSourceWhenTheMapIsReady) {
    tilesAnswerAtOnce = false;
    openCheck();
    // A whole check passes with no sensor in existence, so the trip is well under way when the map
    // becomes ready.
    nextCheck();
    EXPECT_TRUE(sensors.empty()) << "made with the ready map";
    tileSources[0]->answerAll();
    ASSERT_EQ(sensors.size(), 1u);
    EXPECT_EQ(sensor().starts, 1);
    EXPECT_TRUE(sensor().running());
}

TEST_F(CheckPositionSourceTest, AMapReadyAfterAbortLeavesTheSourceStopped) {
    tilesAnswerAtOnce = false;
    openCheck();
    abort();
    tileSources[0]->answerAll();
    ASSERT_EQ(sensors.size(), 1u);
    // A ready map makes the sensor in any case, but starting it depends on a trip being watched,
    // and Abort has ended that one.
    EXPECT_EQ(sensor().starts, 0) << "no trip is watched";
}

TEST_F(CheckPositionSourceTest, AZeroFixOfNoErrorNeitherMovesTheMarkerNorReachesTheEngine) {
    openCheck();
    LogCapture log(LogCapture::TorvelOnly);
    // The third argument is the accuracy. The refusal shows in three places: the false returned
    // here, the missing marker and the log line.
    EXPECT_FALSE(sensor().move(0.0, 0.0, 0.0));
    EXPECT_EQ(tripMap().userMarker(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("position: dropped a fix at (0, 0) with accuracy 0")));
    nextCheck();
    EXPECT_EQ(distanceText(), "Computing distance...");
    // A negative distance in the verdict means that nothing has been measured.
    EXPECT_LT(check().lastVerdict().distanceM, 0) << "the engine has seen no report";
}

struct SilenceCase {
    const char* name;
    int language;
    // UTF-8 bytes, hence fromUtf8 where it is compared with the text on screen.
    const char* band;
};

class CheckSilentSourceTest : public CheckPositionSourceTest,
                              public ::testing::WithParamInterface<SilenceCase> {
protected:
    // Runs after the base constructor, so it replaces the strict rule set there, and still before
    // the launch, which is when the rule has to be in place.
    CheckSilentSourceTest() { services.arrivalRule = ArrivalRule::Full; }
};

TEST_P(CheckSilentSourceTest, TenSecondsOfNothingSaySoInTheBandUntilTheFirstReport) {
    const SilenceCase& c = GetParam();
    LaunchOptions options;
    options.language = c.language;
    openCheck(options);
    // Read from the screen, so that the test can tell an unchanged text in either language without
    // listing it in the table.
    const QString computing = distanceText();
    LogCapture log(LogCapture::TorvelOnly);
    // Stops one millisecond short of the limit; the single millisecond added next pins the moment
    // the band appears.
    advance(Check::kNoServiceMs - 1);
    EXPECT_EQ(check().noPositionBanner(), nullptr) << "not yet";
    advance(1);
    ASSERT_NE(check().noPositionBanner(), nullptr);
    EXPECT_EQ(check().noPositionBanner()->text(), QString::fromUtf8(c.band));
    EXPECT_LE(check().noPositionBanner()->width(), 480.0) << "the band holds its text";
    // Twelve more checks find no report. Each must leave the band as it is, and the log must not
    // repeat its message.
    advance(60000);
    ASSERT_NE(check().noPositionBanner(), nullptr) << "checks keep it";
    EXPECT_EQ(check().noPositionBanner()->text(), QString::fromUtf8(c.band));
    EXPECT_EQ(distanceText(), computing) << "the distance text stays as it is";
    EXPECT_EQ(log.lines().filter(QStringLiteral("the location service does not answer")).size(), 1)
        << "said once";

    reportAt(3000);
    // The clock has not moved since the report, so the band is taken away by the report itself.
    EXPECT_EQ(check().noPositionBanner(), nullptr) << "at the report, not at the next check";
    nextCheck();
    EXPECT_EQ(check().noPositionBanner(), nullptr);
    EXPECT_NE(distanceText(), computing);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CheckSilentSourceTest,
    ::testing::Values(
        SilenceCase{"English", 0, "No position: the location service does not answer"},
        SilenceCase{"Italian", 1, "Nessuna posizione: il servizio di localizzazione non risponde"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CheckPositionSourceTest, AReportWithinTenSecondsKeepsTheBandAway) {
    openCheck();
    advance(Check::kNoServiceMs - 1000);
    reportAt(3000);
    // The report came at 9 s and this goes on to 14 s, past the moment when the band would have
    // appeared.
    advance(5000);
    EXPECT_EQ(check().noPositionBanner(), nullptr);
}

TEST_F(CheckPositionSourceTest, TheTenSecondsCountFromTheStartOfTheSource) {
    tilesAnswerAtOnce = false;
    openCheck();
    // Fifteen seconds into the trip, but no sensor exists, so nothing is being counted. The limit
    // is then measured afresh from the moment the tiles answer.
    advance(Check::kNoServiceMs + 5000);
    EXPECT_EQ(check().noPositionBanner(), nullptr) << "no source has started yet";
    tileSources[0]->answerAll();
    advance(Check::kNoServiceMs - 1);
    EXPECT_EQ(check().noPositionBanner(), nullptr);
    advance(1);
    EXPECT_NE(check().noPositionBanner(), nullptr);
}

TEST_F(CheckPositionSourceTest, ANewTripCountsItsOwnTenSeconds) {
    openCheck();
    advance(Check::kNoServiceMs);
    ASSERT_NE(check().noPositionBanner(), nullptr);
    // The band is showing when the trip is aborted, so this covers both taking it down and
    // starting the countdown again for the same sensor.
    abort();
    goTo(manager().menu().home_btn);
    showCheck();
    EXPECT_EQ(check().noPositionBanner(), nullptr) << "a new trip starts with a clear map";
    advance(Check::kNoServiceMs - 1);
    EXPECT_EQ(check().noPositionBanner(), nullptr);
    advance(1);
    EXPECT_NE(check().noPositionBanner(), nullptr);
}

}  // namespace
