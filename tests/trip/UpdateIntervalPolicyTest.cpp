// The interval a trip asks of its position source: the table of time left at
// the current speed, held so that no more than a radius passes between fixes,
// the landed 5 s under the strict rule and whenever the engine is unsure, on
// the track's time for a replay, and one logged line for each change.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "support/LogCapture.h"
#include "trip/TripEngine.h"
#include "trip/UpdateIntervalPolicy.h"

namespace {

using Policy = UpdateIntervalPolicy;

struct TableCase {
    const char* name;
    double distanceM;
    double radiusM;
    std::optional<double> speedMps;
    ArrivalRule rule;
    qint64 intervalMs;
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr auto kFull = ArrivalRule::Full;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class IntervalTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(IntervalTableTest, FollowsTheTimeLeftAtTheCurrentSpeed) {
    const TableCase& c = GetParam();
    const Policy::Decision d = Policy::decide(c.distanceM, c.radiusM, c.speedMps, c.rule);
    EXPECT_EQ(d.intervalMs, c.intervalMs) << d.why.toStdString();
    EXPECT_FALSE(d.why.isEmpty());
}

// Radius 500 m and 10 m/s unless the case is about them: then 1 km of the
// way to the circle is 100 s, and the steps' edges fall on round distances.
INSTANTIATE_TEST_SUITE_P(
    Steps, IntervalTableTest,
    ::testing::Values(TableCase{"SpeedUnknown", 30000, 500, std::nullopt, kFull, 5000},
                      TableCase{"SpeedNotANumber", 30000, 500, kNaN, kFull, 5000},
                      TableCase{"SpeedNegative", 30000, 500, -3.0, kFull, 5000},
                      TableCase{"InsideTheCircle", 300, 500, 10.0, kFull, 5000},
                      TableCase{"TwoMinutesLeft", 500 + 1200, 500, 10.0, kFull, 5000},
                      TableCase{"JustOverTwoMinutes", 500 + 1210, 500, 10.0, kFull, 10000},
                      TableCase{"FourMinutes", 500 + 2400, 500, 10.0, kFull, 10000},
                      TableCase{"JustOverFourMinutes", 500 + 2410, 500, 10.0, kFull, 15000},
                      TableCase{"JustOverSevenMinutes", 500 + 4210, 500, 10.0, kFull, 20000},
                      TableCase{"TenMinutes", 500 + 6000, 500, 10.0, kFull, 20000},
                      TableCase{"JustOverTenMinutes", 500 + 6010, 500, 10.0, kFull, 30000},
                      TableCase{"AnHourAway", 36500, 500, 10.0, kFull, 30000},
                      // The last kilometre is watched closely whatever the speed says.
                      TableCase{"WalkingInTheLastKilometre", 500 + 999, 500, 1.0, kFull, 5000},
                      TableCase{"WalkingJustBeyondIt", 500 + 1000, 500, 1.0, kFull, 30000},
                      TableCase{"StandingStillFarAway", 30000, 500, 0.0, kFull, 30000},
                      TableCase{"StandingStillInTheLastKilometre", 1200, 500, 0.0, kFull, 5000},
                      // No more than the radius between two fixes.
                      TableCase{"CarAtTheSmallestRadius", 50000, 50, 14.0, kFull, 5000},
                      TableCase{"WalkerAtTheSmallestRadius", 5000, 50, 1.4, kFull, 30000},
                      TableCase{"CyclistAtTheSmallestRadius", 5000, 50, 5.0, kFull, 10000},
                      TableCase{"TrainHeldToTheRadius", 50000, 500, 25.0, kFull, 20000},
                      TableCase{"TrainJustOverTheRadius", 50000, 500, 25.1, kFull, 15000},
                      TableCase{"FastTrainWideRadius", 100000, 2000, 80.0, kFull, 20000},
                      TableCase{"FastTrainSmallRadius", 100000, 200, 80.0, kFull, 5000},
                      // The landed interval, whatever the engine knows.
                      TableCase{"StrictFarAway", 30000, 500, 10.0, ArrivalRule::Strict, 5000},
                      TableCase{"StrictStandingStill", 30000, 500, 0.0, ArrivalRule::Strict, 5000}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Over a grid of radii, distances and speeds: between two fixes the traveller
// covers at most a radius and at most a twelfth of the way to the circle, and
// a late fix is not yet a lost signal.
TEST(IntervalTableSweep, NeverLetsTheTravellerGoFarUnseen) {
    for (double radius : {50.0, 100.0, 200.0, 500.0, 1000.0, 3000.0, 10000.0}) {
        for (double distance = 0; distance <= 200000; distance += distance < 5000 ? 97 : 2011) {
            for (double speed = 0; speed <= 120; speed += speed < 3 ? 0.25 : 1.5) {
                const qint64 ms = Policy::decide(distance, radius, speed, kFull).intervalMs;
                if (ms == Policy::kNearMs) continue;
                const double gapM = speed * double(ms) / 1000.0;
                SCOPED_TRACE(testing::Message() << "radius " << radius << " distance " << distance
                                                << " speed " << speed << " interval " << ms);
                ASSERT_LE(gapM, radius);
                ASSERT_LE(12 * gapM, distance - radius);
                ASSERT_GE(distance - radius, Policy::kLastStretchM);
                ASSERT_LE(ms * TripEngine::kMissedIntervals, TripEngine::kMaxSignalLostMs);
            }
        }
    }
}

// One engine and one policy on a hand-moved clock: trusted fixes north of the
// stop with the source's own speed, each followed by a check.
class IntervalRide : public ::testing::Test {
protected:
    static constexpr double kRadiusM = 500;
    const GeoPoint stop{43.8, 11.1};

    explicit IntervalRide(ArrivalRule rule = kFull, double scale = 1.0) : engine(rule, scale) {}

    void fix(double distanceM, std::optional<double> speedMps) {
        const GeoPoint at = destinationPoint(stop, 0, distanceM / 1000.0);
        engine.report({at, 10.0, speedMps}, now);
    }
    // The check `afterMs` from now: the interval the source is asked for.
    int check(qint64 afterMs) {
        now += afterMs;
        verdict = engine.check(now, stop, kRadiusM);
        return policy.follow(engine, verdict, kRadiusM, now);
    }
    // A fix, and the check that comes with it.
    int fixAndCheck(double distanceM, std::optional<double> speedMps, qint64 afterMs) {
        now += afterMs;
        fix(distanceM, speedMps);
        return check(0);
    }
    int changesLogged(const LogCapture& log) const {
        return int(log.lines().filter(QStringLiteral("trip: position update interval")).size());
    }

    TripEngine engine;
    UpdateIntervalPolicy policy{5000};
    TripVerdict verdict;
    qint64 now = 0;
};

TEST_F(IntervalRide, StartsAtTheLandedIntervalAndLengthensOnceASpeedIsKnown) {
    LogCapture log(LogCapture::TorvelOnly);
    EXPECT_EQ(policy.follow(engine, verdict, kRadiusM, now), 5000) << "nothing reported yet";
    EXPECT_EQ(fixAndCheck(30000, std::nullopt, 5000), 5000) << "no speed yet";
    EXPECT_EQ(changesLogged(log), 0);
    EXPECT_EQ(fixAndCheck(29880, 12.0, 5000), 30000);
    ASSERT_EQ(changesLogged(log), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "trip: position update interval 5000 ms -> 30000 ms: 2388 s to the circle at 12.0 m/s")))
        << log.lines().join('\n').toStdString();
}

TEST_F(IntervalRide, ASpeedAboutAStepsEdgeDoesNotFlipTheIntervalAtEveryCheck) {
    // At 500 m of radius 30 s is allowed up to 16.7 m/s; 20 s beyond.
    LogCapture log(LogCapture::TorvelOnly);
    double distance = 40000;
    int asked = 0;
    for (int i = 0; i < 20; ++i) {
        const double speed = i % 2 ? 17.5 : 16.0;
        distance -= speed * 20;
        asked = fixAndCheck(distance, speed, 20000);
    }
    EXPECT_EQ(asked, 20000);
    EXPECT_EQ(changesLogged(log), 1) << log.lines().join('\n').toStdString();
}

TEST_F(IntervalRide, ShortensAtOnceWhenTheTravellerSpeedsUp) {
    fixAndCheck(20000, 10.0, 5000);
    ASSERT_EQ(policy.sourceIntervalMs(), 30000);
    // Still more than 10 min away, but 30 m/s covers a radius in under 20 s.
    EXPECT_EQ(fixAndCheck(20000 - 900, 30.0, 30000), 15000);
}

TEST_F(IntervalRide, AskAtTheChecksPaceWhenAFixIsOverdueOrTheSignalLost) {
    fixAndCheck(30000, 10.0, 5000);
    ASSERT_EQ(policy.sourceIntervalMs(), 30000);
    LogCapture log(LogCapture::TorvelOnly);
    EXPECT_EQ(check(30000), 30000) << "the fix is due about now";
    EXPECT_EQ(check(5000), 30000) << "35 s: one check of slack";
    EXPECT_EQ(check(1000), 5000) << "36 s: overdue";
    EXPECT_TRUE(log.contains(QStringLiteral("no trusted fix for 36 s, asked every 30 s")))
        << log.lines().join('\n').toStdString();

    EXPECT_EQ(fixAndCheck(29700, 10.0, 4000), 30000) << "back";
    // Three of the source's intervals without a fix: 40 s, as the last two fixes came.
    check(TripEngine::kMissedIntervals * 40000 + 1000);
    ASSERT_TRUE(verdict.signalLost);
    EXPECT_EQ(policy.sourceIntervalMs(), 5000);
    EXPECT_TRUE(log.contains(QStringLiteral("the signal is lost")));
}

TEST_F(IntervalRide, AnUntrustedReportNearerThanTheTrustedOneCounts) {
    fixAndCheck(30000, 10.0, 5000);
    ASSERT_EQ(policy.sourceIntervalMs(), 30000);
    // 29 km in 30 s is no train: held, not trusted, but it may be confirmed.
    now += 30000;
    engine.report({destinationPoint(stop, 0, 1.2), 10.0, 10.0}, now);
    EXPECT_EQ(check(0), 5000);
    EXPECT_NEAR(engine.trustedDistanceM().value_or(-1), 30000, 1) << "held, not trusted";
}

TEST_F(IntervalRide, RestingGoesBackToTheLandedIntervalWithOneLine) {
    fixAndCheck(30000, 10.0, 5000);
    LogCapture log(LogCapture::TorvelOnly);
    EXPECT_EQ(policy.rest(QStringLiteral("arrived")), 5000);
    EXPECT_EQ(policy.rest(QStringLiteral("arrived")), 5000);
    EXPECT_EQ(log.lines().filter(QStringLiteral("30000 ms -> 5000 ms: arrived")).size(), 1);
    EXPECT_EQ(changesLogged(log), 1);
}

class StrictIntervalRide : public IntervalRide {
protected:
    StrictIntervalRide() : IntervalRide(ArrivalRule::Strict) {}
};

TEST_F(StrictIntervalRide, NeverMovesFromTheLandedInterval) {
    LogCapture log(LogCapture::TorvelOnly);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fixAndCheck(30000 - 100 * i, 10.0, 5000), 5000);
    EXPECT_EQ(changesLogged(log), 0);
}

// A ride replayed 30 times faster: a fix every second of the clock is one
// every 30 s of the track, and that is what the engine weighs.
class ReplayedIntervalRide : public IntervalRide {
protected:
    ReplayedIntervalRide() : IntervalRide(kFull, 30.0) {}
};

TEST_F(ReplayedIntervalRide, AsksForTheSameGapOnTheTrackOnTheReplaysClock) {
    LogCapture log(LogCapture::TorvelOnly);
    EXPECT_EQ(policy.follow(engine, verdict, kRadiusM, now), 167) << "5 s of the track";
    EXPECT_EQ(fixAndCheck(30000, 10.0, 1000), 1000) << "30 s of the track";
    EXPECT_TRUE(log.contains(QStringLiteral("(30 s of the track, replayed 30 times faster)")))
        << log.lines().join('\n').toStdString();
    // A second of the clock after the fix is 30 s of the track: not overdue.
    EXPECT_EQ(check(1000), 1000);
    EXPECT_EQ(check(200), 167) << "36 s of the track since the fix";
    EXPECT_EQ(policy.rest(QStringLiteral("arrived")), 5000) << "the landed interval, as ever";
}

}  // namespace
