/*
 * Walks the XML once as a stream of tokens, holding one fix that is filled between a trkpt start
 * tag and its end tag. The start tag sets the position and judges it, child elements add time,
 * accuracy and speed, and the end tag either stores the fix or counts it as skipped.
 */
#include "map/position/GpxReader.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>

namespace GpxReader {

namespace {

qint64 parseTime(const QString& text) {
    const QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    return t.isValid() ? t.toMSecsSinceEpoch() : TrackFix::kNoTime;
}

bool inRange(double v, double limit) {
    return std::isfinite(v) && std::fabs(v) <= limit;
}

std::optional<double> measurement(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0.0) return std::nullopt;
    return v;
}

}  // namespace

Track read(QByteArrayView bytes) {
    Track track;
    QXmlStreamReader xml(bytes.toByteArray());
    bool inPoint = false;
    bool pointOk = false;
    TrackFix fix;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Local names: a <speed> counts in whatever namespace an
            // extension puts it.
            const QStringView name = xml.name();
            if (name == u"trkpt") {
                bool latOk = false;
                bool lngOk = false;
                // Starts afresh, so a point without a time or speed does not inherit the previous
                // point's.
                fix = TrackFix{};
                fix.latitude = xml.attributes().value(QLatin1StringView("lat")).toDouble(&latOk);
                fix.longitude = xml.attributes().value(QLatin1StringView("lon")).toDouble(&lngOk);
                // A missing attribute reads as empty text, which fails the conversion and so
                // clears the flag. The limits themselves pass: latitude 90 is kept, 90.1 is not.
                pointOk =
                    latOk && lngOk && inRange(fix.latitude, 90.0) && inRange(fix.longitude, 180.0);
                inPoint = true;
            } else if (inPoint && name == u"time") {
                fix.timeMs = parseTime(xml.readElementText());
            } else if (inPoint && name == u"hdop") {
                // A dilution that is no sane number marks the fix untrusted
                // (an infinite accuracy), not unknown.
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                const auto hdop = measurement(text);
                if (hdop && *hdop > 0.0 && std::isfinite(*hdop * TrackFix::kUserRangeErrorM))
                    fix.accuracyM = *hdop * TrackFix::kUserRangeErrorM;
                else if (!text.trimmed().isEmpty())
                    fix.accuracyM = std::numeric_limits<double>::infinity();
            } else if (inPoint && name == u"speed") {
                fix.speedMps =
                    measurement(xml.readElementText(QXmlStreamReader::SkipChildElements));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"trkpt") {
            // Storing waits for the end tag, so a point cut off by malformed XML is neither kept
            // nor counted.
            if (pointOk)
                track.fixes.append(fix);
            else
                ++track.skipped;
            inPoint = false;
        }
    }
    if (xml.hasError())
        track.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return track;
}

}  // namespace GpxReader
