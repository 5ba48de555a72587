#pragma once
// One answer of a geocoder: the place's address text and its position, and,
// when the geocoder knows them, what the place is: its own name (the start of
// the address), its kind and the town it lies in, from which answers that
// share a name are told apart (see qualifySharedNames).
#include <QString>
#include <utility>

#include "map/geometry/GeoPoint.h"

enum class PlaceKind { Unknown, Town, Station, Stop };

struct GeocodeResult {
    GeocodeResult() = default;
    GeocodeResult(QString address_, GeoPoint point_, QString name_ = {},
                  PlaceKind kind_ = PlaceKind::Unknown, QString town_ = {})
        : address(std::move(address_)),
          point(point_),
          name(std::move(name_)),
          kind(kind_),
          town(std::move(town_)) {}

    QString address;
    GeoPoint point;
    QString name;  // empty when the geocoder gives only an address
    PlaceKind kind = PlaceKind::Unknown;
    QString town;  // for a town, the area it lies in
};
