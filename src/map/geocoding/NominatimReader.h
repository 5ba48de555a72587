#pragma once
// Reads the body of a Nominatim /search?format=jsonv2 answer: a JSON array of
// places, each with "display_name" and "lat"/"lon" (strings in Nominatim,
// numbers accepted too). A pure function of the bytes; no network, no state.
//
// What is a failure and what is skipped:
// - The document itself is bad (not JSON, truncated, not an array, or the
//   service's {"error": ...} object): failure, with a reason.
// - One entry is bad (not an object, no usable display_name, a coordinate
//   missing, of the wrong type, not a number, not finite, or out of range):
//   that entry is skipped and counted; the others keep the service's order.
//   One broken entry should not hide the good ones.
// - Every entry of a non-empty array is bad: failure. The service answered,
//   but nothing in it can be shown, which is not the same as "no such place".
// - An empty array: success with no results.
#include <QByteArray>
#include <QList>
#include <QString>

#include "core/Result.h"
#include "map/geocoding/GeocodeResult.h"

class NominatimReader {
public:
    struct Places {
        QList<GeocodeResult> results;
        int skipped = 0;  // entries left out as unusable
    };

    static Result<Places> read(const QByteArray& body);
};
