#pragma once
// The tile images a map view keeps, bounded by the bytes of their pixels (a
// tile of 256 x 256 in 32-bit colour is 256 KiB; a larger one costs more):
// when full, the tiles used longest ago go. A capacity is still given in
// tiles of that usual size, as the view counts them. Images are stored in a
// format that QPainter blits without converting. A pointer from find() is
// valid until the next insert or capacity change. Owned by the view;
// single-threaded.
#include <QCache>
#include <QImage>

#include "map/geometry/TileKey.h"

class TileCache {
public:
    static constexpr qsizetype kTileBytes = 256 * 256 * 4;

    explicit TileCache(int capacity = 300);

    // Marks the tile as just used.
    const QImage* find(const TileKey& key);
    bool contains(const TileKey& key) const { return entries_.contains(key); }
    // An image larger than the whole cache is not kept.
    void insert(const TileKey& key, QImage image);
    void clear() { entries_.clear(); }

    int size() const { return int(entries_.size()); }
    // In tiles of kTileBytes.
    int capacity() const { return int(entries_.maxCost() / kTileBytes); }
    void setCapacity(int capacity);

    qsizetype bytes() const { return entries_.totalCost(); }
    qsizetype maxBytes() const { return entries_.maxCost(); }
    void setMaxBytes(qsizetype bytes);

private:
    QCache<TileKey, QImage> entries_;
};
