#include "trip/TripRehearsal.h"

#include <algorithm>
#include <cmath>

#include "map/position/ReplayPositionSensor.h"
#include "stage/Scheduler.h"
#include "stage/Timer.h"
#include "trip/TripEngine.h"
#include "trip/TripGeometry.h"

namespace TripRehearsal {

QList<qint64> trackTimes(const QList<TrackFix>& fixes) {
    return ReplayPositionSensor::schedule(fixes, 1.0);
}

namespace {

void closestApproach(const QList<TrackFix>& fixes, const QList<qint64>& times,
                     const GeoPoint& destination, RehearsalResult& result) {
    for (qsizetype i = 0; i < fixes.size(); ++i) {
        const GeoPoint b(fixes[i].latitude, fixes[i].longitude);
        double metres = distanceMetres(b, destination);
        double atMs = double(times[i]);
        if (i > 0) {
            const GeoPoint a(fixes[i - 1].latitude, fixes[i - 1].longitude);
            const TripGeometry::Approach approach =
                TripGeometry::closestApproach(a, b, destination);
            if (approach.metres < metres) {
                metres = approach.metres;
                atMs = double(times[i - 1]) + approach.fraction * double(times[i] - times[i - 1]);
            }
        }
        if (result.closestM < 0 || metres < result.closestM) {
            result.closestM = metres;
            result.closestTrackSeconds = atMs / 1000.0;
        }
    }
}

}  // namespace

RehearsalResult run(const QList<TrackFix>& fixes, const RehearsalSetup& setup) {
    RehearsalResult result;
    if (fixes.isEmpty()) return result;
    const double speed =
        std::isfinite(setup.speedFactor) && setup.speedFactor > 0 ? setup.speedFactor : 1.0;
    closestApproach(fixes, trackTimes(fixes), setup.destination, result);

    Scheduler scheduler;
    TripEngine engine(setup.rule, speed);
    engine.setLeadSeconds(setup.leadSeconds);
    // The check timer starts at 0; the first fix comes firstCheckMs before its first tick.
    const qint64 checkMs = std::max<qint64>(1, setup.checkMs);
    const qint64 firstFixAt = checkMs - std::clamp<qint64>(setup.firstCheckMs, 1, checkMs);
    const QList<qint64> offsets = ReplayPositionSensor::schedule(fixes, speed);
    qsizetype delivered = 0;
    for (qsizetype i = 0; i < fixes.size(); ++i) {
        const TrackFix fix = fixes[i];
        scheduler.schedule(firstFixAt + offsets[i], [&engine, &scheduler, &delivered, fix] {
            engine.report({GeoPoint(fix.latitude, fix.longitude), fix.accuracyM, fix.speedMps},
                          scheduler.now());
            ++delivered;
        });
    }
    Timer checks(scheduler, int(checkMs));
    checks.onTick = [&] {
        const TripVerdict verdict = engine.check(scheduler.now(), setup.destination, setup.radiusM);
        if (verdict.signalLost) ++result.lostChecks;
        if (!verdict.arrived()) return;
        checks.stop();
        result.alarm =
            RehearsalAlarm{double(scheduler.now() - firstFixAt) * speed / 1000.0, *verdict.reason,
                           verdict.distanceM, verdict.position.value_or(setup.destination)};
    };
    checks.start();
    // Once the estimate has stopped growing, a check without a new report
    // answers what the one before did: a gap of hours or years in a track is
    // skipped in one step, on the checks' own phase.
    const qint64 settledMs =
        std::llround(double(TripEngine::kMaxSignalLostMs + TripEngine::kMaxEstimateMs) / speed) +
        checkMs;
    // Past the last fix the estimate may still ring, for as long as it grows.
    const qint64 end = firstFixAt + offsets.back() + settledMs + checkMs;
    while (checks.running() && scheduler.now() < end) {
        scheduler.advance(checkMs);
        if (!checks.running() || delivered == 0 || delivered >= fixes.size()) continue;
        const qint64 lastAt = firstFixAt + offsets[delivered - 1];
        const qint64 nextAt = firstFixAt + offsets[delivered];
        const qint64 periods = (nextAt - scheduler.now()) / checkMs - 1;
        if (scheduler.now() - lastAt < settledMs || periods < 1) continue;
        checks.stop();
        scheduler.advance(periods * checkMs);
        checks.start();
    }
    return result;
}

}  // namespace TripRehearsal
