#include "map/position/GpsdPositionSensor.h"

#include <gps.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cmath>

#include "core/DebugLog.h"

GpsdPositionSensor::GpsdPositionSensor(const QString& host, int port, QObject* parent)
    : PositionSensor(parent), host_(host.toUtf8()), port_(QByteArray::number(port)) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &GpsdPositionSensor::connectToDaemon);
}

GpsdPositionSensor::~GpsdPositionSensor() {
    disconnectFromDaemon();
}

void GpsdPositionSensor::start() {
    if (started_) return;
    started_ = true;
    connectToDaemon();
}

void GpsdPositionSensor::connectToDaemon() {
    auto gps = std::make_unique<gps_data_t>();
    // gps_open connects a TCP socket synchronously; gpsd is local, so this is
    // quick, and a refused connection fails at once.
    if (gps_open(host_.constData(), port_.constData(), gps.get()) != 0) {
        if (!failureLogged_)
            qCWarning(lcTorvel) << "gpsd: cannot connect to" << host_ + ':' + port_ << "-"
                                << gps_errstr(errno) << "; retrying every" << retryMs_ << "ms";
        failureLogged_ = true;
        scheduleRetry();
        return;
    }
    if (gps_stream(gps.get(), WATCH_ENABLE | WATCH_JSON, nullptr) != 0) {
        qCWarning(lcTorvel) << "gpsd: watch request failed on" << host_ + ':' + port_;
        gps_close(gps.get());
        scheduleRetry();
        return;
    }
    qCDebug(lcTorvel) << "gpsd: connected to" << host_ + ':' + port_;
    failureLogged_ = false;
    gps_ = std::move(gps);
    notifier_ = new QSocketNotifier(qintptr(gps_->gps_fd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &GpsdPositionSensor::onReadable);
}

void GpsdPositionSensor::onReadable() {
    // One read per wake-up may leave whole reports in libgps's buffer; drain
    // it, or they would wait for the next packet.
    do {
        if (gps_read(gps_.get(), nullptr, 0) < 0) {
            qCWarning(lcTorvel) << "gpsd: connection lost";
            disconnectFromDaemon();
            scheduleRetry();
            return;
        }
        const gps_fix_t& fix = gps_->fix;
        if ((gps_->set & LATLON_SET) && fix.mode >= MODE_2D) {
            gps_->set &= ~LATLON_SET;
            report(fix.latitude, fix.longitude);
        }
    } while (gps_waiting(gps_.get(), 0));
}

void GpsdPositionSensor::disconnectFromDaemon() {
    delete notifier_;
    notifier_ = nullptr;
    if (gps_) {
        // No WATCH_DISABLE: gpsd forgets a watcher whose socket closes, and
        // writing to a socket the daemon already closed would raise SIGPIPE.
        gps_close(gps_.get());
        gps_.reset();
    }
}

void GpsdPositionSensor::scheduleRetry() {
    if (retryMs_ >= 0) retry_.start(retryMs_);
}
