#pragma once
// The tiles that a map holding still drew roughly (scaled as during a glide)
// because their smooth copies were not made yet: what the view still owes
// its picture once a glide lands. For each, where its copy will draw in the
// view (a view wider than the world shows a tile more than once, each place
// its own entry); for all, the device size of those copies and whether they
// are smooth, as every tile of one paint takes the same. Owned by the tile
// layer.
#include <QRectF>
#include <QSize>
#include <vector>

#include "map/geometry/TileKey.h"

class RoughTiles {
public:
    struct Tile {
        TileKey key;
        QRectF area;  // view-local units
    };

    // The copies the paint under way draws: tiles remembered for others are
    // forgotten, as copies of theirs would not fit it.
    void setCopies(QSize size, bool smooth);
    QSize copySize() const { return copySize_; }
    bool smoothCopies() const { return smooth_; }

    void remember(const TileKey& key, const QRectF& area);
    // The tile at that place, drawn from its copy now.
    void forget(const TileKey& key, const QRectF& area);
    void forget(const TileKey& key);
    void clear() { tiles_.clear(); }
    bool isEmpty() const { return tiles_.empty(); }
    const std::vector<Tile>& tiles() const { return tiles_; }

private:
    std::vector<Tile> tiles_;
    QSize copySize_;
    bool smooth_ = true;
};
