#include "map/position/PositionSensor.h"

#include <cmath>

#include "core/DebugLog.h"
#include "stage/Runtime.h"

PositionSensor::PositionSensor(QObject* parent) : QObject(parent) {}

PositionSensor::~PositionSensor() = default;

void PositionSensor::setRequestedUpdateInterval(int ms) {
    intervalMs_ = ms;
}

Scheduler& PositionSensor::scheduler() {
    if (!scheduler_) scheduler_ = &Runtime::current().scheduler();
    return *scheduler_;
}

namespace {

std::optional<double> measure(std::optional<double> value, const char* what) {
    if (value && !(std::isfinite(*value) && *value >= 0.0)) {
        qCWarning(lcTorvel) << "position: dropped impossible" << what << *value;
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool PositionSensor::report(double latitude, double longitude, std::optional<double> accuracyM,
                            std::optional<double> speedMps) {
    // GeoPoint would clamp and wrap these; a fix outside the ranges is a broken
    // receiver or parser, not a place, so it must not move the user's marker.
    const bool ok = std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90.0 &&
                    latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
    if (!ok) {
        qCWarning(lcTorvel) << "position: dropped impossible fix" << latitude << longitude;
        return false;
    }
    const GeoPoint point(latitude, longitude);
    if (onPosition) onPosition(point);
    if (onReport)
        onReport(PositionReport{point, measure(accuracyM, "accuracy"), measure(speedMps, "speed")});
    return true;
}
