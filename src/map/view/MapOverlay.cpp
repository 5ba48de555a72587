#include "map/view/MapOverlay.h"

MapOverlay::MapOverlay() = default;
MapOverlay::~MapOverlay() = default;

const MapCamera* MapOverlay::camera() const {
    const auto* holder = dynamic_cast<const MapOverlayHolder*>(parent());
    return holder ? &holder->camera() : nullptr;
}

void MapOverlay::replace() {
    if (const MapCamera* c = camera()) place(*c);
}

void setSubtreeMouseEnabled(DisplayObject* root, bool enabled) {
    root->setMouseEnabled(enabled);
    if (auto* c = dynamic_cast<DisplayContainer*>(root))
        for (DisplayObject* child : c->children()) setSubtreeMouseEnabled(child, enabled);
}
