/*
 * Builds a search URL, fetches it and turns the reply into places, handing each outcome to the
 * base class for delivery. A blank text or an unusable site is answered without a request.
 * Otherwise the fetch, the HTTP status and the reading of the body are checked in that order, and
 * the first to fail supplies the reason.
 */
#include "map/geocoding/NominatimGeocoder.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrlQuery>

#include "core/DebugLog.h"
#include "map/geocoding/NominatimReader.h"
#include "map/network/HttpFetch.h"

namespace {

// Everything but the unreserved characters, so that '+', '&', '#', '%' and
// '=' in a place name reach the server as themselves. QUrlQuery alone leaves
// '+' as it is, which servers read as a space.
QString encodedValue(const QString& value) {
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: "A+B" becomes
    // "A%2BB".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

HttpFetch::Policy defaultPolicy() {
    HttpFetch::Policy p;
    p.deadlineMs = 15000;
    p.maxBodyBytes = 2 * 1024 * 1024;
    return p;
}

}  // namespace

NominatimGeocoder::NominatimGeocoder(const QUrl& site, const QString& key,
                                     QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      site_(site),
      key_(key),
      network_(network ? network : new QNetworkAccessManager(this)),
      fetch_(new HttpFetch(network_, defaultPolicy(), this)) {
    // The addresses logged below pass through fetch_->redacted(), so the fetcher is given the key
    // before any request.
    fetch_->setSecrets({key_});
}

NominatimGeocoder::~NominatimGeocoder() {
    // Before the network manager, a child too, takes the replies with it.
    delete fetch_;
}

QByteArray NominatimGeocoder::userAgent() {
    return HttpFetch::userAgent();
}

void NominatimGeocoder::setTimeoutMs(int ms) {
    // The policy is read, changed and written back whole, so that setting the deadline keeps the
    // body cap, and the other way round in setMaxBodyBytes.
    HttpFetch::Policy p = fetch_->policy();
    p.deadlineMs = ms;
    fetch_->setPolicy(p);
}

int NominatimGeocoder::timeoutMs() const {
    return fetch_->policy().deadlineMs;
}

void NominatimGeocoder::setMaxBodyBytes(qint64 bytes) {
    HttpFetch::Policy p = fetch_->policy();
    p.maxBodyBytes = bytes;
    fetch_->setPolicy(p);
}

qint64 NominatimGeocoder::maxBodyBytes() const {
    return fetch_->policy().maxBodyBytes;
}

QUrl NominatimGeocoder::requestUrl(const QString& text) const {
    QUrl url = site_;
    QString path = url.path();
    // An empty path and "/" both become "/search", "/geo" becomes "/geo/search", and "/search"
    // stays as it is.
    if (!path.endsWith(QLatin1String("/search"))) {
        if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
        url.setPath(path + QLatin1String("search"));
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), encodedValue(text));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(kMaxPlaces));
    if (!key_.isEmpty()) query.addQueryItem(QStringLiteral("key"), encodedValue(key_));
    // Replaces any query the site address itself carried.
    url.setQuery(query);
    return url;
}

void NominatimGeocoder::geocode(const QString& text) {
    // Blank text names no place, so it gets the empty list and not a failure.
    if (text.trimmed().isEmpty()) {
        deliverSuccess({});
        return;
    }
    // QUrl also counts a relative address such as "example" as valid, so scheme and host are
    // tested as well.
    if (!site_.isValid() || site_.scheme().isEmpty() || site_.host().isEmpty()) {
        qCWarning(lcTorvel) << "geocoder: no usable site address"
                            << fetch_->redacted(site_.toDisplayString());
        deliverFailure(QStringLiteral("no usable geocoding site address"));
        return;
    }
    const QUrl url = requestUrl(text);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    qCDebug(lcTorvel) << "geocoder: GET" << fetch_->redacted(url.toDisplayString());

    fetch_->get(request, [this](Result<HttpFetch::Answer> answer) {
        // Stays empty as long as nothing has gone wrong. A fetch error, a refused status and an
        // unreadable body all fill it and so end in the one deliverFailure below.
        QString failure = answer ? answer->statusFailure() : answer.error();
        if (answer && (answer->status == 401 || answer->status == 403))
            failure += QStringLiteral(" (the key was refused)");
        if (failure.isEmpty()) {
            Result<NominatimReader::Places> read = NominatimReader::read(answer->body);
            if (read.ok()) {
                NominatimReader::Places& places = read.value();
                if (places.skipped > 0)
                    qCWarning(lcTorvel)
                        << "geocoder: skipped" << places.skipped << "unusable places";
                // The limit in the query is only a request to the service, so the list is cut here
                // as well: of 55 places the first 40 stay.
                if (places.results.size() > kMaxPlaces) {
                    qCWarning(lcTorvel) << "geocoder: kept the first" << kMaxPlaces << "of"
                                        << places.results.size() << "places";
                    places.results.resize(kMaxPlaces);
                }
                qCDebug(lcTorvel) << "geocoder:" << places.results.size() << "places";
                // Moves the list away, so its size has to be logged before this.
                deliverSuccess(std::move(places.results));
                return;
            }
            failure = read.error();
        }
        qCWarning(lcTorvel) << "geocoder: failed:" << failure;
        deliverFailure(failure);
    });
}
