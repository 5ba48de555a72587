#pragma once
// One position report of a sensor: the point, and what the source knows of
// its quality. Accuracy and speed are empty where the source says nothing;
// the receiver stamps the report with its own clock. A plain value.
#include <QtGlobal>
#include <optional>

#include "map/geometry/GeoPoint.h"

struct PositionReport {
    GeoPoint point;
    std::optional<double> accuracyM;  // horizontal, metres
    std::optional<double> speedMps;   // over ground, metres a second
    // The fix's own time, by the receiver's clock (ms since 1970-01-01 UTC):
    // how far apart two fixes were taken, whatever delayed or bunched their
    // delivery.
    std::optional<qint64> timeMs = std::nullopt;
};
