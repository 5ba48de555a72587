/*
 * Turns the arrival rules and reasons into their text names, and a rule's text back into its
 * value.
 */
#include "trip/ArrivalRule.h"

// Trims and lower-cases a copy, so " Strict " parses as Strict, while a failure quotes the text as
// it was given.
Result<ArrivalRule> parseArrivalRule(const QString& text) {
    const QString folded = text.trimmed().toLower();
    if (folded == QLatin1String("strict")) return ArrivalRule::Strict;
    if (folded == QLatin1String("full")) return ArrivalRule::Full;
    return Result<ArrivalRule>::failure(
        QStringLiteral("unknown arrival rule \"%1\" (strict or full)").arg(text));
}

QString arrivalRuleName(ArrivalRule rule) {
    return rule == ArrivalRule::Strict ? QStringLiteral("strict") : QStringLiteral("full");
}

QString arrivalReasonName(ArrivalReason reason) {
    switch (reason) {
        case ArrivalReason::Radius:
            return QStringLiteral("radius");
        case ArrivalReason::Crossing:
            return QStringLiteral("crossing");
        case ArrivalReason::Passed:
            return QStringLiteral("passed");
        case ArrivalReason::Estimate:
            return QStringLiteral("estimate");
        case ArrivalReason::Lead:
            return QStringLiteral("lead");
    }
    // The switch has no default; only a value outside the enumeration gets here and yields an
    // empty name.
    return {};
}
