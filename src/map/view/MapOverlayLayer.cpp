#include "map/view/MapOverlayLayer.h"

#include "core/DebugLog.h"
#include "map/view/MapOverlay.h"

bool MapOverlayLayer::add(MapOverlay* overlay) {
    if (!overlay) {
        qCWarning(lcTorvel) << "map: addOverlay refused a null overlay";
        return false;
    }
    if (overlay->parent() == this) return true;
    if (!addChild(overlay)) return false;
    overlay->place(camera_);
    return true;
}

bool MapOverlayLayer::remove(MapOverlay* overlay) {
    if (!has(overlay)) {
        qCWarning(lcTorvel) << "map: removeOverlay of an overlay that is not shown";
        return false;
    }
    return removeChild(overlay);
}

bool MapOverlayLayer::has(const MapOverlay* overlay) const {
    return overlay && overlay->parent() == this;
}

void MapOverlayLayer::placeAll() {
    for (DisplayObject* child : children()) static_cast<MapOverlay*>(child)->place(camera_);
}
