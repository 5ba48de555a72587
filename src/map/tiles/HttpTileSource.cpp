#include "map/tiles/HttpTileSource.h"

#include <QMetaObject>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "map/tiles/TileWorkQueue.h"
#include "core/DebugLog.h"

#ifndef TORVEL_VERSION
#define TORVEL_VERSION "0"
#endif

HttpTileSource::HttpTileSource(const Options& options, QObject* parent)
    : TileSource(parent),
      options_(options),
      memory_(std::max(1, options.memoryCacheTiles)),
      decoder_(new TileWorkQueue(2, this)) {
    options_.maxConnections = std::max(1, options_.maxConnections);
    if (!options_.diskCacheDirectory.isEmpty()) {
        auto* cache = new QNetworkDiskCache(&network_);
        cache->setCacheDirectory(options_.diskCacheDirectory);
        cache->setMaximumCacheSize(options_.diskCacheBytes);
        network_.setCache(cache);
    }
    connect(decoder_, &TileWorkQueue::finished, this, &HttpTileSource::onDecoded);
    qCDebug(lcTorvel) << "tiles: http" << tileUrl(TileKey{0, 0, 0}, false).toDisplayString()
                      << "disk cache"
                      << (options_.diskCacheDirectory.isEmpty() ? QStringLiteral("off")
                                                                : options_.diskCacheDirectory);
}

HttpTileSource::~HttpTileSource() {
    // Replies die with the network manager; make sure none reports to a
    // half-destroyed source on the way.
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
        disconnect(it.key(), nullptr, this, nullptr);
        it.key()->abort();
    }
}

QByteArray HttpTileSource::userAgent() {
    return QByteArrayLiteral("Torvel/" TORVEL_VERSION " (arrival alarm; Qt/" QT_VERSION_STR ")");
}

QUrl HttpTileSource::tileUrl(const TileKey& key, bool withKey) const {
    QString url = options_.urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(key.z));
    url.replace(QLatin1String("{x}"), QString::number(key.x));
    url.replace(QLatin1String("{y}"), QString::number(key.y));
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
    if (waiting_.size() > options_.maxQueuedTiles) {
        const TileKey oldest = waiting_.takeFirst();
        pending_.remove(oldest);
        postFailure(oldest, QStringLiteral("too many tiles waiting"));
    }
    pump();
}

void HttpTileSource::pump() {
    while (transfers_.size() < options_.maxConnections && !waiting_.isEmpty())
        startTransfer(waiting_.takeLast());
}

void HttpTileSource::startTransfer(const TileKey& key) {
    QNetworkRequest request(tileUrl(key));
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setTransferTimeout(options_.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);  // a fresh cache entry wins
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    QNetworkReply* reply = network_.get(request);
    transfers_.insert(reply, Transfer{key, {}});
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) abortIfTooLarge(reply, length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64) { abortIfTooLarge(reply, received); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void HttpTileSource::abortIfTooLarge(QNetworkReply* reply, qint64 bytes) {
    auto it = transfers_.find(reply);
    if (it == transfers_.end() || bytes <= options_.maxTileBytes || !it->abortReason.isEmpty())
        return;
    it->abortReason = QStringLiteral("tile larger than %1 bytes").arg(options_.maxTileBytes);
    reply->abort();  // emits finished, which reads the reason
}

void HttpTileSource::onFinished(QNetworkReply* reply) {
    reply->deleteLater();
    const Transfer transfer = transfers_.take(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!transfer.abortReason.isEmpty()) {
        fail(transfer.key, transfer.abortReason);
    } else if (reply->error() != QNetworkReply::NoError) {
        QString reason = reply->error() == QNetworkReply::OperationCanceledError
                             ? QStringLiteral("timed out")
                             : reply->errorString();
        if (status != 0) reason = QStringLiteral("HTTP %1").arg(status);
        // errorString() may quote the URL, and with it the key.
        if (!options_.key.isEmpty()) {
            reason.replace(options_.key, QStringLiteral("REDACTED"));
            reason.replace(QString::fromUtf8(QUrl::toPercentEncoding(options_.key)),
                           QStringLiteral("REDACTED"));
        }
        fail(transfer.key, reason);
    } else {
        QByteArray body = reply->readAll();
        if (body.size() > options_.maxTileBytes) {
            fail(transfer.key,
                 QStringLiteral("tile larger than %1 bytes").arg(options_.maxTileBytes));
        } else {
            decoder_->run(transfer.key, [body = std::move(body)] {
                QImage image;
                if (!image.loadFromData(body)) return QImage();
                return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            });
        }
    }
    pump();
}

void HttpTileSource::onDecoded(const TileKey& key, const QImage& image) {
    if (image.isNull()) {
        fail(key, QStringLiteral("not an image"));
        return;
    }
    pending_.remove(key);
    memory_.insert(key, new QImage(image));
    emit tileReady(key, image);
}

void HttpTileSource::fail(const TileKey& key, const QString& reason) {
    pending_.remove(key);
    qCDebug(lcTorvel) << "tiles: http" << key.toString() << "failed:" << reason;
    emit tileFailed(key, reason);
}
