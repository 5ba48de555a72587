#pragma once
// The process-wide shared state of Torvel: the chosen destination, whether a
// trip is running, the debug switch and the trip's checking period. One copy
// per process, read and written directly by the screens and the map
// controllers on the event thread; nothing here is stored.
#include <QString>
#include <optional>

#include "map/geometry/GeoPoint.h"

class Globals {
public:
    Globals() = delete;

    // Destination of the next or the running trip; none until one is chosen.
    static std::optional<GeoPoint> currentDestination;
    // Its address text or bookmark name; empty until a destination is chosen.
    static QString currentDestinationName;
    // From the start of a trip until Abort or the arrival's OK.
    static bool isNavigationActive;
    // Build switch: keeps the Check screen's debug line when true.
    static bool debug;
    // Period of the distance check and of the position reports, in ms.
    static int userPositionUpdateTimer;

    // Back to the values every process starts with; a test that builds the
    // application more than once per process needs that fresh start.
    static void resetForTest();
};
