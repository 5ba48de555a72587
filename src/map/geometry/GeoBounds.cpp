#include "map/geometry/GeoBounds.h"

#include <cmath>

GeoBounds boundsAroundKm(const GeoPoint& centre, double radiusKm) {
    // The corners lie on the diagonals, half a diagonal of the square away.
    const double halfDiagonal = std::sqrt(2.0 * radiusKm * radiusKm);
    return {destinationPoint(centre, 225.0, halfDiagonal),
            destinationPoint(centre, 45.0, halfDiagonal)};
}
