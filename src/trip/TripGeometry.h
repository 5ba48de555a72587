#pragma once
// Great-circle helpers the arrival rules need beyond map/geometry: the bearing
// between two points and the closest approach of a segment to a point. Free
// functions on values, on the same sphere as distanceMetres.
#include "map/geometry/GeoPoint.h"

namespace TripGeometry {

// Initial bearing from `a` to `b`, degrees clockwise from north in [0, 360).
double bearingDegrees(const GeoPoint& a, const GeoPoint& b);

struct Approach {
    double metres = 0;    // the shortest distance from the point to the segment
    double fraction = 0;  // where along the segment it is reached, 0 at `a`, 1 at `b`
};

// The closest approach of the great-circle segment from `a` to `b` to `p`.
Approach closestApproach(const GeoPoint& a, const GeoPoint& b, const GeoPoint& p);

}  // namespace TripGeometry
