#pragma once
// The arrival decision of a trip. It takes every position report of the
// sensor, stamped with the Scheduler's time on receipt, and at each check
// (the owner's timer: the Check screen's 5 s timer, or the rehearsal's) says
// where the traveller is, how far from the destination, whether they have
// arrived and by which rule, or whether no trusted position has come for too
// long. It is the one place that tests the radius: the screen shows and rings
// what the verdict says.
//
// The strict rule weighs no report: the latest one, whatever its quality, is
// less than the radius away in whole metres. The full rule judges trusted
// fixes only (FixTrust) and rings on the first of:
// - radius: the last trusted fix is less than the radius away;
// - crossing: the path between two consecutive trusted fixes since the last
//   check passes within the radius;
// - passed: the trusted path came within the radius plus a small margin,
//   and several fixes since have moved away;
// - lead: the traveller is really approaching (the fitted distance falling
//   over at least half a minute, faster than a walker's noise) and the course
//   ahead enters the circle within the lead time;
// - estimate: no trusted fix for three of the source's usual intervals, and
//   the distance still to go at the last approach rate comes within the lead
//   time of the circle.
//
// Time is the Scheduler's, times a scale: a track replayed 30 times faster
// runs its speeds and its silences on track time. The engine owns nothing
// outside itself and has no timers; one engine per trip, event thread.
#include <QtGlobal>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "map/position/PositionReport.h"
#include "trip/ApproachFit.h"
#include "trip/ArrivalRule.h"
#include "trip/FixTrust.h"
#include "trip/TripVerdict.h"

class TripEngine {
public:
    // How long before the predicted arrival the full rule rings; 0 leaves the
    // radius rules alone. What Options offers and torvel-rehearse accepts.
    static constexpr int kDefaultLeadSeconds = 60;
    static constexpr int kMaxLeadSeconds = 600;
    // The signal counts as lost after this many of the source's usual
    // intervals without a trusted fix, and never sooner than kMinSignalLostMs.
    static constexpr int kMissedIntervals = 3;
    static constexpr qint64 kMinSignalLostMs = 15000;
    // Before two trusted fixes have shown the source's interval.
    static constexpr qint64 kFirstSignalLostMs = 60000;
    static constexpr qint64 kMaxSignalLostMs = 10 * 60 * 1000;
    // Below this a distance falling is a fix's noise, not a journey.
    static constexpr double kMinApproachMps = 1.0;
    // A vehicle that rested longer than this before the signal went has
    // stopped approaching: no estimate moves it on. A train's or a bus's
    // dwell at a stop is shorter.
    static constexpr double kMaxDwellSeconds = 90.0;
    // The journey's pace for the estimate, stops and all, is read over this long.
    static constexpr double kJourneySeconds = 300.0;
    // Beyond this the estimate is no better than a guess and stops growing.
    static constexpr qint64 kMaxEstimateMs = 10 * 60 * 1000;

    explicit TripEngine(ArrivalRule rule = ArrivalRule::Full, double timeScale = 1.0);

    ArrivalRule rule() const { return rule_; }
    // Clamped to [0, kMaxLeadSeconds]; the strict rule ignores it.
    void setLeadSeconds(int seconds);
    int leadSeconds() const { return leadSeconds_; }
    // Track time per Scheduler time (the replay's speed factor); not a
    // positive number counts as 1.
    void setTimeScale(double scale);
    double timeScale() const { return scale_; }

    // The interval the source was last asked for, in track milliseconds: the
    // signal is not lost while a fix asked for that far apart is not yet due.
    void setRequestedIntervalMs(qint64 trackMs) {
        requestedIntervalMs_ = std::max<qint64>(0, trackMs);
    }

    void report(const PositionReport& report, qint64 nowMs);
    // Rules on everything reported since the last check, for this
    // destination and radius (both may change between checks).
    TripVerdict check(qint64 nowMs, const GeoPoint& destination, double radiusM);

    // What the last checks have learned, for whoever paces the source: the
    // speed over ground (the last trusted report's own, else the fitted one),
    // and the distance of the last trusted fix from the destination of the
    // last check. Empty before there is one.
    std::optional<double> speedMps() const;
    std::optional<double> trustedDistanceM() const;

    // The margin beyond the radius within which a traveller who turns away
    // counts as having passed the stop: the closest fixes' accuracy, at most
    // an eighth of the radius, so that a line a radius and a quarter away
    // never counts.
    static double passedMargin(double radiusM, double accuracyM);

private:
    struct Pending {
        PositionReport report;
        qint64 atMs = 0;
    };

    double trackSeconds(qint64 atMs) const;
    double fixSeconds(const Pending& p);
    void trust(const TrustedFix& fix, bool joined, const GeoPoint& destination, double radiusM);
    void resetApproach(const GeoPoint& destination);
    qint64 signalLostAfterMs() const;
    // The full rule's rules, in order, on a verdict that holds the last
    // trusted fix: the first that holds sets it arrived.
    void applyRules(qint64 nowMs, const GeoPoint& destination, double radiusM,
                    TripVerdict& verdict);
    bool passed(double radiusM) const;
    static bool approaching(const ApproachFit::Motion& m);
    std::optional<double> estimateRate() const;
    bool leadRings(qint64 nowMs, double radiusM, TripVerdict& verdict) const;
    void lost(qint64 nowMs, const GeoPoint& destination, double radiusM,
              TripVerdict& verdict) const;
    TripVerdict strict(const GeoPoint& destination, double radiusM, TripVerdict verdict);

    ArrivalRule rule_;
    double scale_ = 1.0;
    int leadSeconds_ = kDefaultLeadSeconds;
    qint64 requestedIntervalMs_ = 0;
    std::optional<qint64> firstReportMs_;
    // The track's clock for each report: the gap between two fixes' own
    // times where both have one and it runs forward, else the gap between
    // their receipts; so delivery that is late, bunched or faster than the
    // ride (a receiver log played fast) does not make a jump.
    std::optional<double> lastFixS_;
    double lastReceiptS_ = 0;
    std::optional<qint64> lastFixTimeMs_;
    // Track seconds between the last two checks: the lead rings at the check
    // nearest its moment, not at the first one after it.
    std::optional<qint64> lastCheckMs_;
    double checkPeriodS_ = 0;

    std::vector<Pending> pending_;
    std::optional<Pending> latest_;
    FixTrust trust_;
    std::optional<TrustedFix> trusted_;
    std::optional<GeoPoint> destination_;
    // Distance at the trip's first answer, for the progress.
    double initialDistance_ = -1;

    // Since the last check.
    std::optional<double> crossingAt_;  // distance of the crossing's closest point

    // The approach to the current destination along the trusted path.
    std::unique_ptr<ApproachFit> fit_;
    std::optional<ApproachFit::Motion> lastMotion_;    // the last fit that had one
    std::optional<ApproachFit::Motion> lastApproach_;  // the last fit that approached
    // The trusted distances of the last kJourneySeconds: (track s, metres).
    std::deque<std::pair<double, double>> journey_;
    std::optional<double> firstDistance_;
    double closest_ = -1;
    double closestAccuracy_ = FixTrust::kAssumedAccuracyM;
    double trustedDistance_ = -1;
    // Receipt times of the recent trusted fixes, for the source's usual interval.
    std::deque<qint64> recentMs_;
};
