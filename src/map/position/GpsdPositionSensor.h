#pragma once
// Position from a gpsd daemon through libgps: connects to host:port, asks for
// JSON reports (WATCH_ENABLE | WATCH_JSON) and reports every fix of mode 2D or
// better. The socket is watched by a QSocketNotifier, so reports arrive on the
// event thread without polling. When gpsd is not there or goes away the
// sensor logs it and tries again every retry interval. Owns its connection.
#include <QByteArray>
#include <QTimer>
#include <memory>

#include "map/position/PositionSensor.h"

class QSocketNotifier;
struct gps_data_t;

class GpsdPositionSensor : public PositionSensor {
    Q_OBJECT
public:
    static constexpr int kDefaultPort = 2947;

    GpsdPositionSensor(const QString& host = QStringLiteral("localhost"), int port = kDefaultPort,
                       QObject* parent = nullptr);
    ~GpsdPositionSensor() override;

    void start() override;
    void setRetryInterval(int ms) { retryMs_ = ms; }
    bool isConnected() const { return gps_ != nullptr; }
    QString host() const { return QString::fromUtf8(host_); }
    int port() const { return port_.toInt(); }

private:
    void connectToDaemon();
    void onReadable();
    void disconnectFromDaemon();
    void scheduleRetry();

    QByteArray host_;
    QByteArray port_;
    std::unique_ptr<gps_data_t> gps_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer retry_;
    int retryMs_ = 5000;
    bool started_ = false;
    bool failureLogged_ = false;
};
