#pragma once
// A position sensor for app tests: reports exactly what the test tells it to,
// through the same PositionSensor::report path as the real sensors, so the
// same checks apply (impossible positions, accuracies and speeds are dropped),
// and keeps every update interval it was asked for.
#include <optional>
#include <vector>

#include "map/position/PositionSensor.h"

class ScriptedPositionSensor final : public PositionSensor {
public:
    void start() override { started_ = true; }
    void setRequestedUpdateInterval(int ms) override {
        PositionSensor::setRequestedUpdateInterval(ms);
        requestedIntervals.push_back(ms);
    }
    // In the order they were asked for.
    std::vector<int> requestedIntervals;

    bool started() const { return started_; }
    // Answers whether the report passed the checks.
    bool move(double latitude, double longitude, std::optional<double> accuracyM = {},
              std::optional<double> speedMps = {}) {
        return report(latitude, longitude, accuracyM, speedMps);
    }

private:
    bool started_ = false;
};
