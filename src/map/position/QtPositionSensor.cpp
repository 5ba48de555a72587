#include "map/position/QtPositionSensor.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QGeoPositionInfoSource>
#include <QMetaEnum>
#include <QVariantMap>

#include "core/DebugLog.h"

QtPositionSensor::QtPositionSensor(const QString& desktopId, QObject* parent)
    : PositionSensor(parent), desktopId_(desktopId) {}

// Takes ownership through the parent link. A null source stays null: start() then warns and does
// not fall back to the platform default.
QtPositionSensor::QtPositionSensor(QGeoPositionInfoSource* source, QObject* parent)
    : PositionSensor(parent), source_(source), useDefaultSource_(false) {
    if (source_) source_->setParent(this);
}

// A running source is told to stop even when the program ends: the location
// service would otherwise keep the receiver on until it notices we are gone.
QtPositionSensor::~QtPositionSensor() {
    stop();
}

QVariantMap QtPositionSensor::sourceParameters(const QString& desktopId) {
    QVariantMap parameters;
    // The name Qt's GeoClue2 plugin reads; other plugins ignore it.
    if (!desktopId.isEmpty()) parameters.insert(QStringLiteral("desktopId"), desktopId);
    return parameters;
}

void QtPositionSensor::setRequestedUpdateInterval(int ms) {
    PositionSensor::setRequestedUpdateInterval(ms);
    if (source_) source_->setUpdateInterval(ms);
}

bool QtPositionSensor::prepareSource() {
    if (prepared_) return source_ != nullptr;
    prepared_ = true;
    if (useDefaultSource_)
        source_ = QGeoPositionInfoSource::createDefaultSource(sourceParameters(desktopId_), this);
    if (!source_) {
        setProblem(QStringLiteral("the platform offers no position source"));
        qCWarning(lcTorvel) << "position: the platform offers no position source"
                            << QGeoPositionInfoSource::availableSources();
        return false;
    }
    qCDebug(lcTorvel) << "position: system source" << source_->sourceName() << "as" << desktopId_;
    // Without a system bus Qt's GeoClue2 plugin never says a word: say it here.
    if (source_->sourceName() == QStringLiteral("geoclue2") &&
        !QDBusConnection::systemBus().isConnected()) {
        busProblem_ = QStringLiteral("no system bus: %1")
                          .arg(QDBusConnection::systemBus().lastError().message());
        qCWarning(lcTorvel).noquote() << "position: GeoClue2 cannot be reached -" << busProblem_;
    }
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, &QtPositionSensor::onUpdate);
    connect(
        source_, &QGeoPositionInfoSource::errorOccurred, this,
        [this](QGeoPositionInfoSource::Error error) {
            // The plugin's AccessError says less than the missing bus does.
            if (busProblem_.isEmpty())
                setProblem(QStringLiteral("the system source reports %1")
                               .arg(QLatin1String(
                                   QMetaEnum::fromType<QGeoPositionInfoSource::Error>().valueToKey(
                                       error))));
            qCWarning(lcTorvel) << "position: system source error" << error;
        });
    // A trip wants the satellites: without this GeoClue2 is asked for its
    // lowest level, which may be a country.
    source_->setPreferredPositioningMethods(QGeoPositionInfoSource::SatellitePositioningMethods);
    return true;
}

void QtPositionSensor::start() {
    if (running_) return;
    if (!prepareSource()) return;
    running_ = true;
    setProblem(busProblem_);
    known_ = source_->lastKnownPosition();
    // The trip's interval goes to the location service with the start.
    source_->setUpdateInterval(requestedUpdateInterval());
    qCInfo(lcTorvel) << "position: starting the system source, every" << source_->updateInterval()
                     << "ms";
    source_->startUpdates();
}

void QtPositionSensor::stop() {
    if (!running_) return;
    running_ = false;
    // Qt sends the stop and does not wait for the answer, so this is safe on
    // the way out too.
    qCInfo(lcTorvel) << "position: stopping the system source";
    source_->stopUpdates();
}

void QtPositionSensor::stopBeforeExit() {
    const bool wasRunning = running_;
    stop();
    if (!wasRunning || source_->sourceName() != QStringLiteral("geoclue2")) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    // Qt writes the Stop from its D-Bus thread, which dies with the process. The
    // bus answers messages in order, so its answer to this one means the Stop
    // is out; GeoClue's own answer is not waited for. Bounded, as Quit is.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    bus.call(ping, QDBus::Block, kExitFlushMs);
}

void QtPositionSensor::onUpdate(const QGeoPositionInfo& info) {
    if (!running_ || !info.isValid()) return;
    if (known_.isValid() && info == known_) {
        qCInfo(lcTorvel) << "position: dropped the source's remembered fix of"
                         << info.timestamp().toString(Qt::ISODate) << "- not a report of now";
        known_ = {};
        return;
    }
    known_ = {};
    const auto attribute = [&info](QGeoPositionInfo::Attribute a) -> std::optional<double> {
        if (!info.hasAttribute(a)) return std::nullopt;
        return info.attribute(a);
    };
    report(info.coordinate().latitude(), info.coordinate().longitude(),
           attribute(QGeoPositionInfo::HorizontalAccuracy),
           attribute(QGeoPositionInfo::GroundSpeed),
           info.timestamp().isValid() ? std::optional(info.timestamp().toMSecsSinceEpoch())
                                      : std::nullopt);
}
