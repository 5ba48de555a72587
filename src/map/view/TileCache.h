#pragma once
// The tile images a map view keeps, bounded by the bytes of their pixels (a
// tile of 256 x 256 in 32-bit colour is 256 KiB; a larger one costs more):
// when full, the tiles used longest ago go. The view still speaks of a
// capacity in tiles of that usual size; the bytes never pass maxBytes()
// either, which is what keeps a long trip on a large screen within a phone's
// memory. Images are stored in a format that QPainter blits without
// converting. A pointer from find() is valid until the next insert or bound
// change. Owned by the view; single-threaded.
#include <QCache>
#include <QImage>

#include "map/geometry/TileKey.h"

class TileCache {
public:
    static constexpr qsizetype kTileBytes = 256 * 256 * 4;
    // 128 usual tiles: several screens' worth on any device.
    static constexpr qsizetype kDefaultMaxBytes = 32 * 1024 * 1024;

    explicit TileCache(int capacity = 300, qsizetype maxBytes = kDefaultMaxBytes);

    // Marks the tile as just used.
    const QImage* find(const TileKey& key);
    bool contains(const TileKey& key) const { return entries_.contains(key); }
    // An image larger than the whole cache is not kept.
    void insert(const TileKey& key, QImage image);
    void clear() { entries_.clear(); }

    int size() const { return int(entries_.size()); }
    // In tiles of kTileBytes.
    int capacity() const { return capacity_; }
    void setCapacity(int capacity);

    qsizetype bytes() const { return entries_.totalCost(); }
    qsizetype maxBytes() const { return maxBytes_; }
    void setMaxBytes(qsizetype bytes);

private:
    void applyBound();

    QCache<TileKey, QImage> entries_;
    int capacity_ = 1;
    qsizetype maxBytes_ = kDefaultMaxBytes;
};
