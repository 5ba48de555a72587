// stops.txt files as any agency's export tool, or a hostile one, could write
// them. Every stop kept has a name and a position the map can show; no row
// gives more than one stop or more than one bad count; and a file that
// reads at all reads the same with a byte-order mark in front.
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "map/geocoding/GtfsStopsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<GtfsStops> stops = readGtfsStops(bytes);
    if (!stops) return 0;
    qsizetype lineEnds = 0;
    for (const char c : bytes) lineEnds += c == '\n' || c == '\r';
    FUZZ_CHECK(qsizetype(stops->stops.size()) + stops->badRows <= lineEnds + 1);
    for (const TransitStop& s : stops->stops) {
        FUZZ_CHECK(!s.name.trimmed().isEmpty());
        FUZZ_CHECK(isPosition(s.point.lat(), s.point.lng()));
    }
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        const Result<GtfsStops> marked =
            readGtfsStops(QByteArray("\xEF\xBB\xBF") + bytes.toByteArray());
        FUZZ_CHECK(marked.ok());
        FUZZ_CHECK(marked->stops.size() == stops->stops.size());
        FUZZ_CHECK(marked->badRows == stops->badRows);
    }
    return 0;
}
