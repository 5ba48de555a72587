#include "trip/UpdateIntervalPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/DebugLog.h"
#include "trip/TripEngine.h"
#include "trip/TripLogText.h"
#include "trip/TripVerdict.h"

// Fixes at the near pace: one late fix must not yet count as a lost signal.
static_assert(UpdateIntervalPolicy::kNearMs * TripEngine::kMissedIntervals <=
              TripEngine::kMinSignalLostMs);

namespace {

using TripLogText::metres;

QString seconds(qint64 ms) {
    return QString::number(double(ms) / 1000.0, 'g', 4) + QStringLiteral(" s");
}

}  // namespace

UpdateIntervalPolicy::Decision UpdateIntervalPolicy::decide(double distanceM, double radiusM,
                                                            std::optional<double> speedMps,
                                                            ArrivalRule rule) {
    if (rule == ArrivalRule::Strict) return {kNearMs, QStringLiteral("the strict rule")};
    if (!speedMps || !std::isfinite(*speedMps) || *speedMps < 0)
        return {kNearMs, QStringLiteral("no speed known yet")};
    const double toCircleM = distanceM - radiusM;
    if (!(toCircleM >= kLastStretchM))
        return {kNearMs, toCircleM > 0 ? metres(toCircleM) + QStringLiteral(" from the circle")
                                       : QStringLiteral("at the circle")};
    const double speed = *speedMps;
    const double timeLeftMs =
        speed > 0 ? toCircleM / speed * 1000.0 : std::numeric_limits<double>::infinity();
    const QString pace = speed > 0 ? QString::number(std::llround(timeLeftMs / 1000.0)) +
                                         QStringLiteral(" s to the circle at ") +
                                         QString::number(speed, 'f', 1) + QStringLiteral(" m/s")
                                   : QStringLiteral("standing still ") + metres(toCircleM) +
                                         QStringLiteral(" from the circle");
    bool held = false;
    for (const Step& step : kSteps) {
        if (!(timeLeftMs > double(step.timeLeftMs))) continue;
        // More than a radius between two fixes and a pass through the edge of
        // the circle could fall between them with neither fix inside it and
        // the straight line joining them missing the bend.
        if (speed * double(step.intervalMs) / 1000.0 > radiusM) {
            held = true;
            continue;
        }
        if (!held) return {step.intervalMs, pace};
        return {step.intervalMs, pace + QStringLiteral(", held so that at most the radius (") +
                                     metres(radiusM) + QStringLiteral(") passes between fixes")};
    }
    if (held)
        return {kNearMs, pace + QStringLiteral(": the radius (") + metres(radiusM) +
                             QStringLiteral(") passes in less than any longer interval")};
    return {kNearMs, pace};
}

UpdateIntervalPolicy::UpdateIntervalPolicy(int landedMs)
    : landedMs_(landedMs), sourceMs_(landedMs) {}

int UpdateIntervalPolicy::follow(const TripEngine& engine, const TripVerdict& verdict,
                                 double radiusM, qint64 nowMs) {
    const double scale = engine.timeScale();
    if (engine.rule() == ArrivalRule::Strict) return rest(QStringLiteral("the strict rule"));
    if (verdict.signalLost) return change(kNearMs, scale, QStringLiteral("the signal is lost"));
    const std::optional<double> trustedM = engine.trustedDistanceM();
    if (!verdict.lastTrustedMs || !trustedM)
        return change(kNearMs, scale, QStringLiteral("no trusted position yet"));
    // A fix that should have come and has not: the source may be struggling,
    // and the engine's limit for a lost signal is near; ask at the check's pace.
    const qint64 sinceMs = std::llround(double(nowMs - *verdict.lastTrustedMs) * scale);
    if (sinceMs > trackMs_ + kNearMs)
        return change(kNearMs, scale,
                      QStringLiteral("no trusted fix for ") + seconds(sinceMs) +
                          QStringLiteral(", asked every ") + seconds(trackMs_));
    // An untrusted latest report may yet be confirmed: the nearer of the two.
    double distanceM =
        verdict.reportedDistanceM >= 0 ? std::min(*trustedM, verdict.reportedDistanceM) : *trustedM;
    const std::optional<double> speed = engine.speedMps();
    // The lead rings a lead's travel before the circle: the fixes must be
    // close together by then, as they are near the circle without one.
    if (speed && std::isfinite(*speed) && *speed > 0)
        distanceM = std::max(radiusM, distanceM - *speed * engine.leadSeconds());
    Decision decision = decide(distanceM, radiusM, speed, engine.rule());
    if (decision.intervalMs > trackMs_) {
        const Decision spare = decide(
            distanceM, radiusM, speed ? std::optional(*speed * kSpareSpeed) : speed, engine.rule());
        if (spare.intervalMs <= trackMs_) return change(trackMs_, scale, decision.why);
        decision = {spare.intervalMs, decision.why};
    }
    return change(decision.intervalMs, scale, decision.why);
}

int UpdateIntervalPolicy::rest(const QString& why) {
    trackMs_ = kNearMs;
    if (sourceMs_ != landedMs_) {
        qCInfo(lcTorvel).noquote() << "trip: position update interval" << sourceMs_ << "ms ->"
                                   << landedMs_ << "ms:" << why;
        sourceMs_ = landedMs_;
    }
    return sourceMs_;
}

int UpdateIntervalPolicy::change(qint64 trackMs, double scale, const QString& why) {
    trackMs_ = trackMs;
    // The engine judges a replay on the track's time: the source is asked for
    // the same gap on the track, which its own clock runs through faster.
    const int sourceMs = int(std::max<qint64>(1, std::llround(double(trackMs) / scale)));
    if (sourceMs == sourceMs_) return sourceMs_;
    QString because = why;
    if (scale != 1.0)
        because += QStringLiteral(" (%1 of the track, replayed %2 times faster)")
                       .arg(seconds(trackMs))
                       .arg(scale);
    qCInfo(lcTorvel).noquote() << "trip: position update interval" << sourceMs_ << "ms ->"
                               << sourceMs << "ms:" << because;
    sourceMs_ = sourceMs;
    return sourceMs_;
}
