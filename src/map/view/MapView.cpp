#include "map/view/MapView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "map/view/MapOverlay.h"
#include "map/tiles/TileSource.h"
#include "map/geometry/WebMercator.h"
#include "core/DebugLog.h"
#include "stage/InputEvents.h"
#include "stage/Runtime.h"

const QString MapView::READY = QStringLiteral("mapReady");

namespace {
const QColor kBackground(0xE6, 0xE4, 0xE0);
// How far up the pyramid a missing tile looks for a stand-in: beyond that the
// parent is too blurred to be worth drawing.
constexpr int kAncestorLevels = 6;
constexpr int kFailedMemory = 2000;

qint64 now() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->scheduler().now() : 0;
}

int wrapColumn(int x, int n) {
    return ((x % n) + n) % n;
}
}  // namespace

MapView::MapView(TileSource* source) : source_(source) {
    setName(QStringLiteral("map"));
    addChild(&clip_);
    addChild(&overlays_);
    setMask(&clip_);
    if (source) {
        deepestLevel_ = std::max(0, source->maxZoom());
        QObject::connect(source, &TileSource::tileReady, &receiver_,
                         [this](const TileKey& k, const QImage& i) { onTileReady(k, i); });
        QObject::connect(source, &TileSource::tileFailed, &receiver_,
                         [this](const TileKey& k, const QString&) { onTileFailed(k); });
    }
    addEventListener(Event::ADDED_TO_STAGE, [this](Event&) {
        if (!started_) start();
    });
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { endPress(); });
    // Registered before anyone else can listen, so a swallowed click reaches no one.
    addEventListener(PointerEvent::MOUSE_DOWN, [this](Event& e) { onPress(e); });
    addEventListener(PointerEvent::CLICK, [this](Event& e) { onClick(e); });
    addEventListener(PointerEvent::DOUBLE_CLICK, [this](Event& e) { onDoubleClick(e); });
}

MapView::~MapView() {
    endPress();
    stopZoomAnimation();
    if (source_) QObject::disconnect(source_, nullptr, &receiver_, nullptr);
}

bool MapView::refuse(const char* operation) const {
    qCWarning(lcTorvel).nospace() << "map: " << operation << " refused: the map is not ready";
    return false;
}

bool MapView::refuseSetting(const char* setting) const {
    qCWarning(lcTorvel).nospace() << "map: " << setting
                                  << " ignored: the view has already started loading";
    return false;
}

bool MapView::setSiteAddress(const QString& address) {
    if (started_) return refuseSetting("site address");
    siteAddress_ = address;
    return true;
}

bool MapView::setKey(const QString& key) {
    if (started_) return refuseSetting("key");
    key_ = key;
    return true;
}

bool MapView::setSensor(bool sensor) {
    if (started_) return refuseSetting("sensor flag");
    sensor_ = sensor;
    return true;
}

void MapView::setSize(double width, double height) {
    if (!acceptFinite("width", width) || !acceptFinite("height", height)) return;
    const QSizeF size(std::max(0.0, width), std::max(0.0, height));
    if (size == camera_.size) return;
    camera_.size = size;
    clip_.clear();
    clip_.beginFill(Qt::black);
    clip_.drawRect(0, 0, size.width(), size.height());
    clip_.endFill();
    cameraChanged();
}

int MapView::tileLevel(double zoom) const {
    return std::clamp(int(std::lround(zoom)), 0, deepestLevel_);
}

// ---- loading

void MapView::start() {
    started_ = true;
    if (!source_) {
        qCWarning(lcTorvel) << "map: no tile source; the map cannot load";
        return;
    }
    requestVisibleTiles();
}

void MapView::becomeReady() {
    ready_ = true;
    Event e(READY);
    dispatchEvent(e);
}

void MapView::onTileReady(const TileKey& key, const QImage& image) {
    // The source may serve other views too: only answers to this view's asks count.
    if (!pending_.remove(key)) return;
    if (image.isNull()) {
        noteFailure(key);
        return;
    }
    failedAt_.remove(key);
    tiles_.insert(key, image);
    if (isShown(key)) invalidateContent();
    if (!ready_) becomeReady();
}

void MapView::onTileFailed(const TileKey& key) {
    if (!pending_.remove(key)) return;
    noteFailure(key);
}

void MapView::noteFailure(const TileKey& key) {
    if (failedAt_.size() > kFailedMemory) failedAt_.clear();
    failedAt_.insert(key, now());
    if (!ready_) becomeReady();
}

void MapView::requestVisibleTiles() {
    if (!started_ || !source_) return;
    // Ask for where the view is going, not for the levels a zoom passes through.
    MapCamera target = camera_;
    target.zoom = targetZoom_;
    const TileRange range = target.tiles(tileLevel(targetZoom_), kTileMargin);
    const int n = 1 << range.level;
    const qint64 t = now();
    for (int y = range.y0; y <= range.y1; ++y) {
        for (int x = range.x0; x <= range.x1; ++x) {
            const TileKey key{range.level, wrapColumn(x, n), y};
            if (tiles_.find(key) || pending_.contains(key)) continue;
            auto failed = failedAt_.constFind(key);
            if (failed != failedAt_.cend() && t - *failed < kRetryFailedMs) continue;
            pending_.insert(key);
            source_->requestTile(key);
        }
    }
}

bool MapView::isShown(const TileKey& key) const {
    const int level = tileLevel(camera_.zoom);
    if (key.z < level - kAncestorLevels || key.z > level + 1) return false;
    const double n = std::exp2(key.z);
    const QRectF tile(key.x / n, key.y / n, 1 / n, 1 / n);
    const QRectF area = camera_.worldArea();
    for (double shift : {-1.0, 0.0, 1.0})
        if (tile.translated(shift, 0).intersects(area)) return true;
    return false;
}

// ---- camera

void MapView::cameraChanged() {
    for (DisplayObject* child : overlays_.children()) static_cast<MapOverlay*>(child)->place(*this);
    requestVisibleTiles();
    invalidateContent();
}

std::optional<double> MapView::zoom() const {
    if (!ready_) {
        refuse("zoom");
        return std::nullopt;
    }
    return targetZoom_;
}

bool MapView::zoomBy(double levels, bool animated) {
    if (!ready_) return refuse("zoomBy");
    return setZoom(targetZoom_ + levels, animated);
}

bool MapView::setZoom(double level, bool animated) {
    if (!ready_) return refuse("setZoom");
    if (!acceptFinite("zoom", level)) return false;
    level = std::clamp(level, kMinZoom, kMaxZoom);
    Runtime* rt = Runtime::currentOrNull();
    if (animated && continuousZoom_ && rt && level != camera_.zoom) {
        if (level == targetZoom_ && zoomTween_) return true;  // already on its way there
        targetZoom_ = level;
        TweenOptions options;
        options.ease = Ease::QuadOut;
        // The last frame lands on the level exactly, whatever the rounding.
        options.onComplete = [this, level] {
            zoomTween_ = 0;
            applyZoom(level);
        };
        zoomTween_ = rt->animator().animateValue(
            &camera_, 0, [this] { return camera_.zoom; }, [this](double z) { applyZoom(z); }, level,
            kZoomSeconds, std::move(options));
        requestVisibleTiles();
        return true;
    }
    stopZoomAnimation();
    const bool targetMoved = level != targetZoom_;
    targetZoom_ = level;
    if (level != camera_.zoom)
        applyZoom(level);
    else if (targetMoved)
        requestVisibleTiles();
    return true;
}

void MapView::applyZoom(double zoom) {
    if (zoom == camera_.zoom) return;
    camera_.zoom = zoom;
    cameraChanged();
}

void MapView::stopZoomAnimation() {
    if (!zoomTween_) return;
    if (Runtime* rt = Runtime::currentOrNull()) rt->animator().kill(zoomTween_);
    zoomTween_ = 0;
}

bool MapView::setCenter(const GeoPoint& centre, double zoom) {
    if (!ready_) return refuse("setCenter");
    if (!centre.isValid()) {
        qCWarning(lcTorvel) << "map: setCenter refused an invalid point";
        return false;
    }
    if (!acceptFinite("zoom", zoom)) return false;
    stopZoomAnimation();
    targetZoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    const QPointF before = camera_.centre;
    const double zoomBefore = camera_.zoom;
    camera_.setCentre(MapCamera::toWorld(centre));
    camera_.zoom = targetZoom_;
    if (camera_.centre != before || camera_.zoom != zoomBefore) cameraChanged();
    return true;
}

bool MapView::setContinuousZoom(bool on) {
    if (!ready_) return refuse("setContinuousZoom");
    continuousZoom_ = on;
    return true;
}

// ---- overlays

bool MapView::addOverlay(MapOverlay* overlay) {
    if (!ready_) return refuse("addOverlay");
    if (!overlay) {
        qCWarning(lcTorvel) << "map: addOverlay refused a null overlay";
        return false;
    }
    if (overlay->parent() == &overlays_) return true;
    if (!overlays_.addChild(overlay)) return false;
    overlay->place(*this);
    return true;
}

bool MapView::removeOverlay(MapOverlay* overlay) {
    if (!ready_) return refuse("removeOverlay");
    if (!hasOverlay(overlay)) {
        qCWarning(lcTorvel) << "map: removeOverlay of an overlay that is not shown";
        return false;
    }
    return overlays_.removeChild(overlay);
}

bool MapView::clearOverlays() {
    if (!ready_) return refuse("clearOverlays");
    overlays_.removeChildren();
    return true;
}

bool MapView::hasOverlay(const MapOverlay* overlay) const {
    return overlay && overlay->parent() == &overlays_;
}

// ---- pan

void MapView::onPress(Event& e) {
    auto* pointer = dynamic_cast<PointerEvent*>(&e);
    Stage* s = stage();
    swallowClick_ = false;
    endPress();
    if (!ready_ || !pointer || !s) return;
    press_.active = true;
    press_.from = globalToLocal(pointer->stagePosition());
    press_.centre = camera_.centre;
    press_.stage = s;
    // On the stage, so the pan goes on when the finger leaves the view.
    press_.move =
        s->addEventListener(PointerEvent::MOUSE_MOVE, [this](Event& m) { onStageMove(m); });
    press_.release =
        s->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { onStageRelease(); });
}

void MapView::onStageMove(Event& e) {
    auto* pointer = dynamic_cast<PointerEvent*>(&e);
    if (!pointer || !press_.active) return;
    const QPointF moved = globalToLocal(pointer->stagePosition()) - press_.from;
    if (!press_.panning) {
        if (std::hypot(moved.x(), moved.y()) < kPanThreshold) return;
        press_.panning = true;
    }
    // The point first pressed stays under the finger.
    const QPointF before = camera_.centre;
    camera_.setCentre(press_.centre - moved / camera_.worldUnits());
    if (camera_.centre != before) cameraChanged();
}

void MapView::onStageRelease() {
    const bool panned = press_.panning;
    endPress();
    // The release of a pan is not a tap on the map.
    if (panned) swallowClick_ = true;
}

void MapView::endPress() {
    if (press_.stage && isOnStage()) {
        press_.stage->removeEventListener(press_.move);
        press_.stage->removeEventListener(press_.release);
    }
    press_ = {};
}

void MapView::onClick(Event& e) {
    if (swallowClick_) {
        swallowClick_ = false;
        swallowedClickAt_ = now();
        e.stopImmediatePropagation();
        return;
    }
    // The stage paired this tap's predecessor with the end of a pan, so it
    // cannot see that the two taps make a double click: say it here.
    if (firstTapAt_ >= 0 && now() - firstTapAt_ <= Stage::kDoubleClickMs) {
        firstTapAt_ = -1;
        auto* pointer = dynamic_cast<PointerEvent*>(&e);
        if (!pointer || !e.target()) return;
        PointerEvent twice(PointerEvent::DOUBLE_CLICK, pointer->stagePosition());
        e.target()->dispatchEvent(twice);
    }
}

void MapView::onDoubleClick(Event& e) {
    // Its first click was the end of a pan; its second may be a first tap.
    if (swallowedClickAt_ < 0 || now() - swallowedClickAt_ > Stage::kDoubleClickMs) return;
    swallowedClickAt_ = -1;
    firstTapAt_ = now();
    e.stopImmediatePropagation();
}

// ---- drawing

void MapView::paintContent(QPainter& painter) const {
    const QRectF box = contentBounds();
    if (box.isEmpty()) return;
    painter.fillRect(box, kBackground);
    if (!started_) return;

    const int level = tileLevel(camera_.zoom);
    const TileRange range = camera_.tiles(level);
    const int n = 1 << level;
    const double world = camera_.worldUnits();
    const QPointF c = camera_.centre;
    const QSizeF size = camera_.size;
    const auto edgeX = [&](int x) { return size.width() / 2 + (double(x) / n - c.x()) * world; };
    const auto edgeY = [&](int y) { return size.height() / 2 + (double(y) / n - c.y()) * world; };

    // Tiles go through device pixels with whole-pixel edges shared by
    // neighbours, so no hairline of background shows between them.
    const QTransform device = painter.worldTransform();
    const bool snap = device.type() <= QTransform::TxScale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (snap) painter.setWorldTransform(QTransform());
    const auto place = [&](double left, double top, double right, double bottom) {
        if (!snap) return QRectF(QPointF(left, top), QPointF(right, bottom));
        const QPointF a = device.map(QPointF(left, top)), b = device.map(QPointF(right, bottom));
        return QRectF(QPointF(std::round(a.x()), std::round(a.y())),
                      QPointF(std::round(b.x()), std::round(b.y())));
    };
    // Snapped edges make tiles differ by a pixel: the copies take the larger
    // size and each next tile covers the overlap.
    const double tileUnits = world / n;
    const QSize blitSize = snap && !zoomTween_
                               ? QSize(int(std::ceil(tileUnits * device.m11() - 1e-6)),
                                       int(std::ceil(tileUnits * device.m22() - 1e-6)))
                               : QSize();
    for (int y = range.y0; y <= range.y1; ++y) {
        const double top = edgeY(y), bottom = edgeY(y + 1);
        for (int x = range.x0; x <= range.x1; ++x) {
            const TileKey key{level, wrapColumn(x, n), y};
            drawTile(painter, key, place(edgeX(x), top, edgeX(x + 1), bottom), blitSize);
        }
    }
    scaled_.endFrame();
    painter.restore();
}

void MapView::drawTile(QPainter& painter, const TileKey& key, const QRectF& target,
                       QSize blitSize) const {
    if (const QImage* image = tiles_.find(key)) {
        if (blitSize.isEmpty() || blitSize == image->size()) {
            painter.drawImage(target, *image);
        } else {
            const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target.topLeft(), scaled_.get(key, *image, blitSize, smooth));
        }
        return;
    }
    if (drawFromAncestor(painter, key, target)) return;
    drawFromChildren(painter, key, target);
}

bool MapView::drawFromAncestor(QPainter& painter, const TileKey& key, const QRectF& target) const {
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

bool MapView::drawFromChildren(QPainter& painter, const TileKey& key, const QRectF& target) const {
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
