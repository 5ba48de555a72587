#pragma once
// A position sensor for app tests: reports exactly what the test tells it to,
// through the same PositionSensor::report path as the real sensors, so the
// same checks apply (impossible positions, accuracies and speeds are dropped).
#include "map/position/PositionSensor.h"

class ScriptedPositionSensor final : public PositionSensor {
public:
    void start() override { started_ = true; }
    bool started() const { return started_; }
    // Answers whether the report passed the checks.
    bool move(double latitude, double longitude, std::optional<double> accuracyM = {},
              std::optional<double> speedMps = {}) {
        return report(latitude, longitude, accuracyM, speedMps);
    }

private:
    bool started_ = false;
};
