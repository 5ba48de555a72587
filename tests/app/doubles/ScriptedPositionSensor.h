#pragma once
// A position sensor for app tests: reports exactly what the test tells it to,
// through the same checks as a real sensor (impossible positions are dropped).
#include "map/position/PositionSensor.h"

class ScriptedPositionSensor final : public PositionSensor {
public:
    void start() override { started_ = true; }
    bool started() const { return started_; }
    // Answers whether the report passed the checks.
    bool move(double latitude, double longitude) { return report(latitude, longitude); }

private:
    bool started_ = false;
};
