#pragma once
// The default map: tiles drawn on the device from the bundled open data
// (basemap.bin: land, coast, borders, places), so Torvel shows a map with no
// network and no key. The data is loaded once, on a worker thread at the
// first request, and shared with every other offline source; tiles are drawn
// on worker threads and handed back on the event thread. Owns a small cache
// of drawn tiles and its worker queue.
#include <QCache>
#include <QSet>
#include <QString>
#include <memory>

#include "map/tiles/TileSource.h"

class BasemapData;
class TileWorkQueue;

class OfflineBasemapTileSource : public TileSource {
    Q_OBJECT
public:
    // `dataFile` is the path of basemap.bin.
    explicit OfflineBasemapTileSource(const QString& dataFile, QObject* parent = nullptr);
    // Draws from data already in memory (tests, or a caller that loaded it).
    explicit OfflineBasemapTileSource(std::shared_ptr<const BasemapData> data,
                                      QObject* parent = nullptr);
    ~OfflineBasemapTileSource() override;

    void requestTile(const TileKey& key) override;
    int maxZoom() const override { return 18; }

    // The file name under the data directory's "data" folder.
    static QString defaultFileName() { return QStringLiteral("basemap.bin"); }

private:
    struct Shared;
    void onDrawn(const TileKey& key, const QImage& image);

    std::shared_ptr<Shared> shared_;
    QCache<TileKey, QImage> memory_{128};
    QSet<TileKey> drawing_;
    TileWorkQueue* workers_;
    bool failureLogged_ = false;
};
