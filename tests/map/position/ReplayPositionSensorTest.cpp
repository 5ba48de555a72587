// The replay sensor: its schedule as a pure function, and its driver on the
// Scheduler's virtual time, with the file read off the event thread.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <limits>
#include <memory>

#include "map/position/NmeaReader.h"
#include "map/position/ReplayPositionSensor.h"
#include "map/support/EventLoopWait.h"
#include "stage/Timer.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

TrackFix at(qint64 timeMs) {
    return TrackFix{
        .latitude = 43.0, .longitude = 11.0, .timeMs = timeMs, .accuracyM = {}, .speedMps = {}};
}

QList<TrackFix> fixesAt(const QList<qint64>& times) {
    QList<TrackFix> fixes;
    for (qint64 t : times) fixes.append(at(t));
    return fixes;
}

TEST(ReplaySchedule, FollowsTimestampsOverSpeed) {
    const qint64 t0 = 1714557600000;  // 2024-05-01T10:00:00Z
    const qint64 year9999 = 253402300799000;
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
        {"a leap to the year 9999 and back counts one second each",
         {t0, t0 + 1000, year9999, t0 + 3000},
         1.0,
         {0, 1000, 2000, 3000}},
        {"a day ahead is still a step", {t0, t0 + kDayMs}, 1000.0, {0, kDayMs / 1000}},
        {"beyond a day is not", {t0, t0 + kDayMs + 1}, 1000.0, {0, 1}},
        {"zero speed counts as one", {t0, t0 + 1000}, 0.0, {0, 1000}},
        {"negative speed counts as one", {t0, t0 + 1000}, -3.0, {0, 1000}},
        {"NaN speed counts as one", {t0, t0 + 1000}, kNaN, {0, 1000}},
        {"a single fix comes at once", {t0}, 4.0, {0}},
        {"no fix, no report", {}, 1.0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayPositionSensor::schedule(fixesAt(c.times), c.speed), c.expected) << c.what;
}

TEST(ReplaySchedule, ATrackWithABrokenClockPlaysInSeconds) {
    // The file's point dated 9999 must not push the rest of the ride away.
    QFile file(QStringLiteral(TORVEL_TEST_DATA "/gpx/quality.gpx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Track track = ReplayPositionSensor::readTrack(file.readAll());
    ASSERT_EQ(track.fixes.size(), 9);
    const QList<qint64> offsets = ReplayPositionSensor::schedule(track.fixes, 1.0);
    EXPECT_EQ(offsets.back(), 8000);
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

struct Seen {
    QList<PositionReport> reports;
    void watch(PositionSensor& sensor) {
        sensor.onReport = [this](const PositionReport& r) { reports.append(r); };
    }
};

TEST(ReplayDriver, ReportsEachFixAtItsMomentOnVirtualTime) {
    QList<TrackFix> fixes = fixesAt({1000, 2000, 4000});
    fixes[1].accuracyM = 6.0;
    fixes[1].speedMps = 12.0;
    fixes[2].latitude = 44.0;
    Scheduler scheduler;
    scheduler.advance(50000);  // the replay counts from its start, not from zero
    ReplayPositionSensor sensor(fixes, 2.0);
    sensor.setScheduler(scheduler);
    Seen seen;
    seen.watch(sensor);
    sensor.start();
    EXPECT_TRUE(seen.reports.isEmpty()) << "reports must not come from inside start()";
    scheduler.advance(0);
    ASSERT_EQ(seen.reports.size(), 1);
    scheduler.advance(499);
    EXPECT_EQ(seen.reports.size(), 1);
    scheduler.advance(1);
    ASSERT_EQ(seen.reports.size(), 2);
    EXPECT_EQ(seen.reports[1].accuracyM, 6.0);
    EXPECT_EQ(seen.reports[1].speedMps, 12.0);
    EXPECT_FALSE(seen.reports[0].accuracyM.has_value());
    scheduler.advance(999);
    EXPECT_EQ(seen.reports.size(), 2);
    scheduler.advance(1);
    ASSERT_EQ(seen.reports.size(), 3);
    EXPECT_EQ(seen.reports[2].point.lat(), 44.0);
    EXPECT_FALSE(scheduler.nextDue().has_value()) << "the track is played once";
}

TEST(ReplayDriver, CatchesUpInOrderWhenWokenLate) {
    Scheduler scheduler;
    ReplayPositionSensor sensor(fixesAt({0, 1000, 2000, 3000}), 1.0);
    sensor.setScheduler(scheduler);
    QList<double> order;
    sensor.onPosition = [&](const GeoPoint& p) { order.append(p.lat()); };
    sensor.start();
    scheduler.advance(10000);
    EXPECT_EQ(order.size(), 4);
}

// The program's own path: the replay and the check timer on one clock. A fix
// due on the very millisecond of a check is in before that check reads it,
// though the replay armed it long after the timer started.
TEST(ReplayDriver, AFixDueWithACheckIsInBeforeTheCheck) {
    Scheduler scheduler;
    Timer checks(scheduler, 5000);
    checks.start();
    ReplayPositionSensor sensor(fixesAt({0, 1000, 5000, 9000}), 1.0);
    sensor.setScheduler(scheduler);
    int reported = 0;
    sensor.onReport = [&](const PositionReport&) { ++reported; };
    QList<int> seenAtChecks;
    checks.onTick = [&] { seenAtChecks << reported; };
    sensor.start();
    scheduler.advance(10000);
    EXPECT_EQ(seenAtChecks, (QList<int>{3, 4}));
}

// With the checks on the clock's grid, an aligned replay's first fix comes the
// asked time before a check, wherever the clock stood when the track was read.
TEST(ReplayDriver, AnAlignedReplayPlaysItsFirstFixAKnownTimeBeforeACheck) {
    for (int before : {1, 1250, 4999}) {
        for (qint64 readAt : {0, 7321, 9999, 10000}) {
            SCOPED_TRACE(testing::Message() << before << " ms before, read at " << readAt);
            Scheduler scheduler;
            scheduler.advance(readAt);
            scheduler.setTimersOnGrid(true);
            Timer checks(scheduler, 5000);
            checks.start();
            ReplayPositionSensor sensor(fixesAt({0, 100000}), 1.0);
            sensor.setScheduler(scheduler);
            sensor.alignFirstFix(5000, before);
            qint64 firstFixAt = -1, firstCheckAfter = -1;
            sensor.onReport = [&](const PositionReport&) {
                if (firstFixAt < 0) firstFixAt = scheduler.now();
            };
            checks.onTick = [&] {
                if (firstFixAt >= 0 && firstCheckAfter < 0) firstCheckAfter = scheduler.now();
            };
            sensor.start();
            scheduler.advance(20000);
            ASSERT_GE(firstFixAt, readAt);
            EXPECT_LT(firstFixAt, readAt + 5000);
            EXPECT_EQ(firstCheckAfter - firstFixAt, before);
        }
    }
}

TEST(ReplaySchedule, CountsTheTimesItHadToRewriteByKind) {
    const qint64 t0 = 1714557600000;
    const qint64 none = TrackFix::kNoTime;
    const ReplayPositionSensor::Repairs r = ReplayPositionSensor::repairs(
        fixesAt({t0, t0 + 1000, t0 + 1000, t0 + 500, none, t0 + 3000, t0 + 3000 + kDayMs + 1}));
    EXPECT_EQ(r.repeated, 1);
    EXPECT_EQ(r.backwards, 1);
    EXPECT_EQ(r.missing, 2);
    EXPECT_EQ(r.leaps, 1);
    EXPECT_EQ(r.total(), 5);
    EXPECT_EQ(ReplayPositionSensor::repairs(fixesAt({t0, t0 + 1000, t0 + kDayMs})).total(), 0);
}

TEST(ReplaySchedule, OneRangeOfSpeedFactors) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"0.01", true},    {"1", true},      {"1000", true},    {"0.0099", false},
                 {"1000.5", false}, {"0", false},     {"-2", false},     {"nan", false},
                 {"inf", false},    {"1e308", false}, {"1e-300", false}, {"fast", false}};
    for (const auto& c : cases) {
        const Result<double> speed =
            ReplayPositionSensor::readSpeedFactor(QString::fromUtf8(c.text));
        EXPECT_EQ(speed.ok(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_TRUE(speed.error().contains(QStringLiteral("from 0.01 to 1000"))) << c.text;
        }
    }
}

// A track that comes down a pipe stands for any read that takes its time (a
// slow card, a network file system, a file of 200 MB): start() must return
// at once and the reports come when the reading is done. Were the file read
// on the event thread, the test would hang in start(), before it could write.
TEST(ReplayDriver, ReadsTheFileOffTheEventThread) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("track.nmea"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QByteArray log = fileBytes(QStringLiteral(TORVEL_TEST_DATA "/track.nmea"));
    const QList<TrackFix> expected = NmeaReader::read(log).fixes;
    ASSERT_EQ(expected.size(), 8);

    Scheduler scheduler;
    ReplayPositionSensor sensor(pipe, 1000.0);
    sensor.setScheduler(scheduler);
    Seen seen;
    seen.watch(sensor);
    sensor.start();
    EXPECT_FALSE(sensor.isPlaying());

    QFile writer(pipe);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));  // meets the worker's open
    ASSERT_EQ(writer.write(log), log.size());
    writer.close();

    ASSERT_TRUE(runEventLoopUntil([&] { return sensor.isPlaying(); }));
    scheduler.advance(60000);
    ASSERT_EQ(seen.reports.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(seen.reports[i].point.lat(), expected[i].latitude) << i;
}

TEST(ReplayDriver, RefusesATrackAboveTheSizeCap) {
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.nmea"));
    ASSERT_TRUE(writeFile(small, QByteArray(2000, 'x')));
    EXPECT_FALSE(ReplayPositionSensor::loadTrack(small, 1999));
    EXPECT_TRUE(ReplayPositionSensor::loadTrack(small, 2000));

    // A sparse file of the cap and a byte: refused from its size, unread.
    const QString huge = dir.filePath(QStringLiteral("huge.gpx"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(ReplayPositionSensor::kMaxTrackBytes + 1));
    }
    LogCapture log(LogCapture::TorvelOnly);
    Scheduler scheduler;
    ReplayPositionSensor sensor(huge, 1.0);
    sensor.setScheduler(scheduler);
    sensor.start();
    ASSERT_TRUE(
        runEventLoopUntil([&] { return log.contains(QStringLiteral("a track may have")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("64.0 MB"))) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(sensor.isPlaying());
}

TEST(ReplayDriver, AnUnreadableTrackIsLoggedAndNeverReports) {
    LogCapture log(LogCapture::TorvelOnly);
    Scheduler scheduler;
    ReplayPositionSensor sensor(QStringLiteral("/nonexistent/track.gpx"), 1.0);
    sensor.setScheduler(scheduler);
    sensor.start();
    ASSERT_TRUE(runEventLoopUntil([&] { return log.contains(QStringLiteral("cannot open")); }));
    EXPECT_FALSE(sensor.isPlaying());
    EXPECT_FALSE(scheduler.nextDue().has_value());
}

TEST(ReplayDriver, ADestroyedSensorReportsNothing) {
    Scheduler scheduler;
    int reports = 0;
    {
        // While its file is being read...
        auto sensor = std::make_unique<ReplayPositionSensor>(
            QStringLiteral(TORVEL_TEST_DATA "/track.nmea"), 1.0);
        sensor->setScheduler(scheduler);
        sensor->onPosition = [&](const GeoPoint&) { ++reports; };
        sensor->start();
    }
    ASSERT_TRUE(
        runEventLoopUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
    QCoreApplication::processEvents();
    {
        // ... and while it plays.
        auto sensor = std::make_unique<ReplayPositionSensor>(fixesAt({0, 1000, 2000}), 1.0);
        sensor->setScheduler(scheduler);
        sensor->onPosition = [&](const GeoPoint&) { ++reports; };
        sensor->start();
        scheduler.advance(0);
        EXPECT_EQ(reports, 1);
    }
    scheduler.advance(10000);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(scheduler.nextDue().has_value());
}

}  // namespace

namespace {

// A trip's stop pauses the ride; the next trip's start goes on from the fix
// it stopped before, with the wait it had left, however long the pause.
TEST(ReplayDriver, StopPausesAndTheNextStartResumesWhereItStopped) {
    Scheduler scheduler;
    ReplayPositionSensor sensor(fixesAt({0, 1000, 2000, 3000}), 1.0);
    sensor.setScheduler(scheduler);
    Seen seen;
    seen.watch(sensor);
    sensor.start();
    scheduler.advance(1400);
    ASSERT_EQ(seen.reports.size(), 2);
    sensor.stop();
    EXPECT_FALSE(sensor.isRunning());
    EXPECT_FALSE(scheduler.nextDue().has_value()) << "a stopped replay has nothing on the clock";
    scheduler.advance(60000);
    EXPECT_EQ(seen.reports.size(), 2);

    sensor.start();
    EXPECT_EQ(sensor.reported(), 2);
    scheduler.advance(599);
    EXPECT_EQ(seen.reports.size(), 2) << "the 600 ms it had left";
    scheduler.advance(1);
    EXPECT_EQ(seen.reports.size(), 3);
    sensor.start();  // a second start changes nothing
    scheduler.advance(1000);
    EXPECT_EQ(seen.reports.size(), 4);
}

TEST(ReplayDriver, AReceiverThatStopsTheReplayInAReportGetsNoMoreReports) {
    Scheduler scheduler;
    ReplayPositionSensor sensor(fixesAt({0, 1000, 2000, 3000}), 1.0);
    sensor.setScheduler(scheduler);
    int reports = 0;
    sensor.onPosition = [&](const GeoPoint&) {
        if (++reports == 2) sensor.stop();
    };
    sensor.start();
    scheduler.advance(10000);
    EXPECT_EQ(reports, 2);
    EXPECT_FALSE(scheduler.nextDue().has_value());
    sensor.start();
    scheduler.advance(1000);
    EXPECT_EQ(reports, 3) << "a track second after the start";
}

TEST(ReplayDriver, StoppedWhileTheFileIsReadItPlaysFromTheStartAtTheNextStart) {
    const QString path = QStringLiteral(TORVEL_TEST_DATA "/track.nmea");
    Scheduler scheduler;
    ReplayPositionSensor sensor(path, 1.0);
    sensor.setScheduler(scheduler);
    Seen seen;
    seen.watch(sensor);
    sensor.start();
    sensor.stop();
    ASSERT_TRUE(runEventLoopUntil([&] { return sensor.isPlaying(); }));
    scheduler.advance(60000);
    EXPECT_TRUE(seen.reports.isEmpty()) << "read, but not played while stopped";
    sensor.start();
    scheduler.advance(0);
    ASSERT_EQ(seen.reports.size(), 1);
    EXPECT_EQ(sensor.reported(), 1);
}

}  // namespace
