/*
 * Serves map tiles over HTTP from a memory cache, a bounded waiting list and a decoder queue.
 * requestTile() answers from memory or queues the key, pump() moves keys into transfers as slots
 * come free, and a successful body goes to the decoder, whose result returns through onDecoded().
 * A key stays in pending_ from queueing until it is decoded, fails or is pushed out, and a
 * repeated request in that time is dropped, since one signal answers both.
 */
#include "map/tiles/HttpTileSource.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>

#include "core/DebugLog.h"
#include "map/network/HttpFetch.h"
#include "map/tiles/TileImageDecoder.h"
#include "map/tiles/TileWorkQueue.h"

namespace {
HttpFetch::Policy policyOf(const HttpTileSource::Options& o) {
    HttpFetch::Policy p;
    p.transferTimeoutMs = o.transferTimeoutMs;
    p.deadlineMs = o.deadlineMs;
    p.maxBodyBytes = o.maxTileBytes;
    return p;
}
}  // namespace

HttpTileSource::HttpTileSource(const Options& options, QNetworkAccessManager* network,
                               QObject* parent)
    : TileSource(parent),
      options_(options),
      ownNetwork_(network ? nullptr : std::make_unique<QNetworkAccessManager>()),
      fetch_(new HttpFetch(network ? network : ownNetwork_.get(), policyOf(options), this)),
      memory_(std::max<qsizetype>(1, options.memoryCacheBytes)),
      decoder_(new TileWorkQueue(2, this)) {
    // With a limit of 0, pump() would never start a transfer.
    options_.maxConnections = std::max(1, options_.maxConnections);
    fetch_->setSecrets({options_.key});
    QNetworkAccessManager* manager = network ? network : ownNetwork_.get();
    // A manager that already has a cache keeps it, as it may be shared; setCache would replace it.
    if (!options_.diskCacheDirectory.isEmpty() && !manager->cache()) {
        auto* cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(options_.diskCacheDirectory);
        cache->setMaximumCacheSize(options_.diskCacheBytes);
        manager->setCache(cache);
    }
    connect(decoder_, &TileWorkQueue::finished, this, &HttpTileSource::onDecoded);
    qCDebug(lcTorvel) << "tiles: http" << tileUrl(TileKey{0, 0, 0}, false).toDisplayString()
                      << "disk cache"
                      << (options_.diskCacheDirectory.isEmpty() ? QStringLiteral("off")
                                                                : options_.diskCacheDirectory);
}

// fetch_ is also a child of this object, but children are deleted only after the members, when
// ownNetwork_ would already be gone. Deleting it here also takes it off the child list, so it is
// not deleted twice.
HttpTileSource::~HttpTileSource() {
    // The fetcher goes first, so no answer reaches a half-destroyed source
    // and no reply outlives the manager it came from.
    delete fetch_;
}

QByteArray HttpTileSource::userAgent() {
    return HttpFetch::userAgent();
}

QUrl HttpTileSource::tileUrl(const TileKey& key, bool withKey) const {
    QString url = options_.urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(key.z));
    url.replace(QLatin1String("{x}"), QString::number(key.x));
    url.replace(QLatin1String("{y}"), QString::number(key.y));
    // Encoding keeps a key from changing the URL's structure: a&b becomes a%26b.
    const QString key_ = withKey ? QString::fromUtf8(QUrl::toPercentEncoding(options_.key))
                                 : QStringLiteral("REDACTED");
    url.replace(QLatin1String("{key}"), key_);
    return QUrl(url);
}

void HttpTileSource::requestTile(const TileKey& key) {
    if (!key.isValid() || key.z > options_.maxZoom) {
        postFailure(key, QStringLiteral("no such tile"));
        return;
    }
    if (const QImage* image = memory_.object(key)) {
        postReady(key, *image);
        return;
    }
    if (pending_.contains(key)) return;
    pending_.insert(key);
    waiting_.append(key);
    // The new key is counted before pump() runs, so at a limit of 512 the 513th waiting key pushes
    // out the oldest, and a limit below 1 fails each new request.
    if (waiting_.size() > options_.maxQueuedTiles) {
        const TileKey oldest = waiting_.takeFirst();
        pending_.remove(oldest);
        postFailure(oldest, QStringLiteral("too many tiles waiting"));
    }
    pump();
}

void HttpTileSource::pump() {
    while (fetch_->inFlight() < options_.maxConnections && !waiting_.isEmpty())
        startTransfer(waiting_.takeLast());
}

void HttpTileSource::startTransfer(const TileKey& key) {
    QNetworkRequest request(tileUrl(key));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);  // a fresh cache entry wins
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    // The key is captured by value, because the reference points to a temporary in pump().
    fetch_->get(request, [this, key](Result<HttpFetch::Answer> answer) {
        if (!answer) {
            fail(key, answer.error());
        } else if (!answer->succeeded()) {
            fail(key, answer->statusFailure());
        } else {
            // The job holds only the bytes, not this object. The key stays pending while it is
            // decoded.
            decoder_->run(key, [body = std::move(answer).value().body] {
                return TileImageDecoder::decode(body);
            });
        }
        pump();
    });
}

void HttpTileSource::onDecoded(const TileKey& key, const QImage& image, const QString& failure) {
    if (!failure.isEmpty()) {
        fail(key, failure);
        return;
    }
    // Removed before the signal, so a slot that asks for the same tile again is not taken for a
    // duplicate.
    pending_.remove(key);
    // The cache owns the copy, which shares its pixels with image. An entry larger than the whole
    // budget is deleted at once, so the signal passes image and not the cached one.
    memory_.insert(key, new QImage(image), image.sizeInBytes());
    emit tileReady(key, image);
}

// Failures are not remembered: the next request for the key tries again.
void HttpTileSource::fail(const TileKey& key, const QString& reason) {
    pending_.remove(key);
    qCDebug(lcTorvel) << "tiles: http" << key.toString() << "failed:" << reason;
    emit tileFailed(key, reason);
}
