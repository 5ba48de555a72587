#include "map/geocoding/AddressGeocoder.h"

#include <QMetaObject>
#include <QObject>

AddressGeocoder::AddressGeocoder() : context_(std::make_unique<QObject>()) {}

AddressGeocoder::~AddressGeocoder() = default;

void AddressGeocoder::deliverSuccess(QList<GeocodeResult> results) {
    QMetaObject::invokeMethod(
        context_.get(),
        [this, results = std::move(results)] {
            // A copy: the callback may replace itself.
            const auto callback = onSuccess;
            if (callback) callback(results);
        },
        Qt::QueuedConnection);
}

void AddressGeocoder::deliverFailure(QString reason) {
    QMetaObject::invokeMethod(
        context_.get(),
        [this, reason = std::move(reason)] {
            const auto callback = onFailure;
            if (callback) callback(reason);
        },
        Qt::QueuedConnection);
}
