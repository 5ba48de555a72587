#include "map/view/MapTileLayer.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "map/geometry/WebMercator.h"
#include "map/tiles/TileSource.h"
#include "stage/Renderer.h"

namespace {
const QColor kBackground(0xE6, 0xE4, 0xE0);
// How far up the pyramid a missing tile looks for a stand-in: beyond that the
// parent is too blurred to be worth drawing.
constexpr int kAncestorLevels = 6;
constexpr int kFailedMemory = 2000;
constexpr int kCopyRowsATurn = 2 * Renderer::kStripeRows;

int wrapColumn(int x, int n) {
    return ((x % n) + n) % n;
}
}  // namespace

MapTileLayer::MapTileLayer(TileSource* source, std::function<qint64()> now)
    : source_(source), now_(std::move(now)) {
    if (!source) return;
    deepestLevel_ = std::max(0, source->maxZoom());
    QObject::connect(source, &TileSource::tileReady, &receiver_,
                     [this](const TileKey& k, const QImage& i) { answered(k, &i); });
    QObject::connect(source, &TileSource::tileFailed, &receiver_,
                     [this](const TileKey& k, const QString&) { answered(k, nullptr); });
}

MapTileLayer::~MapTileLayer() {
    if (source_) QObject::disconnect(source_, nullptr, &receiver_, nullptr);
}

int MapTileLayer::tileLevel(double zoom) const {
    return std::clamp(int(std::lround(zoom)), 0, deepestLevel_);
}

void MapTileLayer::answered(const TileKey& key, const QImage* image) {
    // The source may serve other views too: only answers to this layer's asks count.
    if (!pending_.remove(key)) return;
    const bool arrived = image && !image->isNull();
    if (arrived) {
        failedAt_.remove(key);
        tiles_.insert(key, *image);
        // Only a tile that the glide's picture shows is worth drawing it anew.
        if (!picture_.isEmpty() && isShown(key, picture_.camera())) ++arrivals_;
    } else {
        if (failedAt_.size() > kFailedMemory) failedAt_.clear();
        failedAt_.insert(key, now_());
    }
    if (onAnswer) onAnswer(key, arrived);
}

void MapTileLayer::request(const MapCamera& camera) {
    if (!source_) return;
    const qint64 now = now_();
    const TileRange range = camera.tiles(tileLevel(camera.zoom), kTileMargin);
    const int n = 1 << range.level;
    for (int y = range.y0; y <= range.y1; ++y) {
        for (int x = range.x0; x <= range.x1; ++x) {
            const TileKey key{range.level, wrapColumn(x, n), y};
            if (tiles_.find(key) || pending_.contains(key)) continue;
            auto failed = failedAt_.constFind(key);
            if (failed != failedAt_.cend() && now - *failed < kRetryFailedMs) continue;
            pending_.insert(key);
            source_->requestTile(key);
        }
    }
}

bool MapTileLayer::isShown(const TileKey& key, const MapCamera& camera) const {
    const int level = tileLevel(camera.zoom);
    if (key.z < level - kAncestorLevels || key.z > level + 1) return false;
    const double n = std::exp2(key.z);
    const QRectF tile(key.x / n, key.y / n, 1 / n, 1 / n);
    const QRectF area = camera.worldArea();
    for (double shift : {-1.0, 0.0, 1.0})
        if (tile.translated(shift, 0).intersects(area)) return true;
    return false;
}

void MapTileLayer::paint(QPainter& painter, const MapCamera& camera, const MapCamera* glideFrom,
                         bool landed) const {
    const QRectF box(QPointF(0, 0), camera.size);
    if (box.isEmpty()) return;
    // A paint in stripes calls in once a stripe: the copies' ageing goes by
    // frame, and one frame is one moment of the clock.
    scaled_.startFrame(now_());
    if (!glideFrom) {
        drawTiles(painter, camera, Scaling::Copies);
        picture_.reserve(painter, camera.size);
        return;
    }
    // Drawn once for a whole glide, but within one frame of it: no copy is made.
    // A tile that arrives during the glide joins its picture, which is drawn anew.
    const QRect covered = picture_.paint(
        painter, *glideFrom, camera, arrivals_,
        [&](QPainter& picture) { drawTiles(picture, *glideFrom, Scaling::KeptCopies); });
    // Landed: the tiles copied so far replace the picture one by one.
    if (landed) drawTiles(painter, camera, Scaling::OnlyCopied);
    const QTransform device = painter.worldTransform();
    const QRect whole = device.mapRect(box).toAlignedRect();
    if (!covered.isEmpty() && covered.contains(whole)) return;
    // Zooming out, or panned: the level the glide heads for, beside the
    // picture, a band at a time: a clip of several rectangles sends every
    // fill down the raster engine's slow path.
    for (const QRect& band : QRegion(whole) - QRegion(covered)) {
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.setClipRect(band, Qt::IntersectClip);
        painter.setWorldTransform(device);
        drawTiles(painter, camera, Scaling::Nearest);
        painter.restore();
    }
}

QSize MapTileLayer::blitSizeOf(const MapCamera& camera, int level, const QTransform& device) {
    const double tileUnits = camera.worldUnits() / (1 << level);
    return {int(std::ceil(tileUnits * device.m11() - 1e-6)),
            int(std::ceil(tileUnits * device.m22() - 1e-6))};
}

void MapTileLayer::forEachTile(QPainter& painter, const MapCamera& camera, bool gliding,
                               const TileVisit& visit) const {
    const int level = tileLevel(camera.zoom);
    const TileRange range = camera.tiles(level);
    const int n = 1 << level;
    const double world = camera.worldUnits();
    const QPointF c = camera.centre;
    const QSizeF size = camera.size;
    const auto edgeX = [&](int x) { return size.width() / 2 + (double(x) / n - c.x()) * world; };
    const auto edgeY = [&](int y) { return size.height() / 2 + (double(y) / n - c.y()) * world; };

    // Tiles go through device pixels with whole-pixel edges shared by
    // neighbours, so no hairline of background shows between them.
    const QTransform device = painter.worldTransform();
    const bool snap = device.type() <= QTransform::TxScale;
    painter.setRenderHint(QPainter::Antialiasing, false);
    // While the zoom moves, nearest-pixel scaling: bilinear scaling costs a
    // glide frame several times as much, and nobody reads a map in the 0.3 s
    // it glides. Once it holds still the tiles come from smooth copies.
    if (gliding) painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (snap) painter.setWorldTransform(QTransform());
    const auto place = [&](double left, double top, double right, double bottom) {
        if (!snap) return QRectF(QPointF(left, top), QPointF(right, bottom));
        const QPointF a = device.map(QPointF(left, top)), b = device.map(QPointF(right, bottom));
        return QRectF(QPointF(std::round(a.x()), std::round(a.y())),
                      QPointF(std::round(b.x()), std::round(b.y())));
    };
    // Snapped edges make tiles differ by a pixel: the copies take the larger
    // size and each next tile covers the overlap.
    const QSize blitSize = snap && !gliding ? blitSizeOf(camera, level, device) : QSize();
    for (int y = range.y0; y <= range.y1; ++y) {
        const double top = edgeY(y), bottom = edgeY(y + 1);
        for (int x = range.x0; x <= range.x1; ++x) {
            const QRectF target = place(edgeX(x), top, edgeX(x + 1), bottom);
            visit({level, wrapColumn(x, n), y}, target, blitSize);
        }
    }
}

void MapTileLayer::drawTiles(QPainter& painter, const MapCamera& camera, Scaling scaling) const {
    const QRectF box(QPointF(0, 0), camera.size);
    const QTransform device = painter.worldTransform();
    // The background shows only where no opaque tile lies: filling the whole
    // view beneath the tiles costs a full pass over the map every frame of a
    // glide. Snapped, the tiles' device rectangles say what they cover.
    // Under a painter's opacity the background beneath shows through too.
    const bool sparing = device.type() <= QTransform::TxScale && painter.opacity() >= 1.0;
    // Over the glide's picture, only the tiles copied replace what lies there.
    const bool over = scaling == Scaling::OnlyCopied;
    QRegion uncovered;
    if (sparing)
        uncovered = QRegion(device.mapRect(box).toAlignedRect());
    else if (!over)
        painter.fillRect(box, kBackground);
    painter.save();
    forEachTile(painter, camera, scaling == Scaling::Nearest,
                [&](const TileKey& key, const QRectF& target, QSize blitSize) {
                    const QRect pixels = target.toAlignedRect();
                    if (over && !hasCopy(key, blitSize)) {
                        uncovered -= pixels;  // what lies there already stays
                        return;
                    }
                    if (!sparing) {
                        drawTile(painter, key, target, blitSize, scaling);
                        return;
                    }
                    if (!coversOpaquely(key))
                        for (const QRect& r : QRegion(pixels) & uncovered)
                            painter.fillRect(r, kBackground);
                    // A copy may reach a pixel past its place, into the next tile's.
                    uncovered -=
                        drawTile(painter, key, target, blitSize, scaling).toAlignedRect() | pixels;
                });
    // Beyond the world's top and bottom edges, and beside short rows.
    for (const QRect& r : uncovered) painter.fillRect(r, kBackground);
    painter.restore();
}

bool MapTileLayer::hasCopy(const TileKey& key, QSize blitSize) const {
    const QImage* image = tiles_.find(key);
    return image &&
           (blitSize.isEmpty() || blitSize == image->size() || scaled_.has(key, *image, blitSize));
}

bool MapTileLayer::coversOpaquely(const TileKey& key) const {
    if (const QImage* image = tiles_.find(key)) return !image->hasAlphaChannel();
    // A stand-in from above is drawn whole; one from below may miss quarters.
    for (int up = 1; up <= std::min(key.z, kAncestorLevels); ++up)
        if (const QImage* image = tiles_.find({key.z - up, key.x >> up, key.y >> up}))
            return !image->hasAlphaChannel();
    return false;
}

QRectF MapTileLayer::drawTile(QPainter& painter, const TileKey& key, const QRectF& target,
                              QSize blitSize, Scaling scaling) const {
    if (const QImage* image = tiles_.find(key)) {
        if (blitSize.isEmpty() || blitSize == image->size()) {
            painter.drawImage(target, *image);
            return target;
        }
        if (scaling == Scaling::KeptCopies && !scaled_.has(key, *image, blitSize)) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, *image);
            painter.restore();
            return target;
        }
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target.topLeft(), scaled_.get(key, *image, blitSize, smooth));
        return QRectF(target.topLeft(), QSizeF(blitSize));
    }
    if (!drawFromAncestor(painter, key, target)) drawFromChildren(painter, key, target);
    return target;
}

std::vector<QRectF> MapTileLayer::copyNextTile(const MapCamera& camera) {
    if (picture_.isEmpty()) return {};
    const int level = tileLevel(camera.zoom);
    const QSize blitSize = blitSizeOf(camera, level, picture_.device());
    const TileRange range = camera.tiles(level);
    const double world = camera.worldUnits(), n = std::exp2(level);
    const auto placeOf = [&](int x, int y) {
        const QPointF middle(camera.size.width() / 2, camera.size.height() / 2);
        const QPointF topLeft = middle + (QPointF(x, y) / n - camera.centre) * world;
        return QRectF(topLeft, QSizeF(world / n, world / n)) & QRectF(QPointF(0, 0), camera.size);
    };
    std::optional<TileKey> next;
    const QImage* nextImage = nullptr;
    double nearest = 0;
    for (int y = range.y0; y <= range.y1; ++y)
        for (int x = range.x0; x <= range.x1; ++x) {
            const TileKey key{level, wrapColumn(x, 1 << level), y};
            const QImage* image = tiles_.find(key);
            if (!image || blitSize == image->size() || scaled_.has(key, *image, blitSize)) continue;
            // Where the eye is first: the middle of the map.
            const QPointF d = (QPointF(x + 0.5, y + 0.5) / n - camera.centre) * world;
            const double distance = d.x() * d.x() + d.y() * d.y();
            if (!next || distance < nearest) {
                next = key;
                nextImage = image;
                nearest = distance;
            }
        }
    if (!next) return {};
    // Two stripes a turn: a whole copy of a phone's tile in one turn cost as
    // much as the frame that shows it.
    if (!scaled_.makePart(*next, *nextImage, blitSize, kCopyRowsATurn)) return {QRectF()};
    std::vector<QRectF> places;
    for (int x = range.x0; x <= range.x1; ++x)
        if (wrapColumn(x, 1 << level) == next->x) places.push_back(placeOf(x, next->y));
    return places;
}

bool MapTileLayer::isComplete(const MapCamera& camera) const {
    if (picture_.isEmpty()) return true;
    const int level = tileLevel(camera.zoom);
    const QSize blitSize = blitSizeOf(camera, level, picture_.device());
    const TileRange range = camera.tiles(level);
    for (int y = range.y0; y <= range.y1; ++y)
        for (int x = range.x0; x <= range.x1; ++x)
            if (!hasCopy({level, wrapColumn(x, 1 << level), y}, blitSize)) return false;
    return true;
}

bool MapTileLayer::drawFromAncestor(QPainter& painter, const TileKey& key,
                                    const QRectF& target) const {
    for (int up = 1; up <= std::min(key.z, kAncestorLevels); ++up) {
        const QImage* image = tiles_.find({key.z - up, key.x >> up, key.y >> up});
        if (!image) continue;
        const double part = double(image->width()) / (1 << up);
        const int mask = (1 << up) - 1;
        painter.drawImage(target, *image,
                          QRectF((key.x & mask) * part, (key.y & mask) * part, part, part));
        return true;
    }
    return false;
}

bool MapTileLayer::drawFromChildren(QPainter& painter, const TileKey& key,
                                    const QRectF& target) const {
    if (key.z + 1 > deepestLevel_) return false;
    bool any = false;
    const double w = target.width() / 2, h = target.height() / 2;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const QImage* image = tiles_.find({key.z + 1, key.x * 2 + dx, key.y * 2 + dy});
            if (!image) continue;
            painter.drawImage(QRectF(target.left() + dx * w, target.top() + dy * h, w, h), *image);
            any = true;
        }
    }
    return any;
}
