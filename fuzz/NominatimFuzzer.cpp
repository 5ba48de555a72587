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
    const Result<NominatimReader::Places> out = NominatimReader::read(body);
    if (!out.ok()) {
        FUZZ_CHECK(!out.error().isEmpty());
        return 0;
    }

    FUZZ_CHECK(out->skipped >= 0);
    // Skipped entries and nothing usable is a failure, not "no such place".
    FUZZ_CHECK(!(out->results.isEmpty() && out->skipped > 0));
    for (const GeocodeResult& r : out->results) {
        FUZZ_CHECK(!r.address.trimmed().isEmpty());
        FUZZ_CHECK(r.point.isValid());
        FUZZ_CHECK(isPosition(r.point.lat(), r.point.lng()));
    }
    return 0;
}
