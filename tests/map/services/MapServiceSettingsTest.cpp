// The deployment settings of the map services: a table of values and what
// they choose or why they are refused, the log line, and the services the
// factory builds from them. Which option or variable a value comes from is
// the shell's business (tests/shell).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "map/geocoding/GazetteerGeocoder.h"
#include "map/geocoding/NominatimGeocoder.h"
#include "map/position/GpsdPositionSensor.h"
#include "map/position/QtPositionSensor.h"
#include "map/position/ReplayPositionSensor.h"
#include "map/services/MapServiceFactory.h"
#include "map/services/MapServiceSettings.h"
#include "map/tiles/HttpTileSource.h"
#include "map/tiles/MBTilesTileSource.h"
#include "map/tiles/OfflineBasemapTileSource.h"

namespace {

using S = MapServiceSettings;

// The setting a case reads its value for.
enum class Setting { MapSource, Geocoder, Position };

// One row feeds one text to one reader. `check` runs for refused values too, where it shows what
// the refusal left behind.
struct Case {
    const char* what;
    Setting setting;
    QString value;
    std::function<void(const S&)> check;  // on success
    // Null marks a value that must be accepted, so accepted rows simply leave this member out.
    const char* wantError = nullptr;      // a fragment of the reason, for a refused value
};

// Sends the row's text to the reader of its setting, which writes into `s`, and hands back that
// reader's result unchanged. This lets one table cover all three readers.
Result<void> read(S& s, Setting setting, const QString& value) {
    switch (setting) {
        case Setting::MapSource:
            return s.readMapSource(value);
        case Setting::Geocoder:
            return s.readGeocoder(value);
        case Setting::Position:
            return s.readPositionSource(value);
    }
    // Each enumerator returns above. This line gives the function a result for a value outside the
    // enumeration.
    return Error{QStringLiteral("no such setting")};
}

// Shared by the reading, log and factory tests. It holds {key} besides the three tile
// placeholders, so the same text shows that the key is kept out when read or logged and filled in
// when a tile's URL is made.
const QString kTemplate = QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png?key={key}");

TEST(MapServiceSettings, ReadsEachValueOrSaysWhatWasExpected) {
    // The three choices as a fresh S has them. Refused rows use it to show that a bad value
    // changes no choice; the "offline map" row can use it too, because offline is already the
    // default.
    const auto untouched = [](const S& s) {
        EXPECT_EQ(s.mapSource, S::MapSource::Offline);
        EXPECT_EQ(s.geocoder, S::Geocoder::Offline);
        EXPECT_EQ(s.position, S::Position::System);
    };
    const Case cases[] = {
        {"offline map", Setting::MapSource, "offline", untouched},
        {"http source", Setting::MapSource, "http:" + kTemplate,
         [](const S& s) {
             EXPECT_EQ(s.mapSource, S::MapSource::Http);
             EXPECT_EQ(s.tileUrlTemplate, kTemplate);
         }},
        {"bare URL as source", Setting::MapSource, "http://127.0.0.1:8080/{z}/{x}/{y}.png",
         [](const S& s) {
             EXPECT_EQ(s.mapSource, S::MapSource::Http);
             EXPECT_EQ(s.tileUrlTemplate, QStringLiteral("http://127.0.0.1:8080/{z}/{x}/{y}.png"));
         }},
        {"mbtiles", Setting::MapSource, "mbtiles:/maps/tuscany.mbtiles",
         [](const S& s) {
             EXPECT_EQ(s.mapSource, S::MapSource::MBTiles);
             EXPECT_EQ(s.mbtilesPath, QStringLiteral("/maps/tuscany.mbtiles"));
         }},
        {"template without {y}", Setting::MapSource, "http:https://t.example/{z}/{x}.png",
         untouched, "lacks {y}"},
        {"unknown source", Setting::MapSource, "google", untouched, "expected offline"},
        {"ftp is no tile server", Setting::MapSource, "http:ftp://t.example/{z}/{x}/{y}", untouched,
         "expected offline"},
        {"mbtiles without a path", Setting::MapSource, "mbtiles:", untouched, "file path"},
        {"empty source", Setting::MapSource, "", untouched, "expected offline"},
        {"nominatim geocoder", Setting::Geocoder, "nominatim:https://nominatim.example.org/",
         [](const S& s) {
             EXPECT_EQ(s.geocoder, S::Geocoder::Nominatim);
             EXPECT_EQ(s.nominatimUrl, QStringLiteral("https://nominatim.example.org/"));
         }},
        {"geocoder prefix in capitals", Setting::Geocoder, "NOMINATIM:http://127.0.0.1:9/",
         [](const S& s) { EXPECT_EQ(s.geocoder, S::Geocoder::Nominatim); }},
        {"nominatim without a URL", Setting::Geocoder, "nominatim:", untouched,
         "expected offline or nominatim"},
        {"gpsd on its default address", Setting::Position, "gpsd",
         [](const S& s) {
             // With nothing after "gpsd", both host and port come from the defaults.
             EXPECT_EQ(s.position, S::Position::Gpsd);
             EXPECT_EQ(s.gpsdHost, QStringLiteral("localhost"));
             EXPECT_EQ(s.gpsdPort, 2947);
         }},
        {"gpsd host", Setting::Position, "gpsd:gps.lan",
         [](const S& s) {
             // A host without a port replaces the host alone, and the port stays 2947.
             EXPECT_EQ(s.gpsdHost, QStringLiteral("gps.lan"));
             EXPECT_EQ(s.gpsdPort, 2947);
         }},
        {"gpsd host and port", Setting::Position, "gpsd:127.0.0.1:30000",
         [](const S& s) {
             EXPECT_EQ(s.gpsdHost, QStringLiteral("127.0.0.1"));
             EXPECT_EQ(s.gpsdPort, 30000);
         }},
        {"gpsd IPv6 host and port", Setting::Position, "gpsd:[::1]:2948",
         [](const S& s) {
             // The brackets tell the address's colons from the one before the port: "[::1]:2948"
             // gives "::1", stored without brackets, and 2948.
             EXPECT_EQ(s.gpsdHost, QStringLiteral("::1"));
             EXPECT_EQ(s.gpsdPort, 2948);
         }},
        {"gpsd port only", Setting::Position, "gpsd::2950",
         [](const S& s) {
             // Nothing stands between the two colons of "gpsd::2950", so the host stays localhost
             // while the port changes.
             EXPECT_EQ(s.gpsdHost, QStringLiteral("localhost"));
             EXPECT_EQ(s.gpsdPort, 2950);
         }},
        {"gpsd port out of range", Setting::Position, "gpsd:h:70000", untouched, "1 to 65535"},
        {"gpsd port not a number", Setting::Position, "gpsd:h:abc", untouched, "1 to 65535"},
        {"gpsd unclosed bracket", Setting::Position, "gpsd:[::1", untouched, "unclosed ["},
        {"replay at recorded speed", Setting::Position, "replay:/tracks/a.nmea",
         [](const S& s) {
             // Without ",speed=" the factor is 1.0, the recorded pace.
             EXPECT_EQ(s.position, S::Position::Replay);
             EXPECT_EQ(s.replayFile, QStringLiteral("/tracks/a.nmea"));
             EXPECT_EQ(s.replaySpeed, 1.0);
         }},
        {"replay ten times faster", Setting::Position, "replay:/t/b,c.gpx,speed=10",
         [](const S& s) {
             // A comma may be part of the file name. Only ",speed=10" is taken off the end; a
             // split at the first comma would give "/t/b".
             EXPECT_EQ(s.replayFile, QStringLiteral("/t/b,c.gpx"));
             EXPECT_EQ(s.replaySpeed, 10.0);
         }},
        {"replay with a zero speed", Setting::Position, "replay:/t.gpx,speed=0", untouched,
         "from 0.01 to 1000"},
        {"replay with a bad speed", Setting::Position, "replay:/t.gpx,speed=fast", untouched,
         "from 0.01 to 1000"},
        {"replay too slow to see", Setting::Position, "replay:/t.gpx,speed=1e-300", untouched,
         "from 0.01 to 1000"},
        {"replay faster than the clock", Setting::Position, "replay:/t.gpx,speed=1e308", untouched,
         "from 0.01 to 1000"},
        {"replay at no speed at all", Setting::Position, "replay:/t.gpx,speed=nan", untouched,
         "from 0.01 to 1000"},
        {"replay at the fastest speed", Setting::Position, "replay:/t.gpx,speed=1000",
         [](const S& s) { EXPECT_EQ(s.replaySpeed, 1000.0); }},
        {"replay at the slowest speed", Setting::Position, "replay:/t.gpx,speed=0.01",
         [](const S& s) { EXPECT_EQ(s.replaySpeed, 0.01); }},
        {"replay without a file", Setting::Position, "replay:,speed=2", untouched, "track file"},
        {"unknown position source", Setting::Position, "gps", untouched, "expected system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so a choice stored by an earlier row cannot pass for a default
        // in `untouched`.
        S s;
        const Result<void> outcome = read(s, c.setting, c.value);
        // Checks both directions: a row without wantError must succeed, and a row with one must be
        // refused.
        EXPECT_EQ(outcome.ok(), c.wantError == nullptr) << outcome.error().toStdString();
        if (c.wantError) {
            // A fragment is enough, so the rest of the message may be reworded. For "gpsd:h:70000"
            // the reason has to name the range "1 to 65535".
            EXPECT_TRUE(outcome.error().contains(QLatin1String(c.wantError)))
                << outcome.error().toStdString();
        }
        c.check(s);
    }
}

// Settings as the shell would have read them.
S settingsOf(const QString& map, const QString& geocoder = {}, const QString& position = {},
             const QString& key = {}) {
    // Starts from the defaults. An empty argument skips its reader, so a test names only the
    // settings it cares about.
    S s;
    if (!map.isEmpty()) {
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so
        // need a void function.
        EXPECT_TRUE(s.readMapSource(map).ok()) << map.toStdString();
    }
    if (!geocoder.isEmpty()) {
        EXPECT_TRUE(s.readGeocoder(geocoder).ok()) << geocoder.toStdString();
    }
    if (!position.isEmpty()) {
        EXPECT_TRUE(s.readPositionSource(position).ok()) << position.toStdString();
    }
    s.setMapKey(key);
    return s;
}

TEST(MapServiceSettings, LogLineNeverShowsTheKey) {
    // The same text is planted in every row, as a placeholder's value, a query parameter, a
    // password or a path segment, so one search of the line covers them all.
    const QString key = QStringLiteral("k3y-0f-the-deployer");
    const S settings[] = {
        settingsOf("http:" + kTemplate, {}, {}, key),
        settingsOf("http:https://t.example/{z}/{x}/{y}.png?apikey=" + key),
        settingsOf("http:https://user:" + key + "@t.example/{z}/{x}/{y}.png"),
        settingsOf("http:https://t.example/" + key + "/{z}/{x}/{y}.png", {}, {}, key),
        settingsOf({}, "nominatim:https://n.example/?token=" + key),
        settingsOf({}, "nominatim:https://n.example/", {}, key),
    };
    for (const S& s : settings) {
        const QString line = s.redacted();
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
        // Each row's URL has "example" in its host. This keeps the test from passing on a line
        // that hides the key by dropping the whole address.
        EXPECT_TRUE(line.contains(QLatin1String("example"))) << line.toStdString();
    }
    // Placeholders stay readable.
    EXPECT_TRUE(settingsOf("http:" + kTemplate).redacted().contains(kTemplate));
}

TEST(MapServiceFactory, BuildsWhatTheSettingsChose) {
    // Declared before the factories, so the directory outlives them; QTemporaryDir removes it when
    // the test ends.
    QTemporaryDir cache;
    const MapServiceFactory::Paths paths{QStringLiteral("/opt/torvel/share/torvel"), cache.path()};
    {
        const MapServiceFactory f(S{}, paths);
        // The cast gives null for any other class, which fails the check. The built object is a
        // temporary that lives until the end of this statement, long enough for a check of its
        // type.
        EXPECT_TRUE(dynamic_cast<OfflineBasemapTileSource*>(f.makeTileSource().get()));
        EXPECT_TRUE(dynamic_cast<GazetteerGeocoder*>(f.makeGeocoder().get()));
        EXPECT_TRUE(dynamic_cast<QtPositionSensor*>(f.makePositionSensor().get()));
    }
    {
        const MapServiceFactory f(settingsOf("http:" + kTemplate, "nominatim:http://127.0.0.1:1/",
                                             "gpsd:127.0.0.1:3000", "abc"),
                                  paths);
        // Held in a variable because `http` points into it across several statements.
        auto tiles = f.makeTileSource();
        auto* http = dynamic_cast<HttpTileSource*>(tiles.get());
        // ASSERT ends the test here on a wrong type, before the null pointer is used below.
        ASSERT_TRUE(http);
        // The tile {3, 2, 1} fills {z}, {x} and {y} in that order, and "abc", given through
        // setMapKey, replaces {key}.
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
        const MapServiceFactory f(
            settingsOf("mbtiles:/nowhere.mbtiles", {}, "replay:/t.gpx,speed=4"), paths);
        EXPECT_TRUE(dynamic_cast<MBTilesTileSource*>(f.makeTileSource().get()));
        auto sensor = f.makePositionSensor();
        auto* replay = dynamic_cast<ReplayPositionSensor*>(sensor.get());
        ASSERT_TRUE(replay);
        EXPECT_EQ(replay->path(), QStringLiteral("/t.gpx"));
        // The "4" of ",speed=4" reaches the sensor as its factor, and the path above arrives
        // without that ending.
        EXPECT_EQ(replay->speedFactor(), 4.0);
    }
    // Two tile servers never share a disk cache.
    const MapServiceFactory a(settingsOf("http://a.example/{z}/{x}/{y}.png"), paths);
    const MapServiceFactory b(settingsOf("http://b.example/{z}/{x}/{y}.png"), paths);
    // Both factories share one cache path and the templates differ only in their host, so the
    // difference must come from the template. Tile 3/2/1 exists on both servers, and in a common
    // directory one could be shown for the other.
    EXPECT_NE(a.tileCacheDirectory(), b.tileCacheDirectory());
}

}  // namespace
