/*
 * Estimates how a traveller moves relative to a destination by fitting straight lines through the
 * recent fixes. Each add() refits at once and leaves the result in motion_, which stays empty
 * while the fixes are too few or span an unsuitable time. secondsToCircle() needs only such a
 * result: it extends the straight course to a circle around the destination.
 */
#include "trip/ApproachFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

struct Line {
    double slope = 0, at = 0, sigmaSlope = 0, residualSigma = 0;
};

// y = at + slope * (t - tEnd), with the slope's standard error.
template <typename Value>
Line fitLine(const std::deque<TrustedFix>& fixes, size_t from, double tEnd, Value value) {
    // Needs at least one fix from `from` on, since the means divide by n. Times 0, 10, 20 with
    // values 100, 80, 60 give means 10 and 80, stt 200 and sty -400, so the slope is -2 and the
    // value at tEnd 20 is 60.
    const size_t n = fixes.size() - from;
    double mt = 0, my = 0;
    for (size_t i = from; i < fixes.size(); ++i) mt += fixes[i].trackS, my += value(fixes[i]);
    mt /= double(n), my /= double(n);
    double stt = 0, sty = 0;
    for (size_t i = from; i < fixes.size(); ++i) {
        const double dt = fixes[i].trackS - mt;
        stt += dt * dt;
        sty += dt * (value(fixes[i]) - my);
    }
    Line line;
    line.slope = stt > 0 ? sty / stt : 0;
    line.at = my + line.slope * (tEnd - mt);
    double sse = 0;
    for (size_t i = from; i < fixes.size(); ++i) {
        const double r = value(fixes[i]) - (my + line.slope * (fixes[i].trackS - mt));
        sse += r * r;
    }
    // The line uses up two degrees of freedom; through two points it fits exactly and the scatter
    // says nothing.
    line.residualSigma = n > 2 ? std::sqrt(sse / double(n - 2)) : 0;
    line.sigmaSlope = stt > 0 ? line.residualSigma / std::sqrt(stt) : 0;
    return line;
}

}  // namespace

void ApproachFit::add(const TrustedFix& fix, bool joined) {
    // A fix that does not join the earlier ones starts a new run, so no line is fitted across the
    // break.
    if (!joined) fixes_.clear();
    fixes_.push_back(fix);
    // Keep what the widest window can use.
    while (fixes_.size() > size_t(kMinFixes) && fix.trackS - fixes_[1].trackS >= kMaxWindowSeconds)
        fixes_.pop_front();
    fit();
}

void ApproachFit::fit() {
    // Cleared first, so an early return leaves no motion instead of an outdated one.
    motion_.reset();
    if (fixes_.size() < size_t(kMinFixes)) return;
    const double tEnd = fixes_.back().trackS;
    // The fixes of the last kWindowSeconds, or the last kMinFixes if fewer.
    size_t from = fixes_.size() - size_t(kMinFixes);
    while (from > 0 && tEnd - fixes_[from - 1].trackS <= kWindowSeconds) --from;
    const double span = tEnd - fixes_[from].trackS;
    // Sparse fixes can stretch the window past kWindowSeconds, because kMinFixes are taken
    // whatever their age; hence the upper limit as well.
    if (span < kMinSpanSeconds || span > kMaxWindowSeconds) return;

    // Degrees of longitude shrink with latitude: at 60 degrees one is half as long as at the
    // equator.
    const double cosLat = std::cos(destination_.lat() * kDegree);
    auto east = [&](const TrustedFix& f) {
        return (f.point.lng() - destination_.lng()) * kDegree * cosLat * kEarthRadiusMetres;
    };
    auto north = [&](const TrustedFix& f) {
        return (f.point.lat() - destination_.lat()) * kDegree * kEarthRadiusMetres;
    };
    auto distance = [&](const TrustedFix& f) { return distanceMetres(f.point, destination_); };
    const Line ex = fitLine(fixes_, from, tEnd, east);
    const Line ny = fitLine(fixes_, from, tEnd, north);
    const Line d = fitLine(fixes_, from, tEnd, distance);

    Motion m;
    m.trackS = tEnd;
    m.fixes = int(fixes_.size() - from);
    m.spanS = span;
    m.x = ex.at, m.y = ny.at, m.vx = ex.slope, m.vy = ny.slope;
    m.speedMps = std::hypot(m.vx, m.vy);
    // The fitted line can dip below zero close to the destination.
    m.distanceM = std::max(0.0, d.at);
    // A shrinking distance has a negative slope, so the sign is turned to make approaching
    // positive.
    m.approachMps = -d.slope;
    // Fix errors are correlated over tens of seconds, so the scatter about the
    // line understates them: no fit is surer than a quarter of the fixes' own
    // accuracy allows.
    double accuracy = 0;
    for (size_t i = from; i < fixes_.size(); ++i) accuracy += fixes_[i].accuracyM;
    accuracy /= double(m.fixes);
    const double floorSigma = accuracy / 4.0;
    double stt = 0, mt = 0;
    for (size_t i = from; i < fixes_.size(); ++i) mt += fixes_[i].trackS;
    mt /= double(m.fixes);
    for (size_t i = from; i < fixes_.size(); ++i)
        stt += (fixes_[i].trackS - mt) * (fixes_[i].trackS - mt);
    // The lower bound keeps the divisions by spread finite.
    const double spread = std::sqrt(std::max(stt, 1e-9));
    const double positionSigma = std::max({ex.residualSigma, ny.residualSigma, floorSigma});
    // With a mean accuracy of 20 m the floor is 5 m; fixes at 0, 10 and 20 s have a spread of
    // about 14.1, so the sigma is at least about 0.35 m/s.
    m.approachSigmaMps = std::max(d.sigmaSlope, floorSigma / spread);
    m.crossSigmaM = positionSigma / std::sqrt(double(m.fixes));
    m.crossDriftSigmaMps = positionSigma / spread;
    motion_ = m;
}

std::optional<double> ApproachFit::secondsToCircle(const Motion& m, double radiusM,
                                                   double marginSigmas) {
    const double v2 = m.vx * m.vx + m.vy * m.vy;
    const double along = -(m.x * m.vx + m.y * m.vy);  // > 0: the destination is ahead
    if (v2 <= 0 || along <= 0) return std::nullopt;
    const double speed = std::sqrt(v2);
    const double toClosest = along / v2;  // seconds
    // How far from the destination the course passes, made worse by the fit's doubt.
    const double miss = std::abs(m.x * m.vy - m.y * m.vx) / speed;
    const double doubt = std::hypot(m.crossSigmaM, m.crossDriftSigmaMps * toClosest);
    const double passes = miss + marginSigmas * doubt;
    // Also keeps the square root below from going negative.
    if (passes >= radiusM) return std::nullopt;
    if (m.x * m.x + m.y * m.y <= radiusM * radiusM) return std::nullopt;
    // Half the chord the course cuts through the circle, in seconds. From (-1000, 300) at 10 m/s
    // due east, with radius 500 and no doubt, the closest point is 100 s away and the miss 300 m;
    // half is 400 / 10 = 40 s, so the circle is reached in 60 s. A larger `passes` shortens the
    // chord and makes the entry later.
    const double half = std::sqrt(radiusM * radiusM - passes * passes) / speed;
    return std::max(0.0, toClosest - half);
}
