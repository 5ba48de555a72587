#pragma once
// Trips with known truth, made from models of how a phone's satellite fixes
// go wrong: an error that wanders with a memory of tens of seconds, bursts of
// multipath in street canyons, reported accuracies that sometimes lie, fixes
// every 1, 5 or 60 s, tunnels with none, and a rare fix kilometres away. Each
// kind of trip is drawn anew for every seed, so the rules can be tuned on
// some seeds and judged on others. Shared by the trip tests and bench/arrival.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "map/geometry/GeoPoint.h"
#include "map/position/TrackFix.h"

struct SimulatedTrip {
    QString kind;
    GeoPoint destination;
    double radiusM = 500;
    // Whether an alarm is wanted, and the moment it is judged against (track
    // seconds from the first fix): the closest approach, or the halt where
    // the vehicle stops at the stop.
    bool wanted = true;
    double refS = 0;
    // The true distance from the destination, a second apart from the first fix.
    std::vector<double> trueDistanceM;
    QList<TrackFix> fixes;
};

namespace SimulatedTrips {

QStringList kinds();
// One trip of `kind`, drawn from `seed`; an unknown kind gives an empty trip.
// `severity` scales the fixes' error and the chance of reflections and wild
// fixes, to see how the rules bear a sky worse than the models'.
SimulatedTrip make(const QString& kind, unsigned seed, double severity = 1.0);

}  // namespace SimulatedTrips
