/*
 * Wraps a cache whose costs are bytes of pixels. Images are brought to one of two 32-bit formats
 * before they are stored, and either limit, when changed, is turned into a single cost bound.
 */
#include "map/view/TileCache.h"

#include <algorithm>

#include "stage/OpaquePixels.h"

TileCache::TileCache(int capacity, qsizetype maxBytes)
    : capacity_(std::max(1, capacity)), maxBytes_(std::max<qsizetype>(1, maxBytes)) {
    applyBound();
}

const QImage* TileCache::find(const TileKey& key) {
    return entries_.object(key);
}

void TileCache::insert(const TileKey& key, QImage image) {
    // Any other format would be converted again at every blit.
    const QImage::Format fast =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast) image = image.convertToFormat(fast);
    // Opaque premultiplied pixels hold plain colour values, so relabelling them needs no
    // conversion.
    if (image.format() == QImage::Format_ARGB32_Premultiplied && allOpaque(image, image.rect()))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes());
    // The cache owns the image from here, and deletes it at once if its cost exceeds the bound.
    entries_.insert(key, new QImage(std::move(image)), cost);
}

void TileCache::setCapacity(int capacity) {
    capacity_ = std::max(1, capacity);
    applyBound();
}

void TileCache::setMaxBytes(qsizetype bytes) {
    maxBytes_ = std::max<qsizetype>(1, bytes);
    applyBound();
}

void TileCache::applyBound() {
    // By default 300 tiles would be 75 MiB, so the 32 MiB limit wins.
    entries_.setMaxCost(std::min(qsizetype(capacity_) * kTileBytes, maxBytes_));
}
