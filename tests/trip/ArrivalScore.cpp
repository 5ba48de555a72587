/*
 * Grades an alarm in a fixed order: whether one was wanted, whether it came after the reference,
 * whether the traveller moved away again, and only then how early it was. A wrong pass therefore
 * counts as False even inside the time window.
 */
#include "ArrivalScore.h"

#include <algorithm>
#include <cmath>

namespace ArrivalScoring {

namespace {

// Holds one distance per second. Times are rounded and clamped, so with 901 entries 950 s reads
// entry 900; the empty check also keeps size() - 1 from wrapping.
double trueDistanceAt(const SimulatedTrip& trip, double s) {
    const auto& d = trip.trueDistanceM;
    if (d.empty()) return 0;
    const size_t i = size_t(std::clamp(std::llround(s), 0LL, (long long)(d.size() - 1)));
    return d[i];
}

}  // namespace

ArrivalScore score(const SimulatedTrip& trip, std::optional<double> alarmS, int leadSeconds) {
    if (!trip.wanted) return alarmS ? ArrivalScore::False : ArrivalScore::Silent;
    if (!alarmS) return ArrivalScore::Missed;
    const double at = *alarmS;
    if (at > trip.refS + 60) return ArrivalScore::Missed;
    if (at > trip.refS) return ArrivalScore::Late;
    // A wrong pass: the traveller went away from the stop again after the alarm.
    double lowest = trueDistanceAt(trip, at);
    double widest = lowest;
    for (double s = at; s <= trip.refS; s += 1) {
        const double d = trueDistanceAt(trip, s);
        lowest = std::min(lowest, d);
        widest = std::max(widest, d);
        // The rise is measured from the closest point so far: with a 200 m radius, 502 m followed
        // by 1500 m is False.
        if (d - lowest > trip.radiusM) return ArrivalScore::False;
    }
    // A lead of 120 s gives 360 s; leads under 60 s keep 300.
    const double window = 300.0 + std::max(0, leadSeconds - 60);
    if (trip.refS - at <= window) return ArrivalScore::OnTime;
    if (trueDistanceAt(trip, at) < trip.radiusM && widest <= 1.5 * trip.radiusM)
        return ArrivalScore::OnTime;
    return ArrivalScore::False;
}

const char* name(ArrivalScore score) {
    switch (score) {
        case ArrivalScore::OnTime:
            return "on time";
        case ArrivalScore::Late:
            return "late";
        case ArrivalScore::Missed:
            return "missed";
        case ArrivalScore::False:
            return "false";
        case ArrivalScore::Silent:
            return "silent";
    }
    return "";
}

}  // namespace ArrivalScoring
