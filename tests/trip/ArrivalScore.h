#pragma once
// How one alarm served a simulated trip. On time: 0 to 300 s (plus any lead
// beyond a minute) before the reference moment, with no wrong pass on the
// way: the true distance never rises by more than a radius between the alarm
// and the reference. An earlier alarm is still on time when the traveller was
// inside the radius and stayed within one and a half radii until the
// reference. Late: up to 60 s after it. Missed: no alarm, or a later one.
// False: an alarm on a trip that wants none, on a wrong pass, or too early.
#include <optional>

#include "SimulatedTrip.h"

enum class ArrivalScore { OnTime, Late, Missed, False, Silent };

namespace ArrivalScoring {

ArrivalScore score(const SimulatedTrip& trip, std::optional<double> alarmS, int leadSeconds);
const char* name(ArrivalScore score);

}  // namespace ArrivalScoring
