/*
 * Feeds the updates of a Qt position source into report(). The source is either handed in or
 * created on start(), so an interval requested earlier is kept by the base class and applied just
 * before updates begin; later changes go straight to the source.
 */
#include "map/position/QtPositionSensor.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include "core/DebugLog.h"

QtPositionSensor::QtPositionSensor(QObject* parent) : PositionSensor(parent) {}

// Takes ownership through the parent link. A null source stays null: start() then warns and does
// not fall back to the platform default.
QtPositionSensor::QtPositionSensor(QGeoPositionInfoSource* source, QObject* parent)
    : PositionSensor(parent), source_(source), useDefaultSource_(false) {
    if (source_) source_->setParent(this);
}

void QtPositionSensor::setRequestedUpdateInterval(int ms) {
    PositionSensor::setRequestedUpdateInterval(ms);
    if (source_) source_->setUpdateInterval(ms);
}

void QtPositionSensor::start() {
    // A second pass would connect the signals again and report each update twice.
    if (started_) return;
    started_ = true;
    if (useDefaultSource_) source_ = QGeoPositionInfoSource::createDefaultSource(this);
    if (!source_) {
        qCWarning(lcTorvel) << "position: the platform offers no position source"
                            << QGeoPositionInfoSource::availableSources();
        return;
    }
    qCDebug(lcTorvel) << "position: system source" << source_->sourceName();
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, &QtPositionSensor::onUpdate);
    connect(source_, &QGeoPositionInfoSource::errorOccurred, this,
            [](QGeoPositionInfoSource::Error error) {
                qCWarning(lcTorvel) << "position: system source error" << error;
            });
    source_->setUpdateInterval(requestedUpdateInterval());
    source_->startUpdates();
}

void QtPositionSensor::onUpdate(const QGeoPositionInfo& info) {
    if (!info.isValid()) return;
    // attribute() gives NaN for a value that is not set, which report() would log as impossible;
    // an empty optional passes quietly.
    const auto attribute = [&info](QGeoPositionInfo::Attribute a) -> std::optional<double> {
        if (!info.hasAttribute(a)) return std::nullopt;
        return info.attribute(a);
    };
    report(info.coordinate().latitude(), info.coordinate().longitude(),
           attribute(QGeoPositionInfo::HorizontalAccuracy),
           attribute(QGeoPositionInfo::GroundSpeed));
}
