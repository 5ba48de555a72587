// NMEA logs as a flaky receiver, a truncated file or a hostile one could give
// them. Every fix must be a real position with a real time and plausible
// accuracy (or an infinite one: untrusted) and speed; two fixes in a row are
// never the same epoch; every line counts at most once, as a fix's sentence
// or as skipped; a log of one line reads as that sentence does; and the
// replay's schedule of the fixes never runs backwards nor leaps more than a
// day of track time at once.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "map/position/NmeaReader.h"
#include "map/position/ReplayPositionSensor.h"

namespace {

void checkFix(const TrackFix& fix) {
    FUZZ_CHECK(isPosition(fix.latitude, fix.longitude));
    // Every sentence that gives a fix carries a time of day.
    FUZZ_CHECK(fix.timeMs >= 0);
    FUZZ_CHECK(isAccuracy(fix.accuracyM));
    FUZZ_CHECK(isMeasure(fix.speedMps));
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A view of exactly the fuzzer's bytes: no terminating NUL to lean on.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Track track = NmeaReader::read(bytes);

    FUZZ_CHECK(track.skipped >= 0);
    FUZZ_CHECK(track.fixes.size() + track.skipped <= bytes.count('\n') + bytes.count('\r') + 1);
    for (qsizetype i = 0; i < track.fixes.size(); ++i) {
        checkFix(track.fixes[i]);
        if (i > 0) FUZZ_CHECK(track.fixes[i].timeMs != track.fixes[i - 1].timeMs);
    }
    checkSchedule(ReplayPositionSensor::schedule(track.fixes, 1.0));

    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !isLineEnd(bytes[i])) continue;
        const QByteArrayView line = bytes.sliced(start, i - start);
        start = i + 1;
        const std::optional<TrackFix> fix = NmeaReader::parseSentence(line);
        const Track alone = NmeaReader::read(line);
        FUZZ_CHECK(alone.fixes.size() == (fix ? 1 : 0));
        if (fix) {
            checkFix(*fix);
            FUZZ_CHECK(alone.fixes.front() == *fix);
        }
    }
    return 0;
}
