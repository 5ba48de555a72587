#include "map/geometry/GeoPoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
}

GeoPoint::GeoPoint(double latitude, double longitude) {
    // An infinite latitude becomes a pole here, while NaN is kept so that isValid() can report it.
    lat_ = std::isnan(latitude) ? latitude : std::clamp(latitude, -90.0, 90.0);
    if (std::isfinite(longitude)) {
        // Whole turns at once: a loop of +-360 steps would crawl on huge inputs.
        if (longitude > 180.0 || longitude < -180.0) {
            // fmod keeps the sign, leaving a value strictly between -360 and 360, so one further
            // turn is enough: 550 becomes 190, then -170. Exactly 180 and -180 are both left as
            // they are.
            longitude = std::fmod(longitude, 360.0);
            if (longitude > 180.0) longitude -= 360.0;
            if (longitude < -180.0) longitude += 360.0;
        }
    }
    lng_ = longitude;
}

double GeoPoint::latRadians() const {
    return lat_ * kDegToRad;
}
double GeoPoint::lngRadians() const {
    return lng_ * kDegToRad;
}
bool GeoPoint::isValid() const {
    return std::isfinite(lat_) && std::isfinite(lng_);
}

// Every sum of products below is written as std::fma on purpose, and every
// difference is taken in degrees before it is scaled: a compiler that fuses
// multiply and add (GCC does on arm64 by default) then has nothing left to fuse,
// so each processor gets the same bits, and identical points are exactly 0
// apart (b*k - a*k fused is the rounding error of a*k, not 0).
double distanceMetres(const GeoPoint& a, const GeoPoint& b) {
    const double dLat = (b.lat() - a.lat()) * kDegToRad;
    const double dLng = (b.lng() - a.lng()) * kDegToRad;
    const double sinLat = std::sin(dLat / 2);
    const double sinLng = std::sin(dLng / 2);
    const double across = std::cos(a.latRadians()) * std::cos(b.latRadians()) * sinLng * sinLng;
    const double s = std::fma(sinLat, sinLat, across);
    // Rounding can push s a hair above 1 for antipodal points; asin would give NaN.
    return 2.0 * std::asin(std::sqrt(std::clamp(s, 0.0, 1.0))) * kEarthRadiusMetres;
}

GeoPoint destinationPoint(const GeoPoint& start, double bearingDegrees, double distanceKm) {
    const double theta = bearingDegrees * kDegToRad;
    const double delta = distanceKm / (kEarthRadiusMetres / 1000.0);
    const double phi1 = start.latRadians();
    const double sinPhi1 = std::sin(phi1);
    const double cosPhi1 = std::cos(phi1);
    const double sinPhi2 =
        std::fma(sinPhi1, std::cos(delta), cosPhi1 * std::sin(delta) * std::cos(theta));
    const double phi2 = std::asin(std::clamp(sinPhi2, -1.0, 1.0));
    const double east = std::atan2(std::sin(theta) * std::sin(delta) * cosPhi1,
                                   std::fma(-sinPhi1, std::sin(phi2), std::cos(delta)));
    return GeoPoint(phi2 / kDegToRad, start.lng() + east / kDegToRad);
}
