#include "map/view/ScaledTiles.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "stage/Renderer.h"

namespace {
// Frames a copy outlives its last use: a pan that turns back finds it again.
constexpr quint64 kKeepFrames = 30;
// Dropped copies kept for their pixels: what a glide's landing makes in a
// row before the bound in bytes starts to drop the copies of the last zoom.
constexpr size_t kSpares = 3;

// Smooth copies are drawn as the painter draws a tile during a glide
// (bilinear): QImage's own smooth scaling costs two to three times as much,
// and a glide that lands wants a copy of every tile in view.
QImage::Format copyFormat(const QImage& tile) {
    return tile.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// Rows [from, to) of `copy`, of `tile`'s size on the device and of
// copyFormat(); `from` a whole number of stripes, so that a copy made in
// parts is the same to the bit as one made whole.
void drawSmoothCopy(QImage& copy, const QImage& tile, int from, int to) {
    const QSize size = copy.size();
    QPainter p(&copy);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (tile.hasAlphaChannel())
        p.fillRect(QRect(0, from, size.width(), to - from), Qt::transparent);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // In stripes: in one go, a copy of a phone's tile (some six hundred rows)
    // woke the raster engine's pool of threads (see Renderer::kStripeRows).
    for (int y = from; y < to; y += Renderer::kStripeRows) {
        p.setClipRect(QRect(0, y, size.width(), std::min(Renderer::kStripeRows, to - y)));
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), tile);
    }
}
}  // namespace

bool ScaledTiles::has(const TileKey& key, const QImage& tile, QSize size) const {
    if (size != size_) return false;
    const auto it = entries_.constFind(key);
    return it != entries_.cend() && it->isWhole() && it->source == tile.cacheKey();
}

ScaledTiles::Entry& ScaledTiles::entryFor(const TileKey& key, const QImage& tile, QSize size) {
    if (size != size_) {
        clear();
        size_ = size;
    }
    Entry& e = entries_[key];
    if (e.image.isNull() || e.source != tile.cacheKey()) {
        // The copy of an older image of this tile is painted over.
        if (e.image.size() != size || e.image.format() != copyFormat(tile) || !e.image.isDetached())
            e.image = blank(size, copyFormat(tile));
        e.source = tile.cacheKey();
        e.rowsMade = 0;
    }
    return e;
}

const QImage& ScaledTiles::get(const TileKey& key, const QImage& tile, QSize size, bool smooth) {
    ++usedThisFrame_;
    Entry& e = entryFor(key, tile, size);
    if (!e.isWhole()) {
        if (smooth)
            drawSmoothCopy(e.image, tile, e.rowsMade, size.height());
        else
            e.image = tile.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        e.rowsMade = size.height();
    }
    e.frame = frame_;
    return e.image;
}

bool ScaledTiles::makePart(const TileKey& key, const QImage& tile, QSize size, int rows) {
    Entry& e = entryFor(key, tile, size);
    if (!e.isWhole()) {
        const int to = std::min(size.height(), e.rowsMade + std::max(1, rows));
        drawSmoothCopy(e.image, tile, e.rowsMade, to);
        e.rowsMade = to;
    }
    e.frame = frame_;
    return e.isWhole();
}

void ScaledTiles::endFrame() {
    if (usedThisFrame_ == 0) return;
    // Room for the tiles of this frame and of those just before it; beyond
    // that, the copies least recently drawn go.
    if (entries_.size() > 3 * usedThisFrame_) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (frame_ - it->frame <= kKeepFrames) {
                ++it;
                continue;
            }
            spare(it->image);
            it = entries_.erase(it);
        }
    }
    dropOldestBeyondBytes();
    usedThisFrame_ = 0;
    ++frame_;
}

qsizetype ScaledTiles::bytes() const {
    qsizetype total = 0;
    for (const Entry& e : entries_) total += e.image.sizeInBytes();
    return total;
}

void ScaledTiles::dropOldestBeyondBytes() {
    qsizetype total = bytes();
    if (total <= maxBytes_) return;
    std::vector<std::pair<quint64, TileKey>> older;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
        if (it->frame != frame_) older.emplace_back(it->frame, it.key());
    std::sort(older.begin(), older.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [frame, key] : older) {
        if (total <= maxBytes_) break;
        const auto it = entries_.find(key);
        total -= it->image.sizeInBytes();
        spare(it->image);
        entries_.erase(it);
    }
}

void ScaledTiles::startFrame(qint64 time) {
    if (time == frameTime_) return;
    endFrame();
    frameTime_ = time;
}

void ScaledTiles::spare(QImage& image) {
    if (spare_.size() >= kSpares || image.size() != size_ || !image.isDetached()) return;
    spare_.push_back(std::move(image));
}

QImage ScaledTiles::blank(QSize size, QImage::Format format) {
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        if (it->size() != size || it->format() != format || !it->isDetached()) continue;
        QImage image = std::move(*it);
        spare_.erase(it);
        return image;
    }
    return QImage(size, format);
}
