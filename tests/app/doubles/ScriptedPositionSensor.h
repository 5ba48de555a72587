#pragma once
// A position sensor for app tests: reports exactly what the test tells it to,
// through the same PositionSensor::report path as the real sensors, so the
// same checks apply (impossible positions, accuracies and speeds are dropped),
// and keeps every update interval it was asked for and how often it was
// started and stopped. It reports even while stopped, as a real source's
// last queued update may still come in after the stop: the screen must not
// take it for part of a trip.
#include <optional>
#include <vector>

#include "map/position/PositionSensor.h"

class ScriptedPositionSensor final : public PositionSensor {
public:
    void start() override {
        if (running_) return;
        running_ = true;
        ++starts;
    }
    void stop() override {
        if (!running_) return;
        running_ = false;
        ++stops;
    }
    void setRequestedUpdateInterval(int ms) override {
        PositionSensor::setRequestedUpdateInterval(ms);
        requestedIntervals.push_back(ms);
    }
    // In the order they were asked for.
    std::vector<int> requestedIntervals;
    // Starts of a stopped sensor and stops of a running one.
    int starts = 0;
    int stops = 0;

    bool started() const { return starts > 0; }
    bool running() const { return running_; }
    // Answers whether the report passed the checks.
    bool move(double latitude, double longitude, std::optional<double> accuracyM = {},
              std::optional<double> speedMps = {}) {
        return report(latitude, longitude, accuracyM, speedMps);
    }

private:
    bool running_ = false;
};
