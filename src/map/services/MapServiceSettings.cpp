#include "map/services/MapServiceSettings.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <optional>

namespace {

struct Option {
    const char* flag;  // without the leading "--"
    const char* variable;
};
constexpr Option kMapSource{"map-source", "TORVEL_MAP_SOURCE"};
constexpr Option kGeocoder{"geocoder", "TORVEL_GEOCODER"};
constexpr Option kPosition{"position-source", "TORVEL_POSITION_SOURCE"};
constexpr Option kMapKey{"map-key", "TORVEL_MAP_KEY"};

// The value of `--flag=value` or `--flag value` (the last one given), else
// of the environment variable, else nothing.
std::optional<QString> lookUp(const Option& option, const QStringList& args,
                              const QProcessEnvironment& env) {
    const QString flag = QStringLiteral("--") + QLatin1String(option.flag);
    std::optional<QString> found;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--")) break;
        if (args[i].startsWith(flag + u'='))
            found = args[i].mid(flag.size() + 1);
        else if (args[i] == flag && i + 1 < args.size())
            found = args[++i];
    }
    if (found) return found;
    const QString variable = QLatin1String(option.variable);
    if (env.contains(variable)) return env.value(variable);
    return std::nullopt;
}

QString problem(const Option& option, const QString& why) {
    return QStringLiteral("--%1 / %2: %3")
        .arg(QLatin1String(option.flag), QLatin1String(option.variable), why);
}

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
    return isWebUrl(QString(url).replace(QRegularExpression(QStringLiteral("\\{[a-z]+\\}")),
                                         QStringLiteral("0")))
               ? std::optional<QString>(url)
               : std::nullopt;
}

void parseMapSource(MapServiceSettings& s, const QString& value) {
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("offline"), Qt::CaseInsensitive) == 0) return;
    if (v.startsWith(QLatin1String("mbtiles:"), Qt::CaseInsensitive)) {
        const QString path = v.mid(8);
        if (path.isEmpty()) {
            s.problems << problem(kMapSource, QStringLiteral("mbtiles: needs a file path"));
            return;
        }
        s.mapSource = MapServiceSettings::MapSource::MBTiles;
        s.mbtilesPath = path;
        return;
    }
    if (const auto url = webUrlAfter(v, QStringLiteral("http"))) {
        for (const char* part : {"{z}", "{x}", "{y}"}) {
            if (!url->contains(QLatin1String(part))) {
                s.problems << problem(
                    kMapSource, QStringLiteral("the tile URL lacks %1").arg(QLatin1String(part)));
                return;
            }
        }
        s.mapSource = MapServiceSettings::MapSource::Http;
        s.tileUrlTemplate = *url;
        return;
    }
    s.problems << problem(
        kMapSource, QStringLiteral("expected offline, http:<URL template> or mbtiles:<file>"));
}

void parseGeocoder(MapServiceSettings& s, const QString& value) {
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("offline"), Qt::CaseInsensitive) == 0) return;
    if (const auto url = webUrlAfter(v, QStringLiteral("nominatim"))) {
        s.geocoder = MapServiceSettings::Geocoder::Nominatim;
        s.nominatimUrl = *url;
        return;
    }
    s.problems << problem(kGeocoder, QStringLiteral("expected offline or nominatim:<base URL>"));
}

void parseGpsd(MapServiceSettings& s, const QString& rest) {
    // rest: "", "host", "host:port", "[v6]", "[v6]:port"
    QString host = rest;
    QString port;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0) {
            s.problems << problem(kPosition, QStringLiteral("unclosed [ in the gpsd host"));
            return;
        }
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':')) {
            s.problems << problem(kPosition, QStringLiteral("expected gpsd:[host]:port"));
            return;
        }
        port = after.mid(1);
    } else if (const qsizetype colon = rest.indexOf(u':'); colon >= 0) {
        host = rest.left(colon);
        port = rest.mid(colon + 1);
    }
    int portNumber = s.gpsdPort;
    if (!port.isEmpty()) {
        bool ok = false;
        portNumber = port.toInt(&ok);
        if (!ok || portNumber < 1 || portNumber > 65535) {
            s.problems << problem(kPosition, QStringLiteral("the gpsd port must be 1 to 65535"));
            return;
        }
    }
    s.position = MapServiceSettings::Position::Gpsd;
    if (!host.isEmpty()) s.gpsdHost = host;
    s.gpsdPort = portNumber;
}

void parseReplay(MapServiceSettings& s, const QString& rest) {
    QString file = rest;
    double speed = 1.0;
    // The speed goes last, after a comma; a file name may hold commas itself.
    static const QRegularExpression speedSuffix(QStringLiteral(",speed=([^,]*)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (const auto m = speedSuffix.match(rest); m.hasMatch()) {
        bool ok = false;
        speed = m.captured(1).toDouble(&ok);
        if (!ok || !std::isfinite(speed) || speed <= 0) {
            s.problems << problem(kPosition,
                                  QStringLiteral("the replay speed must be a positive number"));
            return;
        }
        file = rest.left(m.capturedStart());
    }
    if (file.isEmpty()) {
        s.problems << problem(kPosition, QStringLiteral("replay: needs a track file"));
        return;
    }
    s.position = MapServiceSettings::Position::Replay;
    s.replayFile = file;
    s.replaySpeed = speed;
}

void parsePosition(MapServiceSettings& s, const QString& value) {
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0) return;
    if (v.compare(QLatin1String("gpsd"), Qt::CaseInsensitive) == 0) return parseGpsd(s, {});
    if (v.startsWith(QLatin1String("gpsd:"), Qt::CaseInsensitive)) return parseGpsd(s, v.mid(5));
    if (v.startsWith(QLatin1String("replay:"), Qt::CaseInsensitive))
        return parseReplay(s, v.mid(7));
    s.problems << problem(
        kPosition,
        QStringLiteral("expected system, gpsd[:host[:port]] or replay:<file>[,speed=<factor>]"));
}

// Query values and passwords out of a URL (template) for the log; {placeholders} stay.
QString scrubUrl(QString url) {
    static const QRegularExpression userInfo(QStringLiteral("//[^/@?#]*@"));
    url.replace(userInfo, QStringLiteral("//"));
    static const QRegularExpression queryValue(
        QStringLiteral("([?&][^=&#]*=)(?!\\{[a-z]+\\}(?:[&#]|$))[^&#]*"));
    url.replace(queryValue, QStringLiteral("\\1REDACTED"));
    return url;
}

}  // namespace

MapServiceSettings MapServiceSettings::parse(const QStringList& arguments,
                                             const QProcessEnvironment& environment) {
    MapServiceSettings s;
    if (const auto v = lookUp(kMapSource, arguments, environment)) parseMapSource(s, *v);
    if (const auto v = lookUp(kGeocoder, arguments, environment)) parseGeocoder(s, *v);
    if (const auto v = lookUp(kPosition, arguments, environment)) parsePosition(s, *v);
    if (const auto v = lookUp(kMapKey, arguments, environment)) s.mapKey = v->trimmed();
    return s;
}

QString MapServiceSettings::helpText() {
    return QStringLiteral(
        "Map services (each option may also be given by its environment variable;\n"
        "the command line wins):\n"
        "  --map-source=SOURCE        TORVEL_MAP_SOURCE       the map tiles:\n"
        "        offline                  the built-in basemap (default, no network)\n"
        "        http:URL                 a tile server; URL holds {z}, {x}, {y} and may\n"
        "                                 hold {key}, e.g. "
        "http:https://tiles.example/{z}/{x}/{y}.png\n"
        "        mbtiles:FILE             a raster MBTiles file\n"
        "  --geocoder=GEOCODER        TORVEL_GEOCODER         address search:\n"
        "        offline                  the built-in gazetteer (default)\n"
        "        nominatim:URL            a Nominatim-compatible service at URL\n"
        "  --position-source=SOURCE   TORVEL_POSITION_SOURCE  where the position comes from:\n"
        "        system                   the platform's location service (default)\n"
        "        gpsd[:HOST[:PORT]]       a gpsd daemon (localhost:2947 unless given)\n"
        "        replay:FILE[,speed=N]    an NMEA or GPX track, N times faster than recorded\n"
        "  --map-key=KEY              TORVEL_MAP_KEY          the key of the online map\n"
        "                                 service, sent as {key} and to the geocoder; never\n"
        "                                 logged (prefer the variable: others can read the\n"
        "                                 command line)\n");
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
    const QString geo = geocoder == Geocoder::Offline
                            ? QStringLiteral("offline")
                            : QStringLiteral("nominatim ") + scrubUrl(nominatimUrl);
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
    QString line =
        QStringLiteral("map source: %1; geocoder: %2; position: %3; map key: %4")
            .arg(map, geo, pos, mapKey.isEmpty() ? QStringLiteral("none") : QStringLiteral("set"));
    // A key pasted into a path instead of the query would still show.
    if (!mapKey.isEmpty()) line.replace(mapKey, QStringLiteral("REDACTED"));
    return line;
}
