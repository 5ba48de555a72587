// torvel-rehearse as a user meets it: its lines on the bundled ride and on a
// receiver's log, the fixes as CSV, the phases of the checks, what it says of
// rewritten timestamps, and a clear error with exit code 2 for every mistake
// a user can make, a file that is no file and a number the program refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "shell/rehearse/RehearseTool.h"
#include "support/TestFiles.h"

namespace {

// TORVEL_ASSETS has to be a string literal, since it is joined to the path at compile time. The
// table of mistakes at the end copies kRide, so the constant stays above it in the same source
// file, where it is initialised first.
const QString kRide = QStringLiteral(TORVEL_ASSETS "/tracks/pistoia-firenze.gpx");
const QString kMixedNmea = QStringLiteral(TORVEL_TEST_DATA "/nmea/mixed.nmea");

// What one run leaves behind. `out` is split into lines for indexing, while `err` stays raw text
// so that a test can count its newlines. The -1 is neither of the exit codes expected here, 0 and
// kUsageError, so a code that was never set fails the comparison.
struct ToolRun {
    int code = -1;
    QStringList out;
    QString err;
};

// Runs the tool inside the test process, with strings in place of the standard streams. A new
// RehearseTool is built for each call, so two runs in one test share nothing through the object.
// `args` is taken by value because the program's name is put in front of it, as in argv; callers
// pass only the real arguments.
ToolRun rehearse(QStringList args) {
    QString out, err;
    QTextStream o(&out), e(&err);
    RehearseTool tool(QStringLiteral(TORVEL_ASSETS "/data"));
    args.prepend(QStringLiteral("torvel-rehearse"));
    ToolRun run;
    run.code = tool.run(args, o, e);
    // Both streams are still alive here, so no destructor has flushed them yet; the strings are
    // read only after this.
    o.flush();
    e.flush();
    // Dropping empty parts keeps the newline after the last line from counting as one more line,
    // so out.size() is the number of lines printed. A blank line in the output would go unnoticed
    // for the same reason.
    run.out = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = err;
    return run;
}

// Neither --radius nor --phase is given, so the tool's defaults decide. That matters for the
// strict pass: it rings only if a check falls while a fix inside the circle is current, and at 30
// times the speed a 5 s check spans 150 s of track. Changing either default can silence it and put
// "no alarm" in the fourth line.
TEST(RehearseToolTest, TheBundledRideToPratoRingsAndEndsWithTheAlarmLine) {
    for (const char* rule : {"full", "strict"}) {
        SCOPED_TRACE(rule);
        const ToolRun r =
            rehearse({kRide, QStringLiteral("--to=Prato Centrale"), QStringLiteral("--speed=30"),
                      QStringLiteral("--arrival=") + QString::fromUtf8(rule)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // An assertion rather than an expectation, since the lines below index up to out[3] and
        // must not run on a shorter list.
        ASSERT_EQ(r.out.size(), 4) << r.out.join('\n').toStdString();
        EXPECT_EQ(r.out[0],
                  "destination: Prato Centrale, Prato, Toscana, Italia, 43.877200,11.108300");
        // The count belongs to the bundled GPX file: a track with more or fewer points needs a new
        // number here.
        EXPECT_EQ(r.out[1], "fixes: 183 read, 0 skipped");
        EXPECT_TRUE(r.out[2].contains(
            QRegularExpression(QStringLiteral("^closest approach: \\d+ m at \\d+ s$"))))
            << r.out[2].toStdString();
        // The reason is left open because the two rules may ring for different ones. The last
        // figure may be negative, which is an alarm that comes after the closest approach.
        EXPECT_TRUE(r.out[3].contains(QRegularExpression(
            QStringLiteral("^alarm at \\d+ s: (radius|crossing|passed|estimate|lead), \\d+ m from "
                           "the destination, "
                           "-?\\d+ s before the closest approach$"))))
            << r.out[3].toStdString();
    }
}

// The text after --to= is echoed untouched as the name, and the parsed numbers follow, padded to
// six decimals: 11.248 stays 11.248 in the name and becomes 11.248000 after it.
TEST(RehearseToolTest, CoordinatesAreTheirOwnNameWithSixDecimals) {
    const ToolRun r = rehearse({kRide, QStringLiteral("--to=43.7764,11.248")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_FALSE(r.out.isEmpty());
    EXPECT_EQ(r.out[0], "destination: 43.7764,11.248, 43.776400,11.248000");
}

// Every phase rings on the ride to Prato; the summary spans the alarms the
// single runs give at their own phases.
TEST(RehearseToolTest, PhasesSummariseTheRunsAtEachPhase) {
    const QStringList common{kRide, QStringLiteral("--to=Prato Centrale"),
                             QStringLiteral("--speed=30")};
    // The summary takes the place of the alarm line, so there are still four lines and it is the
    // last of them.
    const ToolRun r = rehearse(common + QStringList{QStringLiteral("--phases=4")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 4);
    const QRegularExpressionMatch m =
        QRegularExpression(
            QStringLiteral("^phases: (\\d+) of 4 ring, earliest (\\d+) s, latest (\\d+) s$"))
            .match(r.out[3]);
    ASSERT_TRUE(m.hasMatch()) << r.out[3].toStdString();
    // Four phases split the 5000 ms between checks into steps of 5000 / 4 = 1250 ms, which gives
    // the offsets below. The last is 5000 and not 0, as --phase accepts 1 to 5000. Their order is
    // of no account, since only the smallest and largest second are compared.
    QList<int> seconds;
    for (const char* phase : {"5000", "1250", "2500", "3750"}) {
        const ToolRun one =
            rehearse(common + QStringList{QStringLiteral("--phase=") + QString::fromUtf8(phase)});
        // Reads the whole seconds as printed, so the comparison holds only while the alarm line
        // and the summary round alike.
        const QRegularExpressionMatch at =
            QRegularExpression(QStringLiteral("^alarm at (\\d+) s")).match(one.out.last());
        ASSERT_TRUE(at.hasMatch()) << phase << ": " << one.out.last().toStdString();
        seconds << at.captured(1).toInt();
    }
    EXPECT_EQ(m.captured(1).toInt(), 4);
    EXPECT_EQ(m.captured(2).toInt(), *std::min_element(seconds.begin(), seconds.end()));
    EXPECT_EQ(m.captured(3).toInt(), *std::max_element(seconds.begin(), seconds.end()));
}

TEST(RehearseToolTest, SaysHowManyTimestampsItRewroteAndWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clock.gpx"));
    // Each fix after the first has a broken time of its own kind.
    ASSERT_TRUE(writeFile(path, QByteArray(R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>
<trkpt lat="43.80" lon="11.00"><time>2026-05-04T08:00:10Z</time></trkpt>
<trkpt lat="43.80" lon="11.01"><time>2026-05-04T08:00:10Z</time></trkpt>
<trkpt lat="43.80" lon="11.02"><time>2026-05-04T08:00:05Z</time></trkpt>
<trkpt lat="43.80" lon="11.03"></trkpt>
<trkpt lat="43.80" lon="11.04"><time>2026-05-04T08:00:20Z</time></trkpt>
</trkseg></trk></gpx>
)")));
    // Only one point lacks a time element, yet two are expected under "without a time", so that
    // figure is not a plain count of missing elements. The kinds add up to the total: 2 + 1 + 1 =
    // 4 of 5.
    const ToolRun r = rehearse({path, QStringLiteral("--to=43.8,11.1")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The notice is a single line on the error stream and leaves the exit code at 0: rewritten
    // times are reported, not refused.
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral(
        "4 of 5 timestamps rewritten (2 without a time, 1 repeating the time before, 1 going "
        "back in time)")))
        << r.err.toStdString();
    // The counterpart: a track whose times need no rewriting must leave the error stream empty,
    // not report a count of zero.
    const ToolRun clean = rehearse({kRide, QStringLiteral("--to=43.8,11.1")});
    EXPECT_TRUE(clean.err.isEmpty()) << clean.err.toStdString();
}

// A rehearsal that never rings is a valid result, so the code is 0 and the answer goes to the
// normal output, in the place of the alarm line.
TEST(RehearseToolTest, APlaceTheTrackNeverNearsGivesNoAlarm) {
    const ToolRun r =
        rehearse({kRide, QStringLiteral("--to=45.4642,9.19"), QStringLiteral("--radius=2000")});
    EXPECT_EQ(r.code, 0);
    ASSERT_FALSE(r.out.isEmpty());
    EXPECT_EQ(r.out.last(), "no alarm");
}

TEST(RehearseToolTest, AReceiversLogCountsItsBadLinesAsSkipped) {
    const ToolRun r = rehearse({kMixedNmea, QStringLiteral("--to=43.7764,11.248")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 4);
    const QRegularExpressionMatch counts =
        QRegularExpression(QStringLiteral("^fixes: (\\d+) read, (\\d+) skipped$")).match(r.out[1]);
    ASSERT_TRUE(counts.hasMatch()) << r.out[1].toStdString();
    // Lower bounds only; the CSV test below pins the same log to exactly five fixes.
    EXPECT_GE(counts.captured(1).toInt(), 5);
    EXPECT_GE(counts.captured(2).toInt(), 4) << "the noise, the cut line and the impossible fixes";
    // The destination is the log's first fix, hence 0 m. The alarm still waits for a check, at 5
    // s, and the next fix, far away at 5.5 s, comes too late to displace it.
    EXPECT_TRUE(r.out[3].startsWith("alarm at 5 s: radius, 0 m")) << r.out[3].toStdString();
}

// Listing needs no --to, and the output is pure CSV: a header and five fixes make the six lines,
// with no destination or count among them.
TEST(RehearseToolTest, ListsTheFixesAsCsvFromTheFirstFix) {
    const ToolRun r = rehearse({kMixedNmea, QStringLiteral("--fixes")});
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.out.size(), 6);
    EXPECT_EQ(r.out[0], "t_ms,lat,lon,accuracy_m,speed_mps");
    // Times are milliseconds since the first fix, so the first row starts at 0 whatever the clock
    // in the log said. South and west come out as negative degrees, as the next row shows.
    EXPECT_TRUE(r.out[1].startsWith("0,43.7764000,11.2480000,")) << r.out[1].toStdString();
    EXPECT_TRUE(r.out[2].startsWith("5500,-33.8688000,-151.2089000,")) << r.out[2].toStdString();
    // Five columns mean four commas in the header and in each row; a value a fix does not have
    // must still keep its comma.
    for (const QString& line : r.out)
        EXPECT_EQ(line.count(QLatin1Char(',')), 4) << line.toStdString();
}

// `name` becomes part of the test's name, so it must be unique and made of letters and digits.
// `says` is a fragment of the message, not all of it. DIR in an argument stands for a temporary
// directory, which does not exist yet when the table is built.
struct MistakeCase {
    const char* name;
    QStringList args;
    const char* says;
};

class RehearseMistakeTest : public ::testing::TestWithParam<MistakeCase> {};

TEST_P(RehearseMistakeTest, ExitsWithTwoAndSaysWhy) {
    const MistakeCase& c = GetParam();
    QTemporaryDir dir;
    // The length is passed because the third byte is zero: taken as a plain C string, the data
    // would end after two bytes. It is counted by hand, so it changes with the text.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("noise.nmea")),
                          QByteArray("\x01\xff\x00garbage\n$GPGGA,1*00\n", 22)));
    // No writer ever comes: opening it would wait for ever.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.gpx"))).constData(), 0600), 0);
    QStringList args;
    // The loop variable is a copy because replace() edits in place and the parameters are const.
    // Each DIR in capitals is replaced, wherever it stands in the argument.
    for (QString a : c.args) args << a.replace(QStringLiteral("DIR"), dir.path());
    const ToolRun r = rehearse(args);
    EXPECT_EQ(r.code, RehearseTool::kUsageError);
    // A refused run prints nothing on the normal output, not even the destination line, so a
    // script reading it never gets half a result.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
}

// Each row makes one mistake and keeps the rest valid, so the message can only be about that one.
// Limits are tried just outside: 49.9 and 10001 m, 601 s, 5001 ms. The nan rows matter because
// every ordering comparison with NaN is false, so a test for "too small or too large" alone would
// let it in. A speed of 1e-300 passes a plain "above zero" test, and 1e308 times 5000 ms overflows
// a double.
INSTANTIATE_TEST_SUITE_P(
    Table, RehearseMistakeTest,
    ::testing::Values(
        MistakeCase{"MissingFile",
                    {QStringLiteral("DIR/none.gpx"), QStringLiteral("--to=Prato")},
                    "cannot read"},
        MistakeCase{"ADirectory",
                    {QStringLiteral("DIR"), QStringLiteral("--to=Prato")},
                    "it is a directory"},
        MistakeCase{"AnEndlessDevice",
                    {QStringLiteral("/dev/zero"), QStringLiteral("--to=Prato")},
                    "not a regular file"},
        MistakeCase{"APipeWithNoWriter",
                    {QStringLiteral("DIR/pipe.gpx"), QStringLiteral("--to=Prato")},
                    "not a regular file"},
        MistakeCase{"NoFixAtAll",
                    {QStringLiteral("DIR/noise.nmea"), QStringLiteral("--to=Prato")},
                    "holds no fix"},
        MistakeCase{
            "UnknownPlace", {kRide, QStringLiteral("--to=Qzxqzxq Vbnvbn")}, "no place called"},
        MistakeCase{"NotOnEarth", {kRide, QStringLiteral("--to=95,11")}, "not a place on Earth"},
        MistakeCase{"LatitudeJustPastThePole",
                    {kRide, QStringLiteral("--to=91,0")},
                    "not a place on Earth"},
        MistakeCase{"LongitudePastTheDateLine",
                    {kRide, QStringLiteral("--to=0,180.5")},
                    "not a place on Earth"},
        MistakeCase{"NotANumberCoordinates",
                    {kRide, QStringLiteral("--to=nan,nan")},
                    "not a place on Earth"},
        MistakeCase{
            "InfiniteCoordinates", {kRide, QStringLiteral("--to=inf,11")}, "not a place on Earth"},
        MistakeCase{"NoDestination", {kRide}, "--to=PLACE is missing"},
        MistakeCase{"NoTrack", {QStringLiteral("--to=Prato")}, "no TRACK"},
        MistakeCase{"UnknownOption",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--loud")},
                    "Unknown option"},
        MistakeCase{"BadRule",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--arrival=lax")},
                    "unknown arrival rule"},
        MistakeCase{"BadRadius",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--radius=wide")},
                    "--radius wants metres from 50 to 10000"},
        MistakeCase{"RadiusBelowTheSmallest",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--radius=49.9")},
                    "--radius wants metres from 50 to 10000"},
        MistakeCase{"RadiusAboveTheLargest",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--radius=10001")},
                    "--radius wants metres from 50 to 10000"},
        MistakeCase{"RadiusNotANumber",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--radius=nan")},
                    "--radius wants metres from 50 to 10000"},
        MistakeCase{"ZeroSpeed",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--speed=0")},
                    "--speed: the replay speed must be a number from 0.01 to 1000"},
        MistakeCase{"AbsurdlyFastSpeed",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--speed=1e308")},
                    "--speed: the replay speed must be a number from 0.01 to 1000"},
        MistakeCase{"AbsurdlySlowSpeed",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--speed=1e-300")},
                    "--speed: the replay speed must be a number from 0.01 to 1000"},
        MistakeCase{"InfiniteSpeed",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--speed=inf")},
                    "--speed: the replay speed must be a number from 0.01 to 1000"},
        MistakeCase{"NegativeLead",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--lead=-1")},
                    "--lead wants a whole number of seconds from 0 to 600"},
        MistakeCase{"LeadAboveTenMinutes",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--lead=601")},
                    "--lead wants a whole number of seconds from 0 to 600"},
        MistakeCase{"LeadNotWhole",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--lead=1.5")},
                    "--lead wants a whole number of seconds from 0 to 600"},
        MistakeCase{"NoPhases",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--phases=0")},
                    "--phases wants a whole number of phases from 1 to 1000"},
        MistakeCase{"TooManyPhases",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--phases=1001")},
                    "--phases wants a whole number of phases from 1 to 1000"},
        MistakeCase{"PhaseBeyondACheck",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--phase=5001")},
                    "--phase wants a whole number of milliseconds from 1 to 5000"},
        MistakeCase{"PhaseAndPhases",
                    {kRide, QStringLiteral("--to=Prato"), QStringLiteral("--phase=10"),
                     QStringLiteral("--phases=4")},
                    "--phase and --phases exclude each other"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
