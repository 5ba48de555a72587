#pragma once
// Turns a free text (a place name or an address) into places. An abstract
// service: the application holds one geocoder, chosen by the deployment
// settings, and sets its two callbacks once.
//
// geocode() never answers inside the call: exactly one of onSuccess or
// onFailure follows for each request, later, on the event thread: through the
// Runtime's scheduler at its next turn when there is a Runtime (the program,
// and the application tests with their hand-moved clock, so real geocoders
// and test doubles answer on one path), else queued on the Qt event loop of
// the thread that made the geocoder. Requests are independent; each is answered
// when it is done, so answers may arrive in another order than the requests.
// Destroying the geocoder drops the answers still to come; from inside a
// callback, destroy it with deleteLater or a queued call, not directly.
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

#include "map/geocoding/GeocodeResult.h"

class QObject;

class AddressGeocoder {
public:
    AddressGeocoder();
    virtual ~AddressGeocoder();
    AddressGeocoder(const AddressGeocoder&) = delete;
    AddressGeocoder& operator=(const AddressGeocoder&) = delete;

    virtual void geocode(const QString& text) = 0;

    // Results in the order the service ranks them; an empty list means "no such place".
    std::function<void(const QList<GeocodeResult>&)> onSuccess;
    std::function<void(const QString& reason)> onFailure;

protected:
    // Queue the answer for the event thread; safe to call from geocode() itself.
    void deliverSuccess(QList<GeocodeResult> results);
    void deliverFailure(QString reason);

private:
    void deliver(std::function<void()> answer);

    // Owns the answers queued on the event loop: when it goes, so do they.
    std::unique_ptr<QObject> context_;
    // The answers waiting on the scheduler, cancelled when the geocoder goes.
    QSet<quint64> scheduled_;
};
