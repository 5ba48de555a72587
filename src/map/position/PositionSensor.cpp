#include "map/position/PositionSensor.h"

#include <cmath>
#include <limits>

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

std::optional<double> speed(std::optional<double> value) {
    if (value && !(std::isfinite(*value) && *value >= 0.0)) {
        qCWarning(lcTorvel) << "position: dropped impossible speed" << *value;
        return std::nullopt;
    }
    return value;
}

// An accuracy that is no distance says the source cannot vouch for the fix:
// it becomes infinite, so that no rule trusts the fix, rather than unknown,
// which a rule would take for an ordinary one.
std::optional<double> accuracy(std::optional<double> value) {
    if (value && !(std::isfinite(*value) && *value >= 0.0)) {
        qCWarning(lcTorvel) << "position: impossible accuracy" << *value
                            << "- the fix is not to be trusted";
        return std::numeric_limits<double>::infinity();
    }
    return value;
}

}  // namespace

bool PositionSensor::report(double latitude, double longitude, std::optional<double> accuracyM,
                            std::optional<double> speedMps, std::optional<qint64> timeMs) {
    // GeoPoint would clamp and wrap these; a fix outside the ranges is a broken
    // receiver or parser, not a place, so it must not move the user's marker.
    const bool ok = std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90.0 &&
                    latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
    if (!ok) {
        qCWarning(lcTorvel) << "position: dropped impossible fix" << latitude << longitude;
        return false;
    }
    // No receiver puts a fix on the Gulf of Guinea with no error at all: that is
    // the zeros of a location object that was never filled in.
    if (latitude == 0.0 && longitude == 0.0 && accuracyM && *accuracyM == 0.0) {
        qCWarning(lcTorvel) << "position: dropped a fix at (0, 0) with accuracy 0 - an empty "
                               "answer of the source, not a place";
        return false;
    }
    const GeoPoint point(latitude, longitude);
    if (onPosition) onPosition(point);
    // A clock before 1970 is a receiver that does not know the time yet.
    if (timeMs && *timeMs <= 0) timeMs.reset();
    if (onReport) onReport(PositionReport{point, accuracy(accuracyM), speed(speedMps), timeMs});
    return true;
}
