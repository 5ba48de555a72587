#pragma once
// Copies of tile images scaled once to the size a tile covers on the device,
// so that while the zoom holds still (a pan, an idle map) a frame is plain
// blits instead of a scaled draw per tile. Copies not drawn in the last few
// frames are dropped, and so are the least recently drawn ones while the
// copies take more than a bound in bytes (those of the current frame always
// stay); a new device size drops them all. Owned by the view.
#include <QHash>
#include <QImage>
#include <QSize>

#include "map/geometry/TileKey.h"

class ScaledTiles {
public:
    static constexpr qsizetype kDefaultMaxBytes = 16 * 1024 * 1024;

    explicit ScaledTiles(qsizetype maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

    // The copy of `tile` (the image of `key`) at `size`, made now if needed.
    const QImage& get(const TileKey& key, const QImage& tile, QSize size, bool smooth);
    // Whether get() would answer a copy it has, without making one.
    bool has(const TileKey& key, const QImage& tile, QSize size) const;
    // Called between frames, before the next frame uses get().
    void endFrame();
    void clear() { entries_.clear(); }

    int size() const { return int(entries_.size()); }
    qsizetype bytes() const;

private:
    struct Entry {
        QImage image;
        qint64 source = 0;  // cacheKey of the image it was made from
        quint64 frame = 0;
    };
    QHash<TileKey, Entry> entries_;
    void dropOldestBeyondBytes();

    QSize size_;
    qsizetype maxBytes_;
    quint64 frame_ = 1;
    int usedThisFrame_ = 0;
};
