// Geocoder answers as a broken or hostile server could send them. The reader
// must say either "these places" or "this failed", never both, and every place
// it returns must be one the map can show.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "map/geocoding/NominatimReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An owning copy, as a network reply hands it over.
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const NominatimReader::Outcome out = NominatimReader::read(body);

    FUZZ_CHECK(out.skipped >= 0);
    if (!out.ok()) FUZZ_CHECK(out.results.isEmpty());
    // Skipped entries and nothing usable is a failure, not "no such place".
    if (out.results.isEmpty() && out.skipped > 0) FUZZ_CHECK(!out.ok());
    for (const GeocodeResult& r : out.results) {
        FUZZ_CHECK(!r.address.trimmed().isEmpty());
        FUZZ_CHECK(r.point.isValid());
        FUZZ_CHECK(isPosition(r.point.lat(), r.point.lng()));
    }
    return 0;
}
