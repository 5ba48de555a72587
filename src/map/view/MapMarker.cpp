#include "map/view/MapMarker.h"

#include <QPainter>
#include <cmath>

#include "core/DebugLog.h"
#include "map/view/MarkerEvent.h"
#include "stage/InputEvents.h"
#include "stage/Stage.h"

const QString MapMarker::DRAG_END = QStringLiteral("markerDragEnd");

namespace {
const QColor kShadow(0, 0, 0, 64);
constexpr double kDotShadowOffset = 2.0;
}  // namespace

MapMarker::MapMarker(const GeoPoint& point, const DotLook& look) : point_(point), dotLook_(look) {
    setName(QStringLiteral("marker"));
    // Dots are information, not controls: the map pans underneath them.
    setMouseEnabled(false);
    setCacheAsBitmap(true);
}

MapMarker::MapMarker(const GeoPoint& point, std::unique_ptr<DisplayObject> icon,
                     const IconLook& look)
    : point_(point), iconLook_(look), icon_(std::move(icon)) {
    setName(QStringLiteral("marker"));
    setCacheAsBitmap(true);
    if (!icon_) {
        qCWarning(lcTorvel) << "map: an icon marker made without art shows nothing";
        return;
    }
    const QRectF art = icon_->localBounds();
    // The radius is half the icon's width on the map: radius 12 with art 48 wide gives 24 / 48 =
    // 0.5. A radius or width of zero keeps the natural size.
    const double scale = look.radius > 0 && art.width() > 0 ? 2 * look.radius / art.width() : 1.0;
    icon_->setScaleX(scale);
    icon_->setScaleY(scale);
    // The tip, the middle of the art's bottom edge, sits on the point.
    icon_->setPosition(-(art.left() + art.width() / 2) * scale, -art.bottom() * scale);
    // The scaled icon in the marker's own coordinates: centred on x = 0, with its bottom edge at y
    // = 0.
    iconBox_ = QRectF(-art.width() * scale / 2, -art.height() * scale, art.width() * scale,
                      art.height() * scale);
    addChild(icon_.get());
    setMouseChildren(false);
    if (!look.draggable) {
        setSubtreeMouseEnabled(this, false);
        return;
    }
    addEventListener(PointerEvent::MOUSE_DOWN, [this](Event& e) {
        // The press is the marker's: the map must not pan with it.
        e.stopPropagation();
        beginDrag();
    });
    // Nor take the tap that ends a drag as a tap on the map.
    addEventListener(PointerEvent::CLICK, [](Event& e) { e.stopPropagation(); });
    addEventListener(PointerEvent::DOUBLE_CLICK, [](Event& e) { e.stopPropagation(); });
    // Without this, dragging_ would stay set and place() would go on leaving the marker where it
    // was.
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { endDrag(false); });
}

MapMarker::~MapMarker() {
    endDrag(false);
    // The icon goes with the marker; detach it first so it never points back.
    if (icon_ && icon_->parent() == this) removeChild(icon_.get());
}

// An invalid point leaves the old one in place. A point set during a drag is overwritten if that
// drag ends in a report.
void MapMarker::setPoint(const GeoPoint& point) {
    if (!point.isValid()) {
        qCWarning(lcTorvel) << "map: a marker refused an invalid point";
        return;
    }
    point_ = point;
    replace();
}

void MapMarker::place(const MapCamera& camera) {
    if (dragging_) return;  // the finger has it
    const QPointF at = camera.toLocal(point_);
    setPosition(at.x(), at.y());
}

void MapMarker::beginDrag() {
    const MapCamera* c = camera();
    DisplayRoot* s = stage();
    if (!c || !s || dragging_) return;
    dragging_ = true;
    dragFrom_ = QPointF(x(), y());
    startDrag(QRectF(QPointF(0, 0), c->size));
    dragStage_ = s;
    // On the stage: the release may land anywhere.
    releaseListener_ =
        s->addEventListener(PointerEvent::MOUSE_UP, [this](Event&) { endDrag(true); });
}

void MapMarker::endDrag(bool report) {
    if (!dragging_) return;
    dragging_ = false;
    stopDrag();
    if (dragStage_ && isOnStage()) dragStage_->removeEventListener(releaseListener_);
    dragStage_ = nullptr;
    releaseListener_ = 0;
    const QPointF droppedAt(x(), y());
    const MapCamera* c = camera();
    if (!report || !c || droppedAt == dragFrom_) {
        replace();
        return;
    }
    point_ = c->fromLocal(droppedAt);
    MarkerEvent e(DRAG_END, point_);
    dispatchEvent(e);
}

// Covers only what paintContent() draws; the icon is a child with bounds of its own. An icon box
// 30 wide gives a shadow with rx 12 and ry 4.2, both taken from the width.
QRectF MapMarker::contentBounds() const {
    if (isIcon()) {
        if (!iconLook_.shadow) return {};
        const double rx = iconBox_.width() * 0.4, ry = iconBox_.width() * 0.14;
        return QRectF(-rx, -ry, 2 * rx, 2 * ry);
    }
    const double r = dotLook_.radius + kStrokeWidth;
    // The shadow's circle is 1 larger and shifted by 2, so it reaches radius + 3 to the right and
    // below; the top and left need no extra.
    const double extra = dotLook_.shadow ? kDotShadowOffset + 1 : 0;
    return QRectF(-r, -r, 2 * r + extra, 2 * r + extra);
}

void MapMarker::paintContent(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (isIcon()) {
        if (!iconLook_.shadow) return;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kShadow);
        painter.drawEllipse(contentBounds());
        return;
    }
    const double r = dotLook_.radius;
    if (dotLook_.shadow) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kShadow);
        painter.drawEllipse(QPointF(kDotShadowOffset, kDotShadowOffset), r + 1, r + 1);
    }
    QColor fill = dotLook_.fillColor;
    // setAlphaF() accepts only 0 to 1, hence the clamp.
    fill.setAlphaF(float(std::clamp(dotLook_.fillOpacity, 0.0, 1.0)));
    painter.setBrush(fill);
    painter.setPen(QPen(dotLook_.strokeColor, kStrokeWidth));
    // Drawn after the shadow so that it lies on top; the pen straddles the edge, reaching half its
    // width beyond the radius.
    painter.drawEllipse(QPointF(0, 0), r, r);
}

bool MapMarker::hitTestContent(QPointF local) const {
    if (isIcon()) return false;  // the icon answers for itself
    // The edge itself counts as a hit; the shadow and the outer half of the stroke do not.
    return std::hypot(local.x(), local.y()) <= dotLook_.radius;
}
