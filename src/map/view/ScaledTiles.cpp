#include "map/view/ScaledTiles.h"

namespace {
// Frames a copy outlives its last use: a pan that turns back finds it again.
constexpr quint64 kKeepFrames = 30;
}  // namespace

const QImage& ScaledTiles::get(const TileKey& key, const QImage& tile, QSize size, bool smooth) {
    if (size != size_) {
        entries_.clear();
        size_ = size;
    }
    ++usedThisFrame_;
    Entry& e = entries_[key];
    if (e.image.isNull() || e.source != tile.cacheKey()) {
        e.image = tile.scaled(size, Qt::IgnoreAspectRatio,
                              smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        e.source = tile.cacheKey();
    }
    e.frame = frame_;
    return e.image;
}

void ScaledTiles::endFrame() {
    if (usedThisFrame_ == 0) return;
    // Room for the tiles of this frame and of those just before it; beyond
    // that, the copies least recently drawn go.
    if (entries_.size() > 3 * usedThisFrame_) {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = frame_ - it->frame > kKeepFrames ? entries_.erase(it) : std::next(it);
    }
    usedThisFrame_ = 0;
    ++frame_;
}
