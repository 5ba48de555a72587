// GPX files as any program, or any editor, could have written them. Every
// track point the reader keeps must be a position the map can show, with a
// plausible accuracy (or an infinite one: untrusted) and speed, and the
// replay's schedule of them never runs backwards nor leaps more than a day of
// track time at once, whatever the file's clock says.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "map/position/GpxReader.h"
#include "map/position/ReplayPositionSensor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Track track = GpxReader::read(bytes);

    FUZZ_CHECK(track.skipped >= 0);
    for (const TrackFix& fix : track.fixes) {
        FUZZ_CHECK(isPosition(fix.latitude, fix.longitude));
        FUZZ_CHECK(isAccuracy(fix.accuracyM));
        FUZZ_CHECK(isMeasure(fix.speedMps));
    }
    checkSchedule(ReplayPositionSensor::schedule(track.fixes, 1.0));
    return 0;
}
