#include "trip/TripEngine.h"

#include <algorithm>
#include <cmath>

#include "core/DebugLog.h"
#include "trip/TripGeometry.h"
#include "trip/TripLogText.h"

namespace {

using TripLogText::metres;
using TripLogText::perSecond;

// How many of the fit's standard deviations the course must clear inside the
// circle before the lead rings: a line that passes a radius and a quarter
// away must not look as if it arrives.
constexpr double kCourseSigmas = 2.0;
// The approach must stand out of the fit's noise by this much.
constexpr double kApproachSigmas = 3.0;
// Receding, for the passed rule: the distance has grown by more than this
// many accuracies since the closest approach.
constexpr double kAwayAccuracies = 2.0;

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
    return std::min(accuracyM, radiusM / 8.0);
}

std::optional<double> TripEngine::trustedDistanceM() const {
    if (trustedDistance_ < 0) return std::nullopt;
    return trustedDistance_;
}

std::optional<double> TripEngine::speedMps() const {
    if (trusted_ && trusted_->speedMps) return trusted_->speedMps;
    if (lastMotion_) return lastMotion_->speedMps;
    return trust_.recentSpeedMps();
}

double TripEngine::trackSeconds(qint64 atMs) const {
    return double(atMs - firstReportMs_.value_or(atMs)) * scale_ / 1000.0;
}

double TripEngine::fixSeconds(const Pending& p) {
    constexpr qint64 kDayMs = 24LL * 3600 * 1000;
    const double receipt = trackSeconds(p.atMs);
    double gap = receipt - lastReceiptS_;
    if (p.report.timeMs && lastFixTimeMs_ && *p.report.timeMs > *lastFixTimeMs_ &&
        *p.report.timeMs - *lastFixTimeMs_ <= kDayMs)
        gap = double(*p.report.timeMs - *lastFixTimeMs_) / 1000.0;
    const double s = lastFixS_ ? *lastFixS_ + std::max(0.0, gap) : receipt;
    lastFixS_ = s;
    lastReceiptS_ = receipt;
    if (p.report.timeMs) lastFixTimeMs_ = p.report.timeMs;
    return s;
}

void TripEngine::report(const PositionReport& report, qint64 nowMs) {
    if (!firstReportMs_) firstReportMs_ = nowMs;
    pending_.push_back({report, nowMs});
    latest_ = pending_.back();
}

void TripEngine::resetApproach(const GeoPoint& destination) {
    fit_ = std::make_unique<ApproachFit>(destination);
    lastMotion_.reset();
    lastApproach_.reset();
    journey_.clear();
    firstDistance_.reset();
    closest_ = -1;
    closestAccuracy_ = FixTrust::kAssumedAccuracyM;
    trustedDistance_ = trusted_ ? distanceMetres(trusted_->point, destination) : -1;
    // The fit starts again from the last trusted fix, on the new destination's plane.
    if (trusted_) fit_->add(*trusted_, false);
}

void TripEngine::trust(const TrustedFix& fix, bool joined, const GeoPoint& destination,
                       double radiusM) {
    const double distance = distanceMetres(fix.point, destination);
    double nearest = distance;
    double nearestAccuracy = fix.accuracyM;
    if (joined && trusted_) {
        const TripGeometry::Approach approach =
            TripGeometry::closestApproach(trusted_->point, fix.point, destination);
        if (approach.metres < nearest) {
            nearest = approach.metres;
            nearestAccuracy = std::max(trusted_->accuracyM, fix.accuracyM);
        }
        if (nearest < radiusM) crossingAt_ = std::min(nearest, crossingAt_.value_or(nearest));
    }
    if (!firstDistance_) firstDistance_ = distance;
    if (closest_ < 0 || nearest < closest_) {
        closest_ = nearest;
        closestAccuracy_ = nearestAccuracy;
    }
    trustedDistance_ = distance;
    trusted_ = fix;
    fit_->add(fix, joined);
    if (fit_->motion()) lastMotion_ = fit_->motion();
    if (lastMotion_ && approaching(*lastMotion_)) lastApproach_ = lastMotion_;
    if (!joined) journey_.clear();
    journey_.emplace_back(fix.trackS, distance);
    while (journey_.size() > 2 && fix.trackS - journey_.front().first > kJourneySeconds)
        journey_.pop_front();
    recentMs_.push_back(fix.atMs);
    while (recentMs_.size() > 2 && double(fix.atMs - recentMs_.front()) * scale_ > 60000.0)
        recentMs_.pop_front();
}

qint64 TripEngine::signalLostAfterMs() const {
    // The source's usual interval: the median gap between the trusted fixes
    // of the last minute, so that one slow fix does not set it.
    std::vector<double> gaps;
    for (size_t i = 1; i < recentMs_.size(); ++i)
        gaps.push_back(double(recentMs_[i] - recentMs_[i - 1]) * scale_);
    if (gaps.empty()) return std::max(kFirstSignalLostMs, requestedIntervalMs_ * kMissedIntervals);
    std::nth_element(gaps.begin(), gaps.begin() + long(gaps.size() / 2), gaps.end());
    const double usual = std::max(gaps[gaps.size() / 2], double(requestedIntervalMs_));
    return std::clamp(qint64(std::llround(usual * kMissedIntervals)), kMinSignalLostMs,
                      kMaxSignalLostMs);
}

TripVerdict TripEngine::check(qint64 nowMs, const GeoPoint& destination, double radiusM) {
    if (!destination_ || !(*destination_ == destination)) {
        destination_ = destination;
        resetApproach(destination);
    }
    crossingAt_.reset();
    if (lastCheckMs_)
        checkPeriodS_ = std::max(0.0, double(nowMs - *lastCheckMs_) * scale_ / 1000.0);
    lastCheckMs_ = nowMs;
    if (rule_ == ArrivalRule::Full)
        for (const Pending& p : pending_)
            for (const FixTrust::Accepted& a :
                 trust_.take(p.report, p.atMs, fixSeconds(p), radiusM))
                trust(a.fix, a.joined, destination, radiusM);
    pending_.clear();

    TripVerdict verdict;
    if (trusted_) verdict.lastTrustedMs = trusted_->atMs;
    if (latest_) verdict.reportedDistanceM = distanceMetres(latest_->report.point, destination);
    if (rule_ == ArrivalRule::Strict) return strict(destination, radiusM, verdict);
    if (!trusted_) {
        // Nothing trusted yet: the screen may show where the reports say the
        // traveller is, but no rule rings on them and no progress is measured
        // from them.
        if (latest_) {
            verdict.position = latest_->report.point;
            verdict.distanceM = distanceMetres(latest_->report.point, destination);
        }
        return verdict;
    }
    verdict.position = trusted_->point;
    verdict.distanceM = trustedDistance_;
    applyRules(nowMs, destination, radiusM, verdict);
    if (initialDistance_ < 0) initialDistance_ = verdict.distanceM;
    verdict.progress = initialDistance_ > 0 ? 1.0 - verdict.distanceM / initialDistance_ : 1.0;
    return verdict;
}

void TripEngine::applyRules(qint64 nowMs, const GeoPoint& destination, double radiusM,
                            TripVerdict& verdict) {
    auto arrive = [&verdict](ArrivalReason reason) {
        verdict.state = TripVerdict::State::Arrived;
        verdict.reason = reason;
    };
    if (double(std::trunc(trustedDistance_)) < radiusM) return arrive(ArrivalReason::Radius);
    if (crossingAt_) {
        qCInfo(lcTorvel).noquote()
            << "trip: crossing: the path since the last check came within" << metres(*crossingAt_)
            << "of the destination (radius" << metres(radiusM) + QStringLiteral(")");
        return arrive(ArrivalReason::Crossing);
    }
    if (passed(radiusM)) return arrive(ArrivalReason::Passed);
    if (double(nowMs - trusted_->atMs) * scale_ > double(signalLostAfterMs()))
        return lost(nowMs, destination, radiusM, verdict);
    if (leadRings(nowMs, radiusM, verdict)) arrive(ArrivalReason::Lead);
}

TripVerdict TripEngine::strict(const GeoPoint& destination, double radiusM, TripVerdict verdict) {
    if (!latest_) return verdict;
    verdict.position = latest_->report.point;
    verdict.distanceM = distanceMetres(latest_->report.point, destination);
    if (initialDistance_ < 0) initialDistance_ = verdict.distanceM;
    verdict.progress = initialDistance_ > 0 ? 1.0 - verdict.distanceM / initialDistance_ : 1.0;
    if (double(std::trunc(verdict.distanceM)) < radiusM) {
        verdict.state = TripVerdict::State::Arrived;
        verdict.reason = ArrivalReason::Radius;
    }
    return verdict;
}

bool TripEngine::passed(double radiusM) const {
    if (closest_ < 0 || !firstDistance_ || !fit_->motion()) return false;
    const double margin = passedMargin(radiusM, closestAccuracy_);
    if (closest_ > radiusM + margin) return false;
    const ApproachFit::Motion& m = *fit_->motion();
    // Came closer first, and has since gone away by more than the fixes' error,
    // over several fixes that all say so.
    const double away = std::max(margin, kAwayAccuracies * trusted_->accuracyM);
    if (*firstDistance_ - closest_ < away || trustedDistance_ - closest_ < away) return false;
    if (-m.approachMps < kMinApproachMps || -m.approachMps < kApproachSigmas * m.approachSigmaMps)
        return false;
    qCInfo(lcTorvel).noquote() << "trip: passed the stop: came within" << metres(closest_)
                               << "(radius" << metres(radiusM) << "+ margin"
                               << metres(margin) + QStringLiteral("), now")
                               << metres(trustedDistance_) << "and moving away at"
                               << perSecond(-m.approachMps);
    return true;
}

bool TripEngine::approaching(const ApproachFit::Motion& m) {
    return m.approachMps >= kMinApproachMps && m.speedMps >= kMinApproachMps &&
           m.approachMps >= kApproachSigmas * m.approachSigmaMps;
}

std::optional<double> TripEngine::estimateRate() const {
    // Only a traveller who was approaching when the fixes stopped, or had
    // halted no longer than a stop's dwell, is carried on.
    const bool moving =
        lastMotion_ && lastMotion_->trackS >= trusted_->trackS - 1e-6 && approaching(*lastMotion_);
    const bool dwelling =
        lastApproach_ && trusted_->trackS - lastApproach_->trackS <= kMaxDwellSeconds;
    if (!moving && !dwelling) return std::nullopt;
    // The pace of the last minutes, stops included, is what a line
    // underground keeps; the last approach rate when there is no such record.
    double rate = moving ? lastMotion_->approachMps : lastApproach_->approachMps;
    if (journey_.size() >= 2) {
        const double span = journey_.back().first - journey_.front().first;
        if (span >= kJourneySeconds / 2) {
            const double pace = (journey_.front().second - journey_.back().second) / span;
            if (pace >= kMinApproachMps) rate = pace;
        }
    }
    if (rate < kMinApproachMps) return std::nullopt;
    return rate;
}

bool TripEngine::leadRings(qint64 nowMs, double radiusM, TripVerdict& verdict) const {
    if (leadSeconds_ <= 0 || !fit_->motion()) return false;
    const ApproachFit::Motion& m = *fit_->motion();
    if (!approaching(m)) return false;
    const std::optional<double> toCircle = ApproachFit::secondsToCircle(m, radiusM, kCourseSigmas);
    if (!toCircle) return false;
    const double since = double(nowMs - trusted_->atMs) * scale_ / 1000.0;
    const double eta = *toCircle - since;
    // Half a check early at most: the next check would be further past the
    // lead's moment than this one is before it.
    if (eta - checkPeriodS_ / 2 > leadSeconds_) return false;
    qCInfo(lcTorvel).noquote() << "trip: lead: approaching at" << perSecond(m.approachMps) << "from"
                               << metres(verdict.distanceM)
                               << QStringLiteral(
                                      "; the course enters the circle in %1 s, within "
                                      "the lead of %2 s")
                                      .arg(std::max(0.0, eta), 0, 'f', 0)
                                      .arg(leadSeconds_);
    return true;
}

void TripEngine::lost(qint64 nowMs, const GeoPoint& destination, double radiusM,
                      TripVerdict& verdict) const {
    verdict.state = TripVerdict::State::NoPosition;
    verdict.signalLost = true;
    // The distance still to go shrinks at the journey's pace: a course's
    // heading would go astray on the first curve of a line underground.
    // Reports that keep coming, only untrusted, show the receiver alive among
    // reflections: it is given a minute before anything is estimated, as a
    // tunnel's silence is not.
    const qint64 sinceTrusted = qint64(double(nowMs - trusted_->atMs) * scale_);
    const qint64 sinceAny = qint64(double(nowMs - latest_->atMs) * scale_);
    if (sinceAny <= signalLostAfterMs() && sinceTrusted < kFirstSignalLostMs) return;
    const std::optional<double> pace = estimateRate();
    if (!pace) return;
    const double rate = *pace;
    const qint64 elapsedMs =
        std::min(qint64(std::llround(double(nowMs - trusted_->atMs) * scale_)), kMaxEstimateMs);
    const double estimate = std::max(0.0, trustedDistance_ - rate * double(elapsedMs) / 1000.0);
    verdict.distanceM = estimate;
    const double fraction =
        trustedDistance_ > 0 ? std::clamp(1.0 - estimate / trustedDistance_, 0.0, 1.0) : 1.0;
    verdict.position = destinationPoint(trusted_->point,
                                        TripGeometry::bearingDegrees(trusted_->point, destination),
                                        trustedDistance_ * fraction / 1000.0);
    if (estimate - radiusM > rate * leadSeconds_) return;
    qCInfo(lcTorvel).noquote() << "trip: estimate: no trusted report for"
                               << QString::number(elapsedMs / 1000) + QStringLiteral(" s;")
                               << "at the last approach rate" << perSecond(rate)
                               << "the estimated distance is" << metres(estimate)
                               << QStringLiteral("(radius %1, lead %2 s): ringing on an estimate")
                                      .arg(metres(radiusM))
                                      .arg(leadSeconds_);
    verdict.state = TripVerdict::State::Arrived;
    verdict.reason = ArrivalReason::Estimate;
}
