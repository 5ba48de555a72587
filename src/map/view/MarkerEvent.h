#pragma once
// What a draggable map marker reports when the user lets go of it: the point
// where it was dropped. Dispatched on the marker; does not bubble.
#include "map/geometry/GeoPoint.h"
#include "stage/Event.h"

class MarkerEvent final : public Event {
public:
    MarkerEvent(const QString& type, const GeoPoint& point) : Event(type), point_(point) {}
    const GeoPoint& point() const { return point_; }

private:
    GeoPoint point_;
};
