#pragma once
// Tiles from a slippy-map HTTP server: a URL template with {z}, {x} and {y}
// (and {key} for servers that want an API key), fetched with Torvel's
// User-Agent, at most a few transfers at once (the newest requests first, as
// those are the tiles the view shows now), each bounded in time and size.
// Decoded tiles are kept in a small memory cache; raw answers go through a
// QNetworkDiskCache so the server's Cache-Control and Expires decide what is
// fetched again. Images are decoded on a worker thread. Lives on the event
// thread and owns its network manager, caches and worker queue. The key is
// never written to the log.
#include <QCache>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QSet>

#include "map/tiles/TileSource.h"

class QNetworkReply;
class TileWorkQueue;

class HttpTileSource : public TileSource {
    Q_OBJECT
public:
    struct Options {
        QString urlTemplate;
        QString key;
        QString diskCacheDirectory;  // empty: memory cache only
        qint64 diskCacheBytes = 200LL * 1024 * 1024;
        int memoryCacheTiles = 256;
        int maxConnections = 4;
        int transferTimeoutMs = 15000;  // without a byte received
        qint64 maxTileBytes = 1024 * 1024;
        int maxQueuedTiles = 512;  // beyond it the oldest waiting request fails
        int maxZoom = 19;
    };

    explicit HttpTileSource(const Options& options, QObject* parent = nullptr);
    ~HttpTileSource() override;

    void requestTile(const TileKey& key) override;
    int maxZoom() const override { return options_.maxZoom; }

    // The URL of a tile; with withKey false the key is replaced by a
    // placeholder, for the log.
    QUrl tileUrl(const TileKey& key, bool withKey = true) const;
    static QByteArray userAgent();

private:
    struct Transfer {
        TileKey key;
        QString abortReason;
    };

    void pump();
    void startTransfer(const TileKey& key);
    void onFinished(QNetworkReply* reply);
    void onDecoded(const TileKey& key, const QImage& image);
    void abortIfTooLarge(QNetworkReply* reply, qint64 bytes);
    void fail(const TileKey& key, const QString& reason);

    Options options_;
    QNetworkAccessManager network_;
    QCache<TileKey, QImage> memory_;
    QList<TileKey> waiting_;  // oldest first; served from the back
    QSet<TileKey> pending_;   // waiting, in transfer or decoding
    QHash<QNetworkReply*, Transfer> transfers_;
    TileWorkQueue* decoder_;
};
