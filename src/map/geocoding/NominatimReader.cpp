/*
 * Turns the bytes of an answer into a list of places or one failure reason. The document's shape
 * is settled first: a parse error, an object or another non-array ends the read there. Then
 * entry() judges the array's elements one at a time, using coordinate() for both axes, and an
 * empty optional from it is counted as a skip.
 */
#include "map/geocoding/NominatimReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <optional>

namespace {

// A coordinate given either as a JSON string (Nominatim's way) or a number.
std::optional<double> coordinate(const QJsonValue& value, double limit) {
    double v = 0.0;
    if (value.isString()) {
        bool ok = false;
        v = value.toString().toDouble(&ok);
        if (!ok) return std::nullopt;
    } else if (value.isDouble()) {
        v = value.toDouble();
    } else {
        return std::nullopt;
    }
    // A string such as "nan" or "inf" converts without error, and NaN compares false with both
    // bounds, so the finiteness test is what stops it. The limits themselves pass: 90 is a usable
    // latitude, 90.1 is not.
    if (!std::isfinite(v) || v < -limit || v > limit) return std::nullopt;
    return v;
}

std::optional<GeocodeResult> entry(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue name = o.value(QLatin1String("display_name"));
    // Trimming serves the test alone; the name is stored with its spaces as sent.
    if (!name.isString() || name.toString().trimmed().isEmpty()) return std::nullopt;
    const auto lat = coordinate(o.value(QLatin1String("lat")), 90.0);
    const auto lon = coordinate(o.value(QLatin1String("lon")), 180.0);
    if (!lat || !lon) return std::nullopt;
    return GeocodeResult{name.toString(), GeoPoint(*lat, *lon)};
}

// Accepts "error" as plain text or as an object holding "message". An empty result means no text
// was found, and read() then falls back to its general wording.
QString serviceError(const QJsonObject& o) {
    const QJsonValue e = o.value(QLatin1String("error"));
    if (e.isString()) return e.toString();
    if (e.isObject()) return e.toObject().value(QLatin1String("message")).toString();
    return {};
}

}  // namespace

Result<NominatimReader::Places> NominatimReader::read(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Error{QStringLiteral("malformed JSON at byte %1: %2")
                         .arg(parseError.offset)
                         .arg(parseError.errorString())};
    if (doc.isObject()) {
        const QString message = serviceError(doc.object());
        return Error{message.isEmpty()
                         ? QStringLiteral("expected a JSON array of places, got an object")
                         : QStringLiteral("service error: %1").arg(message)};
    }
    if (!doc.isArray()) return Error{QStringLiteral("expected a JSON array of places")};
    Places out;
    const QJsonArray places = doc.array();
    for (const QJsonValue& value : places) {
        if (auto result = entry(value))
            out.results.append(*result);
        else
            ++out.skipped;
    }
    // The skip count separates two empty lists: [] leaves it at 0 and succeeds, while three bad
    // entries give 3 and fail.
    if (out.results.isEmpty() && out.skipped > 0)
        return Error{
            QStringLiteral("none of the %1 places in the answer is usable").arg(out.skipped)};
    return out;
}
