#pragma once
// The overlays a map view shows (markers, stretched images), above its tiles.
// Holds them as children, not owned; places each again whenever the view's
// camera moves. Owned by the view.
#include "map/view/MapCamera.h"
#include "map/view/MapOverlay.h"
#include "stage/DisplayContainer.h"

class MapOverlayLayer final : public DisplayContainer, public MapOverlayHolder {
public:
    // `camera`: the view's, which outlives the layer.
    explicit MapOverlayLayer(const MapCamera& camera) : camera_(camera) {}
    const MapCamera& camera() const override { return camera_; }

    // An overlay already shown stays shown once, where it was.
    bool add(MapOverlay* overlay);
    bool remove(MapOverlay* overlay);
    void clear() { removeChildren(); }
    bool has(const MapOverlay* overlay) const;
    int count() const { return numChildren(); }

    void placeAll();

private:
    const MapCamera& camera_;
};
