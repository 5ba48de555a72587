#pragma once
// An AddressGeocoder backed by a Nominatim-compatible HTTP service
// (GET <site>/search?q=...&format=jsonv2[&key=...]). Owns its network access
// manager and lives on the event thread. The key is sent as the query
// parameter "key" and never appears in the log or in a failure reason.
//
// Every request has a deadline (15 s unless set) and a cap on the body
// (2 MB unless set); past either it is aborted and reported as a failure.
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include "map/geocoding/AddressGeocoder.h"

class QNetworkAccessManager;
class QNetworkReply;

class NominatimGeocoder final : public QObject, public AddressGeocoder {
    Q_OBJECT
public:
    // `site` is the service's root ("https://host/"); a site that already ends
    // in /search is used as it is.
    explicit NominatimGeocoder(const QUrl& site, const QString& key = {},
                               QObject* parent = nullptr);
    ~NominatimGeocoder() override;

    void geocode(const QString& text) override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    int timeoutMs() const { return timeoutMs_; }
    void setMaxBodyBytes(qint64 bytes) { maxBodyBytes_ = bytes; }
    qint64 maxBodyBytes() const { return maxBodyBytes_; }

    // The URL a request for `text` goes to; with the key in clear, so keep it out of logs.
    QUrl requestUrl(const QString& text) const;

    // "Torvel/<version>", sent with every request as the service's usage policy asks.
    static QByteArray userAgent();

private:
    struct Pending;
    void onReadyRead(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void abortWith(QNetworkReply* reply, const QString& reason);
    QString redacted(QString text) const;

    QUrl site_;
    QString key_;
    int timeoutMs_ = 15000;
    qint64 maxBodyBytes_ = 2 * 1024 * 1024;
    QNetworkAccessManager* network_;
    QHash<QNetworkReply*, Pending*> pending_;
};
