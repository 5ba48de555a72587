// A trip as the Check screen shows it: the texts in every language, the
// distance in metres and kilometres, the strict comparison with the radius,
// the elapsed-time formats, Abort and a new trip, settings and positions that
// change while a trip runs.
#include <cmath>
#include <limits>
#include <ostream>

#include "CheckFixture.h"
#include "app/Globals.h"
#include "app/maps/MapManagerForCheckDialog.h"
#include "app/ui/DialogManager.h"
#include "app/ui/dialogs/Check.h"
#include "app/ui/dialogs/Confirm.h"
#include "app/ui/dialogs/Home.h"
#include "app/ui/dialogs/Options.h"
#include "map/view/MapMarker.h"
#include "stage/TextField.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Title.h"

namespace {

// The language numbers as LaunchOptions takes them; the cases below use them to pair a launch with
// its expected texts.
constexpr int kEnglish = 0;
constexpr int kItalian = 1;
constexpr int kGerman = 2;
constexpr int kFrench = 3;
constexpr int kSpanish = 4;

// --- Texts -------------------------------------------------------------------

struct TextsCase {
    const char* name;
    int language;
    // The arrival text is expected in two places: in the confirmation, where it is set before any
    // arrival, and in the distance line once the destination is reached.
    QString distance, elapsed, abort, findMe, arrival;
};

void PrintTo(const TextsCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckTextsTest : public CheckFixture, public ::testing::WithParamInterface<TextsCase> {};

TEST_P(CheckTextsTest, ShowsTheTextsOfTheLanguageInEffect) {
    const TextsCase& c = GetParam();
    openCheck({.language = c.language});
    EXPECT_EQ(check().title().field()->text(), "Check");
    EXPECT_EQ(distanceText(), c.distance);
    EXPECT_EQ(elapsedText(), c.elapsed) << "untouched until the first tick";
    EXPECT_EQ(check().abortButton().label(), c.abort);
    EXPECT_EQ(check().findMeButton().label(), c.findMe);
    EXPECT_EQ(check().confirmDialog().label_txt->text(), c.arrival);

    // Ten metres is inside the radius in effect, so this check ends the trip and the distance line
    // changes to the arrival text.
    reportAt(10);
    nextCheck();
    EXPECT_EQ(distanceText(), c.arrival);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, CheckTextsTest,
    ::testing::Values(
        TextsCase{"English", kEnglish, "Computing distance...", "Elapsed time: 0", "Abort",
                  "Find Me", "Destination has been reached!"},
        TextsCase{"Italian", kItalian, "Calcolo distanza rimanente...", "Tempo trascorso: 0",
                  "Annulla", "Trovami", "Destinazione raggiunta!"},
        TextsCase{"German", kGerman, "Entfernung wird berechnet...", "Fahrzeit: 0", "Stopp",
                  "Standort", "Ziel erreicht!"},
        TextsCase{"French", kFrench, "Calcul de la distance...", "Temps écoulé\u00a0: 0", "Arrêter",
                  "Me localiser", "Destination atteinte\u00a0!"},
        TextsCase{"Spanish", kSpanish, "Calculando la distancia...", "Tiempo transcurrido: 0",
                  "Terminar", "Mi ubicación", "¡Destino alcanzado!"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Distance texts --------------------------------------------------------------

struct DistanceCase {
    int language;
    // Whole metres, as the truncated distance gives them; the 50 m case is the smallest that does
    // not arrive with the radius used below.
    int metres;
    QString text;
};

void PrintTo(const DistanceCase& c, std::ostream* os) {
    *os << c.metres << " m, language " << c.language;
}

class CheckDistanceTextTest : public CheckFixture,
                              public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(CheckDistanceTextTest, MetresBelowAKilometreThenShortestKilometres) {
    const DistanceCase& c = GetParam();
    openCheck({.language = c.language});
    // Lowered so that no case ends the trip: at 50 m the distance equals the radius, which is not
    // yet an arrival. It can be set after the launch because a check reads the radius when it
    // runs.
    Options::SELECTED_RADIUS = 50;
    reportAt(c.metres);
    nextCheck();
    EXPECT_EQ(distanceText(), c.text);
    EXPECT_FALSE(check().isDestinationReached());
}

// The unit changes between 999 and 1000. Kilometres keep only the decimals they need: 1250 gives
// 1.25, 12345 gives 12.345 and 250000 gives 250, with a point as the separator in every language.
INSTANTIATE_TEST_SUITE_P(
    Distances, CheckDistanceTextTest,
    ::testing::Values(DistanceCase{kEnglish, 50, "Distance: 50 mt"},
                      DistanceCase{kEnglish, 999, "Distance: 999 mt"},
                      DistanceCase{kEnglish, 1000, "Distance: 1 km"},
                      DistanceCase{kEnglish, 1500, "Distance: 1.5 km"},
                      DistanceCase{kEnglish, 1250, "Distance: 1.25 km"},
                      DistanceCase{kEnglish, 12345, "Distance: 12.345 km"},
                      DistanceCase{kEnglish, 250000, "Distance: 250 km"},
                      DistanceCase{kItalian, 999, "Distanza rimanente: 999 mt"},
                      DistanceCase{kItalian, 1250, "Distanza rimanente: 1.25 km"},
                      DistanceCase{kGerman, 999, "Entfernung: 999 mt"},
                      DistanceCase{kGerman, 1250, "Entfernung: 1.25 km"},
                      DistanceCase{kFrench, 999, "Distance restante\u00a0: 999 mt"},
                      DistanceCase{kFrench, 1250, "Distance restante\u00a0: 1.25 km"},
                      DistanceCase{kSpanish, 999, "Distancia restante: 999 mt"},
                      DistanceCase{kSpanish, 1250, "Distancia restante: 1.25 km"}));

// --- The radius ------------------------------------------------------------------

struct ThresholdCase {
    int radius;
    int metres;
    bool reached;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << c.metres << " m within " << c.radius << " m";
}

class CheckThresholdTest : public CheckFixture,
                           public ::testing::WithParamInterface<ThresholdCase> {};

// The comparison is made on truncated metres: 50.5 m counts as 50, which is not below 50, while
// 49.5 m counts as 49 and arrives.
TEST_P(CheckThresholdTest, WakesOnlyStrictlyBelowTheRadiusInWholeMetres) {
    const ThresholdCase& c = GetParam();
    openCheck();
    Options::SELECTED_RADIUS = c.radius;
    reportAt(c.metres);
    nextCheck();
    EXPECT_EQ(check().isDestinationReached(), c.reached);
    // The alarm is tied to the arrival: one sound playing once it is reached, none before.
    EXPECT_EQ(sound.playingCount(), c.reached ? 1 : 0);
    EXPECT_EQ(distanceText() == "Destination has been reached!", c.reached);
    // A finished trip has nothing left to check; only the cases that stopped exactly at the radius
    // go on.
    if (c.reached) return;
    // Still watching: one metre closer is enough at the next check.
    reportAt(c.metres - 1);
    nextCheck();
    EXPECT_TRUE(check().isDestinationReached());
}

// Each radius comes twice, once with the distance equal to it and once a metre below, the two
// sides of the comparison.
INSTANTIATE_TEST_SUITE_P(
    Radii, CheckThresholdTest,
    ::testing::Values(ThresholdCase{50, 50, false}, ThresholdCase{50, 49, true},
                      ThresholdCase{1000, 1000, false}, ThresholdCase{1000, 999, true},
                      ThresholdCase{10000, 10000, false}, ThresholdCase{10000, 9999, true}));

// --- Elapsed time ---------------------------------------------------------------

class CheckElapsedTimeTest : public CheckFixture, public ::testing::WithParamInterface<int> {};

TEST_P(CheckElapsedTimeTest, CountsTicksInMinutesThenHours) {
    const bool italian = GetParam() == kItalian;
    const QString prefix = italian ? "Tempo trascorso: " : "Elapsed time: ";
    struct Reading {
        int seconds;
        QString text;
    };
    // Has to stay in ascending order, since the clock only moves forward. The bare 0 is the text
    // before the first tick; after that minutes have two digits, and hours appear at 3600 s
    // without padding, so 3661 s reads 1:01:01.
    const Reading readings[] = {{0, "0"},           {1, "00:01"},      {59, "00:59"},
                                {60, "01:00"},      {599, "09:59"},    {3599, "59:59"},
                                {3600, "1:00:00"},  {3661, "1:01:01"}, {35999, "9:59:59"},
                                {36000, "10:00:00"}};
    openCheck({.language = GetParam()});
    for (const Reading& r : readings) {
        // Each step is worked out from the start of the trip, not from the last reading: going
        // from 1 s to 59 s advances 58000 ms. The first step is 0, as showCheck leaves the clock
        // at the start.
        advance(tripStart + r.seconds * 1000 - now());
        EXPECT_EQ(elapsedText(), prefix + r.text) << "after " << r.seconds << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CheckElapsedTimeTest, ::testing::Values(kEnglish, kItalian));

// --- Trips that change while they run ------------------------------------------

class CheckTripTest : public CheckFixture {};

TEST_F(CheckTripTest, AbortThenANewTripStartsAfresh) {
    openCheck();
    reportAt(2000);
    nextCheck();
    reportAt(1000);
    nextCheck();
    ASSERT_EQ(distanceText(), "Distance: 1 km");
    // The first check set the reference at 2000.5 m and the second measured 1000.5 m, so the bar
    // stands at 0.49988, clearly different from the empty bar expected after the restart.
    ASSERT_NEAR(barFraction(), 1 - 1000.5 / 2000.5, 1e-6);
    ASSERT_EQ(elapsedText(), "Elapsed time: 00:10");

    tap(&check().abortButton());
    EXPECT_FALSE(Globals::isNavigationActive);
    advance(700);
    ASSERT_EQ(manager().currentDialog(), &manager().home());
    // Five seconds on Home would have brought five more ticks and another check if the timers were
    // still running.
    advance(5000);
    EXPECT_EQ(elapsedText(), "Elapsed time: 00:10") << "the timers stopped at Abort";

    showCheck();
    EXPECT_TRUE(Globals::isNavigationActive);
    EXPECT_EQ(distanceText(), "Computing distance...");
    EXPECT_EQ(elapsedText(), "Elapsed time: 00:10") << "the last trip's value, for one second";
    EXPECT_NEAR(barFraction(), 0.0, 1e-9);
    EXPECT_EQ(tripMap().getDistance(), -1) << "the sensor reported, but before this trip";
    // Together with the millisecond below, this places the first tick at exactly 1000 ms, when the
    // old trip's value gives way to 00:01.
    advance(999);
    EXPECT_EQ(elapsedText(), "Elapsed time: 00:10");
    advance(1);
    EXPECT_EQ(elapsedText(), "Elapsed time: 00:01");

    // One second of the trip has passed, so this advances four. The check finds no distance,
    // because the last report belongs to the trip before.
    nextCheck();
    EXPECT_EQ(distanceText(), "Computing distance...");
    reportAt(800);
    nextCheck();
    EXPECT_EQ(distanceText(), "Distance: 800 mt");
    // Kept against the old reference, 800 m would have filled more than half of the bar.
    EXPECT_NEAR(barFraction(), 0.0, 1e-9) << "a new reference distance";
}

TEST_F(CheckTripTest, AnAbortedTripNeverWakes) {
    openCheck();
    reportAt(2000);
    nextCheck();
    tap(&check().abortButton());
    // The sensor still has to accept this report, since reportAt asserts it; what must not follow
    // is an arrival.
    reportAt(10);
    // Time for twelve checks, had any been left running.
    advance(60000);
    EXPECT_FALSE(check().isDestinationReached());
    // Looks at every sound ever asked for, so even one started and stopped again would fail.
    EXPECT_TRUE(sound.plays().empty());
}

TEST_F(CheckTripTest, ARadiusSavedDuringATripCountsFromTheNextCheck) {
    openCheck();
    reportAt(1500);
    nextCheck();
    ASSERT_EQ(distanceText(), "Distance: 1.5 km");
    // As Save on the Options screen publishes it.
    Options::SELECTED_RADIUS = 2000;
    Options::ZOOM_LEVEL_TO_USE = 12;
    EXPECT_FALSE(check().isDestinationReached()) << "nothing happens before the next check";
    // No new report is made: the position at 1500 m, outside the old radius, is judged again and
    // lies within 2000.
    nextCheck();
    EXPECT_TRUE(check().isDestinationReached());
}

TEST_F(CheckTripTest, AnImpossiblePositionReportIsIgnored) {
    openCheck();
    reportAt(2000);
    nextCheck();
    const GeoPoint before = tripMap().userMarker()->point();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Four ways to be impossible: not a number, infinite, a latitude beyond 90 and a longitude
    // beyond 180. move returns false for each.
    EXPECT_FALSE(sensor().move(nan, 11.0));
    EXPECT_FALSE(sensor().move(43.7, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(sensor().move(95.0, 11.0));
    EXPECT_FALSE(sensor().move(43.7, 200.0));
    EXPECT_EQ(tripMap().userMarker()->point(), before);
    // The last good position stays in use, so this check measures 2 km again instead of losing the
    // distance.
    nextCheck();
    EXPECT_EQ(distanceText(), "Distance: 2 km");
}

TEST_F(CheckTripTest, ThePositionBetweenChecksOnlyMovesTheMarker) {
    openCheck();
    reportAt(2000);
    nextCheck();
    // Inside the radius for a moment, out again before the check looks.
    reportAt(100);
    // A check takes only the latest report, so the 100 m before it leaves no trace in the trip.
    reportAt(3000);
    nextCheck();
    EXPECT_FALSE(check().isDestinationReached());
    EXPECT_EQ(distanceText(), "Distance: 3 km");
    // The plain formula would give 1 - 3000.5 / 2000.5, about -0.5; the bar is held at 0 instead.
    EXPECT_NEAR(barFraction(), 0.0, 1e-9) << "farther than at the start: empty";
}

// --- The debug line ------------------------------------------------------------

class CheckDebugLineTest : public CheckFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CheckDebugLineTest, KeptOnlyWithTheDebugSwitch) {
    // Set before the launch, so that the switch is already in place when the Check screen is made.
    Globals::debug = GetParam();
    openCheck();
    const TextField& line = check().debugText();
    // The text field exists and is updated with either setting; the switch decides only whether it
    // is a child of the screen.
    EXPECT_EQ(line.parent() == &check(), GetParam());
    EXPECT_EQ(line.text(), "Navigation: false") << "read before the trip starts";
    goToOptions();
    backToCheck();
    // The text is written at an arrival, not when navigation begins, so it takes a second arrival
    // to show the trip that the first one started.
    EXPECT_EQ(line.text(), "Navigation: true");
}

INSTANTIATE_TEST_SUITE_P(Switch, CheckDebugLineTest, ::testing::Bool());

}  // namespace
