#include "map/view/TileCache.h"

#include <algorithm>

const QImage* TileCache::find(const TileKey& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->used = ++clock_;
    return &it->image;
}

void TileCache::insert(const TileKey& key, QImage image) {
    // Any other format would be converted again at every blit.
    const QImage::Format fast =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast) image = image.convertToFormat(fast);
    entries_.insert(key, Entry{std::move(image), ++clock_});
    evict();
}

void TileCache::setCapacity(int capacity) {
    capacity_ = std::max(1, capacity);
    evict();
}

void TileCache::evict() {
    // A scan per eviction is cheap next to decoding the tile that caused it.
    while (entries_.size() > capacity_) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->used < oldest->used) oldest = it;
        entries_.erase(oldest);
    }
}
