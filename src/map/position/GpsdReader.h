#pragma once
// Reads one line of gpsd's JSON protocol. A pure function from bytes to a
// value: no I/O, no state, safe on any thread and on any input. A TPV object
// of mode 2 (2D) or 3 (3D) with lat and lon is a fix; its accuracy is eph
// where gpsd gives it, else the combination of epx and epy, as gpsd states
// them (no rescaling of their confidence); its speed is speed (m/s), its time
// time. Every
// other gpsd object (VERSION, DEVICES, WATCH, SKY, ...) is a message with no
// fix, and a line that is not a JSON object with a "class" is not gpsd's.
#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

struct GpsdMessage {
    enum class Kind { NotGpsd, Other, Fix };
    Kind kind = Kind::NotGpsd;
    double latitude = 0.0;
    double longitude = 0.0;
    std::optional<double> accuracyM;
    std::optional<double> speedMps;
    // "time", ISO 8601 UTC, in ms since 1970; empty when absent or unreadable.
    std::optional<qint64> timeMs;
};

namespace GpsdReader {

GpsdMessage readLine(QByteArrayView line);

}  // namespace GpsdReader
