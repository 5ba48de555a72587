/*
 * Sorts position reports into refused, trusted and held ones. Each report is first tested on its
 * own, then by the speed it implies from the last trusted fix, against a limit drawn from reported
 * speeds or the recent path. One that fits extends that path; one that does not waits as a
 * possible jump until later reports continue from it for long enough, and then the whole run
 * replaces the path. The path so far decides what is accepted next, so the order of calls matters.
 */
#include "trip/FixTrust.h"

#include <algorithm>
#include <cmath>

#include "core/DebugLog.h"
#include "trip/TripLogText.h"

namespace {

using TripLogText::metres;
using TripLogText::where;

constexpr double kRecentSeconds = 60.0;

void drop(const GeoPoint& p, const QString& why) {
    qCInfo(lcTorvel).noquote() << "trip: dropped report" << where(p) << "-" << why;
}

// Either fix may lie anywhere within its accuracy: only the distance beyond
// both can be motion.
double impliedSpeed(const TrustedFix& from, const TrustedFix& to) {
    // Two fixes 100 m apart, each accurate to 20 m, show only 60 m of motion; 10 s apart, that is
    // 6 m/s.
    const double moved = distanceMetres(from.point, to.point) - from.accuracyM - to.accuracyM;
    if (moved <= 0) return 0;
    const double dt = to.trackS - from.trackS;
    // Infinity exceeds any limit, so a clear move in no time is never taken as following.
    if (dt <= 0) return std::numeric_limits<double>::infinity();
    return moved / dt;
}

}  // namespace

double FixTrust::accuracyOf(const PositionReport& report) {
    return report.accuracyM.value_or(kAssumedAccuracyM);
}

QString FixTrust::refusal(const PositionReport& report, double radiusM) {
    if (report.accuracyM) {
        const double a = *report.accuracyM;
        // NaN has to be caught here, because the comparison with the limit below would be false
        // for it.
        if (!std::isfinite(a) || a < 0)
            return QStringLiteral("its accuracy %1 is not a distance").arg(a);
        // A radius of 500 m admits accuracies up to 500 m, but a radius of 50 m still admits 100
        // m.
        const double limit = std::max(radiusM, kMinTrustedAccuracyM);
        if (a > limit)
            return QStringLiteral("accuracy %1 is worse than %2").arg(metres(a), metres(limit));
    }
    // Exactly on (0,0): what a receiver or a service sends before it knows.
    if (report.point.lat() == 0.0 && report.point.lng() == 0.0)
        return QStringLiteral("it lies on (0,0), where receivers report nothing known");
    return {};
}

// Adds up the legs instead of measuring end to end, so a winding path keeps its full speed.
std::optional<double> FixTrust::recentSpeedMps() const {
    if (recent_.size() < 2) return std::nullopt;
    const double dt = recent_.back().trackS - recent_.front().trackS;
    if (dt <= 0) return std::nullopt;
    double path = 0;
    for (size_t i = 1; i < recent_.size(); ++i)
        path += distanceMetres(recent_[i - 1].point, recent_[i].point);
    return path / dt;
}

// Empty for a lone held fix, which leaves its first follower the general maximum unless a speed is
// reported.
std::optional<double> FixTrust::heldSpeedMps() const {
    if (held_.size() < 2) return std::nullopt;
    return impliedSpeed(held_.front(), held_.back());
}

double FixTrust::speedLimit(const TrustedFix& from, const TrustedFix& to,
                            std::optional<double> travelled) {
    // The source's own speed, measured from the carrier's Doppler shift, is
    // the best witness of how far it can have gone; without one, what the
    // path before travelled, which one bad fix cannot raise much, and what a
    // vehicle could have gained since.
    if (from.speedMps || to.speedMps) {
        // The faster of the two reports counts, a missing one as 0: 20 m/s allows 1.5 * 20 + 5 =
        // 35 m/s.
        const double known = std::max(from.speedMps.value_or(0), to.speedMps.value_or(0));
        return std::min(kMaxSpeedMps, kSpeedFactor * known + kSpeedSlackMps);
    }
    if (!travelled) return kMaxSpeedMps;
    const double dt = std::max(0.0, to.trackS - from.trackS);
    // A path travelled at 10 m/s, followed by a 10 s gap, allows 15 + 5 + 10 = 30 m/s.
    return std::min(kMaxSpeedMps,
                    kSpeedFactor * *travelled + kSpeedSlackMps + kAccelerationMps2 * dt);
}

bool FixTrust::follows(const TrustedFix& from, const TrustedFix& to,
                       std::optional<double> travelled) {
    return impliedSpeed(from, to) <= speedLimit(from, to, travelled);
}

void FixTrust::remember(const TrustedFix& fix, bool joined) {
    if (!joined) recent_.clear();
    recent_.push_back(fix);
    // Two fixes stay however old, so a speed can still be told after a long silence.
    while (recent_.size() > 2 && fix.trackS - recent_.front().trackS > kRecentSeconds)
        recent_.pop_front();
}

std::vector<FixTrust::Accepted> FixTrust::take(const PositionReport& report, qint64 atMs,
                                               double trackS, double radiusM) {
    std::vector<Accepted> accepted;
    const QString refused = refusal(report, radiusM);
    if (!refused.isEmpty()) {
        drop(report.point, refused);
        // A refused report leaves the path and any held jump as they were.
        return accepted;
    }
    const TrustedFix fix{report.point, accuracyOf(report), report.speedMps, trackS, atMs};
    // The very first fix has nothing to be compared with and is trusted at once.
    if (recent_.empty() || follows(recent_.back(), fix, recentSpeedMps())) {
        if (!held_.empty())
            drop(held_.front().point,
                 QStringLiteral("the next report went on from the last trusted one"));
        held_.clear();
        // Whether it joins must be read before remember() adds the fix, after which the path is
        // never empty.
        accepted.push_back({fix, !recent_.empty()});
        remember(fix, !recent_.empty());
        return accepted;
    }
    if (!held_.empty() && follows(held_.back(), fix, heldSpeedMps())) {
        held_.push_back(fix);
        // Held fixes at 0, 4 and 9 s release nothing; one at 10 s releases them all, oldest first.
        if (fix.trackS - held_.front().trackS < kConfirmSeconds) return accepted;
        // Reports have gone on from the jump for long enough: it was real (or
        // the old fix was the bad one). The jump itself is no path travelled.
        qCInfo(lcTorvel).noquote() << "trip: report" << where(fix.point) << "confirms the jump to"
                                   << where(held_.front().point);
        for (size_t i = 0; i < held_.size(); ++i) {
            accepted.push_back({held_[i], i > 0});
            // The first held fix clears the old path, so the jump's length never enters the recent
            // speed.
            remember(held_[i], i > 0);
        }
        held_.clear();
        return accepted;
    }
    if (!held_.empty()) drop(held_.front().point, QStringLiteral("no later report confirmed it"));
    const double speed = impliedSpeed(recent_.back(), fix);
    qCInfo(lcTorvel).noquote() << "trip: holding report" << where(fix.point)
                               << "until others confirm it: it implies"
                               << (std::isfinite(speed) ? QString::number(std::llround(speed))
                                                        : QStringLiteral("unbounded"))
                               << "m/s since the last trusted report, more than"
                               << QString::number(std::llround(
                                      speedLimit(recent_.back(), fix, recentSpeedMps())))
                               << "m/s";
    // This fix fits neither the path nor the held run, so it replaces that run and confirmation
    // starts over from it.
    held_.assign(1, fix);
    return accepted;
}
