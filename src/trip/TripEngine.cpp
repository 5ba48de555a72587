#include "trip/TripEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/DebugLog.h"
#include "trip/TripGeometry.h"

namespace {

QString where(const GeoPoint& p) {
    return QStringLiteral("%1,%2").arg(p.lat(), 0, 'f', 7).arg(p.lng(), 0, 'f', 7);
}

QString metres(double m) {
    return QString::number(std::llround(m)) + QStringLiteral(" m");
}

}  // namespace

TripEngine::TripEngine(ArrivalRule rule, double timeScale) : rule_(rule) {
    setTimeScale(timeScale);
}

void TripEngine::setLeadSeconds(int seconds) {
    leadSeconds_ = std::clamp(seconds, 0, kMaxLeadSeconds);
}

void TripEngine::setTimeScale(double scale) {
    scale_ = std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

double TripEngine::passedMargin(double radiusM, double accuracyM) {
    // Twice the accuracy covers most of a fix's error; a quarter of the radius
    // keeps a line that swings by at one and a half radii from ringing.
    return std::min(2.0 * accuracyM, radiusM / 4.0);
}

std::optional<double> TripEngine::trustedDistanceM() const {
    if (trustedDistance_ < 0) return std::nullopt;
    return trustedDistance_;
}

qint64 TripEngine::scaled(qint64 fromMs, qint64 toMs) const {
    return std::llround(double(toMs - fromMs) * scale_);
}

double TripEngine::accuracyOf(const Stamped& s) const {
    return s.report.accuracyM.value_or(kAssumedAccuracyM);
}

double TripEngine::impliedSpeed(const Stamped& from, const Stamped& to) const {
    // Either fix may lie anywhere within its accuracy: only the distance
    // beyond both can be motion.
    const double moved =
        distanceMetres(from.report.point, to.report.point) - accuracyOf(from) - accuracyOf(to);
    if (moved <= 0) return 0;
    const qint64 dt = scaled(from.atMs, to.atMs);
    if (dt <= 0) return std::numeric_limits<double>::infinity();
    return moved * 1000.0 / double(dt);
}

void TripEngine::report(const PositionReport& report, qint64 nowMs) {
    pending_.push_back({report, nowMs});
    latest_ = pending_.back();
}

void TripEngine::drop(const Stamped& s, const QString& why) const {
    qCInfo(lcTorvel).noquote() << "trip: dropped report" << where(s.report.point) << "-" << why;
}

void TripEngine::resetApproach() {
    firstDistance_.reset();
    closest_ = -1;
    closestAccuracy_ = kAssumedAccuracyM;
    trustedDistance_ = -1;
    previousTrustedDistance_ = -1;
}

void TripEngine::take(const Stamped& s, const GeoPoint& destination, double radiusM) {
    const double limit = std::max(radiusM, kMinTrustedAccuracyM);
    if (s.report.accuracyM && *s.report.accuracyM > limit) {
        drop(s, QStringLiteral("accuracy %1 is worse than %2")
                    .arg(metres(*s.report.accuracyM), metres(limit)));
        return;
    }
    if (!trusted_) {
        trust(s, destination, radiusM, false);
        return;
    }
    const double speed = impliedSpeed(*trusted_, s);
    if (speed <= kMaxSpeedMps) {
        if (suspect_)
            drop(*suspect_, QStringLiteral("the next report went on from the last trusted one"));
        suspect_.reset();
        trust(s, destination, radiusM, true);
        return;
    }
    if (suspect_ && impliedSpeed(*suspect_, s) <= kMaxSpeedMps) {
        // Two reports agree: the jump was real (or the old fix was the bad
        // one). The jump itself is no path travelled, so it joins no segment.
        qCInfo(lcTorvel).noquote() << "trip: report" << where(s.report.point)
                                   << "confirms the jump to" << where(suspect_->report.point);
        const Stamped jump = *suspect_;
        suspect_.reset();
        trust(jump, destination, radiusM, false);
        trust(s, destination, radiusM, true);
        return;
    }
    if (suspect_) drop(*suspect_, QStringLiteral("no later report confirmed it"));
    qCInfo(lcTorvel).noquote() << "trip: holding report" << where(s.report.point)
                               << "until another confirms it: it implies"
                               << (std::isfinite(speed) ? QString::number(std::llround(speed))
                                                        : QStringLiteral("unbounded"))
                               << "m/s since the last trusted report";
    suspect_ = s;
}

void TripEngine::trust(const Stamped& s, const GeoPoint& destination, double radiusM, bool joined) {
    const GeoPoint& p = s.report.point;
    const double distance = distanceMetres(p, destination);
    double nearest = distance;
    double nearestAccuracy = accuracyOf(s);
    if (joined && trusted_) {
        const TripGeometry::Approach approach =
            TripGeometry::closestApproach(trusted_->report.point, p, destination);
        if (approach.metres < nearest) {
            nearest = approach.metres;
            nearestAccuracy = std::max(accuracyOf(*trusted_), accuracyOf(s));
        }
    }
    updateMotion(s, joined && trusted_);
    if (nearest < radiusM) crossingAt_ = std::min(nearest, crossingAt_.value_or(nearest));
    if (!firstDistance_) firstDistance_ = distance;
    if (closest_ < 0 || nearest < closest_) {
        closest_ = nearest;
        closestAccuracy_ = nearestAccuracy;
    }
    previousTrustedDistance_ = trustedDistance_;
    trustedDistance_ = distance;
    trusted_ = s;
}

void TripEngine::updateMotion(const Stamped& s, bool joined) {
    if (!joined) recent_.clear();
    recent_.push_back(s);
    while (recent_.size() > 1 && scaled(recent_.front().atMs, s.atMs) > kMotionWindowMs)
        recent_.pop_front();
    if (s.report.speedMps) speedMps_ = *s.report.speedMps;
    if (recent_.size() < 2) return;
    const GeoPoint& p = s.report.point;
    const double baseline = std::max(kBaselineM, 5.0 * accuracyOf(s));
    // The most recent fix far enough back gives the direction and the pace.
    for (auto it = recent_.rbegin() + 1; it != recent_.rend(); ++it) {
        const double d = distanceMetres(it->report.point, p);
        if (d < baseline) continue;
        headingDeg_ = TripGeometry::bearingDegrees(it->report.point, p);
        const qint64 dt = scaled(it->atMs, s.atMs);
        if (!s.report.speedMps && dt > 0) speedMps_ = d * 1000.0 / double(dt);
        return;
    }
    // Nowhere near a baseline in the whole window: as good as standing still.
    const qint64 dt = scaled(recent_.front().atMs, s.atMs);
    if (!s.report.speedMps && dt > 0)
        speedMps_ = distanceMetres(recent_.front().report.point, p) * 1000.0 / double(dt);
}

TripVerdict TripEngine::check(qint64 nowMs, const GeoPoint& destination, double radiusM) {
    if (!destination_ || !(*destination_ == destination)) {
        destination_ = destination;
        resetApproach();
    }
    crossingAt_.reset();
    // The strict rule weighs no report: only the latest one counts.
    if (rule_ == ArrivalRule::Full)
        for (const Stamped& s : pending_) take(s, destination, radiusM);
    pending_.clear();

    TripVerdict verdict;
    if (trusted_) verdict.lastTrustedMs = trusted_->atMs;
    if (!latest_) return verdict;
    verdict.position = latest_->report.point;
    verdict.distanceM = distanceMetres(latest_->report.point, destination);

    // The landed rule reads the sample exactly as a single distance check
    // would, trusted or not: no rule may ring later than it.
    if (double(std::trunc(verdict.distanceM)) < radiusM) {
        verdict.state = TripVerdict::State::Arrived;
        verdict.reason = ArrivalReason::Radius;
        return verdict;
    }
    if (rule_ == ArrivalRule::Strict) return verdict;

    if (crossingAt_) {
        qCInfo(lcTorvel).noquote()
            << "trip: crossing: the path since the last check came within" << metres(*crossingAt_)
            << "of the destination (radius" << metres(radiusM) + QStringLiteral(")");
        verdict.state = TripVerdict::State::Arrived;
        verdict.reason = ArrivalReason::Crossing;
        return verdict;
    }
    if (passed(radiusM)) {
        verdict.state = TripVerdict::State::Arrived;
        verdict.reason = ArrivalReason::Passed;
        return verdict;
    }
    if (trusted_ && scaled(trusted_->atMs, nowMs) > kSignalLostMs)
        return lost(nowMs, destination, radiusM, verdict);
    return verdict;
}

bool TripEngine::passed(double radiusM) const {
    if (closest_ < 0 || !firstDistance_ || previousTrustedDistance_ < 0 || !trusted_) return false;
    const double margin = passedMargin(radiusM, closestAccuracy_);
    if (closest_ > radiusM + margin) return false;
    // Came closer first, and has now gone away by more than the fixes' error.
    const double away = std::max(margin, 2.0 * accuracyOf(*trusted_));
    if (*firstDistance_ - closest_ < away) return false;
    if (trustedDistance_ - closest_ < away || trustedDistance_ <= previousTrustedDistance_)
        return false;
    qCInfo(lcTorvel).noquote() << "trip: passed the stop: came within" << metres(closest_)
                               << "(radius" << metres(radiusM) << "+ margin"
                               << metres(margin) + QStringLiteral("), now")
                               << metres(trustedDistance_) << "and moving away";
    return true;
}

TripVerdict TripEngine::lost(qint64 nowMs, const GeoPoint& destination, double radiusM,
                             TripVerdict verdict) const {
    verdict.state = TripVerdict::State::NoPosition;
    verdict.signalLost = true;
    if (!speedMps_ || !headingDeg_ || *speedMps_ <= 0) return verdict;
    const qint64 elapsed = std::min(scaled(trusted_->atMs, nowMs), kMaxEstimateMs);
    const GeoPoint from = trusted_->report.point;
    const double travelledM = *speedMps_ * double(elapsed) / 1000.0;
    const GeoPoint estimate = destinationPoint(from, *headingDeg_, travelledM / 1000.0);
    verdict.position = estimate;
    verdict.distanceM = distanceMetres(estimate, destination);
    const TripGeometry::Approach approach =
        TripGeometry::closestApproach(from, estimate, destination);
    if (approach.metres >= radiusM) return verdict;
    qCInfo(lcTorvel).noquote() << "trip: estimate: no trusted report for"
                               << QString::number(elapsed / 1000) + QStringLiteral(" s;")
                               << "at the last good speed"
                               << QString::number(*speedMps_, 'f', 1) + QStringLiteral(" m/s")
                               << "and heading" << QString::number(std::llround(*headingDeg_))
                               << "the estimate reaches the circle: ringing on an estimate";
    verdict.state = TripVerdict::State::Arrived;
    verdict.reason = ArrivalReason::Estimate;
    return verdict;
}
