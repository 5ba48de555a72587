/*
 * Finds one device rectangle that an object surely paints opaque, or an empty one. Conditions that
 * rule out any cover are tested first; then the cached image or the live content supplies a
 * rectangle, and a mask trims it. RenderList::findCovers calls it for children before parents.
 */
#include "stage/OpaqueCover.h"

#include <QPainterPath>
#include <cmath>

#include "stage/DisplayObject.h"
#include "stage/RenderFrame.h"

namespace {
bool axisAligned(const QTransform& t) {
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0;
}

// The whole device pixels inside `r`.
QRect inner(const QRectF& r) {
    // Edges at 10.2 and 20.7 give left 11 and exclusive right 20, so pixels 11 to 19: a partly
    // covered edge pixel would let the background through.
    const int left = int(std::ceil(r.left())), top = int(std::ceil(r.top()));
    const int right = int(std::floor(r.right())), bottom = int(std::floor(r.bottom()));
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// What a mask lets through, if it is a plain rectangle on the device.
QRect maskWindow(const DisplayObject& mask, const QTransform& stageToDevice) {
    const QPainterPath path = mask.maskPath();
    QPainterPath box;
    box.addRect(path.boundingRect());
    const QTransform toDevice = mask.globalTransform() * stageToDevice;
    // A rounded outline differs from its bounding box; the empty result then empties the whole
    // cover in opaqueCover.
    if (path != box || !axisAligned(toDevice)) return {};
    return inner(toDevice.mapRect(path.boundingRect()));
}
}  // namespace

QRect opaqueCover(const DisplayObject& object, const QTransform& toDevice,
                  const QTransform& stageToDevice, const RenderFrame& frame,
                  const QRect& childrenCover, bool fromContent) {
    if (!object.visible() || object.isMask() || object.alpha() < 1.0 || !axisAligned(toDevice))
        return {};
    QRect best;
    const auto& cache = object.bitmapCache();
    // Drawn live, an object covers what its content does.
    if (!fromContent && object.cacheAsBitmap() && !frame.drawsLive(object)) {
        if (cache.current(toDevice)) best = cache.opaque.translated(cache.placeOn(toDevice));
    } else {
        if (const QRectF own = object.describe().opaqueArea; !own.isEmpty())
            best = inner(toDevice.mapRect(own));
        // Rectangles are not united: a union's bounding box could include pixels neither covers.
        if (area(childrenCover) > area(best)) best = childrenCover;
    }
    if (const DisplayObject* mask = object.mask()) best &= maskWindow(*mask, stageToDevice);
    return best;
}
