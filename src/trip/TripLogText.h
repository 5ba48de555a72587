#pragma once
// How the trip's log lines write their numbers, alike in every line: whole
// metres, a speed to a tenth, a position to seven decimals. Free functions.
#include <QString>

#include "map/geometry/GeoPoint.h"

namespace TripLogText {

// "123 m"; a distance that is not finite is written as it is ("inf").
QString metres(double m);
// "12.5 m/s".
QString perSecond(double mps);
// "43.8000000,11.1000000".
QString where(const GeoPoint& p);

}  // namespace TripLogText
