#pragma once
// What the trip engine answers at a check: still travelling, arrived (by
// which rule, and where the traveller is thought to be), or no position (no
// trusted report for too long; the moment of the last one is kept so the
// screen can say since when). A plain value.
#include <QtGlobal>
#include <optional>

#include "map/geometry/GeoPoint.h"
#include "trip/ArrivalRule.h"

struct TripVerdict {
    enum class State { Travelling, Arrived, NoPosition };

    State state = State::Travelling;
    // Set when Arrived.
    std::optional<ArrivalReason> reason;
    // The traveller's position as the engine sees it at this check (the
    // sampled report, or the estimate while the signal is lost) and its
    // distance to the destination; empty before the first report.
    std::optional<GeoPoint> position;
    double distanceM = -1;
    // The latest report's distance, whatever its quality: a held jump may yet
    // be confirmed, and whoever paces the source must allow for it.
    double reportedDistanceM = -1;
    // 1 - distance / the distance at the trip's first answer (1 when that was
    // 0); -1 while there is no distance.
    double progress = -1;
    // Scheduler time of the last trusted report, or empty if none came yet.
    std::optional<qint64> lastTrustedMs;
    // True while no trusted report has come for the engine's limit; it can
    // hold with Arrived, when the estimate rang.
    bool signalLost = false;

    bool arrived() const { return state == State::Arrived; }
};
