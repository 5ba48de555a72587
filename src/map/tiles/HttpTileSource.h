#pragma once
// Tiles from a slippy-map HTTP server: a URL template with {z}, {x} and {y}
// (and {key} for servers that want an API key), fetched through HttpFetch
// (Torvel's User-Agent, a time-out for silence, an overall deadline, a body
// cap and a bounded read buffer), at most a few transfers at once (the newest
// requests first, as those are the tiles the view shows now). Decoded tiles
// are kept in a memory cache bounded in bytes; raw answers go through a
// QNetworkDiskCache so the server's Cache-Control and Expires decide what is
// fetched again. Images are decoded on a worker thread. Lives on the event
// thread; owns its fetcher, caches and worker queue, and its network manager
// unless it is given one (which must then outlive it). The key is never
// written to the log.
#include <QCache>
#include <QList>
#include <QSet>
#include <memory>

#include "map/tiles/TileSource.h"

class HttpFetch;
class QNetworkAccessManager;
class TileWorkQueue;

class HttpTileSource : public TileSource {
    Q_OBJECT
public:
    struct Options {
        QString urlTemplate;
        QString key;
        QString diskCacheDirectory;  // empty: memory cache only
        qint64 diskCacheBytes = 200LL * 1024 * 1024;
        qsizetype memoryCacheBytes = 4 * 1024 * 1024;  // the view keeps its own
        int maxConnections = 4;
        int transferTimeoutMs = 15000;  // without a byte received
        int deadlineMs = 30000;         // the whole tile, however slowly it trickles in
        qint64 maxTileBytes = 1024 * 1024;
        int maxQueuedTiles = 512;  // beyond it the oldest waiting request fails
        int maxZoom = 19;
    };

    // With no `network` the source makes and owns one.
    explicit HttpTileSource(const Options& options, QNetworkAccessManager* network = nullptr,
                            QObject* parent = nullptr);
    ~HttpTileSource() override;

    void requestTile(const TileKey& key) override;
    int maxZoom() const override { return options_.maxZoom; }

    // The URL of a tile; with withKey false the key is replaced by a
    // placeholder, for the log.
    QUrl tileUrl(const TileKey& key, bool withKey = true) const;
    static QByteArray userAgent();

private:
    void pump();
    void startTransfer(const TileKey& key);
    void onDecoded(const TileKey& key, const QImage& image, const QString& failure);
    void fail(const TileKey& key, const QString& reason);

    Options options_;
    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
    HttpFetch* fetch_;
    QCache<TileKey, QImage> memory_;
    QList<TileKey> waiting_;  // oldest first; served from the back
    QSet<TileKey> pending_;   // waiting, in transfer or decoding
    TileWorkQueue* decoder_;
};
