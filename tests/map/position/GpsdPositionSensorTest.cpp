// The gpsd sensor: its reading of gpsd's JSON lines, and its connection to a
// fake gpsd on loopback that misbehaves (half a line and then nothing, a full
// backlog, random bytes, overlong lines, a hang-up) on the Scheduler's
// virtual time; then a real gpsd fed by gpsfake.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <memory>

#include "FakeGpsd.h"
#include "map/position/GpsdPositionSensor.h"
#include "map/position/GpsdReader.h"
#include "map/position/NmeaReader.h"
#include "map/support/EventLoopWait.h"
#include "support/LogCapture.h"

namespace {

using State = GpsdPositionSensor::State;

constexpr const char* kTpv =
    "{\"class\":\"TPV\",\"device\":\"/dev/"
    "ttyACM0\",\"mode\":3,\"time\":\"2024-05-01T10:00:00.000Z\","
    "\"lat\":43.7764,\"lon\":11.248,\"alt\":50.0,\"epx\":3.0,\"epy\":4.0,\"eph\":7.5,"
    "\"speed\":12.25}\n";

TEST(GpsdReader, ReadsTpvLines) {
    using K = GpsdMessage::Kind;
    constexpr auto none = std::nullopt;
    struct Case {
        const char* line;
        K kind;
        std::optional<double> accuracy = std::nullopt, speed = std::nullopt;
        std::optional<qint64> timeMs = std::nullopt;
    } cases[] = {
        {R"({"class":"TPV","mode":3,"lat":1,"lon":2,"time":"2024-04-12T08:00:01.500Z"})", K::Fix,
         none, none, 1712908801500},
        {R"({"class":"TPV","mode":3,"lat":1,"lon":2,"time":"yesterday"})", K::Fix},
        {R"({"class":"TPV","mode":3,"lat":1,"lon":2,"time":12})", K::Fix},
        {R"({"class":"TPV","mode":3,"lat":43.7764,"lon":11.248,"eph":7.5,"speed":12.25})", K::Fix,
         7.5, 12.25},
        {R"({"class":"TPV","mode":2,"lat":43.7764,"lon":11.248,"epx":3.0,"epy":4.0})", K::Fix, 5.0},
        {R"({"class":"TPV","mode":3,"lat":43.7764,"lon":11.248,"epx":3.0})", K::Fix},
        {R"({"class":"TPV","mode":3,"lat":43.7764,"lon":11.248})", K::Fix},
        {"  {\"class\":\"TPV\",\"mode\":3,\"lat\":1,\"lon\":2,\"speed\":0}\r", K::Fix, none, 0.0},
        {R"({"class":"TPV","mode":1,"lat":43.7764,"lon":11.248})", K::Other},
        {R"({"class":"TPV","lat":43.7764,"lon":11.248})", K::Other},
        {R"({"class":"TPV","mode":3,"lon":11.248})", K::Other},
        {R"({"class":"TPV","mode":3,"lat":"43.7","lon":11.248})", K::Other},
        {R"({"class":"SKY","satellites":[]})", K::Other},
        {FakeGpsd::kVersion, K::Other},
        {R"({"lat":43.7764,"lon":11.248})", K::NotGpsd},
        {R"({"class":3})", K::NotGpsd},
        {R"([{"class":"TPV"}])", K::NotGpsd},
        {R"({"class":"TPV","mode":3,"lat":43.7)", K::NotGpsd},
        {"\x01\xff\x13 garbage", K::NotGpsd},
        {"", K::NotGpsd},
    };
    for (const Case& c : cases) {
        const GpsdMessage m = GpsdReader::readLine(c.line);
        EXPECT_EQ(m.kind, c.kind) << c.line;
        if (m.kind != K::Fix) continue;
        EXPECT_EQ(m.accuracyM, c.accuracy) << c.line;
        EXPECT_EQ(m.speedMps, c.speed) << c.line;
        EXPECT_EQ(m.timeMs, c.timeMs) << c.line;
    }
}

// A loopback port that nothing listens on a moment later: one the system gave
// a server that has closed since; 0 if none could be had.
quint16 unusedLocalPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

QByteArray randomBytes(qsizetype n, quint32 seed, bool withNewlines) {
    QByteArray out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        char c = char(seed >> 24);
        if (!withNewlines && c == '\n') c = 'x';
        out += c;
    }
    return out;
}

// A sensor on a hand-driven clock, with short limits so the numbers read
// plainly; the time-outs themselves are what the tests check.
struct SensorUnderTest {
    static constexpr int kConnectMs = 3000;
    static constexpr int kGreetingMs = 2000;
    static constexpr int kLineMs = 1500;
    static constexpr int kRetryMs = 4000;

    explicit SensorUnderTest(quint16 port) : sensor(QStringLiteral("127.0.0.1"), port) {
        sensor.setScheduler(scheduler);
        sensor.setRetryInterval(kRetryMs);
        sensor.setLimits({.connectTimeoutMs = kConnectMs,
                          .greetingTimeoutMs = kGreetingMs,
                          .lineTimeoutMs = kLineMs,
                          .maxLineBytes = 4096});
        sensor.onReport = [this](const PositionReport& r) { reports.append(r); };
    }

    bool waitFor(State state) {
        return runEventLoopUntil([&] { return sensor.state() == state; });
    }

    Scheduler scheduler;
    GpsdPositionSensor sensor;
    QList<PositionReport> reports;
};

TEST(GpsdSensor, AsksForJsonAndReportsFixesWithAccuracyAndSpeed) {
    FakeGpsd gpsd;
    gpsd.onClient = [](QTcpSocket& c) {
        c.write(FakeGpsd::kVersion);
        c.write(R"({"class":"DEVICES","devices":[{"class":"DEVICE","path":"/dev/ttyACM0"}]})"
                "\n");
        c.write(kTpv);
        c.write(R"({"class":"SKY","satellites":[{"PRN":5,"used":true}]})"
                "\n");
        c.write(R"({"class":"TPV","mode":1})"
                "\n");
        c.write(R"({"class":"TPV","mode":2,"lat":43.78,"lon":11.25,"epx":6.0,"epy":8.0})"
                "\n");
    };
    SensorUnderTest t(gpsd.port());
    t.sensor.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 2; }));
    EXPECT_EQ(t.sensor.state(), State::Streaming);
    EXPECT_TRUE(runEventLoopUntil([&] {
        return gpsd.received().contains(R"(?WATCH={"enable":true,"json":true})");
    })) << gpsd.received().toStdString();
    EXPECT_DOUBLE_EQ(t.reports[0].point.lat(), 43.7764);
    EXPECT_EQ(t.reports[0].accuracyM, 7.5);
    EXPECT_EQ(t.reports[0].speedMps, 12.25);
    EXPECT_EQ(t.reports[1].accuracyM, 10.0);
    EXPECT_FALSE(t.reports[1].speedMps.has_value());
    EXPECT_EQ(t.sensor.rejectedLines(), 0);
    // A quiet daemon (no device attached) is no fault.
    t.scheduler.advance(60000);
    EXPECT_EQ(t.sensor.state(), State::Streaming);
}

TEST(GpsdSensor, ALineThatArrivesInPiecesIsReadWhole) {
    FakeGpsd gpsd;
    QTcpSocket* client = nullptr;
    gpsd.onClient = [&](QTcpSocket& c) { client = &c; };
    SensorUnderTest t(gpsd.port());
    t.sensor.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return client != nullptr; }));
    const QByteArray stream = QByteArray(FakeGpsd::kVersion) + kTpv + kTpv;
    for (qsizetype at = 0; at < stream.size(); at += 7) {
        client->write(stream.mid(at, 7));
        client->flush();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 2; }));
    EXPECT_EQ(t.reports[1].accuracyM, 7.5);
    EXPECT_EQ(t.sensor.rejectedLines(), 0);
    // Pieces that keep coming are no unfinished line.
    EXPECT_EQ(t.sensor.state(), State::Streaming);
}

// gpsd that sends half a line and then nothing: the sensor must neither
// block on it (the event loop of this very test would stop) nor wait for
// ever; the unfinished line ends the connection after its time-out.
TEST(GpsdSensor, HalfALineAndThenNothingTimesOutAndRetries) {
    FakeGpsd gpsd;
    gpsd.onClient = [](QTcpSocket& c) {
        c.write(QByteArray(FakeGpsd::kVersion) + kTpv + R"({"class":"TPV","mode":3,"lat":43.)");
    };
    SensorUnderTest t(gpsd.port());
    LogCapture log(LogCapture::TorvelOnly);
    t.sensor.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 1; }));
    EXPECT_EQ(t.sensor.state(), State::Streaming);
    t.scheduler.advance(SensorUnderTest::kLineMs - 1);
    EXPECT_EQ(t.sensor.state(), State::Streaming);
    t.scheduler.advance(1);
    EXPECT_EQ(t.sensor.state(), State::Waiting);
    EXPECT_TRUE(log.contains(QStringLiteral("a line stayed unfinished")))
        << log.lines().join('\n').toStdString();
    t.scheduler.advance(SensorUnderTest::kRetryMs);
    ASSERT_TRUE(runEventLoopUntil([&] { return gpsd.connections() == 2; }));
    ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 2; }));
}

// A port whose backlog is full takes the connection's first packet and never
// answers: the connect must time out on the sensor's clock, not block.
TEST(GpsdSensor, AConnectThatNeverCompletesTimesOutAndRetries) {
    FakeGpsd gpsd(0);
    gpsd.server().pauseAccepting();
    // Fill the kernel's queue, which nobody accepts from while paused.
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, gpsd.port());
    }
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return fillers.front()->state() == QAbstractSocket::ConnectedState; }));
    gpsd.onClient = [](QTcpSocket& c) { c.write(QByteArray(FakeGpsd::kVersion) + kTpv); };

    SensorUnderTest t(gpsd.port());
    LogCapture log(LogCapture::TorvelOnly);
    t.sensor.start();
    // On a free port these turns would see the connection made; here the
    // kernel holds it, and the event loop keeps turning meanwhile.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(t.sensor.state(), State::Connecting);
    t.scheduler.advance(SensorUnderTest::kConnectMs);
    EXPECT_EQ(t.sensor.state(), State::Waiting);
    EXPECT_TRUE(log.contains(QStringLiteral("no connection within 3000 ms")))
        << log.lines().join('\n').toStdString();

    // The port frees up: the next attempt gets through.
    gpsd.server().resumeAccepting();
    t.scheduler.advance(SensorUnderTest::kRetryMs);
    EXPECT_NE(t.sensor.state(), State::Waiting);
    ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 1; }));
}

// Something on the port that is not gpsd, or a gpsd gone mad: silence or
// random bytes (bounded work per turn of the event loop, never a report).
// Without a gpsd greeting the attempt ends.
TEST(GpsdSensor, NoGreetingEndsTheAttempt) {
    struct Case {
        const char* what;
        QByteArray sent;
    } cases[] = {
        {"nothing at all", {}},
        {"random bytes", randomBytes(1 << 20, 7, true)},
    };
    for (const Case& c : cases) {
        FakeGpsd gpsd;
        gpsd.onClient = [&](QTcpSocket& client) { client.write(c.sent); };
        SensorUnderTest t(gpsd.port());
        t.sensor.start();
        ASSERT_TRUE(t.waitFor(State::Greeting)) << c.what;
        if (!c.sent.isEmpty()) {
            ASSERT_TRUE(runEventLoopUntil([&] { return t.sensor.rejectedLines() > 100; }))
                << c.what;
        }
        t.scheduler.advance(SensorUnderTest::kGreetingMs - 1);
        EXPECT_EQ(t.sensor.state(), State::Greeting) << c.what;
        t.scheduler.advance(1);
        EXPECT_EQ(t.sensor.state(), State::Waiting) << c.what;
        EXPECT_TRUE(t.reports.isEmpty()) << c.what;
    }
}

TEST(GpsdSensor, NoiseAndOverlongLinesAreDroppedAndTheNextFixCounts) {
    FakeGpsd gpsd;
    gpsd.onClient = [](QTcpSocket& c) {
        c.write(FakeGpsd::kVersion);
        c.write(randomBytes(256 * 1024, 11, true) + '\n');
        // Well-formed JSON, but far longer than any line of gpsd's.
        c.write(R"({"class":"TPV","mode":3,"lat":1,"lon":2,"pad":")" + QByteArray(100000, 'a') +
                "\"}\n");
        c.write(randomBytes(300 * 1024, 13, false) + '\n');
        c.write(kTpv);
    };
    SensorUnderTest t(gpsd.port());
    t.sensor.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 1; }));
    EXPECT_DOUBLE_EQ(t.reports[0].point.lat(), 43.7764);
    EXPECT_EQ(t.sensor.state(), State::Streaming);
    EXPECT_GT(t.sensor.rejectedLines(), 2);
}

TEST(GpsdSensor, RetriesWhenTheDaemonIsAbsentOrHangsUp) {
    const quint16 freePort = unusedLocalPort();
    ASSERT_NE(freePort, 0);
    {
        SensorUnderTest t(freePort);
        t.sensor.start();
        ASSERT_TRUE(t.waitFor(State::Waiting));
        t.scheduler.advance(SensorUnderTest::kRetryMs - 1);
        EXPECT_EQ(t.sensor.state(), State::Waiting);
        t.scheduler.advance(1);
        EXPECT_NE(t.sensor.state(), State::Waiting);
    }
    {
        FakeGpsd gpsd;
        gpsd.onClient = [](QTcpSocket& c) {
            c.write(QByteArray(FakeGpsd::kVersion) + kTpv);
            c.disconnectFromHost();
        };
        SensorUnderTest t(gpsd.port());
        t.sensor.start();
        ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 1; }));
        ASSERT_TRUE(t.waitFor(State::Waiting));
        t.scheduler.advance(SensorUnderTest::kRetryMs);
        ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 2; }));
        EXPECT_EQ(gpsd.connections(), 2);
    }
}

// A trip's stop: gpsd hears that nobody watches (so it may power the
// receiver down), the connection closes, nothing retries; the next start
// connects afresh and the fixes come again.
TEST(GpsdSensor, StopEndsTheWatchAndTheNextStartConnectsAgain) {
    FakeGpsd gpsd;
    gpsd.onClient = [](QTcpSocket& c) { c.write(QByteArray(FakeGpsd::kVersion) + kTpv); };
    SensorUnderTest t(gpsd.port());
    t.sensor.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 1; }));
    t.sensor.stop();
    EXPECT_EQ(t.sensor.state(), State::Idle);
    EXPECT_TRUE(runEventLoopUntil([&] {
        return gpsd.received().contains(R"(?WATCH={"enable":false})");
    })) << gpsd.received().toStdString();
    t.scheduler.advance(10 * SensorUnderTest::kRetryMs);
    EXPECT_EQ(gpsd.connections(), 1) << "no retry while stopped";
    EXPECT_EQ(t.reports.size(), 1);

    t.sensor.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return t.reports.size() == 2; }));
    EXPECT_EQ(gpsd.connections(), 2);
}

TEST(GpsdSensor, StopWhileWaitingToRetryEndsTheRetries) {
    const quint16 freePort = unusedLocalPort();
    ASSERT_NE(freePort, 0);
    SensorUnderTest t(freePort);
    t.sensor.start();
    ASSERT_TRUE(t.waitFor(State::Waiting));
    EXPECT_FALSE(t.sensor.problem().isEmpty()) << "it knows why nothing comes";
    t.sensor.stop();
    EXPECT_EQ(t.sensor.state(), State::Idle);
    EXPECT_FALSE(t.scheduler.nextDue().has_value()) << "no retry left on the clock";
}

// gpsfake runs a private gpsd on a pty fed from the log; the sensor must see
// the log's fixes. The log repeats, so its first fix comes round again even if
// gpsd needed the first sentences to recognise the device. The scheduler
// follows the real clock here, as in the shell: gpsd is real.
TEST(GpsdSensor, ReportsTheFixesGpsfakeReplays) {
    const QString gpsfake = QStandardPaths::findExecutable(QStringLiteral("gpsfake"));
    if (gpsfake.isEmpty()) GTEST_SKIP() << "gpsfake is not installed (Debian package gpsd-clients)";
    const QString log = QStringLiteral(TORVEL_TEST_DATA "/track.nmea");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TrackFix first = NmeaReader::read(file.readAll()).fixes.front();

    const quint16 port = unusedLocalPort();
    ASSERT_NE(port, 0);
    QProcess fake;
    fake.setProcessChannelMode(QProcess::MergedChannels);
    fake.start(gpsfake, {QStringLiteral("-q"), QStringLiteral("-P"), QString::number(port),
                         QStringLiteral("-c"), QStringLiteral("0.05"), log});
    ASSERT_TRUE(fake.waitForStarted());

    Scheduler scheduler;
    QElapsedTimer clock;
    clock.start();
    scheduler.setTimeSource([&] { return clock.elapsed(); });
    GpsdPositionSensor sensor(QStringLiteral("127.0.0.1"), port);
    sensor.setScheduler(scheduler);
    sensor.setRetryInterval(100);  // gpsfake needs a moment before gpsd listens
    QList<PositionReport> seen;
    sensor.onReport = [&](const PositionReport& r) { seen.append(r); };
    sensor.start();
    const auto sawFirst = [&] {
        scheduler.advanceTo(clock.elapsed());
        for (const PositionReport& r : seen)
            if (std::fabs(r.point.lat() - first.latitude) < 1e-6 &&
                std::fabs(r.point.lng() - first.longitude) < 1e-6)
                return true;
        return false;
    };
    // Generous: gpsd is a real process, and a loaded sanitizer run is slow to start it.
    const bool ok = runEventLoopUntil(sawFirst, 60000);

    fake.terminate();
    if (!fake.waitForFinished(5000)) fake.kill();
    fake.waitForFinished(2000);

    EXPECT_TRUE(ok) << "saw " << seen.size()
                    << " fixes; gpsfake said: " << fake.readAll().toStdString();
}

}  // namespace
