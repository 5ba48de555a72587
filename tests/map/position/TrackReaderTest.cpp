// The NMEA and GPX readers. Golden files: each input under tests/data is read
// and written as CSV, one fix a line, and compared with its .csv file (set
// TORVEL_REGENERATE_GOLDEN=1 to rewrite them, then read the diff). Then
// tables of single sentences for what each field means.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <cmath>

#include "map/position/GpxReader.h"
#include "map/position/NmeaReader.h"
#include "map/position/ReplayPositionSensor.h"

namespace {

QByteArray readData(const QString& relative) {
    QFile f(QStringLiteral(TORVEL_TEST_DATA "/") + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    return f.readAll();
}

QString optionalNumber(const std::optional<double>& v) {
    return v ? QString::number(*v, 'f', 3) : QString();
}

QString csv(const Track& track) {
    QStringList lines{QStringLiteral("time,lat,lon,accuracy_m,speed_mps")};
    for (const TrackFix& f : track.fixes) {
        const QString time =
            f.timeMs == TrackFix::kNoTime
                ? QString()
                : QDateTime::fromMSecsSinceEpoch(f.timeMs, Qt::UTC).toString(Qt::ISODateWithMs);
        lines << QStringLiteral("%1,%2,%3,%4,%5")
                     .arg(time)
                     .arg(f.latitude, 0, 'f', 7)
                     .arg(f.longitude, 0, 'f', 7)
                     .arg(optionalNumber(f.accuracyM), optionalNumber(f.speedMps));
    }
    return lines.join('\n') + '\n';
}

void expectMeasure(const std::optional<double>& actual, const std::optional<double>& expected,
                   const char* what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (actual) {
        EXPECT_NEAR(*actual, *expected, 1e-9) << what;
    }
}

struct GoldenCase {
    const char* input;
    Track (*read)(QByteArrayView);
    int skipped;
    bool error;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.input;
}

class TrackGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(TrackGolden, MatchesExpected) {
    const GoldenCase& c = GetParam();
    const Track track = c.read(readData(QString::fromLatin1(c.input)));
    QString expectedName = QString::fromLatin1(c.input);
    expectedName = expectedName.left(expectedName.lastIndexOf('.')) + QStringLiteral(".csv");
    if (qEnvironmentVariableIsSet("TORVEL_REGENERATE_GOLDEN")) {
        QFile out(QStringLiteral(TORVEL_TEST_DATA "/") + expectedName);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(csv(track).toUtf8());
    }
    EXPECT_EQ(csv(track).toStdString(), readData(expectedName).toStdString());
    EXPECT_EQ(track.skipped, c.skipped);
    EXPECT_EQ(!track.error.isEmpty(), c.error) << track.error.toStdString();
}

// Every prefix of a file is a file a reader may meet (a log cut by a power
// loss): it must neither crash nor produce more fixes than the whole file.
TEST_P(TrackGolden, EveryPrefixIsReadSafely) {
    const GoldenCase& c = GetParam();
    const QByteArray bytes = readData(QString::fromLatin1(c.input));
    const qsizetype full = c.read(bytes).fixes.size();
    for (qsizetype n = 0; n <= bytes.size(); ++n)
        ASSERT_LE(c.read(bytes.first(n)).fixes.size(), full) << "prefix " << n;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TrackGolden,
    ::testing::Values(
        // Fixes, no fix, noise, cut lines, minutes of 60, a midnight.
        GoldenCase{"nmea/mixed.nmea", &NmeaReader::read, 7, false},
        // u-blox: RMC VTG GGA GSA GSV GLL per second, from before the first fix.
        GoldenCase{"nmea/ublox-gps.nmea", &NmeaReader::read, 5, false},
        // GN talker over GP GL GA GB views, GST on some epochs.
        GoldenCase{"nmea/multi-gnss.nmea", &NmeaReader::read, 0, false},
        // GNS and GLL only: no date; talkers GN GQ GA GB GL; across midnight.
        GoldenCase{"nmea/gns-gll.nmea", &NmeaReader::read, 3, false},
        // Other instruments, AIS, proprietary sentences, no checksums.
        GoldenCase{"nmea/marine.nmea", &NmeaReader::read, 0, false},
        // Checksums wrong, missing, cut; binary noise; CR, LF, CRLF.
        GoldenCase{"nmea/damaged.nmea", &NmeaReader::read, 10, false},
        GoldenCase{"gpx/track.gpx", &GpxReader::read, 2, false},
        GoldenCase{"gpx/truncated.gpx", &GpxReader::read, 0, true},
        // hdop and speed: GPX 1.0 elements, 1.1 extensions in several namespaces.
        GoldenCase{"gpx/quality.gpx", &GpxReader::read, 0, false},
        GoldenCase{"gpx/gpx10-quality.gpx", &GpxReader::read, 0, false}));

TEST(NmeaSentence, ChecksumDecides) {
    // A wrong checksum is a corrupted sentence: skipped. A missing one is a
    // receiver that sends none: accepted, but only with every field of its
    // type, so a line cut at a comma is not taken for a sentence.
    struct Case {
        const char* sentence;
        bool accepted;
    } cases[] = {
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53", true},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53\r\n", true},
        {"$GPRMC,100000.00,A,4346.5840,N,01114.8800,E,1.2,120.0,010524,,,A*54", true},
        {"$gprmc,100000.00,A,4346.5840,N,01114.8800,E,1.2,120.0,010524,,,A*74", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*54", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,", true},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1*7A", true},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*5", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*ZZ", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53x", false},
        {"GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53", false},
        {"\x01\xb5garbage$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53",
         true},
        {"$GPGGA,1000$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53", true},
        {"$*00", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NmeaReader::parseSentence(c.sentence).has_value(), c.accepted) << c.sentence;
}

TEST(NmeaSentence, PositionAccuracyAndSpeed) {
    constexpr auto none = std::nullopt;
    constexpr double knot = 1852.0 / 3600.0;
    struct Case {
        const char* sentence;
        double lat, lon;
        std::optional<double> accuracyM, speedMps;
    } cases[] = {
        // GGA: accuracy from HDOP times the stated range error.
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,", 43.7764, 11.248,
         0.9 * TrackFix::kUserRangeErrorM, none},
        {"$GNGGA,100000.00,3352.1280,S,15112.5340,W,2,12,,50.0,M,47.0,M,,", -33.8688, -151.2089,
         none, none},
        // RMC: speed in knots.
        {"$GNRMC,100000.00,A,4346.5840,N,01114.8800,E,10.0,120.0,010524,,,A", 43.7764, 11.248, none,
         10.0 * knot},
        {"$GBRMC,100000.00,A,4346.5840,N,01114.8800,E,,120.0,010524,,,A", 43.7764, 11.248, none,
         none},
        // GLL and GNS, any talker.
        {"$GAGLL,4346.5840,N,01114.8800,E,100000.00,A,A", 43.7764, 11.248, none, none},
        {"$GLGNS,100000.00,4346.5840,N,01114.8800,E,NA,07,1.5,50.0,47.0,,", 43.7764, 11.248,
         1.5 * TrackFix::kUserRangeErrorM, none},
        {"$GPGGA,100000.00,9000.0000,N,18000.0000,W,1,08,0.9,50.0,M,47.0,M,,", 90.0, -180.0,
         0.9 * TrackFix::kUserRangeErrorM, none},
    };
    for (const Case& c : cases) {
        const auto fix = NmeaReader::parseSentence(c.sentence);
        ASSERT_TRUE(fix.has_value()) << c.sentence;
        EXPECT_NEAR(fix->latitude, c.lat, 1e-9) << c.sentence;
        EXPECT_NEAR(fix->longitude, c.lon, 1e-9) << c.sentence;
        expectMeasure(fix->accuracyM, c.accuracyM, c.sentence);
        expectMeasure(fix->speedMps, c.speedMps, c.sentence);
    }
}

TEST(NmeaSentence, NoFixNoPosition) {
    // Sentences that say they have no fix, or give no position of their own.
    for (const char* sentence : {
             "$GPGGA,100000.00,4346.5840,N,01114.8800,E,0,00,99.9,,M,,M,,",
             "$GPGGA,100000.00,,,,,1,08,0.9,50.0,M,47.0,M,,",
             "$GPRMC,100000.00,V,4346.5840,N,01114.8800,E,1.2,120.0,010524,,,A",
             "$GPRMC,100000.00,A,4346.5840,N,01114.8800,E,1.2,120.0,010524,,,N",
             "$GPGLL,4346.5840,N,01114.8800,E,100000.00,V,N",
             "$GNGNS,100000.00,4346.5840,N,01114.8800,E,NNN,00,,,,,",
             "$GPVTG,120.0,T,,M,1.2,N,2.2,K,A",
             "$GPGST,100000.00,2.0,1.5,1.0,30.0,1.2,1.4,2.0",
             "$GPGSA,A,3,05,13,15,,,,,,,,,,1.7,0.9,1.4",
             "$SDDBT,0022.4,f,0006.8,M,0003.7,F",
         })
        EXPECT_FALSE(NmeaReader::parseSentence(sentence).has_value()) << sentence;
}

TEST(NmeaLog, SentencesOfOneEpochMakeOneFix) {
    // GST gives the accuracy in metres and wins over HDOP; RMC's knots and
    // VTG's km/h give the speed, whichever comes first in the epoch; a VTG
    // belongs to the epoch of the sentences before it.
    constexpr double knot = 1852.0 / 3600.0;
    struct Case {
        const char* what;
        QByteArray log;
        std::optional<double> accuracyM;
        std::optional<double> speedMps;
    } cases[] = {
        {"GGA alone", "$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,\n",
         0.9 * TrackFix::kUserRangeErrorM, std::nullopt},
        {"GST over HDOP",
         "$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,\n"
         "$GPGST,100000.00,2.0,1.5,1.0,30.0,3.0,4.0,2.0\n",
         5.0, std::nullopt},
        {"GST without a time joins the epoch",
         "$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,\n"
         "$GPGST,,2.0,1.5,1.0,30.0,3.0,4.0,2.0\n",
         5.0, std::nullopt},
        {"GST of the epoch before the position",
         "$GPGST,100000.00,2.0,1.5,1.0,30.0,3.0,4.0,2.0\n"
         "$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,\n",
         5.0, std::nullopt},
        {"GST of another epoch stays there",
         "$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,\n"
         "$GPGST,100001.00,2.0,1.5,1.0,30.0,3.0,4.0,2.0\n",
         0.9 * TrackFix::kUserRangeErrorM, std::nullopt},
        {"VTG in km/h",
         "$GPGLL,4346.5840,N,01114.8800,E,100000.00,A,A\n$GPVTG,120.0,T,,M,,N,36.0,K,A\n",
         std::nullopt, 10.0},
        {"VTG in knots only",
         "$GPGLL,4346.5840,N,01114.8800,E,100000.00,A,A\n$GPVTG,120.0,T,,M,2.0,N,,,A\n",
         std::nullopt, 2.0 * knot},
        {"RMC before VTG",
         "$GPRMC,100000.00,A,4346.5840,N,01114.8800,E,10.0,120.0,010524,,,A\n"
         "$GPVTG,120.0,T,,M,10.1,N,18.7,K,A\n",
         std::nullopt, 10.0 * knot},
        {"VTG with no fix gives nothing",
         "$GPGLL,4346.5840,N,01114.8800,E,100000.00,A,A\n$GPVTG,,T,,M,,N,,K,N\n", std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const Track track = NmeaReader::read(c.log);
        ASSERT_EQ(track.fixes.size(), 1) << c.what;
        const TrackFix& fix = track.fixes.front();
        expectMeasure(fix.accuracyM, c.accuracyM, c.what);
        expectMeasure(fix.speedMps, c.speedMps, c.what);
    }
}

TEST(NmeaLog, NoiseIsSkippedAndCounted) {
    // Whatever the bytes, the reader returns; every line that is not a
    // usable or ignorable sentence is counted once.
    QByteArray noise;
    quint32 x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1664525u + 1013904223u;
        noise += char(x >> 24);
    }
    const Track track = NmeaReader::read(noise);
    EXPECT_TRUE(track.fixes.isEmpty());
    EXPECT_GT(track.skipped, 0);
    EXPECT_LE(track.skipped, noise.count('\n') + noise.count('\r') + 1);
}

TEST(ReplayRead, SniffsTheFormat) {
    EXPECT_EQ(ReplayPositionSensor::readTrack(readData("gpx/track.gpx")).fixes.size(), 5);
    EXPECT_EQ(ReplayPositionSensor::readTrack(readData("nmea/mixed.nmea")).fixes.size(), 5);
    EXPECT_EQ(ReplayPositionSensor::readTrack(readData("track.nmea")).fixes.size(), 8);
}

}  // namespace
