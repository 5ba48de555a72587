#pragma once
// A piece of art stretched over a geographic area, as a ring drawn around a
// destination. The art is not owned: it becomes this overlay's child, so one
// art can serve a new overlay after the old one was taken off the map (adding
// it to the new overlay takes it from the old). The overlay lets the pointer
// through to the map.
#include "map/geometry/GeoBounds.h"
#include "map/view/MapOverlay.h"

class MapImageOverlay : public MapOverlay {
public:
    MapImageOverlay(DisplayObject* art, const GeoBounds& bounds);
    ~MapImageOverlay() override;

    const GeoBounds& bounds() const { return bounds_; }
    void setBounds(const GeoBounds& bounds);
    // Null once the art has gone to another overlay or died.
    DisplayObject* art() const;

    void place(const MapCamera& camera) override;

private:
    GeoBounds bounds_;
};
