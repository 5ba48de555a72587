#pragma once
// Tiles from a raster MBTiles file on the device: offline maps that someone
// rendered beforehand. The file is opened once, read on the event thread
// (a keyed lookup, quick) and each image decoded on a worker thread. A file
// that cannot be used is logged once; every tile then fails with the reason.
// Owns its reader, a small cache of decoded tiles and its worker queue.
#include <QCache>
#include <QSet>

#include "map/tiles/MBTilesReader.h"
#include "map/tiles/TileSource.h"

class TileWorkQueue;

class MBTilesTileSource : public TileSource {
    Q_OBJECT
public:
    explicit MBTilesTileSource(const QString& path, QObject* parent = nullptr);
    ~MBTilesTileSource() override;

    void requestTile(const TileKey& key) override;
    int maxZoom() const override;

    bool isUsable() const { return reader_.isOpen(); }
    QString errorString() const { return reader_.errorString(); }

private:
    void onDecoded(const TileKey& key, const QImage& image);

    MBTilesReader reader_;
    QCache<TileKey, QImage> memory_{128};
    QSet<TileKey> decoding_;
    TileWorkQueue* decoder_;
};
