// Rehearsals that show why the full rule exists: the bundled demonstration
// ride replayed 30 times faster to Prato Centrale, and a destination half way
// between two fixes of a fast train. Each sweeps the phase of the checks
// against the fixes, since that phase is chance in the program.
#include <gtest/gtest.h>

#include <QFile>

#include "map/geocoding/Gazetteer.h"
#include "map/position/ReplayPositionSensor.h"
#include "trip/FixTrust.h"
#include "trip/TripRehearsal.h"

namespace {

std::vector<qint64> phases() {
    std::vector<qint64> all;
    for (qint64 ms = 250; ms <= 5000; ms += 250) all.push_back(ms);
    return all;
}

RehearsalResult rehearse(const QList<TrackFix>& fixes, const GeoPoint& to, double radius,
                         ArrivalRule rule, double speed, qint64 phase,
                         int lead = RehearsalSetup{}.leadSeconds) {
    RehearsalSetup setup;
    setup.leadSeconds = lead;
    setup.destination = to;
    setup.radiusM = radius;
    setup.rule = rule;
    setup.speedFactor = speed;
    setup.firstCheckMs = phase;
    return TripRehearsal::run(fixes, setup);
}

TEST(TripRehearsalTest, TheDemonstrationRideAtThirtyRingsAtPratoWhateverThePhase) {
    QFile file(QStringLiteral(TORVEL_ASSETS "/tracks/pistoia-firenze.gpx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Track track = ReplayPositionSensor::readTrack(file.readAll());
    ASSERT_FALSE(track.fixes.isEmpty());
    Gazetteer gazetteer;
    ASSERT_TRUE(gazetteer.loadDirectory(QStringLiteral(TORVEL_ASSETS "/data")));
    const QList<GeocodeResult> found = gazetteer.search(QStringLiteral("Prato Centrale"));
    ASSERT_FALSE(found.isEmpty());
    const GeoPoint prato = found.first().point;

    int strictRang = 0;
    for (qint64 phase : phases()) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        const RehearsalResult full =
            rehearse(track.fixes, prato, 500, ArrivalRule::Full, 30, phase);
        ASSERT_TRUE(full.alarm.has_value());
        EXPECT_LT(full.closestM, 500);
        // Within a check's 150 s of track time of the closest approach, or of
        // a lead before it.
        EXPECT_LE(full.alarm->trackSeconds, full.closestTrackSeconds + 150);
        EXPECT_GE(full.alarm->trackSeconds, full.closestTrackSeconds - 150 - 60);
        const RehearsalResult strict =
            rehearse(track.fixes, prato, 500, ArrivalRule::Strict, 30, phase);
        if (strict.alarm) {
            ++strictRang;
            EXPECT_LT(strict.alarm->distanceM, 500) << "only on a sample inside the circle";
            EXPECT_GE(strict.alarm->trackSeconds, full.alarm->trackSeconds);
        }
    }
    // 90 s inside the circle against checks 150 s of track apart.
    EXPECT_GT(strictRang, 0);
    EXPECT_LT(strictRang, int(phases().size()));
}

TEST(TripRehearsalTest, ADestinationBetweenTwoFixesAtFullSpeedRingsOnlyUnderTheFullRule) {
    // 300 km/h with a fix every 5 s: 417 m apart; the destination half way
    // between two of them on the line, the radius below half the spacing.
    const GeoPoint start(43.7, 11.0);
    const double step = 83.3 * 5;
    QList<TrackFix> fixes;
    for (int i = 0; i < 60; ++i) {
        const GeoPoint p = destinationPoint(start, 90, i * step / 1000.0);
        fixes.append({p.lat(), p.lng(), 1700000000000 + i * 5000, {}, {}});
    }
    const GeoPoint destination = destinationPoint(start, 90, 30.5 * step / 1000.0);
    for (double radius : {50.0, 150.0, 200.0}) {
        for (qint64 phase : phases()) {
            SCOPED_TRACE("radius " + std::to_string(radius) + ", phase " + std::to_string(phase));
            EXPECT_FALSE(rehearse(fixes, destination, radius, ArrivalRule::Strict, 1, phase).alarm);
            const RehearsalResult full =
                rehearse(fixes, destination, radius, ArrivalRule::Full, 1, phase, 0);
            ASSERT_TRUE(full.alarm.has_value());
            EXPECT_EQ(full.alarm->reason, ArrivalReason::Crossing);
            EXPECT_NEAR(full.alarm->trackSeconds, 152.5, 7.5);
            // With a minute's lead, at the first check that sees the circle a
            // minute or less ahead.
            const RehearsalResult lead =
                rehearse(fixes, destination, radius, ArrivalRule::Full, 1, phase, 60);
            ASSERT_TRUE(lead.alarm.has_value());
            EXPECT_EQ(lead.alarm->reason, ArrivalReason::Lead);
            const double circleAt = 152.5 - radius / 83.3;
            EXPECT_LE(lead.alarm->trackSeconds, circleAt - 55);
            EXPECT_GE(lead.alarm->trackSeconds, circleAt - 60 - 5);
        }
    }
}

}  // namespace

namespace {

// A receiver's log may hold a gap of years (a clock reset, two logs joined):
// the rehearsal goes over it, as the replay does (a step of more than a day
// plays as an untimed one), and still hears the fixes after it.
TEST(TripRehearsalGapTest, AGapOfYearsIsCrossedAndTheFixesAfterItCount) {
    const GeoPoint stop(43.8, 11.1);
    QList<TrackFix> fixes;
    const qint64 t0 = 1700000000000;
    // Eastward, 5 km north of the stop: the estimate in the gap passes it by.
    const GeoPoint north = destinationPoint(stop, 0, 5.0);
    for (int i = 0; i < 10; ++i) {
        const GeoPoint p = destinationPoint(north, 90, 0.02 * i);
        fixes.append({p.lat(), p.lng(), t0 + i * 1000, {}, {}});
    }
    const qint64 years = 10LL * 365 * 24 * 3600 * 1000;
    // At rest 100 m from the stop, long enough to confirm the jump there.
    const GeoPoint near = destinationPoint(stop, 0, 0.1);
    for (int i = 0; i < 16; ++i)
        fixes.append({near.lat(), near.lng(), t0 + years + i * 1000, {}, {}});
    for (ArrivalRule rule : {ArrivalRule::Strict, ArrivalRule::Full}) {
        RehearsalSetup setup;
        setup.destination = stop;
        setup.rule = rule;
        const RehearsalResult r = TripRehearsal::run(fixes, setup);
        ASSERT_TRUE(r.alarm.has_value());
        EXPECT_EQ(r.alarm->reason, ArrivalReason::Radius);
        const double afterGap = double(TripRehearsal::trackTimes(fixes).at(10)) / 1000.0;
        EXPECT_LT(afterGap, 60.0) << "the gap was replayed as years";
        EXPECT_GE(r.alarm->trackSeconds, afterGap);
        EXPECT_LE(r.alarm->trackSeconds,
                  afterGap + (rule == ArrivalRule::Full ? FixTrust::kConfirmSeconds : 0) + 5);
    }
}

// A fix inside the circle due on the very millisecond of a check: the check
// weighs it and rings then, as the program's check does, not 5 s later.
TEST(TripRehearsalTest, AFixDueWithACheckIsWeighedByThatCheck) {
    const GeoPoint to(43.8, 11.1);
    const auto fix = [](double lon, qint64 timeMs) {
        return TrackFix{.latitude = 43.8,
                        .longitude = lon,
                        .timeMs = timeMs,
                        .accuracyM = 5.0,
                        .speedMps = 10.0};
    };
    const qint64 t0 = 1714557600000;
    // A bus at about 13 m/s with a fix a minute, the second one 40 m out.
    const QList<TrackFix> fixes{fix(11.09, t0), fix(11.0995, t0 + 60000),
                                fix(11.1005, t0 + 120000)};
    for (const ArrivalRule rule : {ArrivalRule::Strict, ArrivalRule::Full}) {
        SCOPED_TRACE(arrivalRuleName(rule).toStdString());
        const RehearsalResult r = rehearse(fixes, to, 50, rule, 1.0, 5000);
        ASSERT_TRUE(r.alarm.has_value());
        EXPECT_EQ(r.alarm->trackSeconds, 60.0);
        EXPECT_EQ(r.alarm->reason, ArrivalReason::Radius);
    }
}

}  // namespace
