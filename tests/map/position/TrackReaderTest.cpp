// Golden tests of the NMEA and GPX readers: each input file under tests/data
// is read and printed one fix a line, then compared with its .expected file.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include "map/position/GpxReader.h"
#include "map/position/NmeaReader.h"
#include "map/position/ReplayPositionSensor.h"

namespace {

QByteArray readData(const QString& relative) {
    QFile f(QStringLiteral(TORVEL_TEST_DATA "/") + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    return f.readAll();
}

QString describe(const Track& track) {
    QStringList lines;
    for (const TrackFix& f : track.fixes) {
        const QString time =
            f.timeMs == TrackFix::kNoTime
                ? QStringLiteral("-")
                : QDateTime::fromMSecsSinceEpoch(f.timeMs, Qt::UTC).toString(Qt::ISODateWithMs);
        lines << QStringLiteral("%1 %2 %3")
                     .arg(f.latitude, 0, 'f', 6)
                     .arg(f.longitude, 0, 'f', 6)
                     .arg(time);
    }
    lines << QStringLiteral("skipped %1").arg(track.skipped);
    if (!track.error.isEmpty()) lines << QStringLiteral("error");
    return lines.join('\n') + '\n';
}

struct GoldenCase {
    const char* input;
    const char* expected;
    Track (*read)(QByteArrayView);
};

class TrackGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(TrackGolden, MatchesExpected) {
    const GoldenCase& c = GetParam();
    const QString actual = describe(c.read(readData(QString::fromLatin1(c.input))));
    const QString expected = QString::fromUtf8(readData(QString::fromLatin1(c.expected)));
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << "input: " << c.input;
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
    ::testing::Values(GoldenCase{"nmea/mixed.nmea", "nmea/mixed.expected", &NmeaReader::read},
                      GoldenCase{"gpx/track.gpx", "gpx/track.expected", &GpxReader::read},
                      GoldenCase{"gpx/truncated.gpx", "gpx/truncated.expected", &GpxReader::read}));

TEST(NmeaSentence, ChecksumDecides) {
    struct Case {
        const char* sentence;
        bool accepted;
    } cases[] = {
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53", true},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53\r\n", true},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*54", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*5", false},
        {"$GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*ZZ", false},
        {"GPGGA,100000.00,4346.5840,N,01114.8800,E,1,08,0.9,50.0,M,47.0,M,,*53", false},
        {"$*00", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NmeaReader::parseSentence(c.sentence).has_value(), c.accepted) << c.sentence;
}

TEST(ReplayRead, SniffsTheFormat) {
    EXPECT_EQ(ReplayPositionSensor::readTrack(readData("gpx/track.gpx")).fixes.size(), 5);
    EXPECT_EQ(ReplayPositionSensor::readTrack(readData("nmea/mixed.nmea")).fixes.size(), 5);
    EXPECT_EQ(ReplayPositionSensor::readTrack(readData("track.nmea")).fixes.size(), 8);
}

}  // namespace
