// The deployment settings of the map services: a table of command lines and
// environments and what they choose, the help text, the log line, and the
// services the factory builds from them.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "map/geocoding/GazetteerGeocoder.h"
#include "map/position/GpsdPositionSensor.h"
#include "map/tiles/HttpTileSource.h"
#include "map/tiles/MBTilesTileSource.h"
#include "map/services/MapServiceFactory.h"
#include "map/services/MapServiceSettings.h"
#include "map/geocoding/NominatimGeocoder.h"
#include "map/tiles/OfflineBasemapTileSource.h"
#include "map/position/QtPositionSensor.h"
#include "map/position/ReplayPositionSensor.h"

namespace {

using S = MapServiceSettings;

QProcessEnvironment env(const QList<QPair<QString, QString>>& vars) {
    QProcessEnvironment e;
    for (const auto& [k, v] : vars) e.insert(k, v);
    return e;
}

struct Case {
    const char* what;
    QStringList args;
    QList<QPair<QString, QString>> vars;
    std::function<void(const S&)> check;
    int problems = 0;
};

const QString kTemplate = QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png?key={key}");

TEST(MapServiceSettings, ParsesCommandLineThenEnvironment) {
    const Case cases[] = {
        {"nothing set: all defaults",
         {"torvel"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.mapSource, S::MapSource::Offline);
             EXPECT_EQ(s.geocoder, S::Geocoder::Offline);
             EXPECT_EQ(s.position, S::Position::System);
             EXPECT_TRUE(s.mapKey.isEmpty());
         }},
        {"http source with = form",
         {"torvel", "--map-source=http:" + kTemplate},
         {},
         [](const S& s) {
             EXPECT_EQ(s.mapSource, S::MapSource::Http);
             EXPECT_EQ(s.tileUrlTemplate, kTemplate);
         }},
        {"bare URL as source, separate value",
         {"torvel", "--map-source", "http://127.0.0.1:8080/{z}/{x}/{y}.png"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.mapSource, S::MapSource::Http);
             EXPECT_EQ(s.tileUrlTemplate, QStringLiteral("http://127.0.0.1:8080/{z}/{x}/{y}.png"));
         }},
        {"mbtiles from the environment",
         {"torvel"},
         {{"TORVEL_MAP_SOURCE", "mbtiles:/maps/tuscany.mbtiles"}},
         [](const S& s) {
             EXPECT_EQ(s.mapSource, S::MapSource::MBTiles);
             EXPECT_EQ(s.mbtilesPath, QStringLiteral("/maps/tuscany.mbtiles"));
         }},
        {"command line wins over environment",
         {"torvel", "--map-source=offline"},
         {{"TORVEL_MAP_SOURCE", "mbtiles:/x.mbtiles"}},
         [](const S& s) { EXPECT_EQ(s.mapSource, S::MapSource::Offline); }},
        {"last option wins",
         {"torvel", "--map-source=mbtiles:/a", "--map-source=mbtiles:/b"},
         {},
         [](const S& s) { EXPECT_EQ(s.mbtilesPath, QStringLiteral("/b")); }},
        {"template without {y} is refused",
         {"torvel", "--map-source=http:https://t.example/{z}/{x}.png"},
         {},
         [](const S& s) { EXPECT_EQ(s.mapSource, S::MapSource::Offline); },
         1},
        {"unknown source is refused",
         {"torvel", "--map-source=google"},
         {},
         [](const S& s) { EXPECT_EQ(s.mapSource, S::MapSource::Offline); },
         1},
        {"ftp is no tile server",
         {"torvel", "--map-source=http:ftp://t.example/{z}/{x}/{y}"},
         {},
         [](const S& s) { EXPECT_EQ(s.mapSource, S::MapSource::Offline); },
         1},
        {"mbtiles without a path",
         {"torvel", "--map-source=mbtiles:"},
         {},
         [](const S& s) { EXPECT_EQ(s.mapSource, S::MapSource::Offline); },
         1},
        {"nominatim geocoder",
         {"torvel", "--geocoder=nominatim:https://nominatim.example.org/"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.geocoder, S::Geocoder::Nominatim);
             EXPECT_EQ(s.nominatimUrl, QStringLiteral("https://nominatim.example.org/"));
         }},
        {"geocoder from the environment",
         {"torvel"},
         {{"TORVEL_GEOCODER", "NOMINATIM:http://127.0.0.1:9/"}},
         [](const S& s) { EXPECT_EQ(s.geocoder, S::Geocoder::Nominatim); }},
        {"nominatim without a URL",
         {"torvel", "--geocoder=nominatim:"},
         {},
         [](const S& s) { EXPECT_EQ(s.geocoder, S::Geocoder::Offline); },
         1},
        {"gpsd on its default address",
         {"torvel", "--position-source=gpsd"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.position, S::Position::Gpsd);
             EXPECT_EQ(s.gpsdHost, QStringLiteral("localhost"));
             EXPECT_EQ(s.gpsdPort, 2947);
         }},
        {"gpsd host",
         {"torvel", "--position-source=gpsd:gps.lan"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.gpsdHost, QStringLiteral("gps.lan"));
             EXPECT_EQ(s.gpsdPort, 2947);
         }},
        {"gpsd host and port",
         {"torvel"},
         {{"TORVEL_POSITION_SOURCE", "gpsd:127.0.0.1:30000"}},
         [](const S& s) {
             EXPECT_EQ(s.gpsdHost, QStringLiteral("127.0.0.1"));
             EXPECT_EQ(s.gpsdPort, 30000);
         }},
        {"gpsd IPv6 host and port",
         {"torvel", "--position-source=gpsd:[::1]:2948"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.gpsdHost, QStringLiteral("::1"));
             EXPECT_EQ(s.gpsdPort, 2948);
         }},
        {"gpsd port only",
         {"torvel", "--position-source=gpsd::2950"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.gpsdHost, QStringLiteral("localhost"));
             EXPECT_EQ(s.gpsdPort, 2950);
         }},
        {"gpsd port out of range",
         {"torvel", "--position-source=gpsd:h:70000"},
         {},
         [](const S& s) { EXPECT_EQ(s.position, S::Position::System); },
         1},
        {"gpsd port not a number",
         {"torvel", "--position-source=gpsd:h:abc"},
         {},
         [](const S& s) { EXPECT_EQ(s.position, S::Position::System); },
         1},
        {"replay at recorded speed",
         {"torvel", "--position-source=replay:/tracks/a.nmea"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.position, S::Position::Replay);
             EXPECT_EQ(s.replayFile, QStringLiteral("/tracks/a.nmea"));
             EXPECT_EQ(s.replaySpeed, 1.0);
         }},
        {"replay ten times faster",
         {"torvel", "--position-source=replay:/t/b,c.gpx,speed=10"},
         {},
         [](const S& s) {
             EXPECT_EQ(s.replayFile, QStringLiteral("/t/b,c.gpx"));
             EXPECT_EQ(s.replaySpeed, 10.0);
         }},
        {"replay with a zero speed",
         {"torvel", "--position-source=replay:/t.gpx,speed=0"},
         {},
         [](const S& s) { EXPECT_EQ(s.position, S::Position::System); },
         1},
        {"replay with a bad speed",
         {"torvel", "--position-source=replay:/t.gpx,speed=fast"},
         {},
         [](const S& s) { EXPECT_EQ(s.position, S::Position::System); },
         1},
        {"replay without a file",
         {"torvel", "--position-source=replay:,speed=2"},
         {},
         [](const S& s) { EXPECT_EQ(s.position, S::Position::System); },
         1},
        {"unknown position source",
         {"torvel", "--position-source=gps"},
         {},
         [](const S& s) { EXPECT_EQ(s.position, S::Position::System); },
         1},
        {"key from the environment",
         {"torvel"},
         {{"TORVEL_MAP_KEY", "abc123"}},
         [](const S& s) { EXPECT_EQ(s.mapKey, QStringLiteral("abc123")); }},
        {"key on the command line wins",
         {"torvel", "--map-key", "cli"},
         {{"TORVEL_MAP_KEY", "env"}},
         [](const S& s) { EXPECT_EQ(s.mapKey, QStringLiteral("cli")); }},
        {"other options are left alone",
         {"torvel", "--help", "--log-file=/tmp/x", "--map-sourcex=1"},
         {},
         [](const S& s) { EXPECT_EQ(s.mapSource, S::MapSource::Offline); }},
        {"an option without its value",
         {"torvel", "--map-source"},
         {},
         [](const S& s) { EXPECT_EQ(s.mapSource, S::MapSource::Offline); }},
        {"several problems at once",
         {"torvel", "--map-source=x", "--geocoder=y", "--position-source=z"},
         {},
         [](const S&) {},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const S s = S::parse(c.args, env(c.vars));
        c.check(s);
        EXPECT_EQ(s.problems.size(), c.problems) << s.problems.join('\n').toStdString();
    }
}

TEST(MapServiceSettings, HelpListsEveryOptionAndVariable) {
    const QString help = S::helpText();
    for (const char* word :
         {"--map-source", "TORVEL_MAP_SOURCE", "--geocoder", "TORVEL_GEOCODER", "--position-source",
          "TORVEL_POSITION_SOURCE", "--map-key", "TORVEL_MAP_KEY", "offline",
          "http:", "mbtiles:", "nominatim:", "system", "gpsd", "replay:", "speed="})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
}

TEST(MapServiceSettings, LogLineNeverShowsTheKey) {
    const QString key = QStringLiteral("k3y-0f-the-deployer");
    const QStringList lines[] = {
        {"torvel", "--map-source=http:" + kTemplate, "--map-key=" + key},
        {"torvel", "--map-source=http:https://t.example/{z}/{x}/{y}.png?apikey=" + key},
        {"torvel", "--map-source=http:https://user:" + key + "@t.example/{z}/{x}/{y}.png"},
        {"torvel", "--map-source=http:https://t.example/" + key + "/{z}/{x}/{y}.png",
         "--map-key=" + key},
        {"torvel", "--geocoder=nominatim:https://n.example/?token=" + key},
        {"torvel", "--geocoder=nominatim:https://n.example/", "--map-key=" + key},
    };
    for (const QStringList& args : lines) {
        const QString line = S::parse(args, {}).redacted();
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
        EXPECT_TRUE(line.contains(QLatin1String("example"))) << line.toStdString();
    }
    // Placeholders stay readable.
    EXPECT_TRUE(
        S::parse({"torvel", "--map-source=http:" + kTemplate}, {}).redacted().contains(kTemplate));
}

TEST(MapServiceFactory, BuildsWhatTheSettingsChose) {
    QTemporaryDir cache;
    const MapServiceFactory::Paths paths{QStringLiteral("/opt/torvel/share/torvel"), cache.path()};
    {
        const MapServiceFactory f(S::parse({"torvel"}, {}), paths);
        EXPECT_TRUE(dynamic_cast<OfflineBasemapTileSource*>(f.makeTileSource().get()));
        EXPECT_TRUE(dynamic_cast<GazetteerGeocoder*>(f.makeGeocoder().get()));
        EXPECT_TRUE(dynamic_cast<QtPositionSensor*>(f.makePositionSensor().get()));
    }
    {
        const MapServiceFactory f(
            S::parse({"torvel", "--map-source=http:" + kTemplate, "--map-key=abc",
                      "--geocoder=nominatim:http://127.0.0.1:1/",
                      "--position-source=gpsd:127.0.0.1:3000"},
                     {}),
            paths);
        auto tiles = f.makeTileSource();
        auto* http = dynamic_cast<HttpTileSource*>(tiles.get());
        ASSERT_TRUE(http);
        EXPECT_EQ(http->tileUrl({3, 2, 1}).toString(),
                  QStringLiteral("https://tiles.example.org/3/2/1.png?key=abc"));
        EXPECT_TRUE(f.tileCacheDirectory().startsWith(cache.path()));
        EXPECT_TRUE(dynamic_cast<NominatimGeocoder*>(f.makeGeocoder().get()));
        auto sensor = f.makePositionSensor();
        auto* gpsd = dynamic_cast<GpsdPositionSensor*>(sensor.get());
        ASSERT_TRUE(gpsd);
        EXPECT_EQ(gpsd->host(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(gpsd->port(), 3000);
    }
    {
        const MapServiceFactory f(S::parse({"torvel", "--map-source=mbtiles:/nowhere.mbtiles",
                                            "--position-source=replay:/t.gpx,speed=4"},
                                           {}),
                                  paths);
        EXPECT_TRUE(dynamic_cast<MBTilesTileSource*>(f.makeTileSource().get()));
        auto sensor = f.makePositionSensor();
        auto* replay = dynamic_cast<ReplayPositionSensor*>(sensor.get());
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->path(), QStringLiteral("/t.gpx"));
        EXPECT_EQ(replay->speedFactor(), 4.0);
    }
    // Two tile servers never share a disk cache.
    const MapServiceFactory a(
        S::parse({"torvel", "--map-source=http://a.example/{z}/{x}/{y}.png"}, {}), paths);
    const MapServiceFactory b(
        S::parse({"torvel", "--map-source=http://b.example/{z}/{x}/{y}.png"}, {}), paths);
    EXPECT_NE(a.tileCacheDirectory(), b.tileCacheDirectory());
}

}  // namespace
