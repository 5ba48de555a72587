#pragma once
// The platform's own position source through Qt Positioning (the phone's
// location service, GeoClue2 on Linux phones and desktops). It asks for
// satellite accuracy under the program's desktop id, passes the requested
// update interval on, and keeps the source running only between start() and
// stop(), so a phone's receiver is off outside a trip. Reports carry the
// source's horizontal accuracy and ground speed where it gives them. Where
// the platform has none, the sensor logs that once and never reports. Lives
// on the event thread and owns its QGeoPositionInfoSource.
#include <QGeoPositionInfo>
#include <QString>

#include "map/position/PositionSensor.h"

class QGeoPositionInfoSource;

class QtPositionSensor : public PositionSensor {
    Q_OBJECT
public:
    // The platform's default source, made at the first start(); `desktopId`
    // is what GeoClue2 is told the program is (empty: Qt's default).
    explicit QtPositionSensor(const QString& desktopId = {}, QObject* parent = nullptr);
    // With a source of the caller's choosing (an NMEA source, a test's),
    // which the sensor takes over; null behaves as a platform without one.
    explicit QtPositionSensor(QGeoPositionInfoSource* source, QObject* parent = nullptr);
    ~QtPositionSensor() override;

    void setRequestedUpdateInterval(int ms) override;
    void start() override;
    void stop() override;
    void stopBeforeExit() override;
    bool isRunning() const { return running_; }

    // The longest stopBeforeExit() holds up the exit.
    static constexpr int kExitFlushMs = 500;

    // The parameters the default source is made with.
    static QVariantMap sourceParameters(const QString& desktopId);

private:
    bool prepareSource();
    void onUpdate(const QGeoPositionInfo& info);

    QGeoPositionInfoSource* source_ = nullptr;
    QString desktopId_;
    // Why the location service cannot be reached at all, found when the source is made.
    QString busProblem_;
    bool useDefaultSource_ = true;
    bool prepared_ = false;
    bool running_ = false;
    // What the source knew before this start: it hands that out again at
    // once (Qt's GeoClue2 plugin does), an old fix that is no report of now.
    QGeoPositionInfo known_;
};
