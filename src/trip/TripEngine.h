#pragma once
// The arrival decision of a trip. It takes every position report of the
// sensor, stamped with the Scheduler's time on receipt, and at each check
// (the owner's timer: the Check screen's 5 s timer, or the rehearsal's) says
// whether the traveller has arrived and by which rule, is still travelling,
// or has had no trusted position for too long.
//
// Rules, in the order they are tried at a check (the strict rule stops after
// the first and weighs no report):
// - radius (both rules): the latest report, whatever its quality, is less
//   than the radius away in whole metres, exactly as a single sampled
//   distance would decide;
// - crossing: the great-circle path between two consecutive trusted reports
//   since the last check passes within the radius;
// - passed: the trusted path came within the radius plus a margin (from the
//   fixes' accuracy) and the traveller is now moving away;
// - estimate: no trusted report for kSignalLostMs, and the path estimated
//   from the last good speed and heading reaches the circle.
// A report is not trusted alone when its accuracy is worse than the radius or
// kMinTrustedAccuracyM, or when it implies more than kMaxSpeedMps since the
// last trusted report; a jump is kept until the next report confirms it.
// Every report dropped is logged.
//
// Time is the Scheduler's, times a scale: a track replayed 30 times faster
// runs its speeds and its signal-loss limit on track time. The engine owns
// nothing outside itself and has no timers; one engine per trip, event thread.
#include <QtGlobal>
#include <deque>
#include <optional>
#include <vector>

#include "map/position/PositionReport.h"
#include "trip/ArrivalRule.h"
#include "trip/TripVerdict.h"

class TripEngine {
public:
    static constexpr double kMinTrustedAccuracyM = 100.0;
    static constexpr double kMaxSpeedMps = 120.0;
    static constexpr qint64 kSignalLostMs = 60000;
    // Taken for a fix whose source says nothing of its accuracy: a phone's
    // satellite fix in the open.
    static constexpr double kAssumedAccuracyM = 20.0;
    // Beyond this the estimate is no better than a guess and stops growing.
    static constexpr qint64 kMaxEstimateMs = 10 * 60 * 1000;
    // The motion is read over the trusted fixes of this much track time, from
    // one at least kBaselineM (or five accuracies) back, so that one fix's
    // noise does not turn the heading.
    static constexpr qint64 kMotionWindowMs = 60000;
    static constexpr double kBaselineM = 100.0;

    // How long before the predicted arrival the full rule rings; 0 leaves the
    // radius rules alone. What Options offers and torvel-rehearse accepts.
    static constexpr int kDefaultLeadSeconds = 60;
    static constexpr int kMaxLeadSeconds = 600;

    explicit TripEngine(ArrivalRule rule = ArrivalRule::Full, double timeScale = 1.0);

    // Clamped to [0, kMaxLeadSeconds]; the strict rule ignores it.
    void setLeadSeconds(int seconds);
    int leadSeconds() const { return leadSeconds_; }

    ArrivalRule rule() const { return rule_; }
    // Track time per Scheduler time (the replay's speed factor); not a
    // positive number counts as 1.
    void setTimeScale(double scale);
    double timeScale() const { return scale_; }

    void report(const PositionReport& report, qint64 nowMs);
    // Rules on everything reported since the last check, for this
    // destination and radius (both may change between checks).
    TripVerdict check(qint64 nowMs, const GeoPoint& destination, double radiusM);

    // What the last checks have learned, for whoever paces the source: the
    // last good speed over ground (the report's own, else read from the
    // recent trusted fixes), in metres a second of track time, and the
    // distance of the last trusted report from the destination of the last
    // check. Empty before there is one (the distance also after the
    // destination changed, until a report is trusted for the new one).
    std::optional<double> speedMps() const { return speedMps_; }
    std::optional<double> trustedDistanceM() const;

    // The margin beyond the radius within which a traveller who turns away
    // counts as having passed the stop: twice the accuracy of the closest
    // fix, at most a quarter of the radius.
    static double passedMargin(double radiusM, double accuracyM);

private:
    struct Stamped {
        PositionReport report;
        qint64 atMs = 0;  // Scheduler time
    };

    qint64 scaled(qint64 fromMs, qint64 toMs) const;
    double accuracyOf(const Stamped& s) const;
    double impliedSpeed(const Stamped& from, const Stamped& to) const;
    void take(const Stamped& s, const GeoPoint& destination, double radiusM);
    void trust(const Stamped& s, const GeoPoint& destination, double radiusM, bool joined);
    void drop(const Stamped& s, const QString& why) const;
    void resetApproach();
    void updateMotion(const Stamped& s, bool joined);
    bool passed(double radiusM) const;
    TripVerdict lost(qint64 nowMs, const GeoPoint& destination, double radiusM,
                     TripVerdict verdict) const;

    ArrivalRule rule_;
    double scale_ = 1.0;
    int leadSeconds_ = kDefaultLeadSeconds;

    std::vector<Stamped> pending_;
    std::optional<Stamped> latest_;
    std::optional<Stamped> trusted_;
    std::optional<Stamped> suspect_;
    std::optional<GeoPoint> destination_;

    // Since the last check.
    std::optional<double> crossingAt_;  // distance of the crossing's closest point

    // The approach to the current destination along the trusted path.
    std::optional<double> firstDistance_;
    double closest_ = -1;
    double closestAccuracy_ = kAssumedAccuracyM;
    double trustedDistance_ = -1;
    double previousTrustedDistance_ = -1;

    // The last good motion, for the estimate, and the recent trusted fixes it
    // is read from.
    std::deque<Stamped> recent_;
    std::optional<double> speedMps_;
    std::optional<double> headingDeg_;
};
