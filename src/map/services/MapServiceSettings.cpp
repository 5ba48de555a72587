/*
 * Parses the text values for the map, geocoder and position sources, the key and the stop feeds
 * into MapServiceSettings, and sums up the result as one log line. Each read method hands its text
 * to a parse function, which matches keywords without regard to case and writes to the settings
 * only once the whole value has passed, so a refused value leaves the earlier choice in force.
 * redacted() goes the other way and passes URLs through scrubUrl() first.
 */
#include "map/services/MapServiceSettings.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <optional>

#include "map/position/ReplayPositionSensor.h"

namespace {

// Strict parsing leaves a malformed URL empty, so it fails here as well. The host test turns away
// text such as "http:tiles", which has a scheme but names no server.
bool isWebUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// "http:" + an http(s) URL, or the URL alone; `prefix` is "http" or "nominatim".
std::optional<QString> webUrlAfter(const QString& value, const QString& prefix) {
    QString url = value;
    if (value.startsWith(prefix + u':', Qt::CaseInsensitive) &&
        !value.mid(prefix.size() + 1).startsWith(QLatin1String("//")))
        url = value.mid(prefix.size() + 1);
    // Braces are not valid in a strict URL, so the check runs on a copy with each placeholder such
    // as {z} set to 0; the caller gets the text with its placeholders intact.
    return isWebUrl(QString(url).replace(QRegularExpression(QStringLiteral("\\{[a-z]+\\}")),
                                         QStringLiteral("0")))
               ? std::optional<QString>(url)
               : std::nullopt;
}

Result<void> parseMapSource(MapServiceSettings& s, const QString& value) {
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("offline"), Qt::CaseInsensitive) == 0) {
        s.mapSource = MapServiceSettings::MapSource::Offline;
        return {};
    }
    if (v.startsWith(QLatin1String("mbtiles:"), Qt::CaseInsensitive)) {
        // 8 is the length of "mbtiles:", as 5 and 7 in parsePosition() are those of "gpsd:" and
        // "replay:".
        const QString path = v.mid(8);
        if (path.isEmpty()) {
            return Error{QStringLiteral("mbtiles: needs a file path")};
        }
        s.mapSource = MapServiceSettings::MapSource::MBTiles;
        s.mbtilesPath = path;
        return {};
    }
    if (const auto url = webUrlAfter(v, QStringLiteral("http"))) {
        // A template without one of these would give different tiles the same URL. The match is
        // case-sensitive.
        for (const char* part : {"{z}", "{x}", "{y}"}) {
            if (!url->contains(QLatin1String(part))) {
                return Error{QStringLiteral("the tile URL lacks %1").arg(QLatin1String(part))};
            }
        }
        s.mapSource = MapServiceSettings::MapSource::Http;
        s.tileUrlTemplate = *url;
        return {};
    }
    return Error{QStringLiteral("expected offline, http:<URL template> or mbtiles:<file>")};
}

Result<void> parseGeocoder(MapServiceSettings& s, const QString& value) {
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("offline"), Qt::CaseInsensitive) == 0) {
        s.geocoder = MapServiceSettings::Geocoder::Offline;
        return {};
    }
    if (const auto url = webUrlAfter(v, QStringLiteral("nominatim"))) {
        s.geocoder = MapServiceSettings::Geocoder::Nominatim;
        s.nominatimUrl = *url;
        return {};
    }
    return Error{QStringLiteral("expected offline or nominatim:<base URL>")};
}

// An empty host or port keeps the value the settings already hold: ":3000" changes just the port,
// "pi:" just the host.
Result<void> parseGpsd(MapServiceSettings& s, const QString& rest) {
    // rest: "", "host", "host:port", "[v6]", "[v6]:port"
    QString host = rest;
    QString port;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0) {
            return Error{QStringLiteral("unclosed [ in the gpsd host")};
        }
        // For "[::1]:3000" close is 4, so the host is the 3 characters "::1", after is ":3000" and
        // the port "3000".
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':')) {
            return Error{QStringLiteral("expected gpsd:[host]:port")};
        }
        port = after.mid(1);
    } else if (const qsizetype colon = rest.indexOf(u':'); colon >= 0) {
        // The first colon splits, so an IPv6 address needs its brackets: a bare "::1" gives an
        // empty host and the port ":1", which is refused below.
        host = rest.left(colon);
        port = rest.mid(colon + 1);
    }
    int portNumber = s.gpsdPort;
    if (!port.isEmpty()) {
        bool ok = false;
        portNumber = port.toInt(&ok);
        if (!ok || portNumber < 1 || portNumber > 65535) {
            return Error{QStringLiteral("the gpsd port must be 1 to 65535")};
        }
    }
    s.position = MapServiceSettings::Position::Gpsd;
    if (!host.isEmpty()) s.gpsdHost = host;
    s.gpsdPort = portNumber;
    return {};
}

Result<void> parseReplay(MapServiceSettings& s, const QString& rest) {
    QString file = rest;
    double speed = 1.0;
    // The speed goes last, after a comma; a file name may hold commas itself.
    static const QRegularExpression speedSuffix(QStringLiteral(",speed=([^,]*)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    // "ride,1.gpx,speed=2" gives the file "ride,1.gpx" and the speed 2. Once the suffix matches, a
    // bad or empty factor is an error; it is not taken as part of the file name.
    if (const auto m = speedSuffix.match(rest); m.hasMatch()) {
        const Result<double> factor = ReplayPositionSensor::readSpeedFactor(m.captured(1));
        if (!factor) return Error{factor.error()};
        speed = *factor;
        file = rest.left(m.capturedStart());
    }
    if (file.isEmpty()) {
        return Error{QStringLiteral("replay: needs a track file")};
    }
    s.position = MapServiceSettings::Position::Replay;
    s.replayFile = file;
    s.replaySpeed = speed;
    return {};
}

Result<void> parsePosition(MapServiceSettings& s, const QString& value) {
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0) {
        s.position = MapServiceSettings::Position::System;
        return {};
    }
    if (v.compare(QLatin1String("gpsd"), Qt::CaseInsensitive) == 0) return parseGpsd(s, {});
    if (v.startsWith(QLatin1String("gpsd:"), Qt::CaseInsensitive)) return parseGpsd(s, v.mid(5));
    if (v.startsWith(QLatin1String("replay:"), Qt::CaseInsensitive))
        return parseReplay(s, v.mid(7));
    return Error{
        QStringLiteral("expected system, gpsd[:host[:port]] or replay:<file>[,speed=<factor>]")};
}

// Query values and passwords out of a URL (template) for the log; {placeholders} stay.
QString scrubUrl(QString url) {
    static const QRegularExpression userInfo(QStringLiteral("//[^/@?#]*@"));
    url.replace(userInfo, QStringLiteral("//"));
    // The lookahead spares a value that is one placeholder and nothing more: "?key=abc&s={s}"
    // becomes "?key=REDACTED&s={s}", while "{s}1" would be masked.
    static const QRegularExpression queryValue(
        QStringLiteral("([?&][^=&#]*=)(?!\\{[a-z]+\\}(?:[&#]|$))[^&#]*"));
    url.replace(queryValue, QStringLiteral("\\1REDACTED"));
    return url;
}

}  // namespace

Result<void> MapServiceSettings::readMapSource(const QString& value) {
    return parseMapSource(*this, value);
}

Result<void> MapServiceSettings::readGeocoder(const QString& value) {
    return parseGeocoder(*this, value);
}

Result<void> MapServiceSettings::readPositionSource(const QString& value) {
    return parsePosition(*this, value);
}

// Trimming turns a blank value into an empty key, which redacted() reports as none.
void MapServiceSettings::setMapKey(const QString& value) {
    mapKey = value.trimmed();
}

Result<void> MapServiceSettings::addStopFeed(const QString& value) {
    // Whether the feed can be read is told when it loads, in the log, so that
    // one missing feed does not keep Torvel from starting.
    if (value.trimmed().isEmpty())
        return Error{QStringLiteral("needs the path of a GTFS .zip or folder")};
    // Stored as given, outer spaces included; feeds add up in call order and repeats are kept.
    stopFeeds << value;
    return {};
}

QString MapServiceSettings::redacted() const {
    QString map;
    switch (mapSource) {
        case MapSource::Offline:
            map = QStringLiteral("offline");
            break;
        case MapSource::Http:
            map = QStringLiteral("http ") + scrubUrl(tileUrlTemplate);
            break;
        case MapSource::MBTiles:
            map = QStringLiteral("mbtiles ") + mbtilesPath;
            break;
    }
    QString geo = geocoder == Geocoder::Offline
                      ? QStringLiteral("offline")
                      : QStringLiteral("nominatim ") + scrubUrl(nominatimUrl);
    if (!stopFeeds.isEmpty()) geo += QStringLiteral(" with %1 stop feeds").arg(stopFeeds.size());
    QString pos;
    switch (position) {
        case Position::System:
            pos = QStringLiteral("system");
            break;
        case Position::Gpsd:
            pos = QStringLiteral("gpsd %1:%2").arg(gpsdHost).arg(gpsdPort);
            break;
        case Position::Replay:
            pos = QStringLiteral("replay %1 at speed %2").arg(replayFile).arg(replaySpeed);
            break;
    }
    // One arg() call with all four texts fills the markers in a single pass, so a "%20" inside a
    // URL or path is not mistaken for a marker, as it could be with chained calls.
    QString line =
        QStringLiteral("map source: %1; geocoder: %2; position: %3; map key: %4")
            .arg(map, geo, pos, mapKey.isEmpty() ? QStringLiteral("none") : QStringLiteral("set"));
    // A key pasted into a path instead of the query would still show.
    if (!mapKey.isEmpty()) line.replace(mapKey, QStringLiteral("REDACTED"));
    return line;
}
