#pragma once
// Runs a recorded track through a TripEngine on virtual time, as the Check
// screen runs it with the track replayed: the program's own replay sensor
// plays the fixes on the rehearsal's Scheduler at their moments for the speed
// factor, ahead of a check due at the same moment, the engine is asked at
// every 5 s check, and the first alarm ends the run. Used by torvel-rehearse, the
// corpus tests and bench/arrival. A plain function of its inputs: it owns its
// own Scheduler and engine for the length of run().
#include <QList>
#include <QtGlobal>
#include <optional>

#include "map/geometry/GeoPoint.h"
#include "map/position/TrackFix.h"
#include "trip/ArrivalRule.h"
#include "trip/TripEngine.h"

struct RehearsalSetup {
    // The radii Options offers, and so the only ones a rehearsal takes.
    static constexpr double kMinRadiusM = 50;
    static constexpr double kMaxRadiusM = 10000;

    GeoPoint destination;
    double radiusM = 500;
    ArrivalRule rule = ArrivalRule::Full;
    // The replay's speed factor: the checks fall every 5 s times this of track time.
    double speedFactor = 1.0;
    // Scheduler time from the first fix to the first check, in (0, checkMs]:
    // in the program the check timer starts a little before the sensor, and
    // torvel --replay-phase sets it.
    qint64 firstCheckMs = 5000;
    qint64 checkMs = 5000;
    // The full rule's lead before the predicted arrival (TripEngine::setLeadSeconds).
    int leadSeconds = TripEngine::kDefaultLeadSeconds;
};

struct RehearsalAlarm {
    double trackSeconds = 0;  // from the first fix
    ArrivalReason reason = ArrivalReason::Radius;
    double distanceM = 0;  // of the position the engine rang at
    GeoPoint position;
};

struct RehearsalResult {
    // The track's own closest approach to the destination, along its segments.
    double closestM = -1;
    double closestTrackSeconds = 0;
    std::optional<RehearsalAlarm> alarm;
    // Checks that found the signal lost (those of a skipped gap not counted).
    int lostChecks = 0;
};

// The same track at several phases of the checks against it.
struct PhaseSummary {
    int phases = 0;
    int rings = 0;
    // Track seconds of the earliest and the latest alarm, when one rang.
    double earliestSeconds = 0;
    double latestSeconds = 0;
};

namespace TripRehearsal {

// The moment of each fix in track milliseconds from the first, as the replay
// sensor plays them at speed 1.
QList<qint64> trackTimes(const QList<TrackFix>& fixes);

RehearsalResult run(const QList<TrackFix>& fixes, const RehearsalSetup& setup);

// run() with the first check at k * checkMs / phases after the first fix, for
// k = 0 .. phases - 1 (0 standing for a whole period); setup.firstCheckMs is
// not used.
PhaseSummary runPhases(const QList<TrackFix>& fixes, RehearsalSetup setup, int phases);

}  // namespace TripRehearsal
