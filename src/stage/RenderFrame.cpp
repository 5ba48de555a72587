/*
 * Computes an object's local bounds on first request, then answers from the walk's map.
 */
#include "stage/RenderFrame.h"

#include "stage/DisplayObject.h"

QRectF RenderFrame::boundsOf(const DisplayObject& object) {
    if (auto it = bounds_.find(&object); it != bounds_.end()) return it->second;
    const QRectF r = object.localBounds();
    bounds_.emplace(&object, r);
    return r;
}
