#pragma once
// Reads a log of NMEA 0183 sentences into track fixes. Pure functions from
// bytes to values: no I/O, no state, safe on any thread and on any input.
// GGA and RMC sentences from any talker (GP, GN, GL, ...) give fixes; a
// sentence with a wrong or missing checksum, a malformed field, or no fix
// (GGA quality 0, RMC status V) is skipped; other sentence types are ignored.
// GGA and RMC of the same second describe one fix and yield one TrackFix.
#include <QByteArrayView>
#include <optional>

#include "map/position/TrackFix.h"

namespace NmeaReader {

// One sentence ("$GPRMC,...*hh", trailing CR/LF allowed). `dateMs` is the
// midnight (ms since the epoch, UTC) that a GGA sentence's time of day counts
// from; RMC carries its own date. Nothing when the sentence is unusable.
std::optional<TrackFix> parseSentence(QByteArrayView sentence, qint64 dateMs = 0);

// A whole log, one sentence per line.
Track read(QByteArrayView bytes);

}  // namespace NmeaReader
