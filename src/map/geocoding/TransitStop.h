#pragma once
// One stop of a public transport feed, as the stops reader gives it: its
// name and position. A station with its platforms is one stop.
#include <QString>

#include "map/geometry/GeoPoint.h"

struct TransitStop {
    QString name;
    GeoPoint point;
};
