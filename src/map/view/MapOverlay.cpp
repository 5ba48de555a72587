#include "map/view/MapOverlay.h"

#include "map/view/MapOverlayLayer.h"

MapOverlay::MapOverlay() = default;
MapOverlay::~MapOverlay() = default;

const MapCamera* MapOverlay::camera() const {
    const auto* layer = dynamic_cast<const MapOverlayLayer*>(parent());
    return layer ? &layer->camera() : nullptr;
}

void MapOverlay::replace() {
    if (const MapCamera* c = camera()) place(*c);
}

void setSubtreeMouseEnabled(DisplayObject* root, bool enabled) {
    root->setMouseEnabled(enabled);
    if (auto* c = dynamic_cast<DisplayContainer*>(root))
        for (DisplayObject* child : c->children()) setSubtreeMouseEnabled(child, enabled);
}
