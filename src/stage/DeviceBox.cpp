/*
 * Reckons an object's device box from its current cache image, or else by mapping its bounds
 * through the whole transform.
 */
#include "stage/DeviceBox.h"

#include "stage/DisplayObject.h"
#include "stage/RenderFrame.h"

QTransform linearPart(const QTransform& t) {
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
}

QRect deviceBox(const DisplayObject& object, const QTransform& toDevice, RenderFrame& frame) {
    const auto& cache = object.bitmapCache();
    // The image's bounds are already scaled, so only the move is added.
    if (object.cacheAsBitmap() && cache.current(toDevice))
        return cache.bounds.translated(toDevice.dx(), toDevice.dy())
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1);
    return toDevice.mapRect(frame.boundsOf(object)).toAlignedRect().adjusted(-1, -1, 1, 1);
}
