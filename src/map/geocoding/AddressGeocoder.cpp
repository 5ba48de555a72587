/*
 * Wraps each outcome in a closure and passes it to one queueing step. The callback is looked up
 * only when the closure runs, so one set after the request still gets the answer.
 */
#include "map/geocoding/AddressGeocoder.h"

#include <QMetaObject>
#include <QObject>
#include <memory>
#include <utility>

#include "stage/Runtime.h"

AddressGeocoder::AddressGeocoder() : context_(std::make_unique<QObject>()) {}

AddressGeocoder::~AddressGeocoder() {
    // The tasks capture this, so those still waiting must not run once the geocoder is gone.
    if (Runtime* rt = Runtime::currentOrNull())
        for (quint64 id : std::as_const(scheduled_)) rt->scheduler().cancel(id);
}

void AddressGeocoder::deliver(std::function<void()> answer) {
    if (Runtime* rt = Runtime::currentOrNull()) {
        // The id is known only once scheduled: the task finds it through a shared slot.
        auto slot = std::make_shared<quint64>(0);
        *slot = rt->scheduler().schedule(0, [this, slot, answer = std::move(answer)] {
            // Forgotten before the answer runs, so that while a callback is at work the set holds
            // only tasks still to come.
            scheduled_.remove(*slot);
            answer();
        });
        scheduled_.insert(*slot);
        return;
    }
    QMetaObject::invokeMethod(context_.get(), std::move(answer), Qt::QueuedConnection);
}

void AddressGeocoder::deliverSuccess(QList<GeocodeResult> results) {
    deliver([this, results = std::move(results)] {
        // A copy: the callback may replace itself.
        const auto callback = onSuccess;
        if (callback) callback(results);
    });
}

void AddressGeocoder::deliverFailure(QString reason) {
    deliver([this, reason = std::move(reason)] {
        const auto callback = onFailure;
        if (callback) callback(reason);
    });
}
