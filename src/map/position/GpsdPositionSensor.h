#pragma once
// Position from a gpsd daemon, spoken to in its JSON protocol over a
// non-blocking QTcpSocket: connects to host:port, asks for JSON reports
// (?WATCH={"enable":true,"json":true}) and reports every TPV fix of mode 2D
// or better, with eph (or epx/epy) and speed where gpsd gives them
// (GpsdReader reads the lines). Nothing waits on the daemon: connecting and
// reading happen as the event loop delivers them, so a daemon that stalls,
// floods or speaks nonsense costs the interface nothing. A connect that does
// not complete, a daemon that does not greet with a gpsd object, and a line
// left unfinished each end the attempt after a time-out; lines longer than a
// bound are dropped; then the sensor logs it and tries again every retry
// interval. stop() tells gpsd it no longer watches (so the daemon may power
// the receiver down), closes the connection and ends every retry until the
// next start(). All its timing runs on the Scheduler. Lives on the event
// thread and owns its connection.
#include <QByteArray>
#include <QString>

#include "map/position/PositionSensor.h"
#include "stage/Scheduler.h"

class QTcpSocket;

class GpsdPositionSensor : public PositionSensor {
    Q_OBJECT
public:
    static constexpr int kDefaultPort = 2947;

    struct Limits {
        // gpsd is a local daemon: a connect that takes longer is a port that
        // accepts nothing (a full backlog, a dropped packet), not a slow one.
        int connectTimeoutMs = 5000;
        // gpsd greets a client with its VERSION object at once.
        int greetingTimeoutMs = 5000;
        // gpsd writes whole lines; one left unfinished this long never ends.
        int lineTimeoutMs = 5000;
        // gpsd's longest objects (SKY with every satellite) stay far below.
        qsizetype maxLineBytes = 16 * 1024;
    };

    enum class State {
        Idle,        // not started, or stopped
        Connecting,  // TCP connect under way
        Greeting,    // connected, waiting for gpsd's first object
        Streaming,   // gpsd has spoken; fixes are reported as they come
        Waiting,     // the last attempt failed; the next one is scheduled
    };

    GpsdPositionSensor(const QString& host = QStringLiteral("localhost"), int port = kDefaultPort,
                       QObject* parent = nullptr);
    ~GpsdPositionSensor() override;

    void start() override;
    void stop() override;
    // A negative interval: no retry after a failure.
    void setRetryInterval(int ms) { retryMs_ = ms; }
    void setLimits(const Limits& limits) { limits_ = limits; }

    State state() const { return state_; }
    bool isConnected() const { return state_ == State::Greeting || state_ == State::Streaming; }
    QString host() const { return host_; }
    int port() const { return port_; }
    // Lines dropped since start: not gpsd's JSON, or longer than the bound.
    int rejectedLines() const { return rejectedLines_; }

private:
    void connectToDaemon();
    void onConnected();
    void onReadyRead();
    void takeLine(QByteArrayView line);
    void reject(const char* why);
    void fail(const QString& why);
    void armDeadline(int ms, const QString& why);
    void cancelDeadline();
    void dropSocket();
    QString address() const;

    QString host_;
    int port_ = kDefaultPort;
    Limits limits_;
    int retryMs_ = 5000;
    State state_ = State::Idle;
    QTcpSocket* socket_ = nullptr;
    QByteArray partial_;       // the start of a line whose end has not come yet
    bool discarding_ = false;  // inside an overlong line, dropped up to its end
    Scheduler::TaskId deadline_ = 0;
    Scheduler::TaskId retry_ = 0;
    int rejectedLines_ = 0;
    bool rejectionLogged_ = false;
    bool outageLogged_ = false;
};
