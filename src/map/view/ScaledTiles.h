#pragma once
// Copies of tile images scaled once to the size a tile covers on the device,
// so that while the zoom holds still (a pan, an idle map) a frame is plain
// blits instead of a scaled draw per tile. Copies not drawn in the last few
// frames are dropped, and so are the least recently drawn ones while the
// copies take more than a bound in bytes (those of the current frame always
// stay); a new device size drops them all. A dropped copy's pixels are kept
// for the next copy, a few at most: the first touch of a new image's memory
// costs a page fault per 4 KiB, as much again as the copy. Owned by the view.
#include <QHash>
#include <QImage>
#include <QSize>
#include <vector>

#include "map/geometry/TileKey.h"

class ScaledTiles {
public:
    static constexpr qsizetype kDefaultMaxBytes = 16 * 1024 * 1024;

    explicit ScaledTiles(qsizetype maxBytes = kDefaultMaxBytes) : maxBytes_(maxBytes) {}

    // The copy of `tile` (the image of `key`) at `size`, made now if needed.
    const QImage& get(const TileKey& key, const QImage& tile, QSize size, bool smooth);
    // Whether get() would answer a copy it has, without making one.
    bool has(const TileKey& key, const QImage& tile, QSize size) const;
    // Makes up to `rows` more rows of the smooth copy of `tile` at `size`,
    // going on with a copy begun before; whether the copy is whole. Between
    // frames: a copy made in parts spreads its cost over several.
    bool makePart(const TileKey& key, const QImage& tile, QSize size, int rows);
    // Called between frames, before the next frame uses get().
    void endFrame();
    // A paint at `time` (the clock's): the first at a new moment ends the
    // frame before it, so that the stripes of one paint are one frame.
    void startFrame(qint64 time);
    void clear() {
        entries_.clear();
        spare_.clear();
    }

    int size() const { return int(entries_.size()); }
    qsizetype bytes() const;

private:
    struct Entry {
        QImage image;
        qint64 source = 0;  // cacheKey of the image it was made from
        quint64 frame = 0;
        int rowsMade = 0;  // of a smooth copy made in parts; all of them once whole
        bool isWhole() const { return !image.isNull() && rowsMade == image.height(); }
    };
    // The entry of `key` for a copy of `tile` at `size`, begun anew if it was
    // of another image; nothing of it drawn yet then.
    Entry& entryFor(const TileKey& key, const QImage& tile, QSize size);
    QHash<TileKey, Entry> entries_;
    void dropOldestBeyondBytes();
    // Keeps the pixels of a copy being dropped, when nothing else holds them.
    void spare(QImage& image);
    // A kept image of this size and format, or a new one.
    QImage blank(QSize size, QImage::Format format);
    std::vector<QImage> spare_;

    QSize size_;
    qsizetype maxBytes_;
    quint64 frame_ = 1;
    qint64 frameTime_ = -1;
    int usedThisFrame_ = 0;
};
