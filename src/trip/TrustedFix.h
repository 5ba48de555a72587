#pragma once
// A position report the trip engine has accepted as the traveller's, with the
// moment it came on the track's clock. A plain value.
#include <QtGlobal>
#include <optional>

#include "map/geometry/GeoPoint.h"

struct TrustedFix {
    GeoPoint point;
    double accuracyM = 0;
    std::optional<double> speedMps;  // the source's own, if it gave one
    double trackS = 0;               // track seconds since the engine's first report
    qint64 atMs = 0;                 // Scheduler time of receipt
};
