#include "map/view/MapView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/DebugLog.h"
#include "map/geometry/WebMercator.h"
#include "map/tiles/TileSource.h"
#include "map/view/MapOverlay.h"
#include "stage/DisplayRoot.h"
#include "stage/InputEvents.h"

const QString MapView::READY = QStringLiteral("mapReady");

MapView::MapView(TileSource* source, Services services)
    : services_(services), tiles_(source, [&clock = services.scheduler] { return clock.now(); }) {
    setName(QStringLiteral("map"));
    addChild(&clip_);
    addChild(&overlays_);
    setMask(&clip_);
    tiles_.onAnswer = [this](const TileKey& key, bool arrived) { onTileAnswer(key, arrived); };
    addEventListener(Event::ADDED_TO_STAGE, [this](Event&) {
        if (!started_) start();
    });
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { endPress(); });
    addEventListener(PointerEvent::MOUSE_DOWN, [this](Event& e) { onPress(e); });
    // Registered before anyone else can listen, so the release of a pan is no
    // tap on the map for anyone.
    addEventListener(PointerEvent::CLICK, [](Event& e) {
        auto* pointer = dynamic_cast<PointerEvent*>(&e);
        if (pointer && pointer->isDrag()) e.stopImmediatePropagation();
    });
}

MapView::~MapView() {
    endPress();
    stopZoomAnimation();
    endHold();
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

// ---- loading

void MapView::start() {
    started_ = true;
    if (!tiles_.hasSource()) {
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

void MapView::onTileAnswer(const TileKey& key, bool arrived) {
    if (arrived && tiles_.isShown(key, camera_)) invalidateContent();
    if (!ready_) becomeReady();
}

void MapView::requestVisibleTiles() {
    if (!started_) return;
    // Ask for where the view is going, not for the levels a zoom passes through.
    MapCamera target = camera_;
    target.zoom = targetZoom_;
    tiles_.request(target);
}

// ---- camera

void MapView::cameraChanged() {
    // Moved by anything but the glide: the level is drawn as it is now.
    if (!zoomTween_) endHold();
    overlays_.placeAll();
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
    if (animated && continuousZoom_ && level != camera_.zoom) {
        if (level == targetZoom_ && zoomTween_) return true;  // already on its way there
        // A glide that follows another, or its held picture, goes on from
        // that picture: the map changes level once. Its picture is of the
        // wider of the two views, so that every frame enlarges it and none
        // shows beyond it: zooming out, the one it lands on.
        if (!zoomTween_ && !holding_) {
            glideFrom_ = camera_;
            glideFrom_.zoom = std::min(camera_.zoom, level);
        }
        endHold();
        targetZoom_ = level;
        TweenOptions options;
        options.ease = Ease::QuadOut;
        // The last frame lands on the level exactly, whatever the rounding.
        options.onComplete = [this, level] {
            zoomTween_ = 0;
            applyZoom(level);
            holdGlidePicture();
        };
        zoomTween_ = services_.animator.animateValue(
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
    services_.animator.kill(zoomTween_);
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
    return overlays_.add(overlay);
}

bool MapView::removeOverlay(MapOverlay* overlay) {
    if (!ready_) return refuse("removeOverlay");
    return overlays_.remove(overlay);
}

bool MapView::clearOverlays() {
    if (!ready_) return refuse("clearOverlays");
    overlays_.clear();
    return true;
}

bool MapView::hasOverlay(const MapOverlay* overlay) const {
    return overlays_.has(overlay);
}

// ---- pan

void MapView::onPress(Event& e) {
    auto* pointer = dynamic_cast<PointerEvent*>(&e);
    DisplayRoot* s = stage();
    endPress();
    if (!ready_ || !pointer || !s) return;
    press_.active = true;
    press_.from = globalToLocal(pointer->stagePosition());
    press_.centre = camera_.centre;
    press_.stage = s;
    // On the stage, so the pan goes on when the finger leaves the view.
    press_.move =
        s->addEventListener(PointerEvent::MOUSE_MOVE, [this](Event& m) { onStageMove(m); });
    press_.release = s->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { endPress(); });
}

void MapView::onStageMove(Event& e) {
    auto* pointer = dynamic_cast<PointerEvent*>(&e);
    if (!pointer || !press_.active) return;
    // The stage says when the press stops being a tap.
    if (!press_.panning && !pointer->isDrag()) return;
    press_.panning = true;
    const QPointF moved = globalToLocal(pointer->stagePosition()) - press_.from;
    // The point first pressed stays under the finger.
    const QPointF before = camera_.centre;
    camera_.setCentre(press_.centre - moved / camera_.worldUnits());
    if (camera_.centre != before) cameraChanged();
}

void MapView::endPress() {
    if (press_.stage && isOnStage()) {
        press_.stage->removeEventListener(press_.move);
        press_.stage->removeEventListener(press_.release);
    }
    press_ = {};
}

// ---- drawing

DisplayObject::Description MapView::describe() const {
    Description d;
    d.changesEveryFrame = zoomTween_ != 0 || press_.panning;
    // The overlays' art changes size with every frame of a glide.
    d.animatesItsChildren = zoomTween_ != 0;
    d.opaqueArea = contentBounds();
    return d;
}

void MapView::paintContent(QPainter& painter) const {
    if (contentBounds().isEmpty()) return;
    if (!started_) {
        painter.fillRect(contentBounds(), QColor(0xE6, 0xE4, 0xE0));
        return;
    }
    tiles_.paint(painter, camera_, zoomTween_ || holding_ ? &glideFrom_ : nullptr, holding_);
}

namespace {
// A part of a copy a frame at 60 Hz: all of them at once would make one
// frame as long as the glide's slowest few.
constexpr qint64 kHeldCopyEveryMs = 16;
}  // namespace

void MapView::holdGlidePicture() {
    holding_ = true;
    // The frame the glide lands on is drawn first.
    nextCopy_ = services_.scheduler.schedule(kHeldCopyEveryMs, [this] { copyNextHeldTile(); });
}

void MapView::copyNextHeldTile() {
    nextCopy_ = 0;
    // Each copy repaints its own tile alone: the whole map at once, at the
    // end, made the slowest frame of the glide.
    const std::vector<QRectF> places = tiles_.copyNextTile(camera_);
    if (!places.empty()) {
        for (const QRectF& area : places)
            if (!area.isEmpty()) invalidateContentArea(area);
        nextCopy_ = services_.scheduler.schedule(kHeldCopyEveryMs, [this] { copyNextHeldTile(); });
        return;
    }
    // Tiles still on their way show their stand-ins from now on.
    const bool complete = tiles_.isComplete(camera_);
    holding_ = false;
    if (!complete) invalidateContent();
}

void MapView::endHold() {
    if (nextCopy_) services_.scheduler.cancel(nextCopy_);
    nextCopy_ = 0;
    if (!holding_) return;
    holding_ = false;
    invalidateContent();
}
