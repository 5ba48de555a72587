#pragma once
// A source of the device's position. The owner creates it, sets the callback,
// asks for an update interval and starts it; reports then arrive on the thread
// that owns the sensor (the event thread) for as long as the sensor lives.
// Every implementation funnels its fixes through report(), which drops fixes
// that cannot be a place on Earth, so the callback only ever sees valid points.
#include <QObject>
#include <functional>

#include "map/geometry/GeoPoint.h"
#include "map/position/PositionReport.h"

class PositionSensor : public QObject {
    Q_OBJECT
public:
    explicit PositionSensor(QObject* parent = nullptr);
    ~PositionSensor() override;

    // A hint: sources that have their own rhythm (a replayed track) ignore it.
    virtual void setRequestedUpdateInterval(int ms);
    int requestedUpdateInterval() const { return intervalMs_; }

    virtual void start() = 0;

    // Each valid report reaches both: the point alone, and the whole report
    // for whoever weighs its accuracy and speed.
    std::function<void(const GeoPoint&)> onPosition;
    std::function<void(const PositionReport&)> onReport;

protected:
    // Latitude in [-90, 90] and longitude in [-180, 180], both finite, reach
    // the callbacks; anything else is logged and dropped, and so is an
    // accuracy or speed that is negative or not finite (the point still
    // passes, without it). Returns whether the point passed.
    bool report(double latitude, double longitude, std::optional<double> accuracyM = {},
                std::optional<double> speedMps = {});

private:
    int intervalMs_ = 0;
};
