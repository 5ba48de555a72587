#pragma once
// How often a trip asks its position source for a fix. Far from the
// destination a fix every 5 s buys nothing the traveller will notice and costs
// battery, so the interval follows the time left to the circle at the current
// speed, on a table from 5 s up to 30 s, and never lets the traveller cover
// more than one radius between two fixes, so the crossing rule still sees
// every pass through the circle. Under the strict rule, with no trusted fix,
// no speed, a fix overdue or the signal lost, it is the landed 5 s.
//
// decide() is the table itself, on track time. An instance follows one
// Check screen's trips: it remembers what the source was last asked, in the
// source's own time (a replay runs its track faster than the clock, so the
// same gap on the track is a shorter one for it), and logs every change with
// the reason. Plain logic on values; event thread.
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

#include "trip/ArrivalRule.h"

class TripEngine;
struct TripVerdict;

class UpdateIntervalPolicy {
public:
    // The landed interval, which is also the period of the distance check:
    // asking for fixes any less often only ever starts from here.
    static constexpr qint64 kNearMs = 5000;
    static constexpr qint64 kFarMs = 30000;
    // The last stretch before the circle is watched at kNearMs whatever the
    // speed: a train or a car pulling away from a stop covers some 700 m in
    // 30 s, which no speed read at the stop foresees.
    static constexpr double kLastStretchM = 1000;
    // A longer interval is taken only if it would still be chosen at this
    // much more speed, so a speed that wobbles about a step's edge does not
    // make the source change its rhythm at every check.
    static constexpr double kSpareSpeed = 1.2;

    struct Step {
        qint64 timeLeftMs;  // more than this much track time to the circle
        qint64 intervalMs;
    };
    // From the longest; below the last, kNearMs. Each step leaves the traveller
    // at least a dozen intervals from the circle at the current speed.
    static constexpr std::array<Step, 4> kSteps{{
        {10 * 60000, kFarMs},
        {7 * 60000, 20000},
        {4 * 60000, 15000},
        {2 * 60000, 10000},
    }};

    struct Decision {
        qint64 intervalMs = kNearMs;  // track time
        QString why;
    };
    // The interval for a traveller `distanceM` from the destination, moving at
    // `speedMps` over ground (track time; empty when unknown), with a circle of
    // `radiusM`.
    static Decision decide(double distanceM, double radiusM, std::optional<double> speedMps,
                           ArrivalRule rule);

    // `landedMs`: what the source is asked for outside a watched trip and
    // under the strict rule, and what it was asked for when it was made.
    explicit UpdateIntervalPolicy(int landedMs);

    // What the source was last asked for, in its own milliseconds.
    int sourceIntervalMs() const { return sourceMs_; }

    // After `engine`'s check at `nowMs` (Scheduler time) gave `verdict`, or at
    // a trip's start with an empty verdict: the interval to ask of the source.
    int follow(const TripEngine& engine, const TripVerdict& verdict, double radiusM, qint64 nowMs);
    // No trip is watched any more: back to the landed interval.
    int rest(const QString& why);

private:
    int change(qint64 trackMs, double scale, const QString& why);

    int landedMs_;
    int sourceMs_;
    // What was last chosen on track time; kNearMs when resting.
    qint64 trackMs_ = kNearMs;
};
