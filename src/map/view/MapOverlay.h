#pragma once
// Something a map view shows at geographic coordinates: a marker, an image
// stretched over an area. The view holds the overlays it shows as children of
// its overlay layer (not owned: whoever creates an overlay owns it, and an
// overlay that dies leaves the view by itself) and calls place() whenever its
// centre or zoom moves, so the overlay sets its own position and size. An
// overlay knows the view's camera alone, never the view.
#include "map/view/MapCamera.h"
#include "stage/DisplayContainer.h"

// What holds the overlays a view shows, as an overlay sees it: the view's camera.
class MapOverlayHolder {
public:
    virtual const MapCamera& camera() const = 0;

protected:
    ~MapOverlayHolder() = default;
};

class MapOverlay : public DisplayContainer {
public:
    MapOverlay();
    ~MapOverlay() override;

    // The camera of the view showing this overlay, or null.
    const MapCamera* camera() const;

    // Puts the overlay where it belongs for the view's current camera.
    virtual void place(const MapCamera& camera) = 0;

protected:
    // The geographic data changed: be placed again, if shown.
    void replace();
};

// Makes a subtree let every pointer event through to what lies beneath.
void setSubtreeMouseEnabled(DisplayObject* root, bool enabled);
