// The one delivery path of every sensor (PositionSensor::report) and the
// platform sensor's reading of Qt Positioning's updates.
#include <gtest/gtest.h>

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "map/position/QtPositionSensor.h"
#include "support/LogCapture.h"

namespace {

// Feeds hand-made fixes through the sensors and checks what reaches the callbacks. The first tests
// call report() directly on a sensor with no source and compare its return value with what
// onPosition and onReport receive. The later ones put a fake Qt source under QtPositionSensor, so
// a fix travels from give() through the positionUpdated signal into the sensor and out of
// onReport. The callbacks are set before start(), because the fake may emit a fix while it is
// being started.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The using-declaration makes report() callable from the tests, and the empty start() and stop()
// fill in the overrides, so each case reaches the filter with no source behind it.
class ProbeSensor : public PositionSensor {
public:
    void start() override {}
    void stop() override {}
    using PositionSensor::report;
};

// A location object that could not be read comes out as zeros: no place, so
// no report. A real (0, 0) with an error stated, or none stated, still passes.
TEST(PositionSensorReport, DropsTheZerosOfAnEmptyAnswer) {
    // The match is on exact zeros: a longitude of 1e-9 already makes it a place, and an accuracy
    // of 0 is no reason to drop a fix at 43.77, 11.25.
    struct Case {
        double lat, lng;
        std::optional<double> accuracy;
        bool passes;
    } cases[] = {
        {0.0, 0.0, 0.0, false}, {0.0, 0.0, 5.0, true},     {0.0, 0.0, {}, true},
        {0.0, 1e-9, 0.0, true}, {43.77, 11.25, 0.0, true},
    };
    for (const Case& c : cases) {
        ProbeSensor sensor;
        int seen = 0;
        sensor.onPosition = [&](const GeoPoint&) { ++seen; };
        sensor.onReport = [&](const PositionReport&) { ++seen; };
        LogCapture log(LogCapture::TorvelOnly);
        EXPECT_EQ(sensor.report(c.lat, c.lng, c.accuracy), c.passes) << c.lat << ", " << c.lng;
        // Both callbacks add to one counter, so a passing fix gives 2, one from each, and a
        // dropped one must reach neither.
        EXPECT_EQ(seen, c.passes ? 2 : 0);
        EXPECT_EQ(log.contains(QStringLiteral("dropped a fix at (0, 0) with accuracy 0")),
                  !c.passes);
    }
}

TEST(PositionSensorReport, DropsImpossibleFixes) {
    // The limits belong to the range: 90 and 180 pass, 90.0001 and 180.5 do not. NaN needs its own
    // rows because it compares false with every bound, so a test for "below the minimum or above
    // the maximum" alone would let it through.
    struct Case {
        double lat, lng;
        bool passes;
    } cases[] = {
        {43.7696, 11.2558, true}, {90.0, 180.0, true}, {-90.0, -180.0, true}, {0.0, 0.0, true},
        {90.0001, 0.0, false},    {-91.0, 0.0, false}, {0.0, 180.5, false},   {0.0, -181.0, false},
        {kNaN, 0.0, false},       {0.0, kNaN, false},  {kInf, 0.0, false},    {0.0, -kInf, false},
    };
    for (const Case& c : cases) {
        ProbeSensor sensor;
        QList<GeoPoint> seen;
        QList<PositionReport> reports;
        sensor.onPosition = [&](const GeoPoint& p) { seen.append(p); };
        sensor.onReport = [&](const PositionReport& r) { reports.append(r); };
        EXPECT_EQ(sensor.report(c.lat, c.lng), c.passes) << c.lat << ", " << c.lng;
        // Stops the test on a wrong count, since seen[0] and reports[0] below would otherwise
        // index an empty list.
        ASSERT_EQ(seen.size(), c.passes ? 1 : 0) << c.lat << ", " << c.lng;
        ASSERT_EQ(reports.size(), seen.size());
        if (c.passes) {
            EXPECT_EQ(seen[0].lat(), c.lat);
            EXPECT_EQ(seen[0].lng(), c.lng);
            EXPECT_EQ(reports[0].point.lat(), c.lat);
        }
    }
}

TEST(PositionSensorReport, KeepsOnlyPlausibleAccuracyAndSpeed) {
    // The point passes whatever its companions; an impossible speed is
    // dropped alone, an impossible accuracy marks the fix untrusted.
    using O = std::optional<double>;
    struct Case {
        // An empty accuracy stays empty, while -1 or NaN comes out as infinity, so a receiver can
        // tell "none stated" from "stated but unusable". A speed of -0.5 or infinity comes out
        // empty, and a true 0 is kept in both.
        O accuracy, speed;
        O expectedAccuracy, expectedSpeed;
    } cases[] = {
        {{}, {}, {}, {}},       {12.5, 3.0, 12.5, 3.0}, {0.0, 0.0, 0.0, 0.0},
        {-1.0, 3.0, kInf, 3.0}, {kNaN, kInf, kInf, {}}, {7.0, -0.5, 7.0, {}},
    };
    for (const Case& c : cases) {
        ProbeSensor sensor;
        QList<PositionReport> reports;
        sensor.onReport = [&](const PositionReport& r) { reports.append(r); };
        ASSERT_TRUE(sensor.report(43.0, 11.0, c.accuracy, c.speed));
        ASSERT_EQ(reports.size(), 1);
        // Exact comparison works here because infinity equals itself; a NaN handed through would
        // be unequal even to an expected NaN.
        EXPECT_EQ(reports[0].accuracyM, c.expectedAccuracy);
        EXPECT_EQ(reports[0].speedMps, c.expectedSpeed);
    }
}

// A platform source that gives out exactly the updates the test makes.
class FakeQtSource : public QGeoPositionInfoSource {
public:
    FakeQtSource() : QGeoPositionInfoSource(nullptr) {}
    // The tests look at the reports straight after this call, so they depend on the signal being
    // delivered before it returns.
    void give(const QGeoPositionInfo& info) { emit positionUpdated(info); }

    // Ignores the satellite-only flag. A default-made known is invalid, which stands for a source
    // that remembers nothing.
    QGeoPositionInfo lastKnownPosition(bool) const override { return known; }
    PositioningMethods supportedPositioningMethods() const override {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    // With a valid known, the update goes out before this returns, so the sensor has to cope with
    // a fix arriving in the middle of its own start().
    void startUpdates() override {
        started = true;
        ++starts;
        // As Qt's GeoClue2 plugin does: what it knew comes out again at once.
        if (known.isValid()) give(known);
    }
    // Counts the call and nothing more: give() still emits afterwards, which is how a late update
    // is played.
    void stopUpdates() override { ++stops; }
    void requestUpdate(int) override {}

    bool started = false;
    int starts = 0;
    int stops = 0;
    QGeoPositionInfo known;
};

// Longitude is fixed, so tests tell fixes apart by latitude. The stamp is taken from the present
// clock: secondsAgo of 600 gives a fix ten minutes old.
QGeoPositionInfo fixAt(double lat, qint64 secondsAgo = 0) {
    return QGeoPositionInfo(QGeoCoordinate(lat, 11.25),
                            QDateTime::currentDateTimeUtc().addSecs(-secondsAgo));
}

TEST(QtPositionSensor, AsksForSatellitesAtTheTripsIntervalAndStopsWhenTold) {
    // The sensor takes ownership, so this pointer may be used just inside the block below.
    auto* source = new FakeQtSource;
    QList<PositionReport> reports;
    {
        QtPositionSensor sensor(source);
        sensor.onReport = [&](const PositionReport& r) { reports.append(r); };
        sensor.setRequestedUpdateInterval(15000);
        sensor.start();
        EXPECT_EQ(source->preferredPositioningMethods(),
                  QGeoPositionInfoSource::SatellitePositioningMethods);
        EXPECT_EQ(source->updateInterval(), 15000);
        EXPECT_EQ(source->starts, 1);
        sensor.start();
        EXPECT_EQ(source->starts, 1) << "once while it runs";
        source->give(fixAt(43.77));
        EXPECT_EQ(reports.size(), 1);

        sensor.stop();
        EXPECT_EQ(source->stops, 1);
        sensor.stop();
        EXPECT_EQ(source->stops, 1) << "once while it is stopped";
        source->give(fixAt(43.78));
        EXPECT_EQ(reports.size(), 1) << "an update late after the stop is no report";

        // Set while the sensor is stopped, yet the source must have it at once, before the next
        // start().
        sensor.setRequestedUpdateInterval(5000);
        EXPECT_EQ(source->updateInterval(), 5000) << "the interval follows the trip";
        sensor.start();
        EXPECT_EQ(source->starts, 2);
        source->give(fixAt(43.79));
        EXPECT_EQ(reports.size(), 2);
        // Still 1: starting again must not go through another stop.
        EXPECT_EQ(source->stops, 1);
    }
    // The source went with the sensor; its last count was read on the way out.
    EXPECT_EQ(reports.size(), 2);
}

TEST(QtPositionSensor, ARunningSensorStopsItsSourceWhenDestroyed) {
    // The count lives outside the source, which is gone by the time it is read. stopsSeen must be
    // set before the sensor can stop the source, as the override writes through it.
    struct Probe : FakeQtSource {
        int* stopsSeen = nullptr;
        void stopUpdates() override { ++*stopsSeen; }
    };
    int stops = 0;
    auto* source = new Probe;
    source->stopsSeen = &stops;
    {
        QtPositionSensor sensor(source);
        sensor.start();
    }
    // The override is reached just while the Probe is whole, so a 1 shows that the sensor stopped
    // its source before deleting it.
    EXPECT_EQ(stops, 1);
}

TEST(QtPositionSensor, TheFixTheSourceRemembersIsNoReportOfNow) {
    auto* source = new FakeQtSource;
    source->known = fixAt(43.70, 600);
    QtPositionSensor sensor(source);
    QList<PositionReport> reports;
    sensor.onReport = [&](const PositionReport& r) { reports.append(r); };
    // Made before start(), because the remembered fix is dropped, and logged, inside that call.
    LogCapture log(LogCapture::TorvelOnly);
    sensor.start();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("dropped the source's remembered fix")));
    // A fresh fix must pass after the drop; the latitude 43.77 shows that it is not the remembered
    // 43.70.
    source->give(fixAt(43.77));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_DOUBLE_EQ(reports[0].point.lat(), 43.77);
}

TEST(QtPositionSensor, TheDesktopIdGoesToThePlugin) {
    EXPECT_EQ(QtPositionSensor::sourceParameters(QStringLiteral("org.torvel.Torvel"))
                  .value(QStringLiteral("desktopId"))
                  .toString(),
              QStringLiteral("org.torvel.Torvel"));
    // An empty id gives an empty map, not a desktopId entry with an empty value.
    EXPECT_TRUE(QtPositionSensor::sourceParameters({}).isEmpty());
}

// Qt's own GeoClue2 plugin with no system bus to reach says nothing at all;
// the sensor knows why it will have nothing.
TEST(QtPositionSensor, GeoClueWithoutABusSaysWhy) {
    if (!QGeoPositionInfoSource::availableSources().contains(QStringLiteral("geoclue2")))
        GTEST_SKIP() << "Qt Positioning's geoclue2 plugin is not installed";
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Names a socket in a new directory where nothing listens. It is set before createSource(), so
    // the plugin has this address from its first use.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            QByteArray("unix:path=") + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createSource(
        QStringLiteral("geoclue2"), QtPositionSensor::sourceParameters("org.torvel.Torvel"),
        nullptr);
    ASSERT_NE(source, nullptr);
    QtPositionSensor sensor(source);
    sensor.start();
    EXPECT_TRUE(sensor.problem().startsWith(QStringLiteral("no system bus")))
        << sensor.problem().toStdString();
    sensor.stop();
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
}

TEST(QtPositionSensor, ReportsAccuracyAndSpeedWhereTheSourceGivesThem) {
    struct Case {
        const char* what;
        std::optional<double> accuracy, speed;
    } cases[] = {
        {"neither", {}, {}},
        {"both", 8.0, 27.5},
        {"accuracy only", 30.0, {}},
        {"speed only", {}, 0.0},
    };
    // One sensor serves the whole table, so a value kept from an earlier update would show:
    // "accuracy only" follows "both" and must not inherit its speed of 27.5.
    auto* source = new FakeQtSource;
    QtPositionSensor sensor(source);
    QList<PositionReport> reports;
    sensor.onReport = [&](const PositionReport& r) { reports.append(r); };
    sensor.start();
    ASSERT_TRUE(source->started);
    for (const Case& c : cases) {
        QGeoPositionInfo info(QGeoCoordinate(43.77, 11.25), QDateTime::currentDateTimeUtc());
        if (c.accuracy) info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, *c.accuracy);
        // An absent value leaves the attribute unset. The 0.0 of "speed only" is set, and must
        // arrive as a stated standstill, not as empty.
        if (c.speed) info.setAttribute(QGeoPositionInfo::GroundSpeed, *c.speed);
        source->give(info);
        ASSERT_FALSE(reports.isEmpty()) << c.what;
        EXPECT_EQ(reports.back().accuracyM, c.accuracy) << c.what;
        EXPECT_EQ(reports.back().speedMps, c.speed) << c.what;
        EXPECT_DOUBLE_EQ(reports.back().point.lat(), 43.77) << c.what;
    }
    // An update without a position is no report.
    const qsizetype before = reports.size();
    source->give(QGeoPositionInfo());
    EXPECT_EQ(reports.size(), before);
}

}  // namespace
