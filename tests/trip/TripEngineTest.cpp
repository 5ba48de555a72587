#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "map/position/TrackFix.h"
#include "support/LogCapture.h"
#include "trip/TripEngine.h"

namespace {

const GeoPoint kStop(43.8, 11.1);

// A point `metres` from the stop in the direction `bearing`.
GeoPoint around(double bearing, double metres) {
    return destinationPoint(kStop, bearing, metres / 1000.0);
}

// A point of a straight east-bound line that passes `miss` metres south of
// the stop, `along` metres past the closest point (negative: before it).
GeoPoint onLine(double miss, double along) {
    return destinationPoint(around(180, miss), 90, along / 1000.0);
}

struct Step {
    qint64 atMs;
    GeoPoint point;
    std::optional<double> accuracyM = {};
};

struct RuleCase {
    const char* name;
    double radiusM;
    std::vector<Step> reports;
    // Checks every 5 s from 5 s to the last report's second plus 5 s; the
    // first alarm and its rule, for each rule.
    std::optional<ArrivalReason> strict;
    std::optional<ArrivalReason> full;
    // Text the debug log must hold under the full rule.
    const char* logged = "";
};

// A line walked at `speed` with a fix every `stepMs`, from `from` to `to`
// metres along it.
std::vector<Step> walk(double miss, double from, double to, double speed, qint64 stepMs,
                       qint64 startMs = 0, std::optional<double> accuracy = {}) {
    std::vector<Step> steps;
    for (qint64 t = 0;; t += stepMs) {
        const double along = from + speed * double(t) / 1000.0;
        if (along > to) break;
        steps.push_back({startMs + t, onLine(miss, along), accuracy});
    }
    return steps;
}

// The radius rules alone: the lead has its own tests.
std::optional<ArrivalReason> runCase(const RuleCase& c, ArrivalRule rule) {
    TripEngine engine(rule);
    engine.setLeadSeconds(0);
    qint64 end = c.reports.back().atMs + 5000;
    size_t next = 0;
    for (qint64 check = 5000; check <= end; check += 5000) {
        while (next < c.reports.size() && c.reports[next].atMs <= check) {
            const Step& s = c.reports[next++];
            engine.report({s.point, s.accuracyM, {}}, s.atMs);
        }
        const TripVerdict v = engine.check(check, kStop, c.radiusM);
        if (v.arrived()) return v.reason;
    }
    return std::nullopt;
}

class ArrivalRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ArrivalRuleTest, RingsByTheExpectedRuleOrNotAtAll) {
    const RuleCase& c = GetParam();
    auto name = [](std::optional<ArrivalReason> r) {
        return r ? arrivalReasonName(*r).toStdString() : std::string("no alarm");
    };
    EXPECT_EQ(name(runCase(c, ArrivalRule::Strict)), name(c.strict)) << "strict";
    LogCapture log(LogCapture::TorvelOnly);
    EXPECT_EQ(name(runCase(c, ArrivalRule::Full)), name(c.full)) << "full";
    if (*c.logged) {
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged)))
            << log.lines().join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArrivalRuleTest,
    ::testing::Values(
        // The strict rule reads the sampled report whatever its quality; the
        // full rule does not trust a jump that nothing confirms.
        RuleCase{"AnUnconfirmedJumpInsideRingsOnlyTheStrictRule",
                 500,
                 {{0, around(0, 3000)}, {6000, around(0, 499.5)}},
                 ArrivalReason::Radius,
                 std::nullopt,
                 "until others confirm it"},
        RuleCase{"ATrustedFixInsideRingsByTheRadius",
                 500,
                 {{0, around(0, 600)}, {6000, around(0, 499.5)}},
                 ArrivalReason::Radius,
                 ArrivalReason::Radius},
        RuleCase{"ExactlyTheRadiusInWholeMetresDoesNotRing",
                 500,
                 {{0, around(0, 3000)}, {6000, around(0, 500.5)}},
                 std::nullopt,
                 std::nullopt},
        // 417 m between fixes (300 km/h, 5 s), the stop half way between two
        // of them: no sample comes within 150 m.
        RuleCase{"CrossingBetweenTwoFixes", 150, walk(0, -208.5 - 417 * 6, 2000, 83.4, 5000),
                 std::nullopt, ArrivalReason::Crossing, "trip: crossing"},
        RuleCase{"CrossingSeenInEveryReportBetweenChecks", 200, walk(0, -3250, 3000, 100, 1000),
                 std::nullopt, ArrivalReason::Crossing},
        // 505 m off the line with 10 m fixes: within 500 m + 10 m, then away.
        RuleCase{"PassedTheStopWithinTheMargin", 500, walk(505, -2000, 2000, 20, 1000, 0, 10.0),
                 std::nullopt, ArrivalReason::Passed, "trip: passed the stop"},
        // A quarter of the radius out: the margin never stretches so far.
        RuleCase{"SwingingByAtARadiusAndAQuarterNeverRings", 500,
                 walk(625, -3000, 3000, 20, 1000, 0, 60.0), std::nullopt, std::nullopt},
        RuleCase{"SwingingByAtOneAndAHalfRadiiNeverRings", 500, walk(750, -3000, 3000, 20, 1000),
                 std::nullopt, std::nullopt},
        // A fix inside the circle whose accuracy is worse than the radius.
        RuleCase{"AnImpreciseFixInsideIsDropped",
                 500,
                 {{0, around(0, 3000)},
                  {1000, around(0, 2990)},
                  {2000, around(0, 50), 900.0},
                  {3000, around(0, 2970)}},
                 std::nullopt,
                 std::nullopt,
                 "trip: dropped report"},
        // Reports that go on from a jump for ten seconds make it real.
        RuleCase{"AJumpInsideRingsOnceLaterReportsConfirmIt",
                 200,
                 {{0, around(0, 3000)},
                  {1000, around(0, 100)},
                  {6000, around(0, 130)},
                  {12000, around(0, 180)}},
                 ArrivalReason::Radius,
                 ArrivalReason::Radius,
                 "confirms the jump"},
        // A burst of multipath at 1 Hz goes on from itself, but not for long.
        RuleCase{"AShortBurstInsideIsNeverTrusted",
                 200,
                 {{0, around(0, 1500), 10.0},
                  {1000, around(0, 1490), 10.0},
                  {2000, around(0, 1480), 10.0},
                  {3000, around(0, 100), 10.0},
                  {4000, around(0, 110), 10.0},
                  {5000, around(0, 120), 10.0},
                  {6000, around(0, 1450), 10.0},
                  {7000, around(0, 1440), 10.0}},
                 ArrivalReason::Radius,
                 std::nullopt,
                 "the next report went on from the last trusted one"},
        RuleCase{"AJumpInsideThatNoReportConfirmsIsDropped",
                 500,
                 {{0, around(0, 3000)},
                  {1000, around(0, 2990)},
                  {2000, around(0, 100)},
                  {3000, around(0, 2970)},
                  {4000, around(0, 2960)}},
                 std::nullopt,
                 std::nullopt,
                 "trip: dropped report"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Heading for the stop at 20 m/s, fixes every second, then nothing.
class SignalLossTest : public ::testing::Test {
protected:
    void approach(TripEngine& engine, double fromM, double toM) {
        for (double m = fromM; m >= toM; m -= 20, t += 1000)
            engine.report({around(0, m), 10.0, 20.0}, t);
        lastReport = t - 1000;
    }
    qint64 t = 0;
    qint64 lastReport = 0;
};

// The last fix 3 km out, 2.5 km from the circle: 125 s at 20 m/s, rung a
// lead earlier, at the first check after that moment.
TEST_F(SignalLossTest, ThreeMissedIntervalsLaterTheEstimateRingsALeadBeforeTheCircle) {
    for (int lead : {0, 60}) {
        SCOPED_TRACE(lead);
        t = 0;
        TripEngine engine(ArrivalRule::Full);
        engine.setLeadSeconds(lead);
        approach(engine, 4000, 3000);
        LogCapture log(LogCapture::TorvelOnly);
        std::optional<qint64> lostAt, rangAt;
        for (qint64 check = 5000; check < 400000; check += 5000) {
            const TripVerdict v = engine.check(check, kStop, 500);
            if (v.signalLost && !lostAt) lostAt = check;
            if (v.signalLost) {
                EXPECT_EQ(v.lastTrustedMs, lastReport);
            }
            if (v.arrived()) {
                rangAt = check;
                EXPECT_EQ(v.reason, ArrivalReason::Estimate);
                break;
            }
        }
        ASSERT_TRUE(lostAt && rangAt);
        // Fixes came every second: the floor of 15 s holds.
        EXPECT_GT(*lostAt - lastReport, TripEngine::kMinSignalLostMs);
        EXPECT_LE(*lostAt - lastReport, TripEngine::kMinSignalLostMs + 5000);
        EXPECT_GE(*rangAt - lastReport, 125000 - lead * 1000);
        EXPECT_LE(*rangAt - lastReport, 130000 - lead * 1000);
        EXPECT_TRUE(log.contains(QStringLiteral("the estimated distance is")));
    }
}

// A fix a minute: the signal is lost after three minutes, not after one.
TEST_F(SignalLossTest, TheLimitFollowsTheSourcesOwnInterval) {
    TripEngine engine(ArrivalRule::Full);
    for (int i = 0; i < 5; ++i) engine.report({around(0, 9000 - 600.0 * i), 10.0, 10.0}, i * 60000);
    EXPECT_FALSE(engine.check(4 * 60000 + 175000, kStop, 500).signalLost);
    EXPECT_TRUE(engine.check(4 * 60000 + 185000, kStop, 500).signalLost);
}

// Rest at a terminus 2 km short, for longer than a stop's dwell, then no
// fix: nothing carries the traveller on.
TEST_F(SignalLossTest, AVehicleAtRestIsNotCarriedOnByTheEstimate) {
    TripEngine engine(ArrivalRule::Full);
    approach(engine, 5000, 2500);
    for (int i = 0; i < 180; ++i, t += 1000)
        engine.report({around(0.01 * (i % 7), 2500 + (i % 3)), 10.0, 0.1}, t);
    for (qint64 check = t + 5000; check < t + 1200000; check += 5000) {
        const TripVerdict v = engine.check(check, kStop, 500);
        ASSERT_FALSE(v.arrived()) << "at " << check - t << " ms after the last fix";
    }
}

TEST_F(SignalLossTest, TheLossEndsWithTheNextTrustedReport) {
    TripEngine engine(ArrivalRule::Full);
    approach(engine, 9000, 8000);
    EXPECT_TRUE(engine.check(lastReport + 65000, kStop, 500).signalLost);
    engine.report({around(0, 6000), 10.0, 20.0}, lastReport + 66000);
    const TripVerdict v = engine.check(lastReport + 70000, kStop, 500);
    EXPECT_FALSE(v.signalLost);
    EXPECT_EQ(v.state, TripVerdict::State::Travelling);
    EXPECT_EQ(v.lastTrustedMs, lastReport + 66000);
}

TEST_F(SignalLossTest, StrictNeverSpeaksOfTheSignal) {
    TripEngine engine(ArrivalRule::Strict);
    approach(engine, 4000, 3000);
    for (qint64 check = 5000; check < 400000; check += 5000) {
        const TripVerdict v = engine.check(check, kStop, 500);
        EXPECT_FALSE(v.signalLost);
        EXPECT_EQ(v.state, TripVerdict::State::Travelling);
    }
}

// A replay 30 times faster reports 300 m every 333 ms: 900 m/s on the
// Scheduler's clock, 30 m/s on the track's.
TEST(TripEngineTimeScaleTest, SpeedsAreMeasuredOnTrackTime) {
    for (double scale : {1.0, 30.0}) {
        TripEngine engine(ArrivalRule::Full, scale);
        engine.setLeadSeconds(0);
        LogCapture log(LogCapture::TorvelOnly);
        std::optional<ArrivalReason> reason;
        qint64 t = 0;
        for (double along = -3150; along < 3000 && !reason; along += 300, t += 333) {
            engine.report({onLine(0, along), {}, {}}, t);
            if (t % 5000 < 333) {
                const TripVerdict v = engine.check(t, kStop, 100);
                if (v.arrived()) reason = v.reason;
            }
        }
        if (scale == 30.0) {
            EXPECT_EQ(reason, ArrivalReason::Crossing);
            EXPECT_FALSE(log.contains(QStringLiteral("holding report")));
        } else {
            EXPECT_FALSE(reason.has_value());
            EXPECT_TRUE(log.contains(QStringLiteral("holding report")));
        }
    }
}

TEST(TripEngineTest, AnEmptyTripIsTravellingWithNothingKnown) {
    TripEngine engine;
    const TripVerdict v = engine.check(5000, kStop, 500);
    EXPECT_EQ(v.state, TripVerdict::State::Travelling);
    EXPECT_FALSE(v.position.has_value());
    EXPECT_FALSE(v.lastTrustedMs.has_value());
}

TEST(TripEngineTest, TheMarginFollowsTheAccuracyUpToAnEighthOfTheRadius) {
    EXPECT_DOUBLE_EQ(TripEngine::passedMargin(500, 10), 10);
    EXPECT_DOUBLE_EQ(TripEngine::passedMargin(500, 90), 62.5);
    EXPECT_DOUBLE_EQ(TripEngine::passedMargin(50, 20), 6.25);
}

TEST(ArrivalRuleNameTest, ParsesBothSpellingsAndRefusesOthers) {
    EXPECT_EQ(parseArrivalRule(QStringLiteral("strict")).value(), ArrivalRule::Strict);
    EXPECT_EQ(parseArrivalRule(QStringLiteral("FULL")).value(), ArrivalRule::Full);
    const Result<ArrivalRule> bad = parseArrivalRule(QStringLiteral("loose"));
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().contains(QStringLiteral("loose")));
}

}  // namespace

namespace {

// Reports no rule may trust, each beside a control where a trusted report at
// the same spot rings: the full rule with its default lead, checks every 5 s.
struct Said {
    qint64 atMs;
    GeoPoint point;
    std::optional<double> accuracyM;
    std::optional<double> speedMps;
};

struct TrustCase {
    const char* name;
    GeoPoint destination;
    double radiusM;
    std::vector<Said> reports;
    std::optional<ArrivalReason> rings;
};

void PrintTo(const TrustCase& c, std::ostream* os) {
    *os << c.name;
}

// A train 31 km north of `to`, southbound at 30 m/s with a fix a second.
std::vector<Said> trainFarOut(const GeoPoint& to, qint64 fromMs, int seconds) {
    std::vector<Said> out;
    for (int i = 0; i < seconds; ++i)
        out.push_back({fromMs + i * 1000,
                       destinationPoint(to, 0, (31000 - 30.0 * (fromMs / 1000 + i)) / 1000.0), 8.0,
                       30.0});
    return out;
}

std::vector<Said> join(std::vector<Said> a, const std::vector<Said>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const GeoPoint kNullIsland(0, 0);
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// A cold start: 3 satellites at HDOP 9.99, then a fix 885 m on, 67 s later,
// both saying the receiver stands still; the stop lies half way.
const GeoPoint kColdFirst(43.70, 11.00);
const GeoPoint kColdSecond = destinationPoint(kColdFirst, 90, 0.885);
const GeoPoint kColdHalfWay = destinationPoint(kColdFirst, 90, 0.4425);

std::vector<Said> coldStart(std::optional<double> speed) {
    return {{0, kColdFirst, 9.99 * TrackFix::kUserRangeErrorM, speed},
            {67000, kColdSecond, 10.0, speed},
            {72000, destinationPoint(kColdSecond, 90, speed.value_or(0) > 0 ? 0.065 : 0.001), 10.0,
             speed}};
}

class UntrustedReportTest : public ::testing::TestWithParam<TrustCase> {};

TEST_P(UntrustedReportTest, RingsOnlyWhereTheReportCanBeTrusted) {
    const TrustCase& c = GetParam();
    TripEngine engine(ArrivalRule::Full);
    std::optional<ArrivalReason> rang;
    size_t next = 0;
    const qint64 end = c.reports.back().atMs + 30000;
    for (qint64 check = 5000; check <= end && !rang; check += 5000) {
        for (; next < c.reports.size() && c.reports[next].atMs <= check; ++next) {
            const Said& s = c.reports[next];
            engine.report({s.point, s.accuracyM, s.speedMps}, s.atMs);
        }
        const TripVerdict v = engine.check(check, c.destination, c.radiusM);
        if (v.arrived()) rang = v.reason;
    }
    auto name = [](std::optional<ArrivalReason> r) {
        return r ? arrivalReasonName(*r).toStdString() : std::string("no alarm");
    };
    EXPECT_EQ(name(rang), name(c.rings));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UntrustedReportTest,
    ::testing::Values(
        TrustCase{"AccuracyOverTheLimit", kStop, 500,
                  join(trainFarOut(kStop, 0, 12), {{12500, kStop, 5000.0, 30.0}}), std::nullopt},
        TrustCase{"AccuracyNaN", kStop, 500,
                  join(trainFarOut(kStop, 0, 12), {{12500, kStop, kNaN, 30.0}}), std::nullopt},
        TrustCase{"AccuracyNegative", kStop, 500,
                  join(trainFarOut(kStop, 0, 12), {{12500, kStop, -5.0, 30.0}}), std::nullopt},
        TrustCase{"Accuracy1e308", kStop, 500,
                  join(trainFarOut(kStop, 0, 12), {{12500, kStop, 1e308, 30.0}}), std::nullopt},
        TrustCase{"ControlATrustedFixThereRings",
                  kStop,
                  500,
                  {{500, kStop, 10.0, 0.0}},
                  ArrivalReason::Radius},
        TrustCase{"AnUnconfirmedJump", kStop, 500,
                  join(join(trainFarOut(kStop, 0, 12), {{12500, kStop, 10.0, 30.0}}),
                       trainFarOut(kStop, 13000, 20)),
                  std::nullopt},
        TrustCase{
            "ControlAJumpThatReportsGoOnFromRings", kStop, 500,
            join(trainFarOut(kStop, 0, 12),
                 {{12500, kStop, 10.0, 0.0}, {17500, kStop, 10.0, 0.0}, {23500, kStop, 10.0, 0.0}}),
            ArrivalReason::Radius},
        TrustCase{"NullIslandWithAccuracy0",
                  kNullIsland,
                  500,
                  {{500, kNullIsland, 0.0, 0.0}, {1500, kNullIsland, 0.0, 0.0}},
                  std::nullopt},
        TrustCase{"ControlAFixBesideNullIslandRings",
                  kNullIsland,
                  500,
                  {{500, GeoPoint(0.0001, 0), 5.0, 0.0}},
                  ArrivalReason::Radius},
        TrustCase{"AColdStartJumpStandingStillAtBothEnds", kColdHalfWay, 200, coldStart(0.0),
                  std::nullopt},
        TrustCase{"ControlTheSameJumpAtAVehiclesSpeedCrosses", kColdHalfWay, 200, coldStart(13.0),
                  ArrivalReason::Crossing}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace

namespace {

// A receiver's log played fast (gpsfake), or fixes that the event loop
// delivers two at once: the fixes' own times say how far apart they were
// taken, and the rules read those, not the moment of delivery.
TEST(TripEngineFixTimeTest, TheFixesOwnTimesOutweighTheirDelivery) {
    struct Case {
        const char* name;
        qint64 deliveredEveryMs;  // of the Scheduler, for 1 s of the fixes' clock
        bool stamped;
        bool rings;
    } cases[] = {
        {"played 25 times fast, stamped", 40, true, true},
        {"two at a time, stamped", 0, true, true},
        {"played 25 times fast, no times", 40, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TripEngine engine(ArrivalRule::Full);
        engine.setLeadSeconds(0);
        std::optional<ArrivalReason> rang;
        qint64 at = 0;
        // 30 m/s through the stop, reported speed and all, a fix a second.
        for (int i = 0; i < 200 && !rang; ++i) {
            if (c.deliveredEveryMs > 0 || i % 2 == 0)
                at += c.deliveredEveryMs ? c.deliveredEveryMs : 2000;
            const qint64 fixTime = 1700000000000 + i * 1000;
            engine.report({onLine(0, -3000 + 30.0 * i), 8.0, 30.0,
                           c.stamped ? std::optional(fixTime) : std::nullopt},
                          at);
            if (i % 5 == 4) {
                const TripVerdict v = engine.check(at, kStop, 20);
                if (v.arrived()) rang = v.reason;
            }
        }
        EXPECT_EQ(rang.has_value(), c.rings);
        if (c.rings) {
            EXPECT_EQ(rang, ArrivalReason::Crossing);
        }
    }
}

}  // namespace
