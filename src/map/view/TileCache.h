#pragma once
// The tile images a map view keeps, bounded in number: when full, the tile
// used longest ago goes. Images are stored in a format that QPainter blits
// without converting. Owned by the view; single-threaded.
#include <QHash>
#include <QImage>

#include "map/geometry/TileKey.h"

class TileCache {
public:
    explicit TileCache(int capacity = 300) : capacity_(capacity) {}

    // Marks the tile as just used.
    const QImage* find(const TileKey& key);
    bool contains(const TileKey& key) const { return entries_.contains(key); }
    void insert(const TileKey& key, QImage image);
    void clear() { entries_.clear(); }

    int size() const { return int(entries_.size()); }
    int capacity() const { return capacity_; }
    void setCapacity(int capacity);

private:
    struct Entry {
        QImage image;
        quint64 used = 0;
    };
    void evict();

    QHash<TileKey, Entry> entries_;
    int capacity_;
    quint64 clock_ = 0;
};
