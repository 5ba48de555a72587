// What torvel-rehearse does with a file it is given: the bytes read as a track
// (GPX or NMEA, as the replay sensor reads them) and rehearsed under both
// rules. Nothing may crash or hang, every figure is a real number, and the
// full rule rings by the radius only where a fix of the track really came
// within it (it trusts no fewer fixes than that; the strict rule may ring on
// an untrusted one, so neither rule's moment bounds the other's).
// The first byte picks the radius and the second the speed factor.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "map/position/ReplayPositionSensor.h"
#include "trip/TripRehearsal.h"

namespace {

void checkResult(const RehearsalResult& r, qsizetype fixes) {
    if (fixes > 0) FUZZ_CHECK(std::isfinite(r.closestM) && r.closestM >= 0);
    if (!r.alarm) return;
    FUZZ_CHECK(std::isfinite(r.alarm->trackSeconds) && r.alarm->trackSeconds >= 0);
    FUZZ_CHECK(std::isfinite(r.alarm->distanceM) && r.alarm->distanceM >= 0);
    FUZZ_CHECK(isPosition(r.alarm->position.lat(), r.alarm->position.lng()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const double radius = 50.0 + 40.0 * data[0];
    const double speed = 1.0 + data[1] % 60;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const Track track = ReplayPositionSensor::readTrack(bytes);
    if (track.fixes.isEmpty()) return 0;

    // A destination near the track's middle, so that the rules have work to do.
    const TrackFix& middle = track.fixes[track.fixes.size() / 2];
    RehearsalSetup setup;
    setup.destination = destinationPoint(GeoPoint(middle.latitude, middle.longitude), 45, 0.3);
    setup.radiusM = radius;
    setup.speedFactor = speed;
    setup.firstCheckMs = 1 + data[0] * 19;

    setup.rule = ArrivalRule::Strict;
    const RehearsalResult strict = TripRehearsal::run(track.fixes, setup);
    checkResult(strict, track.fixes.size());
    if (strict.alarm) FUZZ_CHECK(strict.alarm->reason == ArrivalReason::Radius);

    setup.rule = ArrivalRule::Full;
    const RehearsalResult full = TripRehearsal::run(track.fixes, setup);
    checkResult(full, track.fixes.size());
    if (full.alarm && full.alarm->reason == ArrivalReason::Radius)
        FUZZ_CHECK(full.closestM < setup.radiusM);
    return 0;
}
