#pragma once
// Reads a log of NMEA 0183 sentences into track fixes. Pure functions from
// bytes to values: no I/O, no state, safe on any thread and on any input.
//
// Positions come from GGA, RMC, GLL and GNS of any talker (GP, GN, GL, GA,
// GB, ...); accuracy from GST (the latitude and longitude error deviations)
// where the log has it, else from the HDOP of GGA or GNS times
// TrackFix::kUserRangeErrorM; speed from RMC (knots) or VTG (km/h). The
// sentences of one epoch (the same time of day, and the VTG that follows
// them) make one fix.
//
// Real receiver logs hold more than that, and worse: GSA, GSV, the sentences
// of other instruments and proprietary ones are ignored and not counted. A
// line that is not a sentence (binary noise, a sentence cut short), a
// sentence with a wrong checksum or a malformed field, and a position
// sentence that says there is no fix are skipped and counted. A sentence
// without a checksum is accepted when it has all the fields of its type, so a
// line cut at a comma does not pass as a sentence. Lines end at LF, CR or
// both; noise before a sentence on the same line is passed over.
#include <QByteArrayView>
#include <optional>

#include "map/position/TrackFix.h"

namespace NmeaReader {

// One line holding one sentence ("$GPRMC,...*hh"). `dateMs` is the midnight
// (ms since the epoch, UTC) that a sentence without a date counts its time of
// day from; RMC carries its own date. Nothing when the sentence gives no
// position.
std::optional<TrackFix> parseSentence(QByteArrayView sentence, qint64 dateMs = 0);

// A whole log.
Track read(QByteArrayView bytes);

}  // namespace NmeaReader
