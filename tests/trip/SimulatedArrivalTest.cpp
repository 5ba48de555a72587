// The trip engine over simulated trips of every kind, drawn from seeds that
// bench/arrival does not tune on, at two phases of the checks: with the
// default lead the traveller is woken on time and no alarm rings where it
// should not; the strict rule may be late or miss but never rings falsely;
// and the scoring itself tells the outcomes apart.
#include <gtest/gtest.h>

#include <map>

#include "ArrivalScore.h"
#include "SimulatedTrip.h"
#include "trip/TripEngine.h"
#include "trip/TripRehearsal.h"

namespace {

constexpr unsigned kFirstSeed = 5001;
constexpr unsigned kSeeds = 3;
const qint64 kPhases[] = {1250, 3750};

std::optional<double> alarmOf(const SimulatedTrip& trip, ArrivalRule rule, int lead, qint64 phase) {
    RehearsalSetup setup;
    setup.destination = trip.destination;
    setup.radiusM = trip.radiusM;
    setup.rule = rule;
    setup.leadSeconds = lead;
    setup.firstCheckMs = phase;
    const RehearsalResult r = TripRehearsal::run(trip.fixes, setup);
    return r.alarm ? std::optional(r.alarm->trackSeconds) : std::nullopt;
}

TEST(SimulatedArrivalTest, TheDefaultLeadWakesOnTimeAndNeverFalsely) {
    int wanted = 0, onTime = 0, trips = 0, falseAlarms = 0;
    for (const QString& kind : SimulatedTrips::kinds()) {
        for (unsigned seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
            const SimulatedTrip trip = SimulatedTrips::make(kind, seed);
            ASSERT_FALSE(trip.fixes.isEmpty()) << kind.toStdString();
            for (qint64 phase : kPhases) {
                const ArrivalScore s = ArrivalScoring::score(
                    trip, alarmOf(trip, ArrivalRule::Full, TripEngine::kDefaultLeadSeconds, phase),
                    TripEngine::kDefaultLeadSeconds);
                ++trips;
                wanted += trip.wanted;
                onTime += s == ArrivalScore::OnTime;
                falseAlarms += s == ArrivalScore::False;
                EXPECT_NE(s, ArrivalScore::False)
                    << kind.toStdString() << " seed " << seed << " phase " << phase;
            }
        }
    }
    EXPECT_GE(onTime * 100, wanted * 95) << onTime << " of " << wanted << " on time";
    EXPECT_LE(falseAlarms * 100, trips) << falseAlarms << " false of " << trips;
}

TEST(SimulatedArrivalTest, TheStrictRuleNeverRingsFalsely) {
    for (const QString& kind : SimulatedTrips::kinds()) {
        const SimulatedTrip trip = SimulatedTrips::make(kind, kFirstSeed);
        const ArrivalScore s =
            ArrivalScoring::score(trip, alarmOf(trip, ArrivalRule::Strict, 0, kPhases[0]), 0);
        EXPECT_NE(s, ArrivalScore::False) << kind.toStdString();
    }
}

TEST(SimulatedArrivalTest, TheSameSeedDrawsTheSameTrip) {
    const SimulatedTrip a = SimulatedTrips::make(QStringLiteral("bus-canyon"), 7);
    const SimulatedTrip b = SimulatedTrips::make(QStringLiteral("bus-canyon"), 7);
    EXPECT_EQ(a.fixes, b.fixes);
    EXPECT_NE(a.fixes, SimulatedTrips::make(QStringLiteral("bus-canyon"), 8).fixes);
    EXPECT_TRUE(SimulatedTrips::make(QStringLiteral("no such kind"), 1).fixes.isEmpty());
}

// A trip at a standstill 1 km out for good, then to the stop: the reference at 600 s.
TEST(ArrivalScoreTest, TellsTheOutcomesApart) {
    SimulatedTrip trip;
    trip.radiusM = 200;
    trip.refS = 600;
    for (int s = 0; s <= 900; ++s)
        trip.trueDistanceM.push_back(s < 200 ? 3000 - 10.0 * s
                                             : std::max(0.0, 1000 - 2.0 * (s - 200)));
    // Between 200 and 600 s the distance only falls.
    struct Case {
        std::optional<double> at;
        ArrivalScore expected;
    } cases[] = {
        {std::nullopt, ArrivalScore::Missed}, {650, ArrivalScore::Late},
        {661, ArrivalScore::Missed},          {600, ArrivalScore::OnTime},
        {300, ArrivalScore::OnTime},          {299, ArrivalScore::False},
        {100, ArrivalScore::False},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrivalScoring::score(trip, c.at, 60), c.expected) << c.at.value_or(-1);
    // A longer lead widens the window by as much.
    EXPECT_EQ(ArrivalScoring::score(trip, 299.0, 120), ArrivalScore::OnTime);
    // A wrong pass: the traveller goes away by more than a radius after the alarm.
    trip.trueDistanceM[450] = 1500;
    EXPECT_EQ(ArrivalScoring::score(trip, 400.0, 60), ArrivalScore::False);
    trip.wanted = false;
    EXPECT_EQ(ArrivalScoring::score(trip, std::nullopt, 60), ArrivalScore::Silent);
    EXPECT_EQ(ArrivalScoring::score(trip, 599.0, 60), ArrivalScore::False);
}

}  // namespace
