#pragma once
// The platform's own position source through Qt Positioning (the phone's
// location service, GeoClue on Linux desktops). Reports carry the source's
// horizontal accuracy and ground speed where it gives them. Where the
// platform has none, the sensor logs that once and never reports. Lives on
// the event thread and owns its QGeoPositionInfoSource.
#include "map/position/PositionSensor.h"

class QGeoPositionInfo;
class QGeoPositionInfoSource;

class QtPositionSensor : public PositionSensor {
    Q_OBJECT
public:
    explicit QtPositionSensor(QObject* parent = nullptr);
    // With a source of the caller's choosing (an NMEA source, a test's),
    // which the sensor takes over; null behaves as a platform without one.
    explicit QtPositionSensor(QGeoPositionInfoSource* source, QObject* parent = nullptr);

    void setRequestedUpdateInterval(int ms) override;
    void start() override;

private:
    void onUpdate(const QGeoPositionInfo& info);

    QGeoPositionInfoSource* source_ = nullptr;
    bool useDefaultSource_ = true;
    bool started_ = false;
};
