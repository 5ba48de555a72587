#include "map/view/RoughTiles.h"

#include <algorithm>

namespace {
// Two places of one tile lie a world apart; the stripes of a paint, and the
// paints of one camera, find a place where they found it before.
bool samePlace(const RoughTiles::Tile& tile, const TileKey& key, const QRectF& area) {
    return tile.key == key && tile.area.intersects(area);
}
}  // namespace

void RoughTiles::setCopies(QSize size, bool smooth) {
    if (size == copySize_ && smooth == smooth_) return;
    tiles_.clear();
    copySize_ = size;
    smooth_ = smooth;
}

void RoughTiles::remember(const TileKey& key, const QRectF& area) {
    const auto it = std::find_if(tiles_.begin(), tiles_.end(),
                                 [&](const Tile& t) { return samePlace(t, key, area); });
    if (it != tiles_.end())
        it->area = area;
    else
        tiles_.push_back({key, area});
}

void RoughTiles::forget(const TileKey& key, const QRectF& area) {
    std::erase_if(tiles_, [&](const Tile& t) { return samePlace(t, key, area); });
}

void RoughTiles::forget(const TileKey& key) {
    std::erase_if(tiles_, [&](const Tile& t) { return t.key == key; });
}
