#include "map/view/MapImageOverlay.h"

#include <algorithm>

#include "core/DebugLog.h"

MapImageOverlay::MapImageOverlay(DisplayObject* art, const GeoBounds& bounds) : bounds_(bounds) {
    setName(QStringLiteral("imageOverlay"));
    setMouseEnabled(false);
    if (!art) {
        qCWarning(lcTorvel) << "map: an image overlay made without art shows nothing";
        return;
    }
    addChild(art);
    setSubtreeMouseEnabled(this, false);
}

MapImageOverlay::~MapImageOverlay() {
    // The art belongs to someone else, who may give it to the next overlay.
    removeChildren();
}

DisplayObject* MapImageOverlay::art() const {
    return numChildren() > 0 ? childAt(0) : nullptr;
}

void MapImageOverlay::setBounds(const GeoBounds& bounds) {
    bounds_ = bounds;
    replace();
}

void MapImageOverlay::place(const MapCamera& camera) {
    DisplayObject* a = art();
    if (!a) return;
    const QPointF sw = camera.toLocal(bounds_.southWest);
    const QPointF ne = camera.toLocal(bounds_.northEast);
    const QRectF box = QRectF(sw, ne).normalized();
    setPosition(box.left(), box.top());
    const QRectF natural = a->localBounds();
    if (natural.width() <= 0 || natural.height() <= 0) return;
    const double sx = box.width() / natural.width(), sy = box.height() / natural.height();
    a->setScaleX(sx);
    a->setScaleY(sy);
    a->setPosition(-natural.left() * sx, -natural.top() * sy);
}
