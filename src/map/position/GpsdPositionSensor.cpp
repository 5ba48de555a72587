/*
 * Keeps one client connection to gpsd alive as a state machine driven by socket signals and
 * Scheduler tasks. Bytes flow from onReadyRead(), which cuts them into lines, through takeLine()
 * to report(). Socket errors and expired deadlines both end in fail(), which discards the
 * connection and schedules connectToDaemon() again. The connect, greeting and line time-outs share
 * the single deadline_ slot, so arming one replaces the one before.
 */
#include "map/position/GpsdPositionSensor.h"

#include <QTcpSocket>
#include <utility>

#include "core/DebugLog.h"
#include "map/position/GpsdReader.h"

namespace {

// What one turn of the event loop reads at most, however fast the daemon
// writes: the rest waits in the kernel for the next turn.
constexpr qint64 kReadBufferBytes = 64 * 1024;

}  // namespace

GpsdPositionSensor::GpsdPositionSensor(const QString& host, int port, QObject* parent)
    : PositionSensor(parent), host_(host), port_(port) {}

GpsdPositionSensor::~GpsdPositionSensor() {
    // The socket goes with the QObject children; let it tell us nothing on the way.
    if (socket_) socket_->disconnect(this);
    // Both tasks capture this, so neither may stay scheduled once the object is gone.
    if (deadline_) scheduler().cancel(deadline_);
    if (retry_) scheduler().cancel(retry_);
}

// Does nothing unless Idle, so a sensor waiting for its retry keeps that schedule. Clearing
// outageLogged_ makes the first failure of this run a warning again.
void GpsdPositionSensor::start() {
    if (state_ != State::Idle) return;
    outageLogged_ = false;
    setProblem({});
    connectToDaemon();
}

// state_ may become Idle only at the end, because isConnected() reads it to decide whether there
// is a watch to switch off.
void GpsdPositionSensor::stop() {
    if (state_ == State::Idle) return;
    cancelDeadline();
    if (retry_) scheduler().cancel(retry_);
    retry_ = 0;
    if (socket_ && isConnected()) {
        // gpsd powers a receiver down when no client watches it any more.
        socket_->write("?WATCH={\"enable\":false}\n");
        socket_->flush();
        socket_->disconnect(this);
        // It closes once the line is out; until then it stays our child.
        QTcpSocket* closing = std::exchange(socket_, nullptr);
        connect(closing, &QAbstractSocket::disconnected, closing, &QObject::deleteLater);
        closing->disconnectFromHost();
    }
    dropSocket();
    state_ = State::Idle;
    qCInfo(lcTorvel).noquote() << "gpsd: stopped watching" << address();
}

// Signals are cut before abort(), which could otherwise call back into fail(). The socket is
// deleted later because this can run inside one of its own signals.
void GpsdPositionSensor::dropSocket() {
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
    partial_.clear();
    discarding_ = false;
}

QString GpsdPositionSensor::address() const {
    return host_ + QLatin1Char(':') + QString::number(port_);
}

void GpsdPositionSensor::connectToDaemon() {
    // On a retry this is the task now running, so its id is spent.
    retry_ = 0;
    state_ = State::Connecting;
    partial_.clear();
    discarding_ = false;
    socket_ = new QTcpSocket(this);
    socket_->setReadBufferSize(kReadBufferBytes);
    connect(socket_, &QTcpSocket::connected, this, &GpsdPositionSensor::onConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &GpsdPositionSensor::onReadyRead);
    // The message is built before fail() runs, while socket_ still exists and state_ still tells a
    // lost connection from a refused one.
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        fail(isConnected() ? QStringLiteral("connection lost (%1)").arg(socket_->errorString())
                           : QStringLiteral("cannot connect (%1)").arg(socket_->errorString()));
    });
    // Armed before connecting, so that a failure reported from within connectToHost() would find
    // the deadline and cancel it.
    armDeadline(limits_.connectTimeoutMs,
                QStringLiteral("no connection within %1 ms").arg(limits_.connectTimeoutMs));
    socket_->connectToHost(host_, quint16(port_));
}

void GpsdPositionSensor::onConnected() {
    state_ = State::Greeting;
    socket_->write("?WATCH={\"enable\":true,\"json\":true}\n");
    armDeadline(limits_.greetingTimeoutMs,
                QStringLiteral("no gpsd greeting within %1 ms").arg(limits_.greetingTimeoutMs));
}

void GpsdPositionSensor::onReadyRead() {
    if (!socket_) return;  // a queued turn of an attempt that has ended
    const QByteArray data = socket_->read(kReadBufferBytes);
    qsizetype start = 0;
    while (start < data.size()) {
        // For "ab\ncd" the first pass takes "ab" and moves start to 3; the second finds no newline
        // and keeps "cd" in partial_ for the next read.
        const qsizetype end = data.indexOf('\n', start);
        const QByteArrayView piece =
            QByteArrayView(data).sliced(start, (end < 0 ? data.size() : end) - start);
        start = end < 0 ? data.size() : end + 1;
        if (discarding_) {
            if (end >= 0) discarding_ = false;
            continue;
        }
        // With the default bound of 16384, 16000 bytes held plus a piece of 500 is too long. If
        // that piece has no newline, discarding_ skips what follows up to the next one.
        if (partial_.size() + piece.size() > limits_.maxLineBytes) {
            reject("longer than the line bound");
            partial_.clear();
            discarding_ = end < 0;
            continue;
        }
        if (end < 0) {
            partial_ += piece;
            break;
        }
        partial_ += piece;
        // Moved out first, so the line stays intact if a receiver calls stop() and partial_ is
        // cleared.
        const QByteArray line = std::exchange(partial_, QByteArray());
        takeLine(line);
        if (!socket_) return;  // a report's receiver may have ended the attempt
        // Not done while Greeting: blank or foreign lines must not extend the time gpsd has to
        // identify itself.
        if (state_ == State::Streaming) cancelDeadline();
    }
    // A line under way must end in time; gpsd never leaves one hanging.
    if (state_ == State::Streaming && (!partial_.isEmpty() || discarding_) && !deadline_)
        armDeadline(
            limits_.lineTimeoutMs,
            QStringLiteral("a line stayed unfinished for %1 ms").arg(limits_.lineTimeoutMs));
    // The socket keeps what did not fit in one read; take it on the next turn,
    // so other events run in between.
    if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &GpsdPositionSensor::onReadyRead, Qt::QueuedConnection);
}

void GpsdPositionSensor::takeLine(QByteArrayView line) {
    const GpsdMessage message = GpsdReader::readLine(line);
    if (message.kind == GpsdMessage::Kind::NotGpsd) {
        if (!line.trimmed().isEmpty()) reject("not gpsd's JSON");
        return;
    }
    // Any object with a class counts as the greeting, and if it is already a fix it is reported
    // below as well.
    if (state_ == State::Greeting) {
        qCDebug(lcTorvel) << "gpsd: connected to" << address();
        state_ = State::Streaming;
        outageLogged_ = false;
        cancelDeadline();
    }
    if (message.kind == GpsdMessage::Kind::Fix)
        report(message.latitude, message.longitude, message.accuracyM, message.speedMps,
               message.timeMs);
}

void GpsdPositionSensor::reject(const char* why) {
    ++rejectedLines_;
    if (!rejectionLogged_)
        qCWarning(lcTorvel) << "gpsd: dropped a line from" << address() << "-" << why
                            << "(further ones are only counted)";
    rejectionLogged_ = true;
}

// Only the first failure of an outage is a warning; later ones go to the debug log until a
// greeting resets outageLogged_. With a negative retryMs_ the state stays Waiting with nothing
// scheduled, and start() works again only after stop().
void GpsdPositionSensor::fail(const QString& why) {
    cancelDeadline();
    dropSocket();
    setProblem(why);
    QString retry = retryMs_ >= 0 ? QStringLiteral("retrying every %1 ms").arg(retryMs_)
                                  : QStringLiteral("not retrying");
    if (rejectedLines_ > 0)
        retry += QStringLiteral(" (%1 lines dropped so far)").arg(rejectedLines_);
    if (!outageLogged_)
        qCWarning(lcTorvel).noquote()
            << QStringLiteral("gpsd: %1 - %2; %3").arg(address(), why, retry);
    else
        qCDebug(lcTorvel).noquote() << QStringLiteral("gpsd: %1 - %2").arg(address(), why);
    outageLogged_ = true;
    state_ = State::Waiting;
    if (retryMs_ >= 0) retry_ = scheduler().schedule(retryMs_, [this] { connectToDaemon(); });
}

void GpsdPositionSensor::armDeadline(int ms, const QString& why) {
    cancelDeadline();
    deadline_ = scheduler().schedule(ms, [this, why] {
        // Cleared before fail(), whose cancelDeadline() would otherwise cancel the task that is
        // running.
        deadline_ = 0;
        fail(why);
    });
}

void GpsdPositionSensor::cancelDeadline() {
    if (deadline_) scheduler().cancel(deadline_);
    deadline_ = 0;
}
