#pragma once
// The traveller's recent motion relative to the destination, fitted by least
// squares over the trusted fixes of the last half minute or more, on a plane
// around the destination: how fast the distance falls, the velocity, and when
// the straight course ahead enters the circle, with how sure the fit is of
// where that course passes. A fit, not a single pair of fixes, so that no one
// fix's error turns the course or makes a standing traveller move.
// Owned by the trip engine; rebuilt when the destination changes.
#include <deque>
#include <optional>

#include "trip/TrustedFix.h"

class ApproachFit {
public:
    // The fixes a fit needs: at least this many, over at least this long.
    static constexpr int kMinFixes = 3;
    static constexpr double kMinSpanSeconds = 30.0;
    static constexpr double kWindowSeconds = 60.0;
    // The few fixes of a source that reports once a minute may reach back further.
    static constexpr double kMaxWindowSeconds = 240.0;

    struct Motion {
        double trackS = 0;       // of the last fix
        double distanceM = 0;    // fitted, at trackS
        double approachMps = 0;  // how fast the distance falls (negative: receding)
        double approachSigmaMps = 0;
        double speedMps = 0;  // over ground
        // Fitted position and velocity, metres east and north of the destination.
        double x = 0, y = 0, vx = 0, vy = 0;
        // Uncertainty of the position across the course, and of its drift a second.
        double crossSigmaM = 0, crossDriftSigmaMps = 0;
        int fixes = 0;
        double spanS = 0;
    };

    explicit ApproachFit(const GeoPoint& destination) : destination_(destination) {}

    // `joined` false starts a new path: the fixes before it are forgotten.
    void add(const TrustedFix& fix, bool joined);
    // Empty until kMinFixes span kMinSpanSeconds.
    const std::optional<Motion>& motion() const { return motion_; }

    // Seconds from the last fix until the straight course enters the circle
    // of `radiusM`, counting the course as passing `marginSigmas` standard
    // deviations further out than fitted; empty when it misses the circle,
    // moves away, or is already inside.
    static std::optional<double> secondsToCircle(const Motion& m, double radiusM,
                                                 double marginSigmas);

private:
    void fit();

    GeoPoint destination_;
    std::deque<TrustedFix> fixes_;
    std::optional<Motion> motion_;
};
