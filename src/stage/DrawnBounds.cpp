#include "stage/DrawnBounds.h"

#include "stage/DisplayContainer.h"

QRectF drawnBounds(const DisplayObject& object) {
    const auto* container = dynamic_cast<const DisplayContainer*>(&object);
    if (!container) return object.localBounds();
    QRectF r = container->contentBounds();
    for (const DisplayObject* child : container->children()) {
        if (child->isMask()) continue;
        QRectF cb = drawnBounds(*child);
        if (const DisplayObject* mask = child->mask()) cb &= mask->boundsIn(child);
        cb = child->transform().mapRect(cb);
        if (cb.isEmpty() && cb.isNull()) continue;
        r = r.isNull() ? cb : r.united(cb);
    }
    // A container that says where it draws itself (a map view) is taken at its word.
    return r & object.localBounds();
}
