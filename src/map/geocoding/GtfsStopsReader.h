#pragma once
// Reads a GTFS feed's stops.txt, as the GTFS reference defines it, into the
// stops a traveller can name: a pure function from the file's bytes, so it is
// tested on stored files and fuzzed.
//
// UTF-8 with or without a byte-order mark; CRLF, LF or CR line ends; fields
// quoted with commas, quotes and line breaks inside; columns in any order,
// optional ones absent. location_type 0 (or empty) is a stop or platform, 1 a
// station: a platform whose parent_station is a station of the file is that
// station, so a station appears once. Entrances (2), generic nodes (3) and
// boarding areas (4) are not places to wake up at and are left out, not
// counted as bad. A row without a name, with coordinates missing or out of
// range, or with an unknown location_type is skipped and counted. A file
// without the stop_name, stop_lat and stop_lon columns is an error.
#include <QByteArrayView>
#include <vector>

#include "core/Result.h"
#include "map/geocoding/TransitStop.h"

struct GtfsStops {
    std::vector<TransitStop> stops;  // in the file's order
    int badRows = 0;
};

Result<GtfsStops> readGtfsStops(QByteArrayView bytes);
