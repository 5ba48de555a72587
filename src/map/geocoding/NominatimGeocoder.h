#pragma once
// An AddressGeocoder backed by a Nominatim-compatible HTTP service
// (GET <site>/search?q=...&format=jsonv2&limit=N[&key=...]), fetched through
// HttpFetch. Lives on the event thread; owns its fetcher, and its network
// manager unless it is given one (which must then outlive it). The key is
// sent as the query parameter "key" and never appears in the log or in a
// failure reason.
//
// Every request has a deadline (15 s unless set), however slowly the answer
// trickles in, and a cap on the body (2 MB unless set); past either it is
// aborted and reported as a failure. At most kMaxPlaces places are asked for
// and passed on, in the service's order, whatever the service sends.
#include <QObject>
#include <QString>
#include <QUrl>

#include "map/geocoding/AddressGeocoder.h"

class HttpFetch;
class QNetworkAccessManager;

class NominatimGeocoder final : public QObject, public AddressGeocoder {
    Q_OBJECT
public:
    // Nominatim's own ceiling for `limit`; a list longer than this is no help
    // to someone choosing where to go.
    static constexpr int kMaxPlaces = 40;

    // `site` is the service's root ("https://host/"); a site that already ends
    // in /search is used as it is. With no `network` the geocoder makes its own.
    explicit NominatimGeocoder(const QUrl& site, const QString& key = {},
                               QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    ~NominatimGeocoder() override;

    void geocode(const QString& text) override;

    // The deadline of a whole request.
    void setTimeoutMs(int ms);
    int timeoutMs() const;
    void setMaxBodyBytes(qint64 bytes);
    qint64 maxBodyBytes() const;

    // The URL a request for `text` goes to; with the key in clear, so keep it out of logs.
    QUrl requestUrl(const QString& text) const;

    static QByteArray userAgent();

private:
    QUrl site_;
    QString key_;
    QNetworkAccessManager* network_;
    HttpFetch* fetch_;
};
