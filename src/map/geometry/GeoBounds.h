#pragma once
// A rectangle on the map given by its south-west and north-east corners.
#include "map/geometry/GeoPoint.h"

struct GeoBounds {
    GeoPoint southWest;
    GeoPoint northEast;
};

// The square bounds whose corners lie radiusKm north/south and east/west of the
// centre: the box that a circle of that radius fills.
GeoBounds boundsAroundKm(const GeoPoint& centre, double radiusKm);
