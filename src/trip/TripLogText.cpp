/*
 * Formats log numbers through Qt's locale-independent conversions, whatever the user's language.
 */
#include "trip/TripLogText.h"

#include <cmath>

namespace TripLogText {

QString metres(double m) {
    // llround has no defined result for infinity or NaN.
    return std::isfinite(m) ? QString::number(std::llround(m)) + QStringLiteral(" m")
                            : QString::number(m);
}

QString perSecond(double mps) {
    return QString::number(mps, 'f', 1) + QStringLiteral(" m/s");
}

QString where(const GeoPoint& p) {
    return QStringLiteral("%1,%2").arg(p.lat(), 0, 'f', 7).arg(p.lng(), 0, 'f', 7);
}

}  // namespace TripLogText
