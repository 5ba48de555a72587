#pragma once
// The default map: tiles drawn on the device from the bundled open data
// (basemap.bin: land, coast, borders, places), so Torvel shows a map with no
// network and no key. The data comes from a BasemapFile, loaded on a worker
// thread at the first request; sources made by one factory share it. Tiles
// are drawn on worker threads and handed back on the event thread. Owns a
// cache of drawn tiles bounded in bytes and its worker queue; shares the
// BasemapFile with its maker.
#include <QCache>
#include <QSet>
#include <QString>
#include <memory>

#include "map/tiles/TileSource.h"

class BasemapData;
class BasemapFile;
class TileWorkQueue;

class OfflineBasemapTileSource : public TileSource {
    Q_OBJECT
public:
    explicit OfflineBasemapTileSource(std::shared_ptr<BasemapFile> file, QObject* parent = nullptr);
    // `dataFile` is the path of basemap.bin; this source alone holds its data.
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
    void onDrawn(const TileKey& key, const QImage& image, const QString& failure);

    std::shared_ptr<BasemapFile> file_;
    QCache<TileKey, QImage> memory_;
    QSet<TileKey> drawing_;
    TileWorkQueue* workers_;
    bool failureLogged_ = false;
};
