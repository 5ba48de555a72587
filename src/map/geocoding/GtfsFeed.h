#pragma once
// Reads the stops of one GTFS feed on disk: a .zip as agencies publish it, or
// a folder it was unpacked into. Only stops.txt is read. Zips are read with
// libzip; the cap counts the bytes as they inflate, never trusting the size
// the archive declares, so a file that claims little and inflates to
// gigabytes costs at most the cap. Blocking file work: call it off the event
// thread (GazetteerGeocoder loads feeds on its worker).
#include <QString>

#include "core/Result.h"
#include "map/geocoding/GtfsStopsReader.h"

class GtfsFeed {
public:
    static constexpr qint64 kMaxStopsBytes = 64 * 1024 * 1024;

    // stops.txt's bytes; an Error says why there are none (no such file, not
    // a zip, no stops.txt in it, past `cap`).
    static Result<QByteArray> readStopsFile(const QString& path, qint64 cap = kMaxStopsBytes);
    // readStopsFile, then readGtfsStops.
    static Result<GtfsStops> load(const QString& path);
};
