#pragma once
// Tiles from a raster MBTiles file on the device: offline maps that someone
// rendered beforehand. The file is opened once on the event thread, to check
// it and learn its zoom range; every tile is then read and decoded on a
// worker thread, each worker with a read-only connection of its own, so a
// slow or hostile file never stalls the interface. A file that cannot be used
// is logged once; every tile then fails with the reason. Owns its readers, a
// cache of decoded tiles bounded in bytes and its worker queue.
#include <QCache>
#include <QSet>
#include <memory>

#include "map/tiles/MBTilesReader.h"
#include "map/tiles/TileSource.h"

class TileWorkQueue;

class MBTilesTileSource : public TileSource {
    Q_OBJECT
public:
    explicit MBTilesTileSource(const QString& path, MBTilesReader::QueryBudget budget = {},
                               QObject* parent = nullptr);
    ~MBTilesTileSource() override;

    void requestTile(const TileKey& key) override;
    int maxZoom() const override;

    // Whether the file could be opened, and if not, why.
    Result<void> usable() const { return opened_; }

private:
    struct Readers;
    void onDecoded(const TileKey& key, const QImage& image, const QString& failure);

    MBTilesReader reader_;  // the event thread's: metadata only
    Result<void> opened_;
    std::shared_ptr<Readers> readers_;
    QCache<TileKey, QImage> memory_;
    QSet<TileKey> decoding_;
    TileWorkQueue* workers_;
};
