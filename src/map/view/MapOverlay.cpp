/*
 * Lets an overlay reach the view that shows it, to be placed again.
 */
#include "map/view/MapOverlay.h"

#include "map/view/MapView.h"

MapOverlay::MapOverlay() = default;
MapOverlay::~MapOverlay() = default;

MapView* MapOverlay::view() const {
    DisplayContainer* layer = parent();
    // The view is the grandparent, past the overlay layer; for any other the cast gives null.
    return layer ? dynamic_cast<MapView*>(layer->parent()) : nullptr;
}

void MapOverlay::replace() {
    if (MapView* v = view()) place(*v);
}

void setSubtreeMouseEnabled(DisplayObject* root, bool enabled) {
    root->setMouseEnabled(enabled);
    if (auto* c = dynamic_cast<DisplayContainer*>(root))
        for (DisplayObject* child : c->children()) setSubtreeMouseEnabled(child, enabled);
}
