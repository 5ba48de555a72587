#pragma once
// Reads the track points of a GPX 1.0/1.1 file into track fixes: every
// <trkpt lat lon> with its optional <time>, <hdop> (turned into metres with
// TrackFix::kUserRangeErrorM) and speed in metres a second (GPX 1.0's
// <speed>, or a <speed> in <extensions> of any namespace, as Garmin's track
// point extension writes it). A pure function from bytes to values: no I/O,
// no state, safe on any thread and on any input. Points with a missing or
// impossible lat/lon are skipped; an hdop or speed that is not a
// non-negative number is left out; malformed XML ends the read with an
// error, keeping the points before it.
#include <QByteArrayView>

#include "map/position/TrackFix.h"

namespace GpxReader {

Track read(QByteArrayView bytes);

}  // namespace GpxReader
