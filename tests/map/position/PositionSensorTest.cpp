// The position sensors: the shared filter of impossible fixes, the replay's
// schedule and driver, and gpsd fed by gpsfake on loopback.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <cmath>
#include <limits>

#include "map/position/GpsdPositionSensor.h"
#include "map/position/NmeaReader.h"
#include "map/position/ReplayPositionSensor.h"
#include "map/support/EventLoopWait.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class ProbeSensor : public PositionSensor {
public:
    void start() override {}
    using PositionSensor::report;
};

TEST(PositionSensorReport, DropsImpossibleFixes) {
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
        sensor.onPosition = [&](const GeoPoint& p) { seen.append(p); };
        EXPECT_EQ(sensor.report(c.lat, c.lng), c.passes) << c.lat << ", " << c.lng;
        ASSERT_EQ(seen.size(), c.passes ? 1 : 0) << c.lat << ", " << c.lng;
        if (c.passes) {
            EXPECT_EQ(seen[0].lat(), c.lat);
            EXPECT_EQ(seen[0].lng(), c.lng);
        }
    }
}

TrackFix at(qint64 timeMs) {
    return TrackFix{
        .latitude = 43.0, .longitude = 11.0, .timeMs = timeMs, .accuracyM = {}, .speedMps = {}};
}

TEST(ReplaySchedule, FollowsTimestampsOverSpeed) {
    const qint64 t0 = 1714557600000;  // 2024-05-01T10:00:00Z
    const qint64 none = TrackFix::kNoTime;
    struct Case {
        const char* what;
        QList<qint64> times;
        double speed;
        QList<qint64> expected;
    } cases[] = {
        {"real time", {t0, t0 + 1000, t0 + 3500}, 1.0, {0, 1000, 3500}},
        {"ten times faster", {t0, t0 + 1000, t0 + 3500}, 10.0, {0, 100, 350}},
        {"half speed", {t0, t0 + 1000}, 0.5, {0, 2000}},
        {"missing times count one second", {t0, none, none, t0 + 5000}, 2.0, {0, 500, 1000, 1500}},
        {"clock going back counts one second", {t0, t0 + 4000, t0 + 2000}, 1.0, {0, 4000, 5000}},
        {"repeated time counts one second", {t0, t0, t0}, 1.0, {0, 1000, 2000}},
        {"zero speed counts as one", {t0, t0 + 1000}, 0.0, {0, 1000}},
        {"negative speed counts as one", {t0, t0 + 1000}, -3.0, {0, 1000}},
        {"NaN speed counts as one", {t0, t0 + 1000}, kNaN, {0, 1000}},
        {"a single fix comes at once", {t0}, 4.0, {0}},
        {"no fix, no report", {}, 1.0, {}},
    };
    for (const Case& c : cases) {
        QList<TrackFix> fixes;
        for (qint64 t : c.times) fixes.append(at(t));
        EXPECT_EQ(ReplayPositionSensor::schedule(fixes, c.speed), c.expected) << c.what;
    }
}

TEST(ReplaySchedule, LongTrackDoesNotDrift) {
    // Offsets come from the running track time, not from rounded steps, so
    // rounding errors do not pile up over an hour of 1 s fixes at speed 3.
    QList<TrackFix> fixes;
    for (int i = 0; i <= 3600; ++i) fixes.append(at(1000LL * i));
    const QList<qint64> offsets = ReplayPositionSensor::schedule(fixes, 3.0);
    EXPECT_EQ(offsets.back(), 1200000);
    EXPECT_EQ(offsets[1], 333);
    EXPECT_EQ(offsets[2], 667);
}

TEST(ReplayDriver, ReportsTheTrackInOrder) {
    QFile file(QStringLiteral(TORVEL_TEST_DATA "/track.nmea"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<TrackFix> fixes = NmeaReader::read(file.readAll()).fixes;
    ASSERT_EQ(fixes.size(), 8);

    // A huge speed factor makes every report due at once; the driver still
    // delivers them one by one, in track order, from the event loop.
    ReplayPositionSensor sensor(QStringLiteral(TORVEL_TEST_DATA "/track.nmea"), 1e9);
    QList<GeoPoint> seen;
    sensor.onPosition = [&](const GeoPoint& p) { seen.append(p); };
    sensor.start();
    EXPECT_TRUE(seen.isEmpty()) << "reports must not come from inside start()";
    ASSERT_TRUE(runEventLoopUntil([&] { return seen.size() == fixes.size(); }));
    for (qsizetype i = 0; i < fixes.size(); ++i) {
        EXPECT_DOUBLE_EQ(seen[i].lat(), fixes[i].latitude) << i;
        EXPECT_DOUBLE_EQ(seen[i].lng(), fixes[i].longitude) << i;
    }
}

quint16 freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// gpsfake runs a private gpsd on a pty fed from the log; the sensor must see
// the log's fixes through libgps. The log repeats, so its first fix comes
// round again even if gpsd needed the first sentences to recognise the device.
TEST(GpsdSensor, ReportsTheFixesGpsfakeReplays) {
    const QString gpsfake = QStandardPaths::findExecutable(QStringLiteral("gpsfake"));
    if (gpsfake.isEmpty()) GTEST_SKIP() << "gpsfake is not installed (Debian package gpsd-clients)";
    const QString log = QStringLiteral(TORVEL_TEST_DATA "/track.nmea");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TrackFix first = NmeaReader::read(file.readAll()).fixes.front();

    const quint16 port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    QProcess fake;
    fake.setProcessChannelMode(QProcess::MergedChannels);
    fake.start(gpsfake, {QStringLiteral("-q"), QStringLiteral("-P"), QString::number(port),
                         QStringLiteral("-c"), QStringLiteral("0.05"), log});
    ASSERT_TRUE(fake.waitForStarted());

    GpsdPositionSensor sensor(QStringLiteral("127.0.0.1"), port);
    sensor.setRetryInterval(100);  // gpsfake needs a moment before gpsd listens
    QList<GeoPoint> seen;
    sensor.onPosition = [&](const GeoPoint& p) { seen.append(p); };
    sensor.setRequestedUpdateInterval(1000);
    sensor.start();
    const auto sawFirst = [&] {
        for (const GeoPoint& p : seen)
            if (std::fabs(p.lat() - first.latitude) < 1e-6 &&
                std::fabs(p.lng() - first.longitude) < 1e-6)
                return true;
        return false;
    };
    const bool ok = runEventLoopUntil(sawFirst, 30000);

    fake.terminate();
    if (!fake.waitForFinished(5000)) fake.kill();
    fake.waitForFinished(2000);

    EXPECT_TRUE(ok) << "saw " << seen.size()
                    << " fixes; gpsfake said: " << fake.readAll().toStdString();
    EXPECT_TRUE(sensor.isConnected());
}

}  // namespace
