/*
 * Works out bearings and the point where a great-circle segment comes nearest to a place.
 * closestApproach takes the angle at a from two bearings, splits the distance to p into a part
 * across the path and a part along it, and falls back to the nearer end when the foot lies off the
 * segment.
 */
#include "trip/TripGeometry.h"

#include <algorithm>
#include <cmath>

namespace TripGeometry {

namespace {
constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}
}  // namespace

double bearingDegrees(const GeoPoint& a, const GeoPoint& b) {
    const double phi1 = a.latRadians();
    const double phi2 = b.latRadians();
    const double dLambda = b.lngRadians() - a.lngRadians();
    const double y = std::sin(dLambda) * std::cos(phi2);
    const double x =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    const double degrees = std::atan2(y, x) * 180.0 / kPi;
    // atan2 gives -180 to 180: -90 becomes 270, and 90 becomes 450 and wraps back to 90.
    return std::fmod(degrees + 360.0, 360.0);
}

Approach closestApproach(const GeoPoint& a, const GeoPoint& b, const GeoPoint& p) {
    const double length = distanceMetres(a, b);
    const double toA = distanceMetres(a, p);
    const double toB = distanceMetres(b, p);
    // A segment shorter than a metre is its ends; the angles below would be noise.
    if (length < 1.0) return toA <= toB ? Approach{toA, 0} : Approach{toB, 1};
    const double d13 = toA / kEarthRadiusMetres;
    const double theta = radians(bearingDegrees(a, p) - bearingDegrees(a, b));
    const double crossTrack = std::asin(std::clamp(std::sin(d13) * std::sin(theta), -1.0, 1.0));
    const double cosRatio = std::cos(d13) / std::max(std::cos(crossTrack), 1e-12);
    double alongTrack = std::acos(std::clamp(cosRatio, -1.0, 1.0)) * kEarthRadiusMetres;
    // acos drops the sign; a negative cosine of theta means p lies behind a, so the nearer end is
    // used.
    if (std::cos(theta) < 0) alongTrack = -alongTrack;
    if (alongTrack <= 0 || alongTrack >= length)
        return toA <= toB ? Approach{toA, 0} : Approach{toB, 1};
    const double across = std::abs(crossTrack) * kEarthRadiusMetres;
    return {std::min({across, toA, toB}), alongTrack / length};
}

}  // namespace TripGeometry
