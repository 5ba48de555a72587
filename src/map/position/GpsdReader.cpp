/*
 * Sorts a line by raising the message's kind step by step: NotGpsd at first, Other once a class is
 * found, Fix once mode and position are there. Each early return hands back what has been
 * established so far.
 */
#include "map/position/GpsdReader.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace GpsdReader {

namespace {

std::optional<double> number(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    if (!v.isDouble() || !std::isfinite(v.toDouble())) return std::nullopt;
    return v.toDouble();
}

}  // namespace

GpsdMessage readLine(QByteArrayView line) {
    GpsdMessage out;
    line = line.trimmed();
    // Cheap refusal of noise before the JSON parser sees it.
    if (line.isEmpty() || line.front() != '{' || line.back() != '}') return out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return out;
    const QJsonObject o = doc.object();
    const QJsonValue cls = o.value(QLatin1StringView("class"));
    if (!cls.isString()) return out;
    out.kind = GpsdMessage::Kind::Other;
    if (cls.toString() != QLatin1StringView("TPV")) return out;
    const auto mode = number(o, QLatin1StringView("mode"));
    const auto lat = number(o, QLatin1StringView("lat"));
    const auto lon = number(o, QLatin1StringView("lon"));
    // Tests presence, not value, so latitude 0 on the equator is still a fix.
    if (!mode || *mode < 2 || !lat || !lon) return out;
    out.kind = GpsdMessage::Kind::Fix;
    out.latitude = *lat;
    out.longitude = *lon;
    out.accuracyM = number(o, QLatin1StringView("eph"));
    if (!out.accuracyM) {
        const auto epx = number(o, QLatin1StringView("epx"));
        const auto epy = number(o, QLatin1StringView("epy"));
        // epx 3 and epy 4 give 5; one of them alone leaves the accuracy empty.
        if (epx && epy) out.accuracyM = std::hypot(*epx, *epy);
    }
    out.speedMps = number(o, QLatin1StringView("speed"));
    const QJsonValue time = o.value(QLatin1StringView("time"));
    if (time.isString()) {
        const QDateTime at = QDateTime::fromString(time.toString(), Qt::ISODateWithMs);
        // "1970-01-01T00:00:01.500Z" gives 1500. An unreadable time leaves timeMs empty but keeps
        // the fix.
        if (at.isValid()) out.timeMs = at.toMSecsSinceEpoch();
    }
    return out;
}

}  // namespace GpsdReader
