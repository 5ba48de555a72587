#pragma once
// One answer of a geocoder: the place's address text and its position.
#include <QString>

#include "map/geometry/GeoPoint.h"

struct GeocodeResult {
    QString address;
    GeoPoint point;
};
