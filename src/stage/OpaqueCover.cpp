#include "stage/OpaqueCover.h"

#include <QPainterPath>
#include <cmath>

#include "stage/DisplayContainer.h"
#include "stage/RenderFrame.h"

namespace {
bool axisAligned(const QTransform& t) {
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
}

// The whole device pixels inside `r`.
QRect inner(const QRectF& r) {
    const int left = int(std::ceil(r.left())), top = int(std::ceil(r.top()));
    const int right = int(std::floor(r.right())), bottom = int(std::floor(r.bottom()));
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

qint64 area(const QRect& r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// What a mask lets through, if it is a plain rectangle on the device.
QRect maskWindow(const DisplayObject& mask, const QTransform& stageToDevice) {
    const QPainterPath path = mask.maskPath();
    QPainterPath box;
    box.addRect(path.boundingRect());
    const QTransform toDevice = mask.globalTransform() * stageToDevice;
    if (path != box || !axisAligned(toDevice)) return {};
    return inner(toDevice.mapRect(path.boundingRect()));
}
}  // namespace

namespace {
QRect cover(const DisplayObject& object, const QTransform& toDevice,
            const QTransform& stageToDevice, RenderFrame& frame, bool fromCache) {
    if (!object.visible() || object.isMask() || object.alpha() < 1.0 || !axisAligned(toDevice))
        return {};
    QRect best;
    const auto& cache = object.bitmapCache();
    // Drawn live, an object covers what its content does.
    if (fromCache && object.cacheAsBitmap() && !frame.drawsLive(object)) {
        if (cache.current(toDevice)) best = cache.opaque.translated(cache.placeOn(toDevice));
    } else {
        if (const QRectF own = object.describe().opaqueArea; !own.isEmpty())
            best = inner(toDevice.mapRect(own));
        if (const auto* c = dynamic_cast<const DisplayContainer*>(&object)) {
            for (const DisplayObject* child : c->children()) {
                const QRect r =
                    opaqueCover(*child, child->transform() * toDevice, stageToDevice, frame);
                if (area(r) > area(best)) best = r;
            }
        }
    }
    if (const DisplayObject* mask = object.mask()) best &= maskWindow(*mask, stageToDevice);
    return best;
}
}  // namespace

QRect opaqueCover(const DisplayObject& object, const QTransform& toDevice,
                  const QTransform& stageToDevice, RenderFrame& frame) {
    if (const QRect* known = frame.coverOf(object, toDevice, stageToDevice)) return *known;
    const QRect found = cover(object, toDevice, stageToDevice, frame, true);
    frame.keepCover(object, {toDevice, stageToDevice, found});
    return found;
}

QRect contentCover(const DisplayObject& object, const QTransform& toDevice,
                   const QTransform& stageToDevice, RenderFrame& frame) {
    return cover(object, toDevice, stageToDevice, frame, false);
}
