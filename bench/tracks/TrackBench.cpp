// How fast the NMEA and GPX readers read a long ride, and what starting a
// replay costs the event thread: start() only hands the file to a worker, so
// it should take microseconds whatever the file's size, while the worker's
// read (reported as load_ms) grows with it. A file above the replay's cap is
// refused from its size. Inputs are made here: a 1 Hz ride of a u-blox
// receiver (RMC, VTG, GGA, GSA, 3 GSV, GLL a second) and the same ride as GPX
// with hdop and a speed extension.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "map/position/GpxReader.h"
#include "map/position/NmeaReader.h"
#include "map/position/ReplayPositionSensor.h"
#include "stage/Scheduler.h"

namespace {

QByteArray sentence(const QByteArray& body) {
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

QByteArray clock(int second) {
    const int s = second % 86400;
    return QByteArray::number(s / 3600).rightJustified(2, '0') +
           QByteArray::number(s / 60 % 60).rightJustified(2, '0') +
           QByteArray::number(s % 60).rightJustified(2, '0') + ".00";
}

QByteArray nmeaRide(int seconds) {
    QByteArray log;
    for (int i = 0; i < seconds; ++i) {
        const QByteArray t = clock(8 * 3600 + i);
        const QByteArray lat = "4352." + QByteArray::number(1000 + i % 9000);
        const QByteArray lon = "01105." + QByteArray::number(1000 + i % 9000);
        log += sentence("GPRMC," + t + ",A," + lat + ",N," + lon + ",E,12.4,071.3,120424,,,A");
        log += sentence("GPVTG,071.3,T,,M,12.4,N,22.96,K,A");
        log += sentence("GPGGA," + t + "," + lat + ",N," + lon + ",E,1,08,0.92,57.3,M,46.9,M,,");
        log += sentence("GPGSA,A,3,05,13,15,18,20,21,24,29,,,,,1.71,0.92,1.40");
        log += sentence("GPGSV,3,1,10,05,52,287,31,13,37,053,29,15,67,206,33,18,18,318,24");
        log += sentence("GPGSV,3,2,10,20,39,104,30,21,10,156,19,24,27,261,28,29,58,121,34");
        log += sentence("GPGSV,3,3,10,30,05,042,,41,36,141,");
        log += sentence("GPGLL," + lat + ",N," + lon + ",E," + t + ",A,A");
    }
    return log;
}

QByteArray gpxRide(int seconds) {
    QByteArray gpx =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v2\">"
        "<trk><trkseg>\n";
    for (int i = 0; i < seconds; ++i) {
        gpx += "<trkpt lat=\"43.88" + QByteArray::number(100000 + i % 900000) + "\" lon=\"11.09" +
               QByteArray::number(100000 + i % 900000) + "\"><ele>57.3</ele><time>2024-04-12T" +
               clock(8 * 3600 + i).left(2) + ':' + clock(8 * 3600 + i).mid(2, 2) + ':' +
               clock(8 * 3600 + i).mid(4, 2) +
               "Z</time><hdop>0.92</hdop><extensions><gpxtpx:TrackPointExtension>"
               "<gpxtpx:speed>6.38</gpxtpx:speed></gpxtpx:TrackPointExtension></extensions>"
               "</trkpt>\n";
    }
    return gpx + "</trkseg></trk></gpx>\n";
}

void BM_Read(benchmark::State& state, QByteArray (*make)(int), Track (*read)(QByteArrayView)) {
    const QByteArray bytes = make(int(state.range(0)));
    qsizetype fixes = 0;
    for (auto _ : state) {
        const Track track = read(bytes);
        fixes = track.fixes.size();
        benchmark::DoNotOptimize(track.fixes.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["fixes"] = double(fixes);
    state.counters["MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
// One hour and one day of 1 Hz fixes.
BENCHMARK_CAPTURE(BM_Read, Nmea, &nmeaRide, &NmeaReader::read)
    ->Arg(3600)
    ->Arg(86400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, Gpx, &gpxRide, &GpxReader::read)
    ->Arg(3600)
    ->Arg(86400)
    ->Unit(benchmark::kMillisecond);

bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.hasExpired(600000)) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// start() on the event thread, for a file the replay reads (a day of 1 Hz
// GPX, about 19 MB) and one it refuses (200 MB, sparse).
void BM_ReplayStart(benchmark::State& state, qint64 refusedBytes) {
    static QTemporaryDir dir;
    const QString path =
        dir.filePath(refusedBytes ? QStringLiteral("huge.gpx") : QStringLiteral("day.gpx"));
    if (!QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the track");
        if (refusedBytes)
            f.resize(refusedBytes);
        else
            f.write(gpxRide(86400));
    }
    double loadMs = 0;
    for (auto _ : state) {
        Scheduler scheduler;
        ReplayPositionSensor sensor(path, 1.0);
        sensor.setScheduler(scheduler);
        QElapsedTimer load;
        load.start();
        sensor.start();
        state.PauseTiming();
        if (!refusedBytes && !runUntil([&] { return sensor.isPlaying(); }))
            state.SkipWithError("the track never loaded");
        loadMs = double(load.elapsed());
        state.ResumeTiming();
    }
    state.counters["load_ms"] = loadMs;
    state.counters["MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK_CAPTURE(BM_ReplayStart, DayOfGpx, 0)->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReplayStart, Refused200MB, 200LL * 1024 * 1024)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3);

}  // namespace
