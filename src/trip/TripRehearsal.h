#pragma once
// Runs a recorded track through a TripEngine on virtual time, as the Check
// screen would run it with the track replayed: the fixes arrive at the replay
// sensor's moments for the speed factor, the engine is asked at every 5 s
// check, and the first alarm ends the run. Used by torvel-rehearse, the
// corpus tests and bench/arrival. A plain function of its inputs: it owns its
// own Scheduler and engine for the length of run().
#include <QList>
#include <QtGlobal>
#include <optional>

#include "map/geometry/GeoPoint.h"
#include "map/position/TrackFix.h"
#include "trip/ArrivalRule.h"

struct RehearsalSetup {
    GeoPoint destination;
    double radiusM = 500;
    ArrivalRule rule = ArrivalRule::Full;
    // The replay's speed factor: the checks fall every 5 s times this of track time.
    double speedFactor = 1.0;
    // Scheduler time from the first fix to the first check, in (0, checkMs]:
    // in the program the check timer starts a little before the sensor.
    qint64 firstCheckMs = 5000;
    qint64 checkMs = 5000;
    // The full rule's lead before the predicted arrival (TripEngine::setLeadSeconds).
    int leadSeconds = 60;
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

namespace TripRehearsal {

// The moment of each fix in track milliseconds from the first, as the replay
// sensor plays them at speed 1.
QList<qint64> trackTimes(const QList<TrackFix>& fixes);

RehearsalResult run(const QList<TrackFix>& fixes, const RehearsalSetup& setup);

}  // namespace TripRehearsal
