// GPX files as any program, or any editor, could have written them. Every
// track point the reader keeps must be a position the map can show.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "map/position/GpxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Track track = GpxReader::read(bytes);

    FUZZ_CHECK(track.skipped >= 0);
    for (const TrackFix& fix : track.fixes) FUZZ_CHECK(isPosition(fix.latitude, fix.longitude));
    return 0;
}
