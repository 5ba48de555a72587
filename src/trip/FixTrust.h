#pragma once
// Decides which position reports are the traveller's. A report is refused
// outright when its accuracy is unknown to be sane (not finite, negative,
// worse than the limit) or it lies on (0,0), which receivers report before
// they have a fix. A report that implies more speed since the last trusted
// one than the source itself reports (or, without reported speeds, than the
// recent trusted fixes travelled) is held: it is taken only once later
// reports go on from it for kConfirmSeconds, so a burst of multipath fixes,
// or one fix far away, never becomes the traveller's position.
// Owned by the trip engine; one per trip; event thread.
#include <QString>
#include <deque>
#include <vector>

#include "map/position/PositionReport.h"
#include "trip/TrustedFix.h"

class FixTrust {
public:
    static constexpr double kMinTrustedAccuracyM = 100.0;
    // Taken for a fix whose source says nothing of its accuracy: a phone's
    // satellite fix in the open.
    static constexpr double kAssumedAccuracyM = 20.0;
    // No vehicle a traveller sleeps in goes faster; also the limit when
    // nothing is known of the speed yet.
    static constexpr double kMaxSpeedMps = 120.0;
    // A reported speed may lag an accelerating vehicle: the allowance above it.
    static constexpr double kSpeedFactor = 1.5;
    static constexpr double kSpeedSlackMps = 5.0;
    // Without a reported speed, a vehicle may have sped up since: at most
    // this much a second, as a train or a bus pulling out does.
    static constexpr double kAccelerationMps2 = 1.0;
    static constexpr double kConfirmSeconds = 10.0;

    struct Accepted {
        TrustedFix fix;
        // False when the path from the previous trusted fix is unknown (the
        // first fix, or a confirmed jump): no segment joins them.
        bool joined = false;
    };

    // What became of one report: the fixes it lets the engine trust, in order
    // (none, itself, or a confirmed jump with the fixes that confirmed it).
    std::vector<Accepted> take(const PositionReport& report, qint64 atMs, double trackS,
                               double radiusM);

    // The speed the recent trusted fixes travelled, if they tell one.
    std::optional<double> recentSpeedMps() const;

    // The accuracy a report is judged by: its own, or kAssumedAccuracyM.
    static double accuracyOf(const PositionReport& report);
    // Why a report cannot be trusted whatever came before it; empty if it can.
    static QString refusal(const PositionReport& report, double radiusM);

private:
    // `travelled`: the speed the path leading to `from` shows, if known.
    static double speedLimit(const TrustedFix& from, const TrustedFix& to,
                             std::optional<double> travelled);
    static bool follows(const TrustedFix& from, const TrustedFix& to,
                        std::optional<double> travelled);
    std::optional<double> heldSpeedMps() const;
    void remember(const TrustedFix& fix, bool joined);

    std::deque<TrustedFix> recent_;  // the last trusted fixes of one joined path
    std::vector<TrustedFix> held_;   // a jump and the reports that went on from it
};
