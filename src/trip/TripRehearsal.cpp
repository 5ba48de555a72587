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
                // Time is interpolated along the segment: a fraction of 0.25 between fixes at
                // 10000 and 20000 ms gives 12500 ms.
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
    const qint64 checkMs = std::max<qint64>(1, setup.checkMs);
    const qint64 firstCheckMs = std::clamp<qint64>(setup.firstCheckMs, 1, checkMs);
    // The program's own replay: its schedule, its fixes ahead of a check due
    // at the same moment, and its first fix firstCheckMs before a tick of the
    // check timer that starts at 0.
    ReplayPositionSensor sensor(fixes, speed);
    sensor.setScheduler(scheduler);
    sensor.alignFirstFix(int(checkMs), int(firstCheckMs));
    sensor.onReport = [&engine, &scheduler](const PositionReport& report) {
        engine.report(report, scheduler.now());
    };
    const qint64 firstFixAt = checkMs - firstCheckMs;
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
    sensor.start();
    // Once the estimate has stopped growing, a check without a new report
    // answers what the one before did: a gap of hours or years in a track is
    // skipped in one step, on the checks' own phase.
    const QList<qint64> offsets = ReplayPositionSensor::schedule(fixes, speed);
    const qint64 settledMs =
        std::llround(double(TripEngine::kMaxSignalLostMs + TripEngine::kMaxEstimateMs) / speed) +
        checkMs;
    // Past the last fix the estimate may still ring, for as long as it grows.
    const qint64 end = firstFixAt + offsets.back() + settledMs + checkMs;
    while (checks.running() && scheduler.now() < end) {
        scheduler.advance(checkMs);
        if (!checks.running()) continue;
        const auto next =
            std::upper_bound(offsets.cbegin(), offsets.cend(), scheduler.now() - firstFixAt);
        if (next == offsets.cbegin() || next == offsets.cend()) continue;
        const qint64 lastAt = firstFixAt + *(next - 1);
        const qint64 nextAt = firstFixAt + *next;
        const qint64 periods = (nextAt - scheduler.now()) / checkMs - 1;
        if (scheduler.now() - lastAt < settledMs || periods < 1) continue;
        checks.stop();
        scheduler.advance(periods * checkMs);
        checks.start();
    }
    return result;
}

PhaseSummary runPhases(const QList<TrackFix>& fixes, RehearsalSetup setup, int phases) {
    PhaseSummary summary;
    summary.phases = std::max(1, phases);
    const qint64 checkMs = std::max<qint64>(1, setup.checkMs);
    for (int k = 0; k < summary.phases; ++k) {
        // A check at the first fix's own moment is the one a whole period later.
        const qint64 offset = qint64(k) * checkMs / summary.phases;
        setup.firstCheckMs = offset > 0 ? offset : checkMs;
        const RehearsalResult r = run(fixes, setup);
        if (!r.alarm) continue;
        const double at = r.alarm->trackSeconds;
        summary.earliestSeconds = summary.rings ? std::min(summary.earliestSeconds, at) : at;
        summary.latestSeconds = summary.rings ? std::max(summary.latestSeconds, at) : at;
        ++summary.rings;
    }
    return summary;
}

}  // namespace TripRehearsal
