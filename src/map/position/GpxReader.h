#pragma once
// Reads the track points of a GPX 1.0/1.1 file (every <trkpt lat lon> with
// its optional <time>) into track fixes. A pure function from bytes to values:
// no I/O, no state, safe on any thread and on any input. Points with a missing
// or impossible lat/lon are skipped; malformed XML ends the read with an error,
// keeping the points before it.
#include <QByteArrayView>

#include "map/position/TrackFix.h"

namespace GpxReader {

Track read(QByteArrayView bytes);

}  // namespace GpxReader
