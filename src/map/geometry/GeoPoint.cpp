/*
 * Normalises positions at construction and does spherical geometry on them. The free functions
 * take their inputs in radians from the accessors, and destinationPoint returns through the
 * constructor, so its result is clamped and wrapped like other input.
 */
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

double distanceMetres(const GeoPoint& a, const GeoPoint& b) {
    const double dLat = b.latRadians() - a.latRadians();
    const double dLng = b.lngRadians() - a.lngRadians();
    // The longitude difference needs no wrapping, because its half enters as a squared sine: from
    // 179 to -179 the half is -179 degrees, which gives the same square as 1 degree.
    const double s = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latRadians()) * std::cos(b.latRadians()) * std::sin(dLng / 2) *
                         std::sin(dLng / 2);
    // Rounding can push s a hair above 1 for antipodal points; asin would give NaN.
    return 2.0 * std::asin(std::sqrt(std::clamp(s, 0.0, 1.0))) * kEarthRadiusMetres;
}

GeoPoint destinationPoint(const GeoPoint& start, double bearingDegrees, double distanceKm) {
    const double theta = bearingDegrees * kDegToRad;
    const double delta = distanceKm / (kEarthRadiusMetres / 1000.0);
    const double phi1 = start.latRadians();
    const double lambda1 = start.lngRadians();
    const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) +
                                  std::cos(phi1) * std::sin(delta) * std::cos(theta));
    // atan2 keeps the quadrant, so westward bearings give a negative change. The sum can pass 180
    // degrees, and the constructor brings it back: 181 becomes -179.
    const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return GeoPoint(phi2 / kDegToRad, lambda2 / kDegToRad);
}
