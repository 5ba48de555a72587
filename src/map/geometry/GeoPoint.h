#pragma once
// A position on the Earth in degrees. Latitude is clamped to [-90, 90] and
// longitude brought into [-180, 180] by whole turns at construction, so every
// GeoPoint is a valid position whatever arithmetic produced its inputs.
// NaN or infinite inputs cannot be wrapped; isValid() tells them apart.
#include <QtGlobal>

class GeoPoint {
public:
    GeoPoint() = default;
    GeoPoint(double latitude, double longitude);

    double lat() const { return lat_; }
    double lng() const { return lng_; }
    double latRadians() const;
    double lngRadians() const;
    bool isValid() const;

    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;

private:
    double lat_ = 0.0;
    double lng_ = 0.0;
};

// Mean radius used for every distance in Torvel, in metres.
inline constexpr double kEarthRadiusMetres = 6378137.0;

// Haversine great-circle distance in metres.
double distanceMetres(const GeoPoint& a, const GeoPoint& b);

// The point reached from `start` after `distanceKm` along the great circle that
// leaves it at `bearingDegrees` (clockwise from north), on a sphere of 6378.137 km.
GeoPoint destinationPoint(const GeoPoint& start, double bearingDegrees, double distanceKm);
