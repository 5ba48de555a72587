#pragma once
// A source of the device's position. The owner creates it, sets the callback,
// asks for an update interval and starts it; reports then arrive on the thread
// that owns the sensor (the event thread) for as long as the sensor lives.
// Every implementation funnels its fixes through report(), which drops fixes
// that cannot be a place on Earth, so the callback only ever sees valid points.
#include <QObject>
#include <functional>

#include "map/geometry/GeoPoint.h"

class PositionSensor : public QObject {
    Q_OBJECT
public:
    explicit PositionSensor(QObject* parent = nullptr);
    ~PositionSensor() override;

    // A hint: sources that have their own rhythm (a replayed track) ignore it.
    virtual void setRequestedUpdateInterval(int ms);
    int requestedUpdateInterval() const { return intervalMs_; }

    virtual void start() = 0;

    std::function<void(const GeoPoint&)> onPosition;

protected:
    // Latitude in [-90, 90] and longitude in [-180, 180], both finite, reach
    // onPosition; anything else is logged and dropped. Returns whether it passed.
    bool report(double latitude, double longitude);

private:
    int intervalMs_ = 0;
};
