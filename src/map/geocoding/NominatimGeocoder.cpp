#include "map/geocoding/NominatimGeocoder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include "map/geocoding/NominatimReader.h"
#include "core/DebugLog.h"

#ifndef TORVEL_VERSION
#define TORVEL_VERSION "0"
#endif

struct NominatimGeocoder::Pending {
    QByteArray body;
    QString failure;             // set when we aborted the reply ourselves
    QTimer* deadline = nullptr;  // a child of the reply, so it goes with it
};

namespace {

// Everything but the unreserved characters, so that '+', '&', '#', '%' and
// '=' in a place name reach the server as themselves. QUrlQuery alone leaves
// '+' as it is, which servers read as a space.
QString encodedValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

NominatimGeocoder::NominatimGeocoder(const QUrl& site, const QString& key, QObject* parent)
    : QObject(parent), site_(site), key_(key), network_(new QNetworkAccessManager(this)) {}

NominatimGeocoder::~NominatimGeocoder() {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
        delete it.value();
    }
}

QByteArray NominatimGeocoder::userAgent() {
    return QByteArrayLiteral("Torvel/" TORVEL_VERSION);
}

QUrl NominatimGeocoder::requestUrl(const QString& text) const {
    QUrl url = site_;
    QString path = url.path();
    if (!path.endsWith(QLatin1String("/search"))) {
        if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
        url.setPath(path + QLatin1String("search"));
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), encodedValue(text));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    if (!key_.isEmpty()) query.addQueryItem(QStringLiteral("key"), encodedValue(key_));
    url.setQuery(query);
    return url;
}

QString NominatimGeocoder::redacted(QString text) const {
    if (key_.isEmpty()) return text;
    text.replace(encodedValue(key_), QStringLiteral("***"));
    text.replace(key_, QStringLiteral("***"));
    return text;
}

void NominatimGeocoder::geocode(const QString& text) {
    if (text.trimmed().isEmpty()) {
        deliverSuccess({});
        return;
    }
    if (!site_.isValid() || site_.scheme().isEmpty() || site_.host().isEmpty()) {
        qCWarning(lcTorvel) << "geocoder: no usable site address"
                            << redacted(site_.toDisplayString());
        deliverFailure(QStringLiteral("no usable geocoding site address"));
        return;
    }
    const QUrl url = requestUrl(text);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setRawHeader("Accept", "application/json");
    qCDebug(lcTorvel) << "geocoder: GET" << redacted(url.toDisplayString());

    QNetworkReply* reply = network_->get(request);
    auto* pending = new Pending;
    pending_.insert(reply, pending);
    pending->deadline = new QTimer(reply);
    pending->deadline->setSingleShot(true);
    const int timeoutMs = timeoutMs_;
    connect(pending->deadline, &QTimer::timeout, this, [this, reply, timeoutMs] {
        abortWith(reply, QStringLiteral("no answer within %1 ms").arg(timeoutMs));
    });
    pending->deadline->start(timeoutMs);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // Refuse an announced oversize body before reading any of it.
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > maxBodyBytes_)
            abortWith(reply, QStringLiteral("answer of %1 bytes exceeds the limit of %2")
                                 .arg(length)
                                 .arg(maxBodyBytes_));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void NominatimGeocoder::abortWith(QNetworkReply* reply, const QString& reason) {
    Pending* p = pending_.value(reply);
    if (!p || !p->failure.isEmpty()) return;
    p->failure = reason;
    p->deadline->stop();
    reply->abort();  // emits finished, which reports the failure
}

void NominatimGeocoder::onReadyRead(QNetworkReply* reply) {
    Pending* p = pending_.value(reply);
    if (!p || !p->failure.isEmpty()) return;
    p->body += reply->readAll();
    if (p->body.size() > maxBodyBytes_)
        abortWith(reply, QStringLiteral("answer exceeds the limit of %1 bytes").arg(maxBodyBytes_));
}

void NominatimGeocoder::onFinished(QNetworkReply* reply) {
    Pending* p = pending_.take(reply);
    reply->deleteLater();
    if (!p) return;
    const std::unique_ptr<Pending> owned(p);
    p->deadline->stop();
    if (p->failure.isEmpty()) {
        p->body += reply->readAll();
        if (p->body.size() > maxBodyBytes_)
            p->failure = QStringLiteral("answer exceeds the limit of %1 bytes").arg(maxBodyBytes_);
    }

    QString failure = p->failure;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure.isEmpty() && status != 0 && (status < 200 || status > 299)) {
        const QString phrase =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        failure = QStringLiteral("HTTP %1 %2").arg(status).arg(phrase).trimmed();
        if (status == 401 || status == 403) failure += QStringLiteral(" (the key was refused)");
    } else if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
        // Qt's own wording quotes the URL, and with it the key.
        failure = redacted(reply->errorString());
    }
    if (failure.isEmpty()) {
        const NominatimReader::Outcome outcome = NominatimReader::read(p->body);
        if (outcome.ok()) {
            if (outcome.skipped > 0)
                qCWarning(lcTorvel) << "geocoder: skipped" << outcome.skipped << "unusable places";
            qCDebug(lcTorvel) << "geocoder:" << outcome.results.size() << "places";
            deliverSuccess(outcome.results);
            return;
        }
        failure = outcome.error;
    }
    qCWarning(lcTorvel) << "geocoder: failed:" << failure;
    deliverFailure(failure);
}
