#pragma once
// The overlays a map view shows (markers, stretched images), above its tiles.
// Holds them as children, not owned; places each again whenever the view's
// camera moves. Owned by the view.
#include "stage/DisplayContainer.h"

class MapOverlay;
class MapView;

class MapOverlayLayer final : public DisplayContainer {
public:
    // An overlay already shown stays shown once, where it was.
    bool add(MapOverlay* overlay, const MapView& view);
    bool remove(MapOverlay* overlay);
    void clear() { removeChildren(); }
    bool has(const MapOverlay* overlay) const;
    int count() const { return numChildren(); }

    void placeAll(const MapView& view);
};
