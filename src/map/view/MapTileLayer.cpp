#include "map/view/MapTileLayer.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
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

bool MapTileLayer::paint(QPainter& painter, const MapCamera& camera, bool gliding, quint64 pass,
                         const std::function<void(QPainter&)>& over) const {
    const QRectF box(QPointF(0, 0), camera.size);
    if (box.isEmpty()) return false;
    // A paint in stripes calls in once a stripe: the copies' ageing goes by
    // frame, and one frame is one moment of the clock.
    if (const qint64 now = now_(); now != paintedAt_) {
        scaled_.endFrame();
        paintedAt_ = now;
        glidedLastFrame_ = glidingThisFrame_;
        landsRough_.reset();
    }
    glidingThisFrame_ = gliding;
    const QTransform device = painter.worldTransform();
    const double tilePixel =
        camera.worldUnits() / (1 << tileLevel(camera.zoom)) / WebMercator::kTileSize;
    const bool halvable = device.type() <= QTransform::TxScale &&
                          tilePixel * device.m11() >= kHalvedFromDevicePixels &&
                          tilePixel * device.m22() >= kHalvedFromDevicePixels &&
                          painter.opacity() >= 1.0 &&
                          painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    QRect whole = device.mapRect(box).toAlignedRect();
    if (const QPaintDevice* target = painter.device())
        whole &= QRect(0, 0, target->width(), target->height());
    halvableArea_ = halvable ? whole : QRect();
    // Landed, with no smooth copy of any tile it shows yet, or on the frame a
    // glide ends on with copies of fewer than half of them: drawn as the
    // glide drew it, and every tile remembered for its copy, or for its
    // repaint from it: drawn rough at full size, this one frame would cost more
    // than any frame of the glide before it.
    bool landing = false;
    if (halvable && !gliding) {
        if (!landsRough_) landsRough_ = glidedLastFrame_ && mostlyWithoutCopies(camera, device);
        if (*landsRough_)
            rememberEveryTile(painter, camera);
        else
            landing = rememberUncopiedTiles(painter, camera) == 0;
        landing = landing || *landsRough_;
    }
    if (!halvable || (!gliding && !landing)) {
        drawTiles(painter, camera, gliding);
        return false;
    }
    QRect area = whole;
    if (painter.hasClipping()) area &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
    halved_.paint(painter, area, whole, pass, [&](QPainter& half) {
        drawTiles(half, camera, true);
        if (over) over(half);
    });
    return bool(over);
}

QSize MapTileLayer::blitSizeOf(const MapCamera& camera, int level, const QTransform& device) {
    const double tileUnits = camera.worldUnits() / (1 << level);
    return {int(std::ceil(tileUnits * device.m11() - 1e-6)),
            int(std::ceil(tileUnits * device.m22() - 1e-6))};
}

bool MapTileLayer::mostlyWithoutCopies(const MapCamera& camera, const QTransform& device) const {
    const int level = tileLevel(camera.zoom);
    const TileRange range = camera.tiles(level);
    const QSize blitSize = blitSizeOf(camera, level, device);
    int shown = 0, copied = 0;
    for (int y = range.y0; y <= range.y1; ++y)
        for (int x = range.x0; x <= range.x1; ++x) {
            const TileKey key{level, wrapColumn(x, 1 << level), y};
            const QImage* image = tiles_.find(key);
            if (!image) continue;
            ++shown;
            if (scaled_.has(key, *image, blitSize)) ++copied;
        }
    return 2 * copied < shown;
}

void MapTileLayer::forEachTile(QPainter& painter, const MapCamera& camera, bool gliding,
                               const TileVisit& visit) const {
    const QRectF box(QPointF(0, 0), camera.size);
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
    rough_.setCopies(blitSize, painter.testRenderHint(QPainter::SmoothPixmapTransform));
    // A paint of a part (a stripe, a tile's area) leaves the tiles beyond it as
    // they were, rough or not, whatever it does with them.
    const QRectF reached = painter.hasClipping()
                               ? painter.worldTransform().mapRect(painter.clipBoundingRect())
                               : device.mapRect(box);
    const QTransform toLocal = device.inverted();
    // Within the view: a tile's copy repaints there alone, and a tile only
    // touching the view's edge must not wait for a paint that never reaches it.
    const auto placeOf = [&](const QRectF& target) {
        if (blitSize.isEmpty()) return QRectF();
        const QRectF copy = QRectF(target.topLeft(), QSizeF(blitSize)) | target;
        return copy.intersects(reached) ? toLocal.mapRect(copy) & box : QRectF();
    };
    for (int y = range.y0; y <= range.y1; ++y) {
        const double top = edgeY(y), bottom = edgeY(y + 1);
        for (int x = range.x0; x <= range.x1; ++x) {
            const QRectF target = place(edgeX(x), top, edgeX(x + 1), bottom);
            visit({level, wrapColumn(x, n), y}, target, blitSize, placeOf(target));
        }
    }
}

void MapTileLayer::drawTiles(QPainter& painter, const MapCamera& camera, bool gliding) const {
    const QRectF box(QPointF(0, 0), camera.size);
    const QTransform device = painter.worldTransform();
    // The background shows only where no opaque tile lies: filling the whole
    // view beneath the tiles costs a full pass over the map every frame of a
    // glide. Snapped, the tiles' device rectangles say what they cover.
    // Under a painter's opacity the background beneath shows through too.
    const bool sparing = device.type() <= QTransform::TxScale && painter.opacity() >= 1.0;
    QRegion uncovered;
    if (sparing)
        uncovered = QRegion(device.mapRect(box).toAlignedRect());
    else
        painter.fillRect(box, kBackground);
    painter.save();
    forEachTile(painter, camera, gliding,
                [&](const TileKey& key, const QRectF& target, QSize blitSize, const QRectF& place) {
                    if (!sparing) {
                        drawTile(painter, key, target, blitSize, place);
                        return;
                    }
                    const QRect pixels = target.toAlignedRect();
                    if (!coversOpaquely(key))
                        for (const QRect& r : QRegion(pixels) & uncovered)
                            painter.fillRect(r, kBackground);
                    // A copy may reach a pixel past its place, into the next tile's.
                    uncovered -=
                        drawTile(painter, key, target, blitSize, place).toAlignedRect() | pixels;
                });
    // Beyond the world's top and bottom edges, and beside short rows.
    for (const QRect& r : uncovered) painter.fillRect(r, kBackground);
    painter.restore();
}

int MapTileLayer::rememberTiles(QPainter& painter, const MapCamera& camera, bool evenCopied) const {
    int fromCopies = 0;
    painter.save();
    forEachTile(painter, camera, false,
                [&](const TileKey& key, const QRectF&, QSize blitSize, const QRectF& place) {
                    const QImage* image = tiles_.find(key);
                    if (!image || blitSize.isEmpty() || blitSize == image->size()) return;
                    if (place.isEmpty()) return;
                    const bool copied = scaled_.has(key, *image, blitSize);
                    if (copied) ++fromCopies;
                    if (evenCopied || !copied) rough_.remember(key, place);
                });
    painter.restore();
    return fromCopies;
}

int MapTileLayer::rememberUncopiedTiles(QPainter& painter, const MapCamera& camera) const {
    return rememberTiles(painter, camera, false);
}

void MapTileLayer::rememberEveryTile(QPainter& painter, const MapCamera& camera) const {
    rememberTiles(painter, camera, true);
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
                              QSize blitSize, const QRectF& place) const {
    if (const QImage* image = tiles_.find(key)) {
        if (blitSize.isEmpty() || blitSize == image->size()) {
            painter.drawImage(target, *image);
            return target;
        }
        // The frame that ends a glide would copy every tile in view, and a
        // frame of a pan those coming in: each is drawn as during the glide
        // instead, and copied later, between frames, one at a time.
        const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
        if (!scaled_.has(key, *image, blitSize)) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, *image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            if (!place.isEmpty()) rough_.remember(key, place);
            return target;
        }
        painter.drawImage(target.topLeft(), scaled_.get(key, *image, blitSize, smooth));
        if (!place.isEmpty()) rough_.forget(key, place);
        return QRectF(target.topLeft(), QSizeF(blitSize));
    }
    if (!drawFromAncestor(painter, key, target)) drawFromChildren(painter, key, target);
    return target;
}

bool MapTileLayer::wantsReserve() const {
    return scaled_.wantsSpares() ||
           (!halvableArea_.isEmpty() && halved_.needsReserve(halvableArea_));
}

void MapTileLayer::reserveForNextGlide() {
    scaled_.reserveSpares();
    if (!halvableArea_.isEmpty()) halved_.reserve(halvableArea_);
}

bool MapTileLayer::copiesPending() const {
    // A rough tile with its copy waits for the paint that draws it from it.
    for (const RoughTiles::Tile& t : rough_.tiles())
        if (tiles_.find(t.key)) return true;
    return false;
}

std::vector<QRectF> MapTileLayer::makeNextCopy(const MapCamera& camera) {
    // Where the eye is first: the middle of the map.
    const QPointF centre(camera.size.width() / 2, camera.size.height() / 2);
    const RoughTiles::Tile* next = nullptr;
    const QImage* image = nullptr;
    double nearest = 0;
    std::vector<TileKey> gone;
    std::vector<QRectF> waiting;
    for (const RoughTiles::Tile& t : rough_.tiles()) {
        const QImage* tile = tiles_.find(t.key);
        if (!tile) {
            gone.push_back(t.key);  // a later paint draws a stand-in there
            continue;
        }
        if (scaled_.has(t.key, *tile, rough_.copySize())) {
            waiting.push_back(t.area);  // drawn rough by a landing, or copied just now
            continue;
        }
        const QPointF d = t.area.center() - centre;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (!next || distance < nearest) {
            next = &t;
            image = tile;
            nearest = distance;
        }
    }
    // Those that have their copy first, all in one repaint: blits, no copy.
    std::vector<QRectF> places = std::move(waiting);
    if (next && places.empty()) {
        // Made between paints, it joins the frame last painted: the copies
        // still age by paints alone.
        scaled_.get(next->key, *image, rough_.copySize(), rough_.smoothCopies());
        for (const RoughTiles::Tile& t : rough_.tiles())
            if (t.key == next->key) places.push_back(t.area);
    }
    // Last: forgetting moves the rough tiles `next` points among.
    for (const TileKey& key : gone) rough_.forget(key);
    return places;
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
