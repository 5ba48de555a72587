#include "map/position/PositionSensor.h"

#include <cmath>

#include "core/DebugLog.h"

PositionSensor::PositionSensor(QObject* parent) : QObject(parent) {}

PositionSensor::~PositionSensor() = default;

void PositionSensor::setRequestedUpdateInterval(int ms) {
    intervalMs_ = ms;
}

bool PositionSensor::report(double latitude, double longitude) {
    // GeoPoint would clamp and wrap these; a fix outside the ranges is a broken
    // receiver or parser, not a place, so it must not move the user's marker.
    const bool ok = std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90.0 &&
                    latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
    if (!ok) {
        qCWarning(lcTorvel) << "position: dropped impossible fix" << latitude << longitude;
        return false;
    }
    if (onPosition) onPosition(GeoPoint(latitude, longitude));
    return true;
}
