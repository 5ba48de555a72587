#pragma once
// Which rules may raise the arrival alarm. Strict is the single landed rule
// (the distance sampled at a check, in whole metres, below the radius); Full
// adds the crossing, passed-the-stop and estimate rules on top of it, so it
// rings at every check where Strict rings and sometimes earlier.
// Also the reasons a trip is ruled arrived, and their names in the log and in
// the rehearsal tool's output. Plain values.
#include <QString>

#include "core/Result.h"

enum class ArrivalRule { Strict, Full };

enum class ArrivalReason { Radius, Crossing, Passed, Estimate, Lead };

// "strict" or "full" (case-insensitive), as --arrival and TORVEL_ARRIVAL spell it.
Result<ArrivalRule> parseArrivalRule(const QString& text);
QString arrivalRuleName(ArrivalRule rule);
// "radius", "crossing", "passed", "estimate" or "lead".
QString arrivalReasonName(ArrivalReason reason);
